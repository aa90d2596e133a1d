// The flying star that announces the star piece: it follows the star piece for
// a moment, then wakes the star look's animation and removes itself.
#pragma once

#include "platform/Engine.hpp"

class StarMove : public gf::Behaviour {
 public:
  float X = 0;  // target world x of this frame; -1 once reached
  float Y = 0;  // target world y of this frame; -1 once reached

  void awake() override;
  void update() override;

  gf::Task flight();

 private:
  void moveX(float target);
  void moveY(float target);
};
