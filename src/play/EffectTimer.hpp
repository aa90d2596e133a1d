// The combo counter: destructions that follow each other quickly score more.
#pragma once

#include "platform/Engine.hpp"

class EffectTimer : public gf::Behaviour {
 public:
  float ComboResetTime = 1.2f;  // tick period of the combo reset, seconds

  static int Combo;          // destructions counted in the running combo
  static bool isResetCombo;  // no score popup since the last tick

  // A score popup came up: it counts in the running combo, scores 10 points
  // a step (a finished level still shows its popups, but they no longer
  // count) and fills the classic bar by 5 a step. Answers the popup's step.
  static int countPopup();

  void start() override;
  gf::Task ComboResetTicker();
};
