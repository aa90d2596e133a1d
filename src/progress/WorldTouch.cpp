#include "progress/WorldTouch.hpp"

#include <algorithm>

#include "board/GlobalConsts.hpp"
#include "platform/Animation.hpp"
#include "platform/GameState.hpp"
#include "platform/Prefs.hpp"
#include "progress/SelectMapTouch.hpp"
#include "progress/WorldData.hpp"
#include "progress/WorldMove.hpp"

std::int32_t WorldTouch::WorldIndex = 0;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, WorldTouch::WorldIndex);
}  // namespace

namespace {
constexpr const char* kPageKey = "WORLD";
}  // namespace

void WorldTouch::start() {
  // A stored page outside the three worlds would leave the screen empty.
  WorldIndex = std::clamp(gf::Prefs::getInt(kPageKey, 0), 0, kLastPage);
  worldsetposistion(WorldIndex);
  ButtonBotSetting(WorldIndex);
}

// A drag to the left shows the next world, to the right the one before (keys: right, left).
bool WorldTouch::TurnPage(int step) {
  const int to = pageAfter(WorldIndex, step, kLastPage);
  if (to < 0) return false;
  if (auto* mover = worldparent ? worldparent->getComponent<WorldMove>() : nullptr)
    mover->X = static_cast<std::int32_t>(-kPageWidth * static_cast<float>(to));
  ButtonBotSetting(to);
  storePage(kPageKey, to);
  return true;
}

void WorldTouch::ClickProcess(gf::GameObject* obj) {
  const std::string& name = obj->name();
  for (int w = 0; w < 3; ++w) {
    if (name == "World" + std::to_string(w + 1)) {
      // A wide screen shows the pages beside the one in view: a tap on one of
      // those brings it into view, and only the page in view opens its world.
      if (w != WorldIndex) {
        TurnPage(w > WorldIndex ? 1 : -1);
        return;
      }
      WorldData::world = w;
      SelectMapTouch::world = w + 1;
      gf::loadScene(GlobalConsts::SCENE_MAP_SELECT);
      return;
    }
  }
  if (name == "back") startTask(waitback(obj->ref()));
}

void WorldTouch::ButtonBotSetting(int index) {
  showDot(index);
  if (index >= 0 && index < static_cast<int>(titlesprite.size())) setSprite(title.get(), titlesprite[index]);
}

void WorldTouch::worldsetposistion(int index) {
  if (worldparent) worldparent->transform.localPosition = {-kPageWidth * static_cast<float>(index), -0.8f, 0};
}

gf::Task WorldTouch::waitback(gf::ObjRef obj) {
  if (obj)
    if (auto* anim = obj->getComponent<gf::Animator>()) anim->enabled = true;
  co_await gf::waitSeconds(0.15);
  gf::loadScene(GlobalConsts::SCENE_HOME);
}

bool WorldTouch::moverIdle() const { return idle<WorldMove>(); }

const char* WorldTouch::backScene() const { return GlobalConsts::SCENE_HOME; }
