// The sound-effect player: one object that outlives scene loads; every part of
// the game plays its effects through the static methods below, which reach the
// single instance.
#pragma once

#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"

class Sound : public gf::Behaviour {
 public:
  static Sound* sound;  // the single instance (null until one is created)
  static bool isSound;  // effects enabled; false until the home menu sets it

  std::vector<gf::AudioClipRef> aclip;  // the ten effect clips, by index

  void awake() override;
  void onDestroy() override;

  // The ten effects; each plays its clip once at volume 1 over other sounds,
  // only while isSound is true. Every call is recorded either way.
  static void jewelclr();
  static void boom();
  static void bliz();
  static void elec();
  static void unSwap();
  static void icecash();
  static void lockcash();
  static void click();
  static void pass();
  static void fail();

  // A power-up's blast (boom, bliz, elec) and a win (pass) buzz the device
  // too, for this long, while the effects are on.
  static constexpr int kBlastBuzzMs = 40;
  static constexpr int kWinBuzzMs = 150;

  // The effect names called since the last takeCalls (tools and tests).
  static std::vector<std::string> takeCalls();

  // Clip names of the ten effects, by index ("sound/" + the effect method name).
  static const std::vector<std::string>& ClipNames();
  // Fills aclip with the ten effect clips.
  void loadClips();

 private:
  static void play(const char* name, int index, int buzzMs = 0);
};
