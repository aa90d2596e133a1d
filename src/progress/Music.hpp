// The background music player: one object that outlives scene loads and plays
// one clip, drawn at random from its list, for the whole run. The switch only
// mutes it; the music keeps running silently.
#pragma once

#include <vector>

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"

class Music : public gf::Behaviour {
 public:
  static Music* music;  // the single instance (null until one is created)

  std::vector<gf::AudioClipRef> clips;

  void awake() override;
  void onDestroy() override;

  static void MusicON();
  static void MusicOFF();
  // Whether the music is muted (true when there is no music player).
  static bool muted();
};
