#include "board/Editor.hpp"

#include "board/BoardHooks.hpp"
#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/Effect.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "platform/GameState.hpp"

bool Editor::down = false;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, Editor::down);
}  // namespace

namespace {

constexpr gf::Vec2 kNone{-1, -1};
constexpr int kW = CellScript::kW, kH = CellScript::kH;

bool onBoard(int x, int y) { return x >= 0 && x < kW && y >= 0 && y < kH; }
int ix(gf::Vec2 p) { return static_cast<int>(p.x); }
int iy(gf::Vec2 p) { return static_cast<int>(p.y); }

Cell* cellAt(int x, int y) {
  if (!onBoard(x, y)) return nullptr;
  gf::GameObject* obj = CellScript::Cells[x][y].get();
  return obj ? obj->getComponent<Cell>() : nullptr;
}

void breakObstacle(int x, int y) {
  if (Cell* c = cellAt(x, y)) c->RemoveCellEffect();
}

// The strike visual at a jewel.
void strikeAt(Jewel& j) { Effect::LightingPoint(j.gameObject().worldPosition(), j.fx(Jewel::kStrike)); }

template <class T>
T pick(const std::vector<T>& v) {
  return v[static_cast<std::size_t>(gf::Random::range(0, static_cast<int>(v.size())))];
}

}  // namespace

// ---------------------------------------------------------------- power-up positions

bool Editor::NeiChecker(const std::vector<gf::Vec2>& l) {
  for (const gf::Vec2& p : l)
    if (const Jewel* g = Jewel::inSlot(p); g != nullptr && g->isCross()) return false;
  return true;
}

gf::Vec2 Editor::powerUp1(const std::vector<gf::Vec2>& r, const std::vector<gf::Vec2>& c) {
  if (r.size() == 4 && NeiChecker(r)) return r[1];
  if (c.size() == 4 && NeiChecker(c)) return c[1];
  return kNone;
}

gf::Vec2 Editor::PowerUpType(const std::vector<gf::Vec2>& r, const std::vector<gf::Vec2>& c) {
  if (!r.empty() && !c.empty()) return {c[0].x, r[0].y};  // the crossing
  if (!r.empty()) return r.size() > 2 && NeiChecker(r) ? r[2] : kNone;
  if (!c.empty()) return c.size() > 2 && NeiChecker(c) ? c[2] : kNone;
  return kNone;
}

// ---------------------------------------------------------------- clears

void Editor::blast(int x, int y) {
  if (onBoard(x, y)) blast(x, y, CellScript::map[x][y]);
}

void Editor::blast(int x, int y, int code) {
  if (!onBoard(x, y)) return;
  Jewel* g = Jewel::inSlot(x, y);
  if (g != nullptr && g->type != Jewel::kStar && code <= 9)
    g->Destroying();
  else
    breakObstacle(x, y);  // empty slot, star piece, or a jewel under an obstacle
}

void Editor::DestroyAround(gf::Vec2 PosMap) {
  const int x = ix(PosMap), y = iy(PosMap);
  for (int i = x - 1; i <= x + 1; ++i)
    for (int j = y - 1; j <= y + 1; ++j)
      if (onBoard(i, j)) blast(i, j);
}

// Cell by cell along the line: each cell is blasted, then its neighbours are
// worn. That wear takes the ice or lock off the next cell of the line before
// the bolt reaches it, so every cell is judged by the code it had when the
// bolt struck: a jewel under an obstacle stays (its obstacle is worn) on every
// cell of the line, the first as much as the others.
void Editor::RowLighting(gf::Vec2 PosMap) {
  const int y = iy(PosMap);
  if (y < 0 || y >= kH) return;
  int struck[kW];
  for (int x = 0; x < kW; ++x) struck[x] = CellScript::map[x][y];
  for (int x = 0; x < kW; ++x) {
    blast(x, y, struck[x]);
    cellprocess(x, y);
  }
}

void Editor::ColumnLighting(gf::Vec2 PosMap) {
  const int x = ix(PosMap);
  if (x < 0 || x >= kW) return;
  int struck[kH];
  for (int y = 0; y < kH; ++y) struck[y] = CellScript::map[x][y];
  for (int y = 0; y < kH; ++y) {  // as for a row
    blast(x, y, struck[y]);
    cellprocess(x, y);
  }
}

gf::Task Editor::DestroyAllType(gf::ObjRef obj) {
  const Jewel* target = obj ? obj->getComponent<Jewel>() : nullptr;
  if (target == nullptr) co_return;
  const int t = target->type;
  down = true;
  if (MapLoader::Mode == 1) BoardHooks::raise(BoardHooks::clockRuns, false);
  for (int x = 0; x < kW; ++x) {
    for (int y = 0; y < kH; ++y) {
      Jewel* g = Jewel::inSlot(x, y);  // afresh: the board changes between hits
      if (g == nullptr || g->type != t || g->isMove) continue;
      if (CellScript::map[x][y] <= 10)
        g->Destroying();
      else
        breakObstacle(x, y);
      strikeAt(*g);
      co_await gf::waitSeconds(0.3);
    }
  }
  // A sweep that outlives the level (its hits landed the star piece) leaves
  // the board locked and the clock stopped behind the result screen.
  if (BoardHooks::isLevelOver()) co_return;
  down = false;
  BoardHooks::raise(BoardHooks::clockRuns, true);
}

void Editor::cellprocess(int x, int y) {
  const int nx[4] = {x, x + 1, x, x - 1};  // above, right, below, left
  const int ny[4] = {y + 1, y, y - 1, y};
  for (int k = 0; k < 4; ++k)
    if (onBoard(nx[k], ny[k]) && CellScript::map[nx[k]][ny[k]] >= 11) breakObstacle(nx[k], ny[k]);
}

// ---------------------------------------------------------------- drop pass

void Editor::DropAll() {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Jewel* g = Jewel::inSlot(x, y); g != nullptr && !g->isDestroy) g->JewelDrop();
}

// ---------------------------------------------------------------- lightning

void Editor::LightingRandomPoint() {
  // Classic mode has no cells to clear and no star piece: its strikes follow
  // the obstacle-first rule, which there hits a random resting jewel.
  const bool belowStar = MapLoader::Mode == 1 && MapLoader::CellNotEmpty < 1;
  if (belowStar) {
    const gf::Vec2 p = RandomStarWinPosLower();
    Jewel* g = p == kNone ? nullptr : Jewel::inSlot(p);
    if (g == nullptr) return;
    g->Destroying();
    strikeAt(*g);
    return;
  }
  const gf::Vec2 p = RandomPoint();
  if (p == kNone) return;
  Jewel* g = Jewel::inSlot(p);
  Cell* cell = cellAt(ix(p), iy(p));
  if (g == nullptr || cell == nullptr) return;
  if (cell->Type < 11)
    g->Destroying();
  else
    cell->RemoveCellEffect();  // the jewel under the obstacle stays
  strikeAt(*g);
}

gf::Vec2 Editor::RandomStarWinPosLower() {
  gf::GameObject* starObj = MapLoader::starwin.get();
  const Jewel* star = starObj ? starObj->getComponent<Jewel>() : nullptr;
  if (star == nullptr) return kNone;
  const int x = ix(star->PosMap), ys = iy(star->PosMap);
  if (x < 0 || x >= kW) return kNone;
  std::vector<gf::Vec2> below;
  for (int i = 0; i < ys && i < kH; ++i)
    if (CellScript::map[x][i] >= 1) below.push_back({static_cast<float>(x), static_cast<float>(i)});
  return below.empty() ? kNone : pick(below);
}

gf::Vec2 Editor::RandomPoint() {
  std::vector<gf::Vec2> a, b;  // uncleared plain cells, obstacle cells
  for (int x = 0; x < kW; ++x) {
    for (int y = 0; y < kH; ++y) {
      const int code = CellScript::map[x][y];
      const Cell* cell = cellAt(x, y);
      if (code < 1 || cell == nullptr) continue;
      const gf::Vec2 p{static_cast<float>(x), static_cast<float>(y)};
      if (code <= 9 && cell->Type >= 1)
        a.push_back(p);
      else if (cell->Type >= 11)
        b.push_back(p);
    }
  }
  for (int tries = 0; tries < 62; ++tries) {
    gf::Vec2 p;
    if (!b.empty()) {
      // Obstacles first, each at most once per strike.
      const int i = gf::Random::range(0, static_cast<int>(b.size()));
      p = b[static_cast<std::size_t>(i)];
      b.erase(b.begin() + i);
    } else if (!a.empty()) {
      p = pick(a);
    } else {
      return kNone;
    }
    if (const Jewel* g = Jewel::inSlot(p); g != nullptr && !g->isMove) return p;
  }
  return kNone;
}

void Editor::addLighting() {
  for (int tries = 0; tries < 63; ++tries) {
    const int x = gf::Random::range(0, kW);
    const int y = gf::Random::range(0, kH);
    if (CellScript::map[x][y] < 1) continue;
    Jewel* g = Jewel::inSlot(x, y);
    if (g == nullptr || g->type >= Jewel::kColourBomb || g->PowerUp != Jewel::kNoPower) continue;
    g->PowerUp = gf::Random::range(Jewel::kRowLightning, Jewel::kColumnLightning + 1);
    Effect::SpawnSet(&g->gameObject(), g->fx(Jewel::kLineLook), g->PowerUp);
    return;
  }
}

int Editor::MinCell(int x) {
  if (x < 0 || x >= kW) return -1;
  for (int y = 0; y < kH; ++y)
    if (CellScript::map[x][y] >= 1) return y;
  return -1;
}
