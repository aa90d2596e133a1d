// Reads a picture file into plain RGBA bytes (tools and tests look at
// screenshots with it; the platform layer keeps SDL to itself).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.hpp"

namespace gf {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel

  // Colour of the pixel at (x, y), y counted from the top; 0..1 per channel.
  Color at(int x, int y) const;
  // Reads PNG (or any format SDL_image knows); false when it cannot.
  static bool load(const std::string& path, Image& out);
};

}  // namespace gf
