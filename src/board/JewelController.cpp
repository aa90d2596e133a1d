#include "board/JewelController.hpp"

#include <algorithm>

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

}  // namespace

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
