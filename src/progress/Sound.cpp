/*
 * Plays short effects through one surviving instance that owns the clips. The static effect
 * methods pass a name and a clip index to `play`, which logs the call, buzzes the device and then
 * plays the clip. The indexes tie three places together: the effect methods, `ClipNames` and
 * `aclip`, which `loadClips` fills in the order of `ClipNames`.
 */
#include "progress/Sound.hpp"

#include "platform/Backend.hpp"
#include "platform/GameState.hpp"

Sound* Sound::sound = nullptr;
bool Sound::isSound = false;

namespace {
std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}
// The effects played so far are told to a script or a test of this run only.
const bool kept = gf::GameState::enroll(gf::Keep::Run, Sound::sound, Sound::isSound) &&
                  gf::GameState::enrollReset(gf::Keep::Run, [] { calls().clear(); });
}  // namespace

void Sound::awake() {
  // Keep the first player alive across scenes; later copies remove themselves.
  if (sound == nullptr) {
    // The first instance to wake claims the pointer; a copy that wakes later finds it taken and
    // goes at the end of the frame.
    sound = this;
    gameObject().engine().dontDestroyOnLoad(&gameObject());
  } else if (sound != this) {
    gameObject().engine().destroyAtEndOfFrame(&gameObject());
  }
}

void Sound::onDestroy() {
  // A discarded copy is destroyed too, so the pointer is cleared only by the instance that holds
  // it.
  if (sound == this) sound = nullptr;
}

// The log comes first, so a call is recorded even when effects are off or no instance exists,
// provided the audio log is kept. The buzz needs only `isSound`, not an instance.
void Sound::play(const char* name, int index, int buzzMs) {
  if (gf::Audio::logKept()) calls().emplace_back(name);
  // The buzz goes with the sound effects: off when they are off.
  if (isSound) gf::Application::vibrate(buzzMs);
  if (!isSound || sound == nullptr) return;
  // A clip list that is short or not yet filled makes the effect silent instead of reading past
  // its end.
  if (index >= static_cast<int>(sound->aclip.size()) || !sound->aclip[index]) return;
  if (auto* src = sound->gameObject().getComponent<gf::AudioSource>())
    src->playOneShot(sound->aclip[index], 1.0f);
}

std::vector<std::string> Sound::takeCalls() {
  std::vector<std::string> out;
  // The swap hands over the names and leaves the log empty in one go, so no name is returned
  // twice.
  out.swap(calls());
  return out;
}

void Sound::jewelclr() { play("jewelclr", 0); }
void Sound::boom() { play("boom", 1, kBlastBuzzMs); }
void Sound::bliz() { play("bliz", 2, kBlastBuzzMs); }
void Sound::elec() { play("elec", 3, kBlastBuzzMs); }
void Sound::unSwap() { play("unSwap", 4); }
void Sound::icecash() { play("icecash", 5); }
void Sound::lockcash() { play("lockcash", 6); }
void Sound::click() { play("click", 7); }
void Sound::pass() { play("pass", 8, kWinBuzzMs); }
void Sound::fail() { play("fail", 9); }

const std::vector<std::string>& Sound::ClipNames() {
  // The order must match the indexes given to `play`: "sound/bliz" stands third because `bliz`
  // passes 2.
  static const std::vector<std::string> names = {
      "sound/jewelclr", "sound/boom",     "sound/bliz",  "sound/elec", "sound/unSwap",
      "sound/icecash",  "sound/lockcash", "sound/click", "sound/pass", "sound/fail"};
  return names;
}

void Sound::loadClips() {
  // Cleared first, so that loading again does not append a second set.
  aclip.clear();
  for (const auto& n : ClipNames()) aclip.push_back(gf::Audio::clip(n));
}
