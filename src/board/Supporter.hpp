// The move finder: scans a snapshot of the board for the first swap that makes
// a line, in a fixed scan order (column, then row, then candidate order).
#pragma once

#include <array>
#include <vector>

#include "platform/GameObject.hpp"

class Supporter {
 public:
  using Pos = gf::Vec2;
  // Entry 0 is the jewel to move, entry 1 the jewel it swaps with;
  // (-1, -1), (-1, -1) means nothing found.
  using PosPair = std::array<Pos, 2>;
  using JewelPair = std::array<gf::ObjRef, 2>;

  static constexpr int kW = 7;
  static constexpr int kH = 9;

  // Jewel types of the board; -1 where there is no jewel or an obstacle cell.
  int virtualjewel[kW][kH] = {};
  PosPair Result = none();

  static PosPair none() { return {Pos{-1, -1}, Pos{-1, -1}}; }
  static bool found(const PosPair& p) { return p[0].x != -1; }

  void SetVirtualJewel();
  JewelPair MoveSupportObject();
  PosPair positionChecker(int x, int y);
  std::vector<Pos> same(int x, int y);
  std::vector<Pos> sameJump(int x, int y);
  PosPair YChecker(Pos v, int x, int y);
  PosPair XChecker(Pos v, int x, int y);
  PosPair JumpChecker(int x, int y);
  JewelPair ObjFinder(const PosPair& pair);
  void setDefaut();

 private:
  int at(int x, int y) const { return virtualjewel[x][y]; }
};
