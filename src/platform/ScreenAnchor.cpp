#include "platform/ScreenAnchor.hpp"

#include <cmath>

#include "platform/Camera.hpp"
#include "platform/Input.hpp"

namespace gf {

Vec2 ScreenAnchor::edgeShift(Vec2 edge) {
  const ScreenRect safe = Screen::safeArea();
  Vec2 px{};
  if (edge.x > 0) px.x = safe.hi.x - static_cast<float>(Screen::kWidth);
  if (edge.x < 0) px.x = safe.lo.x;
  if (edge.y > 0) px.y = safe.hi.y - static_cast<float>(Screen::kHeight);
  if (edge.y < 0) px.y = safe.lo.y;
  return px * (1.0f / Camera::main().pixelsPerUnit());
}

void ScreenAnchor::start() {
  home_ = transform().localPosition;
  place();
}

// Every frame: the window may change shape at any time.
void ScreenAnchor::update() { place(); }

void ScreenAnchor::place() {
  Vec2 shift = edgeShift(edge);
  // The shift is in world units; a scaled parent shrinks or stretches it.
  if (const GameObject* p = gameObject().parent()) {
    const Affine m = p->worldMatrix();
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    shift.x = sx > 0 ? shift.x / sx : 0;
    shift.y = sy > 0 ? shift.y / sy : 0;
  }
  transform().localPosition = {home_.x + shift.x, home_.y + shift.y, home_.z};
}

}  // namespace gf
