/*
 * Steps local x towards `X` and snaps once within `kSnap`; -1 means idle and cannot be a target.
 */
#include "progress/button.hpp"

#include <cmath>

void button::update() {
  float& x = transform().localPosition.x;
  if (X == -1 || X == x) return;
  if (std::fabs(X - x) > kSnap) {
    x += (X < x ? -1.0f : 1.0f) * kSpeed * gf::Time::smoothDeltaTime();
  } else {
    x = X;
    X = -1;
  }
}
