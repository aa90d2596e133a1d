// Spins its object about the axis out of the screen.
#pragma once

#include "platform/Engine.hpp"

class Rotate : public gf::Behaviour {
 public:
  float speed = 10;  // degrees per second

  void update() override;
};
