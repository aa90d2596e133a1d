// The sound devices behind the backends (internal to the platform layer).
#pragma once

#include <memory>

#include "platform/Audio.hpp"

namespace gf {

// Plays nothing and remembers what was started: a sound counts as playing for
// the frame it started in, a looping one until it is stopped.
std::unique_ptr<AudioDevice> makeRecorderDevice();

// SDL2_mixer output; null (after one log line) when no audio device opens.
std::unique_ptr<AudioDevice> makeMixerDevice();

}  // namespace gf
