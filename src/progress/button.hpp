// Slides its object's local x to a target.
#pragma once

#include "platform/Engine.hpp"

class button : public gf::Behaviour {
 public:
  float X = -1;  // target local x; -1 idle

  void update() override;

  static constexpr float kSpeed = 8;
  static constexpr float kSnap = 0.15f;
};
