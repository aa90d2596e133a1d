// Home screen back key: leaves the game.
#pragma once

#include "platform/Engine.hpp"

class Home : public gf::Behaviour {
 public:
  gf::ObjRef HomeScreen;
  gf::ObjRef Help;

  void update() override;
};
