// Run detection: given a jewel type and a board position, the run of that type
// through the position along its row and along its column. Reads the grids and
// changes nothing. The position asked about counts as the given type whatever
// stands there.
#pragma once

#include <vector>

#include "platform/Math.hpp"

class Jewel;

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

  // The swap rule. Whether a swap attempt of two neighbouring jewels stands:
  // never with a jewel under a lock or ice; a colour bomb fires with anything
  // but the star piece; any other pair when one of the two completes a line in
  // the other's cell. The move finder offers only such swaps.
  static bool swapStands(const Jewel& a, const Jewel& b);
  // A colour bomb swapped with anything but the star piece sweeps the board.
  static bool firesAsColourBomb(const Jewel& bomb, const Jewel& other);
  // Would `moved`, put into the cell of `into`, complete a line of its type?
  static bool completesLine(const Jewel& moved, const Jewel& into);
  // Two positions of a line found beside a swapped jewel lie on one side of
  // it (no more than 2 apart on both axes); fewer than two never do.
  static bool closePair(const std::vector<gf::Vec2>& list);
};
