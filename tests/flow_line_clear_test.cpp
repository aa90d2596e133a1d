// A row lightning played by the player in the real play scene: every jewel
// under a lock or ice on its line stays, wherever it stands on the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlayInputRig.hpp"

namespace {

using playtest::PlayInput;
using playtest::put;

// The top row, so nothing falls into it afterwards: ice on its first cell,
// a lock on the third, ice and a lock on the last two. The row lightning at
// (4, 8) swapped into (3, 8) completes the column of 0s below it and fires.
TEST(LineClear, ARowLightningSparesEveryJewelUnderAnObstacleOnItsLine) {
  std::vector<std::string> jewels = playtest::quiet();
  put(jewels, 2, 8, '5');
  put(jewels, 4, 8, '0');
  put(jewels, 3, 7, '0');
  put(jewels, 3, 6, '0');
  std::vector<std::string> cells(9, "1 1 1 1 1 1 1");
  cells[0] = "15 1 14 1 1 25 34";
  PlayInput f;
  f.startBoard(cells, jewels);
  struct Held {
    int x, codeAfter;
    Jewel* jewel;
  };
  std::vector<Held> held = {{0, 1, f.at(0, 8)}, {2, 1, f.at(2, 8)}, {5, 2, f.at(5, 8)}, {6, 3, f.at(6, 8)}};
  f.at(4, 8)->PowerUp = Jewel::kRowLightning;
  f.press(4, 8), f.release(4, 8);
  f.press(3, 8), f.release(3, 8);
  f.seconds(3);
  for (const Held& h : held) {
    EXPECT_EQ(f.at(h.x, 8), h.jewel) << "the jewel under the obstacle at " << h.x << ", 8 stays";
    EXPECT_EQ(CellScript::map[h.x][8], h.codeAfter) << "its obstacle is gone, at " << h.x << ", 8";
  }
  for (int x : {1, 3, 4}) EXPECT_EQ(f.at(x, 8), nullptr) << "the plain cell " << x << ", 8 is cleared";
  EXPECT_EQ(f.at(3, 7), nullptr);
  EXPECT_EQ(f.at(3, 6), nullptr);
  f.expectGridMatchesDrawing("after the row lightning");
}

}  // namespace
