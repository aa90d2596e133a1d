// The "Continue" mark on a button whose game was left unfinished: the classic
// button of the home screen (mode 0) or the level map's button of the saved
// level (mode 1, on a child of that button). Hidden when there is no such save.
#pragma once

#include "platform/Engine.hpp"

class ContinueMark : public gf::Behaviour {
 public:
  int mode = 0;  // 0 classic, 1 level mode

  void start() override;
};
