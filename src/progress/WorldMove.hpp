// Page mover of the world selection screen: slides the holder of the three
// world pages to a target x and, on arrival, advances the world page index.
#pragma once

#include <cstdint>

#include "platform/Engine.hpp"

class WorldMove : public gf::Behaviour {
 public:
  std::int32_t X = -100;  // target x of the page holder; -100 idle
  bool left = false;      // the last step went towards smaller x

  void update() override;
  void MoveToX(float x);

  static constexpr std::int32_t kIdle = -100;
  static constexpr float kSpeed = 10;
};
