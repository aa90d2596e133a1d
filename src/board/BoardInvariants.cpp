/*
 * Compares the jewel grid with the jewels, the cells and the uncleared count, and stops at the
 * first mismatch. The checks report through fail(), which fills in the reason and gives the false
 * they return. checkBoardInvariants() changes nothing on the board, so the frame hook can run it
 * after every frame.
 */
#include "board/BoardInvariants.hpp"

#include <cstdio>
#include <cstdlib>

#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "platform/Engine.hpp"

namespace {

constexpr int kW = JewelSpawn::kW, kH = JewelSpawn::kH;

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

bool fail(std::string* why, const std::string& what) {
  if (why != nullptr) *why = what;
  return false;
}

// A board exists once the cells are built; before that the grids still hold
// the previous scene's (empty) references and the counts of the last game.
bool boardBuilt() {
  for (const auto& column : CellScript::Cells)
    for (const gf::ObjRef& c : column)
      if (c) return true;
  return false;
}

// Empty slots are skipped, since a gap in the grid breaks no rule. Slots are numbered x * kH + y
// for the search for duplicates: with nine rows, slot (2, 3) is number 21 and is compared with
// slots 0 to 20.
bool checkJewels(std::string* why) {
  for (int x = 0; x < kW; ++x) {
    for (int y = 0; y < kH; ++y) {
      gf::GameObject* obj = JewelSpawn::JewelList[x][y].get();
      if (obj == nullptr) continue;
      const Jewel* j = obj->getComponent<Jewel>();
      if (j == nullptr)
        return fail(why, "slot " + at(x, y) + " holds \"" + obj->name() + "\", which is no jewel");
      // Slots before this one in the same order: a second entry of the same jewel.
      for (int i = 0; i < x * kH + y; ++i)
        if (JewelSpawn::JewelList[i / kH][i % kH].get() == obj)
          return fail(why, "one jewel sits in slots " + at(i / kH, i % kH) + " and " + at(x, y));
      if (j->PosMap.x != static_cast<float>(x) || j->PosMap.y != static_cast<float>(y))
        return fail(why, "the jewel in slot " + at(x, y) + " has PosMap (" + std::to_string(j->PosMap.x) +
                             ", " + std::to_string(j->PosMap.y) + ")");
      if (!CellScript::Cells[x][y])
        return fail(why, "a jewel sits in slot " + at(x, y) + ", where there is no cell");
    }
  }
  return true;
}

bool checkCellCount(std::string* why) {
  int uncleared = 0;
  for (const auto& column : CellScript::Cells) {
    for (const gf::ObjRef& c : column) {
      // A slot without a cell is a hole and is not counted. Cell::playAnimation() sets isEmpty and
      // lowers CellNotEmpty together, which is why the two must agree.
      const Cell* cell = c ? c->getComponent<Cell>() : nullptr;
      if (cell != nullptr && !cell->isEmpty) ++uncleared;
    }
  }
  if (uncleared == MapLoader::CellNotEmpty) return true;
  return fail(why, "MapLoader::CellNotEmpty is " + std::to_string(MapLoader::CellNotEmpty) + " but " +
                       std::to_string(uncleared) + " cells are not cleared");
}

}  // namespace

bool checkBoardInvariants(std::string* why) {
  if (!boardBuilt()) return true;
  if (!checkJewels(why)) return false;
  // Outside level mode the count is not kept: GribCreate() neither resets nor raises it there, so
  // comparing it would report a false break.
  return MapLoader::Mode != 1 || checkCellCount(why);
}

void installBoardInvariantCheck(gf::Engine& engine) {
#ifdef GEMFALL_CHECKS
  gf::Engine* e = &engine;
  engine.setFrameHook([e] {
    if (e->sceneName() != GlobalConsts::SCENE_PLAY) return;
    std::string why;
    if (checkBoardInvariants(&why)) return;
    std::fprintf(stderr, "board invariant broken at frame %llu: %s\n",
                 static_cast<unsigned long long>(e->time().frame), why.c_str());
    // abort() need not flush open streams, so the reason is pushed out first.
    std::fflush(stderr);
    std::abort();
  });
#else
  (void)engine;
#endif
}
