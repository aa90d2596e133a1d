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
};

}  // namespace gf
