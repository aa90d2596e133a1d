// A plain record of a jewel type at a board position (not used by the board code).
#pragma once

#include <cstdint>

class VirtualJewel {
 public:
  std::int32_t type = -1;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
