// gemfall_synth OUT_DIR: writes OUT_DIR/sound/<effect>.wav and OUT_DIR/music/<track>.wav
// (16-bit PCM mono, 44100 Hz) and prints the level figures of every file.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Dsp.hpp"
#include "Effects.hpp"
#include "Music.hpp"
#include "Wav.hpp"

namespace fs = std::filesystem;
using namespace synth;

namespace {

// Largest and root-mean-square step between neighbouring samples inside the buffer: the loop
// step (last sample back to the first) should look like any other step.
struct Steps {
  double largest = 0.0;
  double rms = 0.0;
};

Steps steps(const Buffer& b) {
  Steps s;
  double sum = 0.0;
  for (size_t i = 1; i < b.size(); ++i) {
    const double d = std::fabs(static_cast<double>(b[i]) - b[i - 1]);
    s.largest = std::max(s.largest, d);
    sum += d * d;
  }
  if (b.size() > 1) s.rms = std::sqrt(sum / static_cast<double>(b.size() - 1));
  return s;
}

void report(const std::string& name, const Buffer& b, bool loops) {
  const double first = toPcm16(b.front()) / 32768.0;
  const double last = toPcm16(b.back()) / 32768.0;
  std::printf("%-16s %6.2f s  peak %6.2f dBFS  rms %6.2f dBFS  first %+.5f  last %+.5f", name.c_str(),
              static_cast<double>(b.size()) / kRate, gainToDb(peak(b)), gainToDb(rms(b)), first, last);
  if (loops) {
    const Steps s = steps(b);
    std::printf("  loop step %.4f (steps inside: rms %.4f, largest %.4f)", std::fabs(first - last), s.rms,
                s.largest);
  }
  std::printf("\n");
}

void writeAll(const fs::path& root) {
  fs::create_directories(root / "sound");
  fs::create_directories(root / "music");
  for (const Effect& e : effects()) {
    const Buffer b = e.make();
    writeWav(root / "sound" / (e.name + ".wav"), b);
    report("sound/" + e.name, b, false);
  }
  for (const Track& t : tracks()) {
    const Buffer b = t.make();
    writeWav(root / "music" / (t.name + ".wav"), b);
    report("music/" + t.name, b, true);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    writeAll(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gemfall_synth: %s\n", e.what());
    return 1;
  }
  return 0;
}
