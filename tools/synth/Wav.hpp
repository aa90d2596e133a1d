// 16-bit PCM mono WAV output.
#pragma once

#include <filesystem>

#include "Dsp.hpp"

namespace synth {

// Writes the buffer (samples in [-1, 1], clipped beyond) as a 16-bit mono WAV at kRate.
// Throws std::runtime_error when the file cannot be written.
void writeWav(const std::filesystem::path& path, const Buffer& buffer);

// The 16-bit value a sample is stored as (rounded, clipped).
int16_t toPcm16(float v);

}  // namespace synth
