// Stretches its object's local x-scale to a target.
#pragma once

#include "platform/Engine.hpp"

class brScale : public gf::Behaviour {
 public:
  float X = -1;  // target local x-scale; -1 idle

  void update() override;

  static constexpr float kSpeed = 31.6f;
  static constexpr float kSnap = 0.45f;
};
