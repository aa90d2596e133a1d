#include "GameKeeper.hpp"

#include "Menu.hpp"
#include "Touch.hpp"
#include "board/BoardOverride.hpp"
#include "board/MapLoader.hpp"
#include "platform/Input.hpp"
#include "standins/ServiceUi.hpp"
#include "progress/Music.hpp"

void GameKeeper::start() {
  // A board handed in by a tool plays from its first frame; a level starts
  // its clock after the intro.
  const BoardOverride* given = BoardOverride::active();
  if (given != nullptr && !given->intro)
    introOver_ = true;
  else
    startTask(introEnds());
}

gf::Task GameKeeper::introEnds() {
  co_await gf::waitSeconds(kIntro);
  introOver_ = true;
}

bool GameKeeper::inPlay() const {
  return introOver_ && !Menu::IsWin && !Menu::IsLose && !MapLoader::abandoned() &&
         gf::ServiceUi::topModal() == 0;
}

void GameKeeper::update() {
  if (gf::Input::focusLost()) leftWhilePlaying_ = true;
  if (gf::Input::focusGained()) leftWhilePlaying_ = false;
  if (heldMusic_ && !Touch::isPause) {
    // The player resumed (by the button or the back key).
    heldMusic_ = false;
    Music::Release();
  }
  if (!leftWhilePlaying_ || !inPlay()) return;
  leftWhilePlaying_ = false;
  if (!Touch::isPause) openPause();  // a game already paused stays as it is
}

// What the pause button does once its press has played: the screen up, the
// game frozen; here at once, as nobody watches the button.
void GameKeeper::openPause() {
  Touch::isPause = true;
  if (PauseUI) PauseUI->setActive(true);
  gf::Time::setTimeScale(0);
  Music::HoldUntilResume();
  heldMusic_ = true;
}

// Leaving the scene (menu, restart) lets the music go on.
void GameKeeper::onDestroy() {
  if (heldMusic_) Music::Release();
}
