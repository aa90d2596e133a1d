/*
 * Flattens the object to zero height each time it is enabled, then tweens it to full scale.
 */
#include "progress/SettingAnimation.hpp"

#include "platform/Tween.hpp"

void SettingAnimation::onEnable() {
  gf::GameObject& obj = gameObject();
  obj.transform.localScale = {1, 0, 1};
  gf::Tween::scaleTo(obj, {1, 1, 1}, kSeconds, "easeInOutExpo");
}
