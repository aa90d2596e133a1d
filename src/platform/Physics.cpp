// Hit areas and the point query: the nearest (lowest depth) hit area wins.
#include "platform/Physics.hpp"

#include "platform/Camera.hpp"
#include "platform/Engine.hpp"

namespace gf {

bool BoxCollider2D::contains(Vec2 world) const {
  Vec2 local{};
  // The point goes into local space instead of the box into the world, so a turned or scaled box
  // still needs only a plain range check.
  if (!gameObject().worldMatrix().inverseApply(world, local)) return false;
  // size is the full extent: a width of 2 at offset 0.5 covers local x from -0.5 to 1.5, edges
  // included.
  return std::fabs(local.x - offset.x) <= size.x * 0.5f && std::fabs(local.y - offset.y) <= size.y * 0.5f;
}

bool CircleCollider2D::contains(Vec2 world) const {
  Vec2 local{};
  if (!gameObject().worldMatrix().inverseApply(world, local)) return false;
  const float dx = local.x - offset.x, dy = local.y - offset.y;
  return dx * dx + dy * dy <= radius * radius;
}

namespace Physics {

Collider2D* overlapPoint(Vec2 world) {
  Collider2D* best = nullptr;
  float bestZ = 0;
  Engine::current().forEachObject([&](GameObject& obj) {
    GameObject* o = &obj;
    if ((o->componentFlags() & kHitComponent) == 0 || !o->activeInHierarchy()) return;
    for (const auto& c : o->components()) {
      auto* col = dynamic_cast<Collider2D*>(c.get());
      if (col == nullptr || !col->enabled || !col->contains(world)) continue;
      const float z = o->worldPosition().z;
      // The null test admits the first hit at any depth, as bestZ is not yet real; <= then lets a
      // later visited hit replace an equal one: depths 1, -2, -2 end on the third.
      if (best == nullptr || z <= bestZ) {
        best = col;
        bestZ = z;
      }
    }
  });
  return best;
}

GameObject* objectAtScreen(Vec2 screen) {
  Collider2D* hit = overlapPoint(Camera::main().screenToWorld(screen));
  return hit != nullptr ? &hit->gameObject() : nullptr;
}

}  // namespace Physics
}  // namespace gf
