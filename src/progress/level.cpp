/*
 * Dresses a level button once at start from its record: stars and number when unlocked, otherwise
 * the locked picture with no stars, no text and no collider. A missing record counts as locked.
 * The label is expected on the second child.
 */
#include "progress/level.hpp"

#include <algorithm>

#include "board/Levels.hpp"
#include "platform/Physics.hpp"
#include "platform/Text.hpp"

void level::start() {
  gf::GameObject* labelObj = gameObject().child(1);
  auto* label = labelObj ? labelObj->getComponent<gf::TextLabel>() : nullptr;
  if (map && map->UnLocked) {
    // The empty check also protects the clamp below, whose upper bound would otherwise be -1,
    // under its lower bound.
    if (star && !starSprite.empty()) {
      // A star count outside 0..3 (a hand-edited document) shows the nearest picture.
      const int n = std::clamp<int>(map->Stars, 0, static_cast<int>(starSprite.size()) - 1);
      if (auto* sr = star->getComponent<gf::SpriteRenderer>()) sr->sprite = starSprite[n];
    }
    lvshow = Levels::inWorld(map->Level);
    if (label) label->text = std::to_string(lvshow);
    return;
  }
  if (mapsprite.size() > 1)
    if (auto* sr = gameObject().getComponent<gf::SpriteRenderer>()) sr->sprite = mapsprite[1];
  if (star) star->setActive(false);
  // Without its collider a locked button cannot be hit by a tap.
  if (auto* hit = gameObject().getComponent<gf::Collider2D>()) hit->enabled = false;
  if (label) label->text = "";
}
