// The background music player: one object that outlives scene loads and plays
// one clip, drawn at random from its list, for the whole run. Switched off it
// stops; switched on again it plays that clip anew. It pauses while the window is
// away, and resumes when it is back, unless a game was paused by the player's
// leaving: then it waits for the game to be resumed.
#pragma once

#include <vector>

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"

class Music : public gf::Behaviour {
 public:
  static Music* music;  // the single instance (null until one is created)

  std::vector<gf::AudioClipRef> clips;

  void awake() override;
  void update() override;
  void onDestroy() override;

  // Keeps the music paused until Release, whatever the window does.
  static void HoldUntilResume();
  // Lets the music go on again (when the window is there).
  static void Release();
  // Whether the music is paused now.
  static bool paused();

  // Plays the music (the clip starts again when it was stopped).
  static void MusicON();
  // Stops the music.
  static void MusicOFF();
  // Whether the music is switched off (true when there is no music player).
  static bool muted();
};
