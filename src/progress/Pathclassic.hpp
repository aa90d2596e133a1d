// Moves its object along the scene path "Classic" when the scene starts.
#pragma once

#include "platform/Engine.hpp"

class Pathclassic : public gf::Behaviour {
 public:
  void start() override;

  static constexpr const char* kPath = "Classic";
  static constexpr float kSeconds = 6.0f;
};
