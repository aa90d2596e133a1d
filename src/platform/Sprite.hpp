// Sprites (pictures loaded by name from assets/sprites/, SVG or PNG) and the
// renderer component that draws one on an object.
#pragma once

#include <memory>
#include <string>

#include "platform/GameObject.hpp"

namespace gf {

struct Sprite {
  std::string name;
  std::string path;  // file the picture comes from; empty when missing
  Vec2 size{};       // world units at scale 1 (100 source pixels per unit)
};
using SpriteRef = std::shared_ptr<const Sprite>;

namespace Sprites {
// The sprite of that name (cached). A missing picture still gives a sprite of
// size 0.5 x 0.5 that draws as a magenta box, and logs one line once.
SpriteRef get(const std::string& name);
}  // namespace Sprites

class SpriteRenderer : public Component {
 public:
  unsigned componentFlags() const override { return kDrawnComponent; }
  SpriteRef sprite;
  Color color{};
  bool visible = true;  // the "enabled" flag of the renderer
  bool flipX = false;
  bool flipY = false;  // drawn upside down
  // A background: drawn again, mirrored, on every side of itself out to the
  // screen's edges, so a screen of any shape is covered by the scene's own art
  // (mirrored copies meet without a seam).
  bool mirrorFill = false;
  int sortOrder = 0;  // ties of equal depth draw in ascending order
};

}  // namespace gf
