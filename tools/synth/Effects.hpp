// The ten sound effects of the game, one function per clip of the sound player (index order).
#pragma once

#include <string>
#include <vector>

#include "Dsp.hpp"

namespace synth {

struct Effect {
  std::string name;  // file name without extension, as the sound player names the clip
  Buffer (*make)();
};

// In the sound player's clip order: jewelclr, boom, bliz, elec, unSwap, icecash, lockcash, click,
// pass, fail. Each comes back edge-faded (first and last sample silent) with its peak at -3 dBFS.
const std::vector<Effect>& effects();

Buffer jewelclr();
Buffer boom();
Buffer bliz();
Buffer elec();
Buffer unSwap();
Buffer icecash();
Buffer lockcash();
Buffer click();
Buffer pass();
Buffer fail();

// Level every effect is normalized to.
constexpr double kEffectPeakDb = -3.0;

}  // namespace synth
