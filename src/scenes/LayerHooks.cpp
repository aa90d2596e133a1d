/*
 * Fills the function slots through which the board and the menus call upward, so those lower
 * layers need not include the level flow or the saved games. Most slots set a static value or
 * forward directly; those that need the live Menu look it up at the moment of the call. Installing
 * only assigns, and it runs before the first scene is registered.
 */
#include "scenes/LayerHooks.hpp"

#include "board/BoardHooks.hpp"
#include "board/Levels.hpp"
#include "board/MapLoader.hpp"
#include "platform/Engine.hpp"
#include "play/EffectTimer.hpp"
#include "play/Menu.hpp"
#include "play/SavedGame.hpp"
#include "play/Touch.hpp"
#include "progress/LeftGame.hpp"
#include "progress/Sound.hpp"
#include "progress/WorldData.hpp"

namespace {

// Searched anew on each call, since no scene exists yet when the hooks are installed. Null without
// a "top" object or a Menu on it; the callers then do nothing.
Menu* topMenu() {
  gf::GameObject* top = gf::find("top");
  return top ? top->getComponent<Menu>() : nullptr;
}

void playBoardSound(BoardSound s) {
  switch (s) {
    case BoardSound::JewelClear:
      return Sound::jewelclr();
    case BoardSound::Boom:
      return Sound::boom();
    case BoardSound::Lightning:
      return Sound::elec();
    case BoardSound::Blizzard:
      return Sound::bliz();
    case BoardSound::IceBreak:
      return Sound::icecash();
    case BoardSound::LockBreak:
      return Sound::lockcash();
  }
}

// The first hint of a level waits longer than the later ones.
void levelStarting() { Touch::supportTime = 7.5f; }

void installBoardHooks() {
  BoardHooks::sound = playBoardSound;
  BoardHooks::levelStarting = levelStarting;
  BoardHooks::clockRuns = [](bool run) { Menu::isRun = run; };
  BoardHooks::boardMoved = [] {
    Touch::supportTime = 3.0f;
    Touch::supportTimeRp = 1.5f;
  };
  BoardHooks::starLanded = [] {
    if (Menu* m = topMenu()) m->Win();
  };
  BoardHooks::bonusTime = [](float seconds) {
    if (Menu* m = topMenu()) m->timeinc(seconds);
  };
  BoardHooks::popupScored = EffectTimer::countPopup;
  // The level map builds itself from WorldData::world, so it opens on the world of the level just
  // left.
  BoardHooks::leavingLevel = [](int level) { WorldData::world = Levels::worldOf(level); };
  BoardHooks::levelOver = Menu::levelOver;
}

void installSavedGameHooks() {
  LeftGame::load = [](int mode) -> std::optional<LeftGame::Waiting> {
    auto saved = SavedGame::load(mode);
    if (!saved) return std::nullopt;
    // The level is read before the move empties the saved game, as braces evaluate left to right.
    // The closure then owns the game.
    return LeftGame::Waiting{saved->level, [game = std::move(*saved)] { game.continueGame(); }};
  };
  LeftGame::peek = [](int mode) -> std::optional<int> {
    const auto saved = SavedGame::peek(mode);
    return saved ? std::optional<int>(saved->level) : std::nullopt;
  };
  LeftGame::remove = SavedGame::remove;
}

}  // namespace

void installLayerHooks() {
  installBoardHooks();
  installSavedGameHooks();
}
