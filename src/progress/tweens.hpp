// Slide-in of a menu object when it is shown: it jumps away by a fixed offset
// and tweens back to where it stood (or to the origin), and stands there again
// when hidden.
#pragma once

#include "platform/Engine.hpp"

class tweens : public gf::Behaviour {
 public:
  enum class Tweenbuttons {
    inGameEndScroller = 0,
    slideToLeftSide = 1,
    slideToRightSide = 2,
    bringToTop = 3,
    bringToDown = 4,
  };

  Tweenbuttons buttonTween = Tweenbuttons::inGameEndScroller;
  gf::Vec3 startPos{};

  void onEnable() override;
  void onDisable() override;

  static constexpr float kSeconds = 1.0f;
};
