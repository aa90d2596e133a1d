/*
 * Moves the page holder a step per frame towards `X`, and changes the world index only on arrival.
 */
#include "progress/WorldMove.hpp"

#include <cmath>

#include "progress/WorldTouch.hpp"

void WorldMove::update() {
  if (X != kIdle && static_cast<float>(X) != transform().localPosition.x) MoveToX(static_cast<float>(X));
}

void WorldMove::MoveToX(float x) {
  float& pos = transform().localPosition.x;
  // The 0.3 wide snap zone exceeds a step of about 0.17 at 60 frames per second, so the holder
  // does not swing around its target.
  if (std::fabs(x - pos) > 0.15f) {
    left = x < pos;
    pos += (left ? -1.0f : 1.0f) * kSpeed * gf::Time::smoothDeltaTime();
    return;
  }
  pos = x;
  X = kIdle;
  if (left) {
    if (WorldTouch::WorldIndex <= 2) ++WorldTouch::WorldIndex;
  } else if (WorldTouch::WorldIndex > 0) {
    --WorldTouch::WorldIndex;
  }
}
