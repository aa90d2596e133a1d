/*
 * Chooses swaps for automatic play and counts the legal ones. The hint bot passes on the pair
 * found by Supporter; the greedy bot scores each legal swap and keeps the best. For that,
 * outcomeOf collects the positions a swap would clear, and wearValue or starValue turns them into
 * a number. The work is done on the live, shared board, which outcomeOf changes for a moment, so
 * no frame may run in between.
 */
#include "sim/Bot.hpp"

#include <set>
#include <utility>
#include <vector>

#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/Jewel.hpp"
#include "board/JewelController.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Supporter.hpp"
#include "play/Touch.hpp"

namespace {

constexpr int kW = JewelSpawn::kW;
constexpr int kH = JewelSpawn::kH;

bool inBoard(int x, int y) { return x >= 0 && x < kW && y >= 0 && y < kH; }

// A jewel the player may press: resting, whole, and not the star's partner rule.
Jewel* restingJewel(int x, int y) {
  Jewel* j = Jewel::inSlot(x, y);
  if (j == nullptr || j->isMove || j->isDestroy) return nullptr;
  return j;
}

bool isColourBomb(const Jewel& j) { return j.type == Jewel::kColourBomb; }

// The game's own acceptance rule of a swap attempt.
bool swapStands(const Jewel& a, const Jewel& b) { return JewelController::swapStands(a, b); }

template <class F>
void forEachLegalSwap(F&& f) {
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      Jewel* a = restingJewel(x, y);
      if (a == nullptr) continue;
      // Looking only at the next column and the next row meets each pair once: (2,3) with (3,3)
      // comes up from (2,3) alone.
      const int nx[2] = {x + 1, x}, ny[2] = {y, y + 1};
      for (int k = 0; k < 2; ++k) {
        if (!inBoard(nx[k], ny[k])) continue;
        Jewel* b = restingJewel(nx[k], ny[k]);
        if (b != nullptr && swapStands(*a, *b)) f(*a, *b);
      }
    }
}

// Hits still needed by the cell at p: its layers, plus one for an obstacle on it.
int wearLeft(int x, int y) {
  if (MapLoader::Mode != 1) return 0;
  gf::GameObject* c = CellScript::Cells[x][y].get();
  const Cell* cell = c ? c->getComponent<Cell>() : nullptr;
  if (cell == nullptr) return 0;
  const int t = cell->Type;
  if (t <= 0) return 0;
  // Types 1 to 9 are their own count; from 10 on it is the tens plus one, so 20 gives 3.
  return t <= 9 ? t : t / 10 + 1;
}

// The bounds test comes first, so callers may ask about neighbours beyond the edge.
int obstacleAt(int x, int y) { return inBoard(x, y) && CellScript::map[x][y] >= 11 ? 1 : 0; }

// Exchanges two jewels in the grid for the length of one look-ahead.
class TrialSwap {
 public:
  // The old positions are saved by value because exchange overwrites PosMap; the destructor needs
  // them to put both jewels back.
  TrialSwap(Jewel& a, Jewel& b) : a_(a), b_(b), pa_(a.PosMap), pb_(b.PosMap) { exchange(pb_, pa_); }
  ~TrialSwap() { exchange(pa_, pb_); }

 private:
  // PosMap and JewelList describe the same placement and must change together.
  void exchange(gf::Vec2 forA, gf::Vec2 forB) {
    a_.PosMap = forA;
    b_.PosMap = forB;
    JewelSpawn::JewelList[int(forA.x)][int(forA.y)] = gf::ObjRef(a_.gameObject());
    JewelSpawn::JewelList[int(forB.x)][int(forB.y)] = gf::ObjRef(b_.gameObject());
  }
  Jewel& a_;
  Jewel& b_;
  gf::Vec2 pa_, pb_;
};

struct Outcome {
  std::set<std::pair<int, int>> hit;  // positions the swap destroys at once
  int bonus = 0;                      // power-ups it makes
};

Outcome outcomeOf(Jewel& a, Jewel& b) {
  Outcome o;
  if (isColourBomb(a) || isColourBomb(b)) {
    // The bomb takes its partner's type, so all jewels of that type are hit. With two bombs, t is
    // the bomb type itself.
    const int t = isColourBomb(a) ? b.type : a.type;
    for (int x = 0; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (Jewel* j = Jewel::inSlot(x, y); j != nullptr && j->type == t) o.hit.insert({x, y});
    return o;
  }
  // The run finders must see the board as it is after the swap; the jewels go back when this
  // function returns.
  TrialSwap trial(a, b);
  for (Jewel* j : {&a, &b}) {
    const int x = static_cast<int>(j->PosMap.x), y = static_cast<int>(j->PosMap.y);
    const auto r = JewelController::RowChecker(j->type, y, x);
    const auto c = JewelController::ColumnChecker(j->type, x, y);
    for (const auto& p : r) o.hit.insert({int(p.x), int(p.y)});
    for (const auto& p : c) o.hit.insert({int(p.x), int(p.y)});
    // n adds both list lengths, while hit keeps a shared position once. A row of 3 and a column of
    // 3 make 6 and earn 6; a single run of 4 earns 3. Both jewels add to the same bonus.
    const std::size_t n = r.size() + c.size();
    if (n >= 5)
      o.bonus += 6;
    else if (n == 4)
      o.bonus += 3;
  }
  return o;
}

// Layers and obstacles the swap wears at once, with a little weight for size.
double wearValue(const Outcome& o) {
  // A set counts an obstacle beside two cleared cells once. Three hits with one layer each, one
  // obstacle and a bonus of 3 give 3.3 + 1 + 1.5 = 5.8.
  std::set<std::pair<int, int>> obstacles;
  double v = 0;
  for (auto [x, y] : o.hit) {
    v += wearLeft(x, y) + 0.1;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      if (obstacleAt(x + dx, y + dy)) obstacles.insert({x + dx, y + dy});
  }
  return v + static_cast<double>(obstacles.size()) + o.bonus * 0.5;
}

// How much a swap brings the star piece down: jewels cleared under it, or the
// star itself moved a row lower.
double starValue(Jewel& a, Jewel& b, const Outcome& o, const Jewel& star) {
  const int sx = static_cast<int>(star.PosMap.x), sy = static_cast<int>(star.PosMap.y);
  double v = 0;
  if (&a == &star || &b == &star) {
    const Jewel& other = &a == &star ? b : a;
    // The trial swap is already undone here, so these are the positions before the move: a star at
    // row 5 and a partner at row 4 mean the star goes down.
    if (other.PosMap.y < star.PosMap.y) v += 20;
  }
  // Three hits, two of them under the star, give 10 + 0.15 without a bonus.
  for (auto [x, y] : o.hit)
    if (x == sx && y < sy) v += 5;
  return v + static_cast<double>(o.hit.size()) * 0.05 + o.bonus * 0.2;
}

class HintBot : public Bot {
 public:
  std::optional<BotMove> choose(Touch&) override {
    Supporter sp;
    sp.SetVirtualJewel();
    const auto pair = sp.MoveSupportObject();
    Jewel* a = pair[0] ? pair[0]->getComponent<Jewel>() : nullptr;
    Jewel* b = pair[1] ? pair[1]->getComponent<Jewel>() : nullptr;
    // Either half of the pair can be missing; then there is no move to offer.
    if (a == nullptr || b == nullptr) return std::nullopt;
    return BotMove{a->PosMap, b->PosMap};
  }
};

class GreedyBot : public Bot {
 public:
  std::optional<BotMove> choose(Touch&) override {
    // Looked up for each choice, since scoring changes from wear to star as soon as the star piece
    // exists.
    gf::GameObject* so = MapLoader::starwin.get();
    Jewel* star = so ? so->getComponent<Jewel>() : nullptr;
    std::optional<BotMove> best;
    // Scores are never below zero, so the first legal swap is always taken; on a tie the earlier
    // one stays.
    double bestValue = -1;
    forEachLegalSwap([&](Jewel& a, Jewel& b) {
      const Outcome o = outcomeOf(a, b);
      const double v = star != nullptr ? starValue(a, b, o, *star) : wearValue(o);
      if (v > bestValue) {
        bestValue = v;
        best = BotMove{a.PosMap, b.PosMap};
      }
    });
    return best;
  }
};

}  // namespace

std::unique_ptr<Bot> makeBot(const std::string& name) {
  if (name == "hint") return std::make_unique<HintBot>();
  if (name == "greedy") return std::make_unique<GreedyBot>();
  return nullptr;
}

int countLegalSwaps(Touch&) {
  int n = 0;
  forEachLegalSwap([&](Jewel&, Jewel&) { ++n; });
  return n;
}
