// Home screen back key: asks whether to leave the game, and a second back
// press (or "Leave") leaves it, as the back key of a phone's home screen does.
#pragma once

#include "platform/Engine.hpp"

class Home : public gf::Behaviour {
 public:
  gf::ObjRef HomeScreen;
  gf::ObjRef Help;

  void update() override;

  static constexpr const char* kAskTitle = "Leave Gemfall?";
  static constexpr const char* kLeave = "Leave";
  static constexpr const char* kStay = "Stay";
};
