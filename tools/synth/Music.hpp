// The two music loops. Each is a whole number of bars rendered into a circular buffer: note tails
// and echoes that run past the end wrap round to the start, so the last sample flows into the first
// and the loop plays without a seam. Nothing is faded at the loop point.
#pragma once

#include <string>
#include <vector>

#include "Dsp.hpp"

namespace synth {

struct Track {
  std::string name;  // file name without extension
  Buffer (*make)();
};

const std::vector<Track>& tracks();

Buffer homeMusic();  // calm, C major, 100 bpm, 16 bars (38.4 s)
Buffer playMusic();  // lively, A minor, 120 bpm, 16 bars (32 s)

// Loudness every loop is set to (RMS, dBFS) and the ceiling of its soft limiter.
constexpr double kMusicRmsDb = -13.0;
constexpr double kMusicCeilingDb = -1.0;

}  // namespace synth
