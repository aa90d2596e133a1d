// Page mover of the level map: slides the holder of the five pages to a target
// x and, on arrival, advances the page index.
#pragma once

#include "platform/Engine.hpp"

class GroupMove : public gf::Behaviour {
 public:
  float X = -100;     // target x of the page holder; -100 idle
  bool left = false;  // the last step went towards smaller x

  void update() override;
  void MoveToX(float x);

  static constexpr float kIdle = -100;
  static constexpr float kSpeed = 10;
};
