/*
 * Flies the star to the placed star piece while a timed task runs beside it. Each update steers
 * the two axes separately toward `MapLoader::starwin`, read afresh so that a moving piece is
 * followed. The task does not check for arrival: after 0.74 + 1.5 = 2.24 seconds it ends the
 * flight wherever the star is.
 */
#include "board/StarMove.hpp"

#include <cmath>

#include "board/MapLoader.hpp"
#include "platform/Animation.hpp"

namespace {
constexpr float kSnap = 0.15f;
constexpr float kSpeedX = 6;
constexpr float kSpeedY = 8;
constexpr double kArriveWait = 0.74;
constexpr double kShowWait = 1.5;
}  // namespace

void StarMove::awake() { startTask(flight()); }

gf::Task StarMove::flight() {
  X = 0;
  Y = 0;
  co_await gf::waitSeconds(kArriveWait);
  co_await gf::waitSeconds(kShowWait);
  // The star look on the piece has been held still until now.
  if (gf::GameObject* star = gf::find("StarWin(Clone)"))
    if (auto* anim = star->getComponentInChildren<gf::Animator>()) anim->enabled = true;
  gf::destroy(&gameObject());
}

void StarMove::update() {
  gf::GameObject* star = MapLoader::starwin.get();
  if (star == nullptr) return;
  const gf::Vec3 target = star->worldPosition();
  X = target.x;
  Y = target.y;
  const gf::Vec3& p = transform().localPosition;
  if (X != -1 && X != p.x) moveX(X);
  if (Y != -1 && Y != p.y) moveY(Y);
}

void StarMove::moveX(float target) {
  float& x = transform().localPosition.x;
  if (std::fabs(target - x) <= kSnap) {
    x = target;
    X = -1;
  } else {
    x += (target > x ? 1.0f : -1.0f) * kSpeedX * gf::Time::smoothDeltaTime();
  }
}

void StarMove::moveY(float target) {
  float& y = transform().localPosition.y;
  // At 60 frames a second a step is 8 / 60 = 0.13, under kSnap, so the star lands instead of
  // swinging around the target.
  if (std::fabs(target - y) <= kSnap) {
    y = target;
    Y = -1;
  } else {
    y += (target > y ? 1.0f : -1.0f) * kSpeedY * gf::Time::smoothDeltaTime();
  }
}
