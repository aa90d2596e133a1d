// Run detection: given a jewel type and a board position, the run of that type
// through the position along its row and along its column. Reads the grids and
// changes nothing. The position asked about counts as the given type whatever
// stands there.
#pragma once

#include <vector>

#include "platform/Math.hpp"

class JewelController {
 public:
  // Row run through (x, y), left to right, or empty (fewer than three).
  static std::vector<gf::Vec2> RowChecker(int type, int y, int x);
  // Column run through (x, y), bottom to top, or empty.
  static std::vector<gf::Vec2> ColumnChecker(int type, int x, int y);
  // Same-type neighbours on one side, in board order.
  static std::vector<gf::Vec2> LeftChecker(int type, int y, int x);
  static std::vector<gf::Vec2> RightChecker(int type, int y, int x);
  static std::vector<gf::Vec2> DownChecker(int type, int x, int y);
  static std::vector<gf::Vec2> UpChecker(int type, int x, int y);

  // Whether the jewel at (x, y) can join a run of `type`.
  static bool counts(int type, int x, int y);
};
