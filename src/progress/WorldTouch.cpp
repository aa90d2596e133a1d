#include "progress/WorldTouch.hpp"

#include <algorithm>
#include <cmath>

#include "board/GlobalConsts.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/GameState.hpp"
#include "platform/Physics.hpp"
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

// Page keys are written on every frame of a drag; only a change reaches the store.
void storePage(const char* key, int index) {
  if (!gf::Prefs::hasKey(key) || gf::Prefs::getInt(key) != index) gf::Prefs::setInt(key, index);
}

void setSprite(gf::GameObject* obj, const gf::SpriteRef& sprite) {
  if (obj == nullptr) return;
  if (auto* sr = obj->getComponent<gf::SpriteRenderer>()) sr->sprite = sprite;
}
}  // namespace

void WorldTouch::start() {
  // A stored page outside the three worlds would leave the screen empty.
  WorldIndex = std::clamp(gf::Prefs::getInt(kPageKey, 0), 0, kLastPage);
  worldsetposistion(WorldIndex);
  ButtonBotSetting(WorldIndex);
}

void WorldTouch::update() { TouchProcess(); }

void WorldTouch::TouchProcess() {
  const gf::Vec2 p = gf::Input::pointerPosition();
  // Over an ad or dialog the pointer is the panel's: a drag in progress ends,
  // and no swipe turns the page (or stores its key) behind the panel.
  if (modal_.taken()) {
    isHold = false;
    isMove = false;
  } else if (gf::Input::pointerDown()) {
    isHold = true;
    isMove = false;
    previuosPosition = {p.x, p.y, 0};
    turns_.pressed();
    ++press_;
    startTask(refreshPreMousePosition());
  } else if (gf::Input::pointerCancelled()) {
    isHold = false;  // taken away (focus lost): neither a tap nor a drag goes on
  } else if (gf::Input::pointerUp()) {
    isHold = false;
    if (!isMove)
      if (gf::GameObject* hit = TouchChecker(p)) ClickProcess(hit);
  }
  if (isHold) {
    const float dx = p.x - previuosPosition.x;
    if (std::fabs(dx) > kDragPixels) {
      isMove = true;
      const double now = gf::Time::time();
      if (turns_.dragMayTurn(moverIdle(), now) && TurnPage(dx < 0 ? 1 : -1)) {
        turns_.dragTurned(now);
        previuosPosition = {p.x, p.y, 0};  // a further turn is measured from here
      }
    }
  }
  if (const int step = turns_.next(moverIdle())) {
    if (TurnPage(step))
      turns_.took(step);
    else
      turns_.dropKeys();
  }
  if (gf::Input::backPressed()) gf::loadScene(GlobalConsts::SCENE_HOME);
}

// A drag to the left shows the next world, to the right the one before (keys: right, left).
bool WorldTouch::TurnPage(int step) {
  auto* mover = worldparent ? worldparent->getComponent<WorldMove>() : nullptr;
  if (step > 0 && WorldIndex <= kLastPage - 1) {
    if (mover) mover->X = static_cast<std::int32_t>(-kPageWidth * static_cast<float>(WorldIndex + 1));
    ButtonBotSetting(WorldIndex + 1);
    storePage(kPageKey, WorldIndex + 1);
    return true;
  }
  if (step < 0 && WorldIndex >= 1) {
    if (mover) mover->X = static_cast<std::int32_t>(-kPageWidth * static_cast<float>(WorldIndex - 1));
    ButtonBotSetting(WorldIndex - 1);
    storePage(kPageKey, WorldIndex - 1);
    return true;
  }
  return false;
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

gf::GameObject* WorldTouch::TouchChecker(gf::Vec2 screen) {
  gf::Collider2D* hit = gf::Physics::overlapPoint(gf::Camera::main().screenToWorld(screen));
  return hit ? &hit->gameObject() : nullptr;
}

void WorldTouch::ButtonBotSetting(int index) {
  for (auto& dot : botButton)
    if (!botButtonSprite.empty()) setSprite(dot.get(), botButtonSprite[0]);
  if (index >= 0 && index < static_cast<int>(botButton.size()) && botButtonSprite.size() > 1)
    setSprite(botButton[index].get(), botButtonSprite[1]);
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

void WorldTouch::AskTurn(int step) { turns_.ask(step); }

bool WorldTouch::moverIdle() const {
  const auto* mover = worldparent ? worldparent->getComponent<WorldMove>() : nullptr;
  return mover == nullptr || mover->X == WorldMove::kIdle ||
         static_cast<float>(mover->X) == mover->transform().localPosition.x;
}

// One per press: every 0.4 s of the hold the drag is measured afresh, so a
// slow drift never turns the page; it ends with its press.
gf::Task WorldTouch::refreshPreMousePosition() {
  const std::uint32_t press = press_;
  for (;;) {
    co_await gf::waitSeconds(0.4);
    if (press != press_ || !isHold) co_return;
    const gf::Vec2 p = gf::Input::pointerPosition();
    previuosPosition = {p.x, p.y, 0};
  }
}
