// The real "PlayScene" (every part of it, as the game assembles it) started
// headless, either for a level record the way the level map starts it, or
// with a given board standing at rest (no intro, the settle loop running, the
// clock on), the way `gemfall script` "start": {"board": ...} does.
//
// Layouts are written top row first, the way a level map file reads:
//   cells:  9 lines of 7 codes separated by spaces ("1 1 14 25 1 1 0"); empty = all 1
//   jewels: 9 lines of 7 characters: '0'..'6' a colour, 'C' a colour bomb,
//           'S' the star piece, '.' no jewel; empty = no jewels
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "board/BoardOverride.hpp"
#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "progress/Sound.hpp"
#include "scenes/GameScenes.hpp"

namespace playtest {

inline PlayerRef record(int level, const std::string& name, std::int64_t best = 0) {
  auto p = std::make_shared<Player>();
  p->Level = level;
  p->Name = name;
  p->UnLocked = true;
  p->HightScore = best;
  return p;
}

inline CellMap readCells(const std::vector<std::string>& rows) {
  CellMap m{};
  for (int k = 0; k < 9; ++k) {
    std::istringstream in(k < static_cast<int>(rows.size()) ? rows[k] : std::string());
    for (int x = 0; x < 7; ++x) {
      int code = 1;
      if (!(in >> code)) code = rows.empty() ? 1 : 0;
      m[x][8 - k] = code;
    }
  }
  return m;
}

class PlaySceneFixture {
 public:
  gf::Engine engine;

  explicit PlaySceneFixture(std::uint64_t seed = 1) : engine(nullptr, seed) {
    gf::Log::setQuiet(true);
    registerGameScenes(engine);
    Sound::takeCalls();
  }

  // Level mode (1) or classic mode (0) with this record, as the screens hand it over.
  void startLevel(PlayerRef rec, int mode = 1) {
    MapLoader::Mode = static_cast<std::uint8_t>(mode);
    MapLoader::MapPlayer = std::move(rec);
    if (mode == 0) MapLoader::score = 0;
    engine.startScene("PlayScene");
    engine.step();
  }

  // A given board at rest; no refill unless asked for.
  void startBoard(const std::vector<std::string>& cells, const std::vector<std::string>& jewels, int mode = 1,
                  bool refill = false) {
    BoardOverride o;
    o.map = readCells(cells);
    for (int k = 0; k < static_cast<int>(jewels.size()) && k < 9; ++k)
      for (int x = 0; x < 7 && x < static_cast<int>(jewels[k].size()); ++x) {
        const char ch = jewels[k][x];
        if (ch >= '0' && ch <= '6') o.types[x][8 - k] = ch - '0';
        if (ch == 'C') o.types[x][8 - k] = Jewel::kColourBomb;
        if (ch == 'S') o.types[x][8 - k] = Jewel::kStar;
      }
    o.refill = refill;
    BoardOverride::pending = o;
    startLevel(mode == 1 ? record(1, "101") : record(1, "classic"), mode);
    Sound::takeCalls();
  }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  void seconds(double s) { step(static_cast<int>(s * 60.0 + 0.5)); }

  Jewel* at(int x, int y) const { return Jewel::inSlot(x, y); }
  Cell* cell(int x, int y) const {
    gf::GameObject* o = CellScript::Cells[x][y].get();
    return o ? o->getComponent<Cell>() : nullptr;
  }
  gf::GameObject* board() const { return engine.find("Board"); }
  JewelSpawn* spawner() const {
    gf::GameObject* s = engine.find("Screen");
    return s ? s->getComponent<JewelSpawn>() : nullptr;
  }
  int jewelsOnBoard() const {
    int n = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (at(x, y) != nullptr) ++n;
    return n;
  }
  // Live jewel objects in creation order.
  std::vector<Jewel*> jewelObjects() const { return jewelsIn(engine); }
  static std::vector<Jewel*> jewelsIn(const gf::Engine& e) {
    std::vector<Jewel*> out;
    for (gf::GameObject* o : e.objects())
      if (auto* j = o->getComponent<Jewel>()) out.push_back(j);
    return out;
  }
};

}  // namespace playtest
