// The main camera: an orthographic view of the world centred on `position`,
// `orthoSize` world units from the centre to the top edge of the 480 x 854
// logical screen. It turns screen positions into world positions and back.
#pragma once

#include "platform/Math.hpp"

namespace gf {

struct Camera {
  Vec2 position{0, 0};
  float orthoSize = 6.0f;
  Color background{0.05f, 0.05f, 0.1f, 1};

  float pixelsPerUnit() const;
  Vec2 screenToWorld(Vec2 screen) const;
  Vec2 worldToScreen(Vec2 world) const;

  // The main camera of the program (reset to defaults by every scene load).
  static Camera& main();
};

}  // namespace gf
