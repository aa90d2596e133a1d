// Keeps a game in progress when the player leaves: when the window loses
// focus, is hidden or minimised (or the app goes to the background) during a
// level or classic game in play, the pause screen opens as the pause button
// would open it, and the music waits for the player's resume. While the intro,
// a result screen or a modal panel is up nothing changes but the music; a game
// left during its intro is paused as soon as the intro ends, if the player is
// still away.
//
// It also keeps the game on disk (SavedGame): when the pause screen opens,
// when the window goes away, when the player closes it, when the page is
// hidden or unloaded, and every 10 s of play. A save is always of a board at
// rest: the board as it last rested together with the swaps played since, so
// a game left a moment after a swap (a pause freezes the cascade) plays that
// swap again when it goes on. A game that ends loses its save. A game
// continued from a save starts here, paused.
//
// Sits on the play scene's "Keeper" object, the last object of the scene, so
// it sees each frame after the board and its screens.
#pragma once

#include <optional>
#include <vector>

#include "platform/Engine.hpp"
#include "play/SavedGame.hpp"

class GameKeeper : public gf::Behaviour {
 public:
  gf::ObjRef PauseUI;  // the pause screen

  void start() override;
  void update() override;
  void onDestroy() override;

  // A level or classic game is in play: its intro is over, no result screen,
  // no modal panel, the scene not being left.
  bool inPlay() const;

  static constexpr double kSaveEvery = 10.0;  // seconds of play between saves

 private:
  gf::Task introEnds();
  void continueSaved();
  void showBar();
  void noteSaveDue();
  bool canKeep() const;
  bool atRest() const;
  bool frozenNow() const;
  void endOfFrame();
  void saveNow();
  void keepNow();

  std::optional<SavedGame> continuing_;  // the save this scene continues, until applied
  std::optional<SavedGame> rest_;        // the board as it last rested
  std::vector<SavedGame::Move> since_;   // swaps played since it rested
  bool saveDue_ = false;
  bool endQueued_ = false;
  bool restFrozen_ = false;       // the board at rest was taken since time froze
  bool restedLastFrame_ = false;  // the board was at rest at the end of the last frame
  bool wasPaused_ = false;
  bool wasFrozen_ = false;        // paused with the screen up and time standing
  bool downBeforePause_ = false;  // the board's own input lock as the pause opened
  bool ended_ = false;            // won or lost: the save is gone
  double playSinceSave_ = 0;      // seconds of play since the last save

  bool introOver_ = false;
  bool leftWhilePlaying_ = false;  // the player is away and the game is still to be paused
};
