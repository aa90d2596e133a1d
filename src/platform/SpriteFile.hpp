// Reading the size of a picture file without decoding it, so the headless game
// knows every sprite's world size without rasterizing anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.hpp"

namespace gf::SpriteFile {

// Size in source pixels from the root <svg> element: its width and height
// (pixels or plain numbers), else its viewBox. Empty when neither says.
std::optional<Vec2> svgPixelSize(std::string_view svgText);
// Size in pixels from a PNG header. Empty when the bytes are not a PNG.
std::optional<Vec2> pngPixelSize(std::string_view bytes);

}  // namespace gf::SpriteFile
