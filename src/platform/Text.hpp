// Text labels drawn with the game's font through SDL2_ttf.
#pragma once

#include <string>

#include "platform/GameObject.hpp"

namespace gf {

class TextLabel : public Component {
 public:
  unsigned componentFlags() const override { return kDrawnComponent; }
  enum class Align { Left, Center, Right };
  std::string text;
  float size = 0.4f;  // height of a line in world units at scale 1
  Color color{};
  Align align = Align::Center;
  bool visible = true;
  bool bold = true;
  // A copy drawn first in this colour, a little down and right, so a word
  // reads over bright art (alpha 0: none).
  Color shadow{0, 0, 0, 0};
  // The width of the box the text sits in (local units, 0: no box). A text
  // wider than its box is drawn smaller until it fits, down to minScale of its
  // size; a longer one still pokes out, and drawnWidth says so.
  float maxWidth = 0;
  float minScale = 0.6f;
  // The width (local units) the text had when it was last drawn; 0 before.
  mutable float drawnWidth = 0;
};

}  // namespace gf
