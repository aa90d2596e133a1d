// Requests a new AdMob banner 30 s after its scene starts (not at all when the
// scene is left sooner).
#pragma once

#include "platform/Engine.hpp"

class UILoadAdvertement : public gf::Behaviour {
 public:
  static constexpr double kBannerDelay = 30.0;
  void start() override;
  void UpdateAdvertement();
};
