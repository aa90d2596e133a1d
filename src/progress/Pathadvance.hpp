// Moves its object along the scene path "Advance" when the scene starts.
#pragma once

#include "platform/Engine.hpp"

class Pathadvance : public gf::Behaviour {
 public:
  void start() override;

  static constexpr const char* kPath = "Advance";
  static constexpr float kSeconds = 6.0f;
};
