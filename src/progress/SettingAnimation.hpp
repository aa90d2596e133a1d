// Unfolds its object vertically whenever it is shown.
#pragma once

#include "platform/Engine.hpp"

class SettingAnimation : public gf::Behaviour {
 public:
  void onEnable() override;

  static constexpr float kSeconds = 1.0f;
};
