/*
 * Keeps one pause state for the play scene: open raises Touch::isPause, showScreen puts the screen
 * up and resume lowers the flag. Each of them stamps the engine and frame, which open and resume
 * check for the back key. Music held on focus loss is released by resume or sceneEnds, whichever
 * comes first.
 */
#include "play/GamePause.hpp"

#include "platform/GameState.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "progress/Music.hpp"

namespace {
// The frame (of which engine) in which the pause last opened, showed or closed.
std::uint32_t backEngine = 0;
// The largest value, which no real frame count reaches, so a first back press is not taken for a
// repeat.
std::uint64_t backFrame = ~std::uint64_t{0};
// The music waits for this pause's resume.
bool heldMusic = false;
const bool kept = gf::GameState::enroll(gf::Keep::Run, backEngine, backFrame, heldMusic);

bool thisFrame(std::uint32_t engine, std::uint64_t frame) {
  return engine == gf::Engine::current().serial() && frame == gf::Time::frameCount();
}
void freeze(gf::GameObject* screen) {
  if (screen != nullptr) screen->setActive(true);
  gf::Time::setTimeScale(0);
}
}  // namespace

bool GamePause::paused() { return Touch::isPause; }

bool GamePause::changedByThisBackPress(Reason why) {
  return why == Reason::BackKey && thisFrame(backEngine, backFrame);
}

void GamePause::noteChange() {
  backEngine = gf::Engine::current().serial();
  backFrame = gf::Time::frameCount();
}

bool GamePause::open(Reason why, gf::GameObject* screen) {
  if (paused() || Menu::levelOver() || changedByThisBackPress(why)) return false;
  Touch::isPause = true;
  noteChange();
  // The button path leaves time running and the screen hidden; showScreen must follow to freeze
  // the game.
  if (why == Reason::Button) return true;
  freeze(screen);
  if (why == Reason::FocusLost && !heldMusic) {
    Music::HoldUntilResume();
    heldMusic = true;
  }
  return true;
}

void GamePause::showScreen(gf::GameObject* screen) {
  if (!paused()) return;
  if (Menu::levelOver()) {
    Touch::isPause = false;
    return;
  }
  noteChange();
  freeze(screen);
}

// Time scale and the screen stay untouched here; PauseUI::resume restores both.
bool GamePause::resume(Reason by) {
  if (!paused() || changedByThisBackPress(by)) return false;
  Touch::isPause = false;
  noteChange();
  if (heldMusic) {
    heldMusic = false;
    Music::Release();
  }
  return true;
}

void GamePause::sceneEnds() {
  if (!heldMusic) return;
  heldMusic = false;
  Music::Release();
}
