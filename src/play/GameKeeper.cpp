#include "play/GameKeeper.hpp"

#include <algorithm>

#include "board/BoardOverride.hpp"
#include "board/Editor.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "platform/Backend.hpp"
#include "platform/Input.hpp"
#include "play/GamePause.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "standins/ServiceUi.hpp"

void GameKeeper::start() {
  continuing_ = std::move(SavedGame::continuing);
  SavedGame::continuing.reset();
  Touch::swapsPlayed.clear();
  Touch::swapsToReplay.clear();
  // A page that goes away runs no more frames: the game is kept at once.
  gf::Application::setLeavingHandler([this] { keepNow(); });
  // A board handed in by a tool plays from its first frame; a level starts
  // its clock after the intro.
  const BoardOverride* given = BoardOverride::active();
  if (given != nullptr && !given->intro)
    introOver_ = true;
  else
    startTask(introEnds());
}

gf::Task GameKeeper::introEnds() {
  co_await gf::waitSeconds(Menu::kClockDelay);  // the intro ends as the clock starts
  introOver_ = true;
}

bool GameKeeper::inPlay() const {
  return introOver_ && !Menu::IsWin && !Menu::IsLose && !MapLoader::abandoned() &&
         gf::ServiceUi::topModal() == 0;
}

void GameKeeper::update() {
  if (continuing_) continueSaved();
  // The display stays on while the level runs, not over a pause or a result.
  gf::Application::keepScreenOn(inPlay() && !GamePause::paused());
  noteSaveDue();
  if (Menu::IsWin || Menu::IsLose) {
    // A game that has ended is not continued.
    if (!ended_) SavedGame::remove(MapLoader::Mode);
    ended_ = true;
    saveDue_ = false;
  }
  for (const SavedGame::Move& m : Touch::swapsPlayed) since_.push_back(m);
  Touch::swapsPlayed.clear();
  // Taken at the end of the frame, after its tasks (the combo ticker among
  // them), so the board at rest and the save hold the frame as it ends.
  if (!endQueued_ && canKeep()) {
    endQueued_ = true;
    invoke([this] { endOfFrame(); }, 0.0);
  }
  if (gf::Input::focusLost()) leftWhilePlaying_ = true;
  if (gf::Input::focusGained()) leftWhilePlaying_ = false;
  if (!leftWhilePlaying_ || !inPlay()) return;
  leftWhilePlaying_ = false;
  // A game already paused stays as it is.
  GamePause::open(GamePause::Reason::FocusLost, PauseUI.get());
}

// Runs in the first frame, after every behaviour of the scene has started on
// the saved board: the rest of the game goes back, and it waits paused for the
// player to look at it.
void GameKeeper::continueSaved() {
  continuing_->applyToScene();
  // The board as it rested, and what was played on it since.
  rest_ = *continuing_;
  rest_->moves.clear();
  for (const SavedGame::Move& m : continuing_->moves) Touch::swapsToReplay.push_back(m);
  continuing_.reset();
  if (gf::GameObject* screen = gf::find("Screen"))
    if (auto* loader = screen->getComponent<MapLoader>()) loader->Scoreupdate();
  showBar();
  GamePause::open(GamePause::Reason::Continued, PauseUI.get());
  wasPaused_ = wasFrozen_ = true;  // the board on disk is this one already
  downBeforePause_ = false;
}

void GameKeeper::endOfFrame() {
  endQueued_ = false;
  if (!canKeep()) return;
  // While the pause holds time nothing changes: the board taken as the pause
  // froze it stands.
  const bool frozen = frozenNow();
  const bool rest = atRest();
  if (rest && !(frozen && restFrozen_)) {
    // A board that goes on resting changes only in its clock and counters:
    // the whole board is taken as it comes to rest, the rest every frame.
    if (!restedLastFrame_ || !rest_)
      rest_ = SavedGame::capture();
    else
      rest_->takeCounters();
    since_.clear();
  }
  restedLastFrame_ = rest;
  restFrozen_ = frozen;
  if (saveDue_) saveNow();
}

// The board as it last rested, with the swaps played since and those of a
// continued game still to play: on a board at rest that is the board itself;
// a moment after a swap, the swap plays again when the game goes on.
void GameKeeper::saveNow() {
  if (!rest_) return;  // nothing has rested yet (a board handed in still settling)
  SavedGame g = *rest_;
  g.moves = since_;
  for (const SavedGame::Move& m : Touch::swapsToReplay) g.moves.push_back(m);
  if (g.moves.size() > SavedGame::kMostMoves) return;  // never in play: swaps wait for jewels at rest
  g.store();
  saveDue_ = false;
  playSinceSave_ = 0;
}

// What a page that goes away asks for, outside any frame.
void GameKeeper::keepNow() {
  if (!canKeep()) return;
  saveNow();
}

bool GameKeeper::frozenNow() const { return GamePause::paused() && gf::Time::timeScale() == 0; }

// The bar shows the saved time (or classic progress) while the game waits
// paused; the clock draws it again once it runs.
void GameKeeper::showBar() {
  gf::GameObject* top = gf::find("top");
  const Menu* menu = top ? top->getComponent<Menu>() : nullptr;
  if (menu == nullptr || menu->TimeBar.size() < 2 || !menu->TimeBar[1]) return;
  const float units = MapLoader::Mode == 1 ? MapLoader::time
                                           : static_cast<float>(std::min(Menu::scorebar, Menu::kClassicGoal));
  menu->TimeBar[1]->transform.localScale.x = menu->value * units;
}

void GameKeeper::noteSaveDue() {
  // The board's own lock is noted as the pause is asked for, before the pause
  // screen takes the lock; the save is taken once the screen is up and the
  // game stands still.
  if (GamePause::paused() && !wasPaused_) downBeforePause_ = Editor::down;
  wasPaused_ = GamePause::paused();
  const bool frozen = frozenNow();
  if (frozen && !wasFrozen_) saveDue_ = true;
  wasFrozen_ = frozen;
  if (gf::Input::focusLost() || gf::Input::quitRequested()) saveDue_ = true;
  if (inPlay() && !GamePause::paused()) {
    playSinceSave_ += gf::Time::deltaTime();
    if (playSinceSave_ >= kSaveEvery) saveDue_ = true;
  }
}

// A game still going, whose board is kept: not in its intro, not ended or
// being left.
bool GameKeeper::canKeep() const { return introOver_ && !ended_ && !MapLoader::abandoned(); }

// A board at rest: never a board in the middle of a cascade, a sweep, a
// rebuild or a classic stage change.
bool GameKeeper::atRest() const {
  if (!JewelSpawn::spawnStart) return false;
  const bool busy = GamePause::paused() ? downBeforePause_ : Editor::down;
  return SavedGame::boardAtRest(busy);
}

// Leaving the scene (menu, restart) lets the music go on.
void GameKeeper::onDestroy() {
  gf::Application::setLeavingHandler({});
  GamePause::sceneEnds();
  gf::Application::keepScreenOn(false);
}
