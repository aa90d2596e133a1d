// A board handed in by a tool (the script runner, tests) instead of the level
// map file and the random fill. The next play scene build takes it up; the
// normal game never sets one. Jewels stand at rest on their cells and no match
// check runs until something moves.
#pragma once

#include <optional>

#include "board/CellScript.hpp"

struct BoardOverride {
  CellMap map{};                   // cell codes [x][y]
  std::optional<int> types[7][9];  // jewel type per slot; no jewel where empty
  int powerups[7][9] = {};         // power-up code per slot, shown with its look
  bool refill = true;              // false: no refill (JewelSpawn::spawnStart off)
  bool intro = false;              // false: board in place and running from the first frame
  bool banner = true;              // the "LEVEL nn" banner (a game going on from a save has none)
  bool jewelsPlaced = false;       // the given jewels have been put on the board

  // Set before loading "PlayScene"; the next play scene build takes it up.
  static std::optional<BoardOverride> pending;
  // The override of the running play scene, or null in the normal game.
  static BoardOverride* active();
  // Called by the play scene build: the pending override (if any) becomes the
  // active one; otherwise the scene runs without one.
  static void takeUp();
};
