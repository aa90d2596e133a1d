// Keeps an object as far from an edge (or a corner) of the screen as it was
// built from that edge of the 480 x 854 layout, inside the safe area: on a
// taller phone the pause button still sits in the top right corner, clear of
// the notch, and a bottom row stays at the bottom.
#pragma once

#include "platform/Engine.hpp"

namespace gf {

class ScreenAnchor : public Behaviour {
 public:
  // Per axis: -1 the left / bottom edge, 1 the right / top edge, 0 stays put.
  Vec2 edge{};

  void start() override;
  void update() override;

  // World units the layout's edges have moved out to the screen's (inside the
  // safe area), per side of `edge`.
  static Vec2 edgeShift(Vec2 edge);

 private:
  void place();
  Vec3 home_{};  // the local position it was built at
};

}  // namespace gf
