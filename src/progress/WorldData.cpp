/*
 * Copies the chosen world's records into `Maps`, then lays out one button per record across the
 * pages. `dem` is the running index into `Maps` and carries on from page to page, so pages must be
 * filled in ascending order from a zeroed `dem`. `world` has to be set before the screen starts,
 * because `start` picks the records by it.
 */
#include "progress/WorldData.hpp"

#include <algorithm>
#include <string>

#include "board/Levels.hpp"
#include "platform/GameState.hpp"
#include "progress/DataLoader.hpp"
#include "progress/PrefsSerializer.hpp"
#include "progress/level.hpp"

std::vector<PlayerRef> WorldData::Maps;
std::int32_t WorldData::world = 0;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, WorldData::Maps, WorldData::world);
}  // namespace

namespace {
constexpr int kPages = 5;
constexpr int kRows = 5;
constexpr float kRowStep = 1.15f;
}  // namespace

void WorldData::start() {
  // `Maps` is static and outlives the screen, and the loader only appends, so the last world's
  // records must go first.
  Maps.clear();
  WorldMapdataloader();
  dem = 0;
  for (int i = 0; i < kPages; ++i) LoadLevelToGroup(i);
}

void WorldData::WorldMapdataloader() {
  DataLoader::EnsureLoaded();
  const int w = std::clamp(world, 0, 2);
  // With 99 levels to a world, world 2 starts at record 198.
  const int first = w * Levels::kPerWorld;
  for (int k = 0; k < Levels::kPerWorld; ++k)
    if (first + k < static_cast<int>(DataLoader::DataPlayer.size()))
      Maps.push_back(DataLoader::DataPlayer[first + k]);
}

// Fills row by row from x -1 to 2. Index 26 is the seventh button of page 1: second row, third
// column, so x is 1 and y is -1.15.
void WorldData::LoadLevelToGroup(int i) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = -1; c <= 2; ++c) {
      if (dem >= static_cast<int>(Maps.size())) return;  // page 4 holds the last 19 levels
      InsLevel(dem, i, static_cast<float>(c), -kRowStep * static_cast<float>(r));
      ++dem;
    }
  }
}

void WorldData::InsLevel(int lv, int groupindex, float x, float y) {
  // The caller advances `dem` even when this returns early, so a missing page does not shift the
  // levels of later ones.
  if (!levelprefeb || groupindex < 0 || groupindex >= static_cast<int>(groupparent.size())) return;
  gf::GameObject& obj = gf::instantiate(levelprefeb, groupparent[groupindex].get());
  // Each button is named after its number (the name keeps "level1", which the
  // map screen's taps look for), so tools can tap a given level.
  obj.setName("level1_" + std::to_string(lv + 1));
  // `level::start` reads this record to choose the button's looks, so it must be set before the
  // button starts.
  if (auto* lvl = obj.getComponent<level>()) lvl->map = Maps[lv];
  obj.transform.localPosition = {x, y, 0};
}

void WorldData::MapDraw() {
  // Child 0 is taken until none is left, so this needs `destroy` to detach a child at once. `Maps`
  // is reused as it stands.
  for (auto& page : groupparent)
    if (page)
      while (page->childCount() > 0) gf::destroy(page->child(0));
  dem = 0;
  for (int i = 0; i < kPages; ++i) LoadLevelToGroup(i);
}
