#include "board/JewelController.hpp"

#include <algorithm>
#include <cmath>

#include "board/CellScript.hpp"
#include "board/Jewel.hpp"

namespace {

gf::Vec2 pos(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// l, then the centre, then r: the whole run in board order, or nothing when the
// centre has fewer than two same-type neighbours in line.
std::vector<gf::Vec2> joinRun(std::vector<gf::Vec2> l, gf::Vec2 centre, const std::vector<gf::Vec2>& r) {
  if (l.size() + r.size() < 2) return {};
  l.push_back(centre);
  l.insert(l.end(), r.begin(), r.end());
  return l;
}

int ix(float v) { return static_cast<int>(v); }
bool onBoard(int x, int y) { return x >= 0 && x < CellScript::kW && y >= 0 && y < CellScript::kH; }

// A jewel under a lock or ice is held by it: it never falls and never joins a
// line, and it is not swapped either, so an obstacle always covers the jewel
// it came with and the move finder, which counts no move with such a jewel,
// tells the truth. Swapping one out of its lock would leave the lock over a
// stranger and let the player play past the obstacle.
bool pinned(const Jewel& j) {
  const int x = ix(j.PosMap.x), y = ix(j.PosMap.y);
  return onBoard(x, y) && CellScript::map[x][y] > 9;
}

// Takes out one position equal to p, if the list holds one.
void removeOne(std::vector<gf::Vec2>& list, gf::Vec2 p) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (ix(it->x) == ix(p.x) && ix(it->y) == ix(p.y)) {
      list.erase(it);
      return;
    }
}

}  // namespace

bool JewelController::swapStands(const Jewel& a, const Jewel& b) {
  if (pinned(a) || pinned(b)) return false;
  if (firesAsColourBomb(a, b) || firesAsColourBomb(b, a)) return true;
  // Both are asked, in this order, whatever the first answers.
  const bool first = completesLine(a, b);
  const bool second = completesLine(b, a);
  return first || second;
}

bool JewelController::firesAsColourBomb(const Jewel& bomb, const Jewel& other) {
  return bomb.type == Jewel::kColourBomb && other.type != Jewel::kStar;
}

// The runs are measured on the grid before the swap, so the moved jewel itself
// and the cell it leaves are taken out, and a pair lying on both sides of its
// old cell does not count.
bool JewelController::completesLine(const Jewel& moved, const Jewel& into) {
  const gf::Vec2 p1{float(ix(moved.PosMap.x)), float(ix(moved.PosMap.y))};
  const gf::Vec2 p2{float(ix(into.PosMap.x)), float(ix(into.PosMap.y))};
  std::vector<gf::Vec2> row = RowChecker(moved.type, ix(p2.y), ix(p2.x));
  std::vector<gf::Vec2> column = ColumnChecker(moved.type, ix(p2.x), ix(p2.y));
  removeOne(row, p2);
  removeOne(column, p2);
  removeOne(row, p1);
  removeOne(column, p1);
  if (row.size() == 2 && !closePair(row)) row.clear();
  if (column.size() == 2 && !closePair(column)) column.clear();
  return row.size() >= 2 || column.size() >= 2;
}

bool JewelController::closePair(const std::vector<gf::Vec2>& list) {
  if (list.size() < 2) return false;
  const gf::Vec2 a = list[0], b = list[1];
  return std::fabs(a.x - b.x) <= 2 && std::fabs(a.y - b.y) <= 2;
}

bool JewelController::counts(int type, int x, int y) {
  const Jewel* j = Jewel::inSlot(x, y);
  // A resting jewel of the type, not leaving the board and not under an obstacle.
  return j != nullptr && j->type == type && !j->isDestroy && !j->isMove && CellScript::map[x][y] <= 9;
}

std::vector<gf::Vec2> JewelController::LeftChecker(int type, int y, int x) {
  std::vector<gf::Vec2> out;
  for (int i = x - 1; i >= 0 && counts(type, i, y); --i) out.push_back(pos(i, y));
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<gf::Vec2> JewelController::RightChecker(int type, int y, int x) {
  std::vector<gf::Vec2> out;
  for (int i = x + 1; i < CellScript::kW && counts(type, i, y); ++i) out.push_back(pos(i, y));
  return out;
}

std::vector<gf::Vec2> JewelController::DownChecker(int type, int x, int y) {
  std::vector<gf::Vec2> out;
  for (int i = y - 1; i >= 0 && counts(type, x, i); --i) out.push_back(pos(x, i));
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<gf::Vec2> JewelController::UpChecker(int type, int x, int y) {
  std::vector<gf::Vec2> out;
  for (int i = y + 1; i < CellScript::kH && counts(type, x, i); ++i) out.push_back(pos(x, i));
  return out;
}

std::vector<gf::Vec2> JewelController::RowChecker(int type, int y, int x) {
  return joinRun(LeftChecker(type, y, x), pos(x, y), RightChecker(type, y, x));
}

std::vector<gf::Vec2> JewelController::ColumnChecker(int type, int x, int y) {
  return joinRun(DownChecker(type, x, y), pos(x, y), UpChecker(type, x, y));
}
