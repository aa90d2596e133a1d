#include "progress/Music.hpp"

#include "platform/GameState.hpp"
#include "platform/Input.hpp"

Music* Music::music = nullptr;

namespace {
bool held = false;  // a game paused by the player's leaving holds the music
bool away = false;  // the window is away (as the music player last saw it)
const bool kept = gf::GameState::enroll(gf::Keep::Run, Music::music, held, away);

gf::AudioSource* source() {
  return Music::music ? Music::music->gameObject().getComponent<gf::AudioSource>() : nullptr;
}
void setPaused(bool on) {
  if (auto* src = source()) src->setPaused(on);
}
}  // namespace

void Music::awake() {
  const bool keep = music == nullptr;
  if (keep) {
    music = this;
    gameObject().engine().dontDestroyOnLoad(&gameObject());
  } else if (music != this) {
    gameObject().engine().destroyAtEndOfFrame(&gameObject());
  }
  // The clip is drawn either way, so the random sequence does not depend on
  // how often the menu was entered; only the player that stays plays it.
  const int pick = gf::Random::range(0, static_cast<int>(clips.size()));
  if (music != this || clips.empty()) return;
  if (auto* src = gameObject().getComponent<gf::AudioSource>()) {
    src->clip = clips[pick];
    src->play();
  }
}

void Music::update() {
  if (music != this) return;
  if (gf::Input::focusLost()) {
    away = true;
    setPaused(true);
  }
  if (gf::Input::focusGained()) {
    away = false;
    if (!held) setPaused(false);
  }
}

void Music::HoldUntilResume() {
  held = true;
  setPaused(true);
}

void Music::Release() {
  held = false;
  if (!away) setPaused(false);
}

bool Music::paused() {
  const auto* src = source();
  return src != nullptr && src->paused();
}

void Music::onDestroy() {
  if (music == this) music = nullptr;
}

// Switched off, the music is stopped: a sound left looping at volume 0 still
// takes the mixer's (or the page's) work for nothing. Switched on, the same
// clip plays again; music that already plays goes on where it is.
void Music::MusicON() {
  gf::AudioSource* src = source();
  if (src == nullptr) return;
  src->mute = false;
  if (src->isPlaying()) {
    src->refresh();
    return;
  }
  src->play();
  if (held || away) setPaused(true);
}

void Music::MusicOFF() {
  gf::AudioSource* src = source();
  if (src == nullptr) return;
  src->mute = true;
  src->stop();
}

bool Music::muted() {
  if (music == nullptr) return true;
  auto* src = music->gameObject().getComponent<gf::AudioSource>();
  return src == nullptr || src->mute;
}
