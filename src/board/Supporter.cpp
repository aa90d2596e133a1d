#include "board/Supporter.hpp"

#include "board/CellScript.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"

namespace {
constexpr int kColourBomb = 9;
constexpr int kStar = 99;
constexpr int kLastX = Supporter::kW - 1;
constexpr int kLastY = Supporter::kH - 1;

bool onBoard(int x, int y) { return x >= 0 && x <= kLastX && y >= 0 && y <= kLastY; }
// A colour bomb fires with any movable neighbour but the star piece: a swap
// with the star is played by the ordinary rule, and a bomb makes no line.
bool bombPartner(int v) { return v >= 0 && v != kStar; }
Supporter::PosPair pairOf(int x0, int y0, int x1, int y1) {
  return {gf::Vec2{float(x0), float(y0)}, gf::Vec2{float(x1), float(y1)}};
}
}  // namespace

void Supporter::SetVirtualJewel() {
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      gf::GameObject* o = JewelSpawn::JewelList[x][y].get();
      const Jewel* j = o != nullptr ? o->getComponent<Jewel>() : nullptr;
      // Jewels under an obstacle take part in no line.
      virtualjewel[x][y] = j != nullptr && CellScript::map[x][y] <= 9 ? j->type : -1;
    }
}

void Supporter::setDefaut() {
  for (auto& column : virtualjewel)
    for (int& v : column) v = -1;
}

Supporter::JewelPair Supporter::MoveSupportObject() {
  SetVirtualJewel();
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      if (at(x, y) < 0) continue;
      Result = positionChecker(x, y);
      if (found(Result)) return ObjFinder(Result);
    }
  return {};
}

Supporter::PosPair Supporter::positionChecker(int x, int y) {
  for (const Pos& v : same(x, y)) {
    PosPair r = YChecker(v, x, y);
    if (found(r)) return r;
    r = XChecker(v, x, y);
    if (found(r)) return r;
  }
  return JumpChecker(x, y);
}

std::vector<Supporter::Pos> Supporter::same(int x, int y) {
  const int t = at(x, y);
  const int cand[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
  std::vector<Pos> out;
  for (const auto& c : cand) {
    if (!onBoard(c[0], c[1])) continue;
    // A colour bomb pairs with any neighbour.
    if (t == kColourBomb || at(c[0], c[1]) == t) out.push_back({float(c[0]), float(c[1])});
  }
  return out;
}

std::vector<Supporter::Pos> Supporter::sameJump(int x, int y) {
  const int t = at(x, y);
  const int cand[4][2] = {{x - 1, y - 1}, {x + 1, y + 1}, {x + 1, y - 1}, {x - 1, y + 1}};
  std::vector<Pos> out;
  for (const auto& c : cand)
    if (onBoard(c[0], c[1]) && at(c[0], c[1]) == t) out.push_back({float(c[0]), float(c[1])});
  return out;
}

// The pair (x, y) + v lies in a row; the third jewel must come into the gap
// cell g beyond the pair.
Supporter::PosPair Supporter::YChecker(Pos v, int x, int y) {
  const int t = at(x, y);
  if (t == kColourBomb) {
    if (x + 1 <= kLastX && bombPartner(at(x + 1, y))) return pairOf(x, y, x + 1, y);
    if (x - 1 >= 0 && bombPartner(at(x - 1, y))) return pairOf(x, y, x - 1, y);
  }
  int g = 0, far = 0;
  if (float(x) < v.x && x + 2 <= kLastX) {
    g = x + 2;
    far = x + 3;
  } else if (float(x) > v.x && x - 2 >= 0) {
    g = x - 2;
    far = x - 3;
  } else {
    return none();
  }
  if (at(g, y) < 0) return none();
  if (y - 1 >= 0 && at(g, y - 1) == t) return pairOf(g, y, g, y - 1);
  if (y + 1 <= kLastY && at(g, y + 1) == t) return pairOf(g, y, g, y + 1);
  if (far >= 0 && far <= kLastX && at(far, y) == t) return pairOf(g, y, far, y);
  return none();
}

// The same along the column.
Supporter::PosPair Supporter::XChecker(Pos v, int x, int y) {
  const int t = at(x, y);
  if (t == kColourBomb) {
    if (y + 1 <= kLastY && bombPartner(at(x, y + 1))) return pairOf(x, y, x, y + 1);
    if (y - 1 >= 0 && bombPartner(at(x, y - 1))) return pairOf(x, y, x, y - 1);
  }
  int g = 0, far = 0;
  if (float(y) < v.y && y + 2 <= kLastY) {
    g = y + 2;
    far = y + 3;
  } else if (float(y) > v.y && y - 2 >= 0) {
    g = y - 2;
    far = y - 3;
  } else {
    return none();
  }
  if (at(x, g) < 0) return none();
  if (x - 1 >= 0 && at(x - 1, g) == t) return pairOf(x, g, x - 1, g);
  if (x + 1 <= kLastX && at(x + 1, g) == t) return pairOf(x, g, x + 1, g);
  if (far >= 0 && far <= kLastY && at(x, far) == t) return pairOf(x, g, x, far);
  return none();
}

// (x, y) drops between two diagonal partners: into the cell next to it that
// lies between them.
Supporter::PosPair Supporter::JumpChecker(int x, int y) {
  const std::vector<Pos> d = sameJump(x, y);
  for (std::size_t i = 0; i < d.size(); ++i)
    for (std::size_t j = i + 1; j < d.size(); ++j) {
      // Partners on opposite corners never line up with (x, y) moved.
      if ((d[i].x + d[j].x) / 2 == float(x) && (d[i].y + d[j].y) / 2 == float(y)) continue;
      const int mx = static_cast<int>(d[i].x + d[j].x) / 2;
      const int my = static_cast<int>(d[i].y + d[j].y) / 2;
      if (at(mx, my) >= 0) return pairOf(x, y, mx, my);
    }
  return none();
}

Supporter::JewelPair Supporter::ObjFinder(const PosPair& pair) {
  JewelPair out;
  for (int k = 0; k < 2; ++k) {
    const int x = static_cast<int>(pair[k].x), y = static_cast<int>(pair[k].y);
    if (onBoard(x, y)) out[k] = JewelSpawn::JewelList[x][y];
  }
  return out;
}
