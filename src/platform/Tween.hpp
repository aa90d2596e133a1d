// Tweens: move or scale an object to a target, or move it along a named path of
// points, over a duration of game time, with a named ease curve. A tween ends
// with its object; a new tween of the same kind on an object replaces the old.
#pragma once

#include <string>
#include <vector>

#include "platform/GameObject.hpp"

namespace gf {

namespace Ease {
// Ease curves by name: "linear", "easeInOutBack", "easeInOutExpo",
// "easeOutExpo" (the default), "easeInOutSine", "easeOutBack", "easeInQuad",
// "easeOutQuad", "easeInOutQuad". Unknown names fall back to the default.
float apply(const std::string& name, float t);
}  // namespace Ease

namespace Tween {
inline const char* kDefaultEase = "easeOutExpo";
void moveTo(GameObject& obj, Vec3 localTarget, float seconds, std::string ease = kDefaultEase);
void scaleTo(GameObject& obj, Vec3 localTarget, float seconds, std::string ease = kDefaultEase);
// Defines (or replaces) a named path; its points are local positions.
void definePath(const std::string& name, std::vector<Vec3> points);
// Moves through the points of the path (a smooth curve through each of them).
void moveAlongPath(GameObject& obj, const std::string& path, float seconds, std::string ease = kDefaultEase);
void stop(GameObject& obj);
bool running(GameObject& obj);
// Engine phase: advance every tween by the scaled frame time.
void advanceAll(float dt);
void clearAll();
}  // namespace Tween

}  // namespace gf
