#include "play/PauseUI.hpp"

#include "board/Editor.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Levels.hpp"
#include "board/MapLoader.hpp"
#include "platform/Physics.hpp"
#include "play/GamePause.hpp"
#include "play/Menu.hpp"
#include "play/SavedGame.hpp"
#include "play/Touch.hpp"
#include "progress/ButtonPress.hpp"
#include "progress/Sound.hpp"
#include "progress/WorldData.hpp"
#include "services/ServiceHooks.hpp"

namespace {
void setButton(const std::vector<gf::ObjRef>& buttons, const std::vector<gf::SpriteRef>& sprites, int b,
               int s) {
  if (b >= static_cast<int>(buttons.size()) || s >= static_cast<int>(sprites.size()) || !buttons[b]) return;
  if (auto* sr = buttons[b]->getComponent<gf::SpriteRenderer>()) sr->sprite = sprites[s];
}
}  // namespace

// The board's lock and clock as they were when the pause opened: a colour-bomb
// sweep or the no-move notice may hold the board and stop the clock, and the
// pause must hand both back as it found them, not free the board in the middle.
void PauseUI::onEnable() {
  downBeforePause_ = Editor::down;
  runBeforePause_ = Menu::isRun;
}

void PauseUI::start() {
  Editor::down = true;
  gf::Time::setTimeScale(0);
  Menu::isRun = false;
  if (MapLoader::Mode == 0) {
    // Classic mode has no restart: the two remaining buttons share the row.
    if (Button.size() > 2 && Button[2]) Button[2]->setActive(false);
    if (!Button.empty() && Button[0]) Button[0]->transform.localPosition = {0.6f, 0, 0};
    if (Button.size() > 1 && Button[1]) Button[1]->transform.localPosition = {-0.6f, 0, 0};
  }
}

void PauseUI::update() {
  ButtonPress::update(*this);
  backKey();
}

gf::GameObject* PauseUI::TouchChecker(gf::Vec2 screen) { return gf::Physics::objectAtScreen(screen); }

void PauseUI::ButtonAction(const std::string& name) {
  Sound::click();
  if (name == "menu") {
    SavedGame::remove(MapLoader::Mode);  // a game left through the menu is over
    gf::Time::setTimeScale(1);
    Sound::click();
    startTask(waittodo(0, 1, 0));
    if (MapLoader::Mode == 1 && MapLoader::MapPlayer) {
      WorldData::world = Levels::worldOf(MapLoader::MapPlayer->Level);
      gf::loadScene(GlobalConsts::SCENE_MAP_SELECT);
    } else {
      gf::loadScene(GlobalConsts::SCENE_HOME);
    }
    ServiceHooks::pauseMenuShowVideoAd();
    ServiceHooks::pauseMenuHideBanner();
  } else if (name == "resume") {
    Sound::click();
    resume();
    GamePause::resume(GamePause::Reason::Button);
  } else if (name == "restart") {
    SavedGame::remove(MapLoader::Mode);  // the game starts over
    gf::Time::setTimeScale(1);
    Sound::click();
    startTask(waittodo(2, 5, 4));
    gf::loadScene(GlobalConsts::SCENE_PLAY);
  }
}

void PauseUI::resume() {
  Editor::down = downBeforePause_;
  Menu::isRun = runBeforePause_;
  gf::Time::setTimeScale(1);
  if (pauseUI) pauseUI->setActive(false);
}

// A press that opened the pause (or showed its screen) in this very frame is
// not also a resume; the pause says so.
void PauseUI::backKey() {
  if (!gf::Input::backPressed() || !GamePause::resume(GamePause::Reason::BackKey)) return;
  Sound::click();
  resume();
  if (br) br->transform.localPosition = {0, 0, 0};
}

void PauseUI::holdeffect(const std::string& name) {
  if (name == "menu")
    setButton(Button, ButtonSprite, 0, 1);
  else if (name == "resume")
    setButton(Button, ButtonSprite, 1, 3);
  else if (name == "restart")
    setButton(Button, ButtonSprite, 2, 5);
}

void PauseUI::unSelect() {
  setButton(Button, ButtonSprite, 0, 0);
  setButton(Button, ButtonSprite, 1, 2);
  setButton(Button, ButtonSprite, 2, 4);
}

gf::Task PauseUI::waittodo(int render, int sprite, int sprite1) {
  setButton(Button, ButtonSprite, render, sprite);
  co_await gf::waitSeconds(0.15);
  setButton(Button, ButtonSprite, render, sprite1);
}

gf::Task PauseUI::waittoresume(int render, int sprite, int sprite1) {
  setButton(Button, ButtonSprite, render, sprite);
  co_await gf::waitSeconds(0.15);
  setButton(Button, ButtonSprite, render, sprite1);
  if (br) br->transform.localPosition = {0, 0, 0};
}
