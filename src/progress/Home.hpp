// Home screen back key: asks whether to leave the game, and a second back
// press (or "Leave") leaves it, as the back key of a phone's home screen does.
#pragma once

#include "platform/Engine.hpp"
#include "platform/Translate.hpp"

class Home : public gf::Behaviour {
 public:
  gf::ObjRef HomeScreen;
  gf::ObjRef Help;

  void update() override;

  static constexpr const char* kAskTitle = gf::trLater("Leave Gemfall?");
  static constexpr const char* kLeave = gf::trLater("Leave");
  static constexpr const char* kStay = gf::trLater("Stay");
};
