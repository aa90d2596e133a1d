/*
 * Steps the x-scale towards `X` at constant speed, then snaps to it and goes idle, so -1 cannot
 * serve as a target.
 */
#include "progress/brScale.hpp"

#include <cmath>

void brScale::update() {
  float& sx = transform().localScale.x;
  if (X == -1 || X == sx) return;
  if (std::fabs(X - sx) > kSnap) {
    sx += (X < sx ? -1.0f : 1.0f) * kSpeed * gf::Time::smoothDeltaTime();
  } else {
    sx = X;
    X = -1;
  }
}
