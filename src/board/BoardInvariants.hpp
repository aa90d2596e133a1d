// What must hold on the board between any two frames of a play scene. The
// rules keep the jewel grid, the jewels' own idea of their slot, the cells and
// the count of uncleared cells in step by hand in many places; this check sees
// a slip the frame it happens instead of many moves later.
//
//   - every jewel in JewelSpawn::JewelList[x][y] has PosMap (x, y)
//   - no jewel sits in two slots
//   - no jewel sits where there is no cell (CellScript::Cells[x][y] empty)
//   - level mode: MapLoader::CellNotEmpty equals the cells not yet cleared
#pragma once

#include <string>

namespace gf {
class Engine;
}

// True when the board holds to every rule above (or there is no board yet).
// Otherwise false, and *why (when given) says which rule broke and where.
bool checkBoardInvariants(std::string* why);

// In builds with GEMFALL_CHECKS (debug and sanitizer builds) makes the engine
// run the check at the end of every frame of the play scene; a broken board
// stops the program with the reason and the frame on stderr. Elsewhere it
// does nothing.
void installBoardInvariantCheck(gf::Engine& engine);
