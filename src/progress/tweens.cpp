/*
 * Records the resting place on enable, displaces the object and tweens it back; disabling ends the
 * tween and restores that place.
 */
#include "progress/tweens.hpp"

#include "platform/Tween.hpp"

namespace {
constexpr const char* kEase = "easeInOutBack";
}

void tweens::onEnable() {
  gf::GameObject& obj = gameObject();
  startPos = obj.transform.localPosition;
  gf::Vec3 jump{};
  switch (buttonTween) {
    case Tweenbuttons::inGameEndScroller:
      // This case has no jump: the object slides from where it stands to the origin.
      gf::Tween::moveTo(obj, {0, 0, 0}, kSeconds, kEase);
      return;
    case Tweenbuttons::slideToLeftSide:
      jump = {-20, 0, 0};
      break;
    case Tweenbuttons::slideToRightSide:
      jump = {20, 0, 0};
      break;
    case Tweenbuttons::bringToTop:
      jump = {0, 40, 0};
      break;
    case Tweenbuttons::bringToDown:
      jump = {0, -40, 0};
      break;
  }
  // With `slideToLeftSide`, an object resting at x 3 starts at -17 and slides back to 3.
  obj.transform.localPosition = startPos + jump;
  gf::Tween::moveTo(obj, startPos, kSeconds, kEase);
}

void tweens::onDisable() {
  // An object hidden in mid-slide would otherwise keep a halfway position, which the next
  // `onEnable` would record as its resting place.
  gf::Tween::stop(gameObject());
  gameObject().transform.localPosition = startPos;
}
