// The combo counter: destructions that follow each other quickly score more.
#pragma once

#include "platform/Engine.hpp"

class EffectTimer : public gf::Behaviour {
 public:
  float ComboResetTime = 1.2f;  // tick period of the combo reset, seconds

  static int Combo;          // destructions counted in the running combo
  static bool isResetCombo;  // no score popup since the last tick

  void start() override;
  gf::Task ComboResetTicker();
};
