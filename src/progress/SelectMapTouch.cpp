#include "progress/SelectMapTouch.hpp"

#include <algorithm>
#include <cstdlib>

#include "board/GlobalConsts.hpp"
#include "board/MapLoader.hpp"
#include "platform/Animation.hpp"
#include "platform/GameState.hpp"
#include "platform/Prefs.hpp"
#include "progress/GroupMove.hpp"
#include "progress/LeftGame.hpp"
#include "progress/WorldData.hpp"
#include "progress/level.hpp"
#include "standins/ServiceUi.hpp"

std::int32_t SelectMapTouch::GroupIndex = 0;
std::int32_t SelectMapTouch::world = 1;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, SelectMapTouch::GroupIndex, SelectMapTouch::world);
}  // namespace

namespace {
void playPress(const gf::ObjRef& obj) {
  if (obj)
    if (auto* anim = obj->getComponent<gf::Animator>()) anim->enabled = true;
}
}  // namespace

std::string SelectMapTouch::PageKey(int w) { return "WORLD" + std::to_string(w) + "GROUPMAP"; }

void SelectMapTouch::start() {
  world = WorldData::world + 1;
  GroupIndex = std::clamp(gf::Prefs::getInt(PageKey(world), 0), 0, kLastPage);
  worldsetposistion(GroupIndex);
  ButtonBotSetting(GroupIndex);
}

// A drag to the left shows the next page, to the right the one before (keys: right, left).
bool SelectMapTouch::TurnPage(int step) {
  const int to = pageAfter(GroupIndex, step, kLastPage);
  if (to < 0) return false;
  if (auto* mover = worldparent ? worldparent->getComponent<GroupMove>() : nullptr)
    mover->X = -kPageWidth * static_cast<float>(to);
  ButtonBotSetting(to);
  storePage(PageKey(world), to);
  return true;
}

namespace {
// The page ("group" + n) a level button stands on, or -1.
int pageOf(const gf::GameObject* obj) {
  for (const gf::GameObject* o = obj; o != nullptr; o = o->parent())
    if (o->name().rfind("group", 0) == 0) return std::atoi(o->name().c_str() + 5);
  return -1;
}
}  // namespace

void SelectMapTouch::ClickProcess(gf::GameObject* obj) {
  const std::string& name = obj->name();
  const int page = pageOf(obj);
  if (name.find("level1") != std::string::npos && page >= 0 && page != GroupIndex) {
    // A wide screen shows the pages beside the one in view: a tap there
    // brings that page into view rather than starting one of its levels.
    TurnPage(page > GroupIndex ? 1 : -1);
  } else if (name.find("level1") != std::string::npos)
    startTask(waitToloadlevel(obj->ref()));
  else if (name.find("btn_back") != std::string::npos)
    startTask(waitback(obj->ref()));
}

void SelectMapTouch::ButtonBotSetting(int index) { showDot(index); }

void SelectMapTouch::worldsetposistion(int index) {
  if (worldparent)
    worldparent->transform.localPosition = {-kPageWidth * static_cast<float>(index), 0.09f, -1};
}

gf::Task SelectMapTouch::waitback(gf::ObjRef obj) {
  playPress(obj);
  co_await gf::waitSeconds(0.2);
  gf::loadScene(GlobalConsts::SCENE_WORD_SELECT);
}

gf::Task SelectMapTouch::waitToloadlevel(gf::ObjRef obj) {
  playPress(obj);
  co_await gf::waitSeconds(0.15);
  auto* button = obj ? obj->getComponent<level>() : nullptr;
  if (button == nullptr || !button->map) co_return;  // the button went away meanwhile
  // The level left unfinished is continued ("Continue" on its button).
  const auto saved = LeftGame::loadOf(1);
  if (saved && saved->level == button->map->Level) {
    saved->resume();
    co_return;
  }
  PlayerRef map = button->map;
  if (!saved) {
    startLevel(map);
    co_return;
  }
  // One level waits to be continued at a time: another level starts only once
  // the player has said the left one may go.
  const std::string lv = std::to_string(map->Level), left = std::to_string(saved->level);
  gf::ServiceUi::Panel ask;
  ask.title = "Level " + left + " is not finished";
  ask.message = "Starting level " + lv + " gives up the game you left in level " + left + ".";
  ask.buttons.push_back({"Start level " + lv, gf::ServiceUi::Style::Destructive, [map] {
                           LeftGame::removeOf(1);
                           startLevel(map);
                         }});
  ask.buttons.push_back({"Cancel", gf::ServiceUi::Style::Neutral, {}});
  ask.backLabel = "Cancel";
  gf::ServiceUi::open(std::move(ask));
}

void SelectMapTouch::startLevel(const PlayerRef& map) {
  MapLoader::MapPlayer = map;
  MapLoader::Mode = 1;
  gf::loadScene(GlobalConsts::SCENE_PLAY);
}

bool SelectMapTouch::moverIdle() const { return idle<GroupMove>(); }

const char* SelectMapTouch::backScene() const { return GlobalConsts::SCENE_WORD_SELECT; }
