// 2D hit areas and the point query that board and menu input use.
#pragma once

#include "platform/GameObject.hpp"

namespace gf {

class Collider2D : public Component {
 public:
  unsigned componentFlags() const override { return kHitComponent; }
  bool enabled = true;
  Vec2 offset{};
  // True when the world point lies inside this hit area.
  virtual bool contains(Vec2 world) const = 0;
};

// An axis-aligned box in the object's local space (turned and scaled with it).
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  bool contains(Vec2 world) const override;
};

// A disc in local space; a small one serves as the "point" hit area of buttons.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  bool contains(Vec2 world) const override;
};

namespace Physics {
// The enabled hit area of an active object that holds the world point and lies
// nearest the viewer (lowest world z; the later created wins a tie), or null.
Collider2D* overlapPoint(Vec2 world);
// The object of that hit area under a screen point, seen through the main
// camera: what a tap or a click at that point touches. Null where nothing is.
GameObject* objectAtScreen(Vec2 screen);
}  // namespace Physics

}  // namespace gf
