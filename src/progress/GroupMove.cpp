/*
 * Slides the page holder towards X at kSpeed units a second, snaps once within 0.15, then goes
 * idle and steps the shared GroupIndex, which rises after a leftward move.
 */
#include "progress/GroupMove.hpp"

#include <cmath>

#include "progress/SelectMapTouch.hpp"

void GroupMove::update() {
  if (X != kIdle && X != transform().localPosition.x) MoveToX(X);
}

void GroupMove::MoveToX(float x) {
  float& pos = transform().localPosition.x;
  if (std::fabs(x - pos) > 0.15f) {
    left = x < pos;
    pos += (left ? -1.0f : 1.0f) * kSpeed * gf::Time::smoothDeltaTime();
    return;
  }
  pos = x;
  X = kIdle;
  if (left) {
    if (SelectMapTouch::GroupIndex <= 4) ++SelectMapTouch::GroupIndex;
  } else if (SelectMapTouch::GroupIndex > 0) {
    --SelectMapTouch::GroupIndex;
  }
}
