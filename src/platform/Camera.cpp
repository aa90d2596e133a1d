// The main camera's screen <-> world mapping over the logical portrait screen.
#include "platform/Camera.hpp"

#include "platform/Input.hpp"

namespace gf {

// Converts between logical screen points and world points with one scale for both axes, so the two
// conversions undo each other while `position` and `orthoSize` stay unchanged. With `orthoSize` 6,
// a world unit spans 854 / 12, about 71.2, logical pixels.
Camera& Camera::main() {
  static Camera cam;
  return cam;
}

float Camera::pixelsPerUnit() const { return static_cast<float>(Screen::kHeight) / (2.0f * orthoSize); }

Vec2 Camera::screenToWorld(Vec2 s) const {
  const float ppu = pixelsPerUnit();
  return {(s.x - Screen::kWidth * 0.5f) / ppu + position.x,
          (s.y - Screen::kHeight * 0.5f) / ppu + position.y};
}

Vec2 Camera::worldToScreen(Vec2 w) const {
  const float ppu = pixelsPerUnit();
  return {(w.x - position.x) * ppu + Screen::kWidth * 0.5f,
          (w.y - position.y) * ppu + Screen::kHeight * 0.5f};
}

}  // namespace gf
