/*
 * Turns float samples into a mono WAV file in one forward pass: the sizes follow from the sample
 * count, so the header goes out complete before the samples.
 */
#include "Wav.hpp"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace synth {

namespace {

// Shifts put the low byte first on any host, as RIFF needs: 0x1234 goes out as 34 12.
void put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}

void put32(std::ofstream& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
  out.write(b, 4);
}

}  // namespace

int16_t toPcm16(float v) {
  const double s = std::lround(static_cast<double>(v) * 32767.0);
  // Clamped before the cast, since 1.5 scales to 49151, which int16_t cannot hold.
  return static_cast<int16_t>(s > 32767.0 ? 32767.0 : (s < -32768.0 ? -32768.0 : s));
}

void writeWav(const std::filesystem::path& path, const Buffer& buffer) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path.string());
  const uint32_t dataBytes = static_cast<uint32_t>(buffer.size() * 2);
  out.write("RIFF", 4);
  // Bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header, then the
  // samples.
  put32(out, 36 + dataBytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  // The cast keeps the two's complement bits: -1 is stored as 0xFFFF.
  for (float v : buffer) put16(out, static_cast<uint16_t>(toPcm16(v)));
  if (!out) throw std::runtime_error("failed writing " + path.string());
}

}  // namespace synth
