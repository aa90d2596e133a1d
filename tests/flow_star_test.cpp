// The star goal from the player's side: the star piece is placed once, and the
// level is won when it rests on its column's lowest cell, after a fall or a swap.
#include <gtest/gtest.h>

#include "support/FlowRig.hpp"

using boardtest::BoardLayout;
using flowtest::FlowRig;
using flowtest::soundCount;

namespace {

// Column 3 has cells in rows 2 to 6 only (top row first).
BoardLayout shortColumn() {
  BoardLayout s;
  for (int k = 0; k < 9; ++k) {
    const int y = 8 - k;
    s.cells.push_back(y >= 2 && y <= 6 ? "0 0 0 1 0 0 0" : "0 0 0 0 0 0 0");
  }
  s.jewels = {".......", ".......", "...0...", "...1...", "...0...",
              "...1...", "...0...", ".......", "......."};
  s.refill = false;
  return s;
}

int stars() {
  int n = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (const Jewel* j = Jewel::inSlot(x, y); j && j->type == Jewel::kStar) ++n;
  return n;
}

TEST(StarGoal, PlacedOnceOnTheTopCellAndWonOnTheLowest) {
  FlowRig rig(shortColumn());
  Process::showstar = true;
  rig.process->ShowStar();
  EXPECT_TRUE(Editor::down) << "no input while the star is placed";
  rig.step(2);
  ASSERT_EQ(stars(), 1);
  Jewel* star = rig.at(3, 6);
  ASSERT_TRUE(star && star->type == Jewel::kStar);
  EXPECT_EQ(MapLoader::starwin.get(), &star->gameObject());
  EXPECT_FALSE(Editor::down);
  // A later pass finding the star due again places no second one.
  Process::showstar = true;
  rig.process->ShowStar();
  rig.step(2);
  EXPECT_EQ(stars(), 1);

  for (int y = 3; y <= 5; ++y) rig.at(3, y)->Destroying();
  rig.settle();
  EXPECT_EQ(rig.at(3, 3), star);
  EXPECT_FALSE(Menu::IsWin) << "row 3 is not the lowest cell";
  rig.at(3, 2)->Destroying();
  rig.settle();
  EXPECT_EQ(rig.at(3, 2), star);
  EXPECT_TRUE(Menu::IsWin);
  EXPECT_TRUE(rig.winUI->activeSelf());
  EXPECT_EQ(soundCount(Sound::takeCalls(), "pass"), 1);
}

TEST(StarGoal, SwapOntoTheLowestCellWins) {
  BoardLayout s;
  s.jewels = {".......", ".......", ".......", ".......", ".......",
              ".......", ".......", "..0S0..", "...0..."};
  s.refill = false;
  FlowRig rig(s);
  Jewel* star = rig.at(3, 1);
  rig.swap(3, 1, 3, 0);  // the 0 completes a row in the star's cell
  rig.step(10);
  EXPECT_EQ(rig.at(3, 0), star);
  EXPECT_TRUE(Menu::IsWin);
  EXPECT_TRUE(rig.winUI->activeSelf());
  // The row the swap made is destroyed, the star stays.
  rig.settle();
  EXPECT_EQ(rig.at(3, 0), star);
  EXPECT_EQ(rig.typeAt(2, 1), -1);
}

TEST(StarGoal, NoWinAfterTheLevelIsLost) {
  BoardLayout s;
  s.jewels = {".......", ".......", ".......", ".......", ".......",
              ".......", ".......", "...S...", "...0..."};
  s.refill = false;
  FlowRig rig(s);
  Menu::IsLose = true;
  rig.at(3, 0)->Destroying();
  rig.settle();
  EXPECT_EQ(rig.typeAt(3, 0), Jewel::kStar);
  EXPECT_FALSE(Menu::IsWin);
  EXPECT_FALSE(rig.winUI->activeSelf());
  EXPECT_EQ(soundCount(Sound::takeCalls(), "pass"), 0);
}

}  // namespace
