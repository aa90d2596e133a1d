// A button handler that shows or hides a panel.
#pragma once

#include "platform/Engine.hpp"

class Settingbutton : public gf::Behaviour {
 public:
  // Shows `settings` when hidden, hides it when shown.
  void Settings(gf::GameObject* settings);
};
