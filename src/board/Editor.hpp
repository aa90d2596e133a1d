// The board rules: where power-ups land, what each power-up clears, the colour
// bomb's sweep, obstacle wear next to a destruction, the drop pass, and the
// lightning strike / award bonuses. Stateless static operations plus the shared
// "board busy" flag.
#pragma once

#include <vector>

#include "platform/Engine.hpp"

class Editor {
 public:
  static bool down;  // board input locked

  // Bomb position for a run total of four; (-1, -1) for none.
  static gf::Vec2 powerUp1(const std::vector<gf::Vec2>& r, const std::vector<gf::Vec2>& c);
  // Colour-bomb position for a run total of five or more; (-1, -1) for none.
  static gf::Vec2 PowerUpType(const std::vector<gf::Vec2>& r, const std::vector<gf::Vec2>& c);
  // True when no jewel of l is a cross jewel.
  static bool NeiChecker(const std::vector<gf::Vec2>& l);

  // Bomb blast over the 3 x 3 block around PosMap.
  static void DestroyAround(gf::Vec2 PosMap);
  // Row / column clears through PosMap.
  static void RowLighting(gf::Vec2 PosMap);
  static void ColumnLighting(gf::Vec2 PosMap);
  // Colour-bomb sweep over every resting jewel of obj's type (stepped task,
  // started on the board input's object).
  static gf::Task DestroyAllType(gf::ObjRef obj);
  // Wears obstacles of the four side neighbours of (x, y).
  static void cellprocess(int x, int y);

  // One drop pass over the whole board, bottom row first.
  static void DropAll();

  // One lightning strike at an aimed target.
  static void LightingRandomPoint();
  // Strike target while uncleared cells remain; (-1, -1) for none.
  static gf::Vec2 RandomPoint();
  // Strike target below the star piece; (-1, -1) for none.
  static gf::Vec2 RandomStarWinPosLower();
  // One lightning award: a random plain jewel becomes row or column lightning.
  static void addLighting();

  // Lowest row of column x holding a cell; -1 if none.
  static int MinCell(int x);

  // Blast rule for one board position (shared by bomb, row and column clears).
  static void blast(int x, int y);
  // The same, judged by the cell code `code` (the code the position had when
  // a line clear struck it).
  static void blast(int x, int y, int code);
};
