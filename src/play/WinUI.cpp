#include "play/WinUI.hpp"

#include <algorithm>
#include <cmath>

#include "board/Editor.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Levels.hpp"
#include "board/MapLoader.hpp"
#include "platform/Physics.hpp"
#include "platform/Translate.hpp"
#include "progress/ButtonPress.hpp"
#include "progress/DataLoader.hpp"
#include "progress/PrefsSerializer.hpp"
#include "progress/Sound.hpp"
#include "progress/WorldData.hpp"

namespace {
void setButton(const std::vector<gf::ObjRef>& buttons, const std::vector<gf::SpriteRef>& sprites, int b,
               int s) {
  if (b >= static_cast<int>(buttons.size()) || s >= static_cast<int>(sprites.size()) || !buttons[b]) return;
  if (auto* sr = buttons[b]->getComponent<gf::SpriteRenderer>()) sr->sprite = sprites[s];
}

void setText(const std::vector<gf::Ref<gf::TextLabel>>& labels, int i, std::int64_t v) {
  if (i < static_cast<int>(labels.size()) && labels[i]) labels[i]->text = gf::i18n::groupDigits(v);
}
}  // namespace

int WinUI::StarCount(std::int64_t s) {
  if (s <= 60000) return 1;
  if (s <= 80000) return 2;
  return 3;
}

std::int64_t WinUI::TimeBonus(float timeLeft) {
  return static_cast<std::int64_t>(std::trunc(timeLeft)) * 500;
}

void WinUI::start() {
  Editor::down = true;
  const std::int64_t bonus = TimeBonus(MapLoader::time);
  score = MapLoader::score + bonus;
  const std::int64_t best = MapLoader::MapPlayer ? MapLoader::MapPlayer->HightScore : 0;
  setText(text, 0, score);
  setText(text, 1, std::max(score, best));
  setText(text, 2, bonus);
  setStar(score);
  // The win is kept the moment it is shown: a player who leaves by "menu" or
  // "restart", or closes the game on this screen, has still won the level.
  if (MapLoader::Mode == 1) next_ = RecordWin(MapLoader::MapPlayer, score);
}

void WinUI::update() {
  ButtonPress::update(*this);
  // The back key leaves a finished level as "menu" does.
  if (gf::Input::backPressed()) {
    gf::Input::useKey(gf::Key::Back);
    ButtonPress::click(*this, "menu");
  }
}

gf::GameObject* WinUI::TouchChecker(gf::Vec2 screen) { return gf::Physics::objectAtScreen(screen); }

void WinUI::ButtonAction(const std::string& name) {
  if (name == "menu") {
    startTask(waittodo(0, 1, 0));
    if (MapLoader::Mode == 1 && MapLoader::MapPlayer) {
      WorldData::world = Levels::worldOf(MapLoader::MapPlayer->Level);
      gf::loadScene(GlobalConsts::SCENE_MAP_SELECT);
    } else {
      gf::loadScene(GlobalConsts::SCENE_HOME);
    }
  } else if (name == "restart") {
    startTask(waittodo(1, 3, 2));
    gf::loadScene(GlobalConsts::SCENE_PLAY);
  } else if (name == "next") {
    startTask(waittodo(2, 5, 4));
    SavePlayer();
  }
}

void WinUI::holdeffect(const std::string& name) {
  int b = -1;
  if (name == "menu")
    b = 0;
  else if (name == "restart")
    b = 1;
  else if (name == "next")
    b = 2;
  if (b < 0) return;
  setButton(Button, ButtonSprite, b, 2 * b + 1);
  Sound::click();
}

void WinUI::unSelect() {
  setButton(Button, ButtonSprite, 0, 0);
  setButton(Button, ButtonSprite, 1, 2);
  setButton(Button, ButtonSprite, 2, 4);
}

gf::Task WinUI::waittodo(int render, int sprite, int sprite1) {
  setButton(Button, ButtonSprite, render, sprite);
  co_await gf::waitSeconds(0.15);
  setButton(Button, ButtonSprite, render, sprite1);
}

int WinUI::setStar(std::int64_t s) {
  const int n = StarCount(s);
  for (int i = 0; i < n && i < static_cast<int>(star.size()); ++i)
    if (star[i]) spawnStar(star[i]->transform.localPosition);
  return n;
}

void WinUI::spawnStar(gf::Vec3 p) {
  if (!goldStar) return;
  gf::GameObject& g = gf::instantiate(goldStar, StarParent.get());
  g.transform.localPosition = {p.x, p.y, -0.2f};
  g.transform.localScale = {1, 1, 1};
}

PlayerRef WinUI::RecordWin(const PlayerRef& p, std::int64_t s) {
  const std::int32_t L = p ? p->Level : 0;
  if (L < 1 || L > Levels::kCount) return nullptr;
  // Best score and stars only ever grow.
  if (p->HightScore < s) p->HightScore = s;
  const int stars = StarCount(s);
  if (stars > p->Stars) p->Stars = stars;
  DataLoader::EnsureLoaded();
  DataLoader::DataPlayer[L - 1] = p;
  PrefsSerializer ps;
  ps.Maps = ps.LoadPref();
  if (L == Levels::kCount) {
    // The last level has no level after it to open.
    ps.Update(L, p);
    return nullptr;
  }
  // The won record and the unlock of the next level go into the store in one
  // write: a crash between two writes would leave a won level whose next
  // level is still locked.
  ps.Maps[L - 1] = p;
  PlayerRef next = ps.Maps[L];
  next->UnLocked = true;
  ps.Update(L + 1, next);
  DataLoader::DataPlayer[L]->UnLocked = true;
  return next;
}

// The win was recorded as the screen opened; "next" only goes on.
void WinUI::SavePlayer() {
  setStar(score);
  if (!next_) {
    gf::loadScene(GlobalConsts::SCENE_HOME);
    return;
  }
  MapLoader::MapPlayer = next_;
  gf::loadScene(GlobalConsts::SCENE_PLAY);
}
