// Level map screen: builds the 99 level buttons of one world on five pages of
// up to 20 (4 columns x 5 rows).
#pragma once

#include <cstdint>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"

class WorldData : public gf::Behaviour {
 public:
  gf::TemplateRef levelprefeb;          // one level button (carries `level`)
  std::vector<gf::ObjRef> groupparent;  // the five pages, 5.5 units apart
  std::int32_t dem = 0;                 // buttons placed so far

  static std::vector<PlayerRef> Maps;  // the 99 records of the world shown
  static std::int32_t world;           // world shown, 0..2

  void start() override;

  void LoadLevelToGroup(int i);
  void InsLevel(int lv, int groupindex, float x, float y);
  void WorldMapdataloader();
  // Fills all five pages again (kept for tools; the screen does it at start).
  void MapDraw();
};
