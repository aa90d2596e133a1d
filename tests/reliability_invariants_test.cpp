// The board invariant check: silent on a sound board, and naming the rule and
// the slot for each way the grids can slip out of step. In debug and sanitizer
// builds the installed check stops a play scene whose board breaks.
#include <gtest/gtest.h>

#include <string>

#include "board/BoardInvariants.hpp"
#include "support/BoardFixture.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

using boardtest::BoardFixture;
using boardtest::BoardLayout;
using boardtest::quietJewels;

// Mode 1 is the default because its cell count is checked; the classic tests pass 0, where the
// count is ignored.
BoardLayout quietBoard(int mode = 1) {
  BoardLayout s;
  s.jewels = quietJewels();
  s.mode = mode;
  s.settleLoop = false;
  s.refill = false;
  return s;
}

// Turns the check's result into one string: empty for a sound board, otherwise the message, so a
// failed comparison prints the rule that broke.
std::string brokenRule() {
  std::string why;
  return checkBoardInvariants(&why) ? std::string() : why;
}

TEST(BoardInvariants, SoundBoardsPass) {
  {
    BoardFixture f(quietBoard());
    EXPECT_EQ(brokenRule(), "");
  }
  {
    BoardFixture f(quietBoard(0));
    EXPECT_EQ(brokenRule(), "");
  }
  {
    // Holes and obstacles, jewels only on cells.
    BoardLayout s = quietBoard();
    // Each triple is x, y and the cell's value. The two cells set to 0 are holes, so their jewels
    // are taken out below; a jewel left there would break the rule that jewels sit only on cells.
    s.cells = boardtest::cellsWith({{0, 0, 0}, {6, 8, 0}, {3, 4, 14}, {2, 2, 25}, {1, 1, 3}});
    s.jewels = quietJewels();
    boardtest::put(s.jewels, 0, 0, '.');
    boardtest::put(s.jewels, 6, 8, '.');
    BoardFixture f(s);
    EXPECT_EQ(brokenRule(), "");
  }
}

TEST(BoardInvariants, EachBrokenRuleIsNamedWithItsSlot) {
  struct Case {
    const char* label;
    void (*breakIt)(BoardFixture&);
    const char* says;
  };
  const Case cases[] = {
      {"PosMap off its slot",
       [](BoardFixture& f) {
         f.at(2, 3)->PosMap = {2, 4};
       },
       "the jewel in slot (2, 3) has PosMap (2.000000, 4.000000)"},
      {"one jewel in two slots",
       [](BoardFixture&) { JewelSpawn::JewelList[5][5] = JewelSpawn::JewelList[1][1]; },
       "one jewel sits in slots (1, 1) and (5, 5)"},
      {"a jewel where there is no cell",
       [](BoardFixture&) {
         // The count drops with the cell, from 63 to 62, so it still agrees with the grid and the
         // jewel left behind is the only fault.
         gf::destroy(CellScript::Cells[4][6].get());
         MapLoader::CellNotEmpty -= 1;
       },
       "a jewel sits in slot (4, 6), where there is no cell"},
      {"something that is no jewel in the grid",
       [](BoardFixture& f) { JewelSpawn::JewelList[0][0] = gf::ObjRef(f.top); }, "slot (0, 0) holds \"top\""},
      {"cell count too high", [](BoardFixture&) { MapLoader::CellNotEmpty += 1; },
       "MapLoader::CellNotEmpty is 64 but 63 cells are not cleared"},
      {"a cleared cell still counted", [](BoardFixture& f) { f.cell(3, 3)->isEmpty = true; },
       "MapLoader::CellNotEmpty is 63 but 62 cells are not cleared"},
  };
  // Each case gets a new board, shown to be sound first, so the message can only come from that
  // case's own damage.
  for (const Case& c : cases) {
    BoardFixture f(quietBoard());
    ASSERT_EQ(brokenRule(), "") << c.label;
    c.breakIt(f);
    EXPECT_NE(brokenRule().find(c.says), std::string::npos) << c.label << ": " << brokenRule();
    // A null pointer is allowed when the caller wants only the verdict.
    EXPECT_FALSE(checkBoardInvariants(nullptr)) << c.label;
  }
}

TEST(BoardInvariants, ClassicModeKeepsNoCellCount) {
  BoardFixture f(quietBoard(0));
  MapLoader::CellNotEmpty = 12345;
  EXPECT_EQ(brokenRule(), "");
  // Classic mode skips the count alone; a jewel whose PosMap differs from its slot is still
  // reported.
  f.at(0, 0)->PosMap = {1, 0};
  EXPECT_NE(brokenRule().find("slot (0, 0)"), std::string::npos);
}

TEST(BoardInvariants, BeforeTheBoardIsBuiltThereIsNothingToCheck) {
  boardtest::resetBoardStatics(1);
  MapLoader::CellNotEmpty = 17;  // left over from the last game
  EXPECT_EQ(brokenRule(), "");
}

// A real level played through its fill: the rules hold every frame.
TEST(BoardInvariants, HoldEveryFrameOfARealLevelFill) {
  playtest::PlaySceneFixture play(3);
  play.startLevel(playtest::record(10, "110"));
  for (int frame = 0; frame < 600; ++frame) {
    play.step();
    ASSERT_EQ(brokenRule(), "") << "frame " << frame;
  }
  // An empty board would pass every frame too, so this proves that jewels really arrived.
  EXPECT_GT(play.jewelsOnBoard(), 20);
}

using BoardInvariantsDeathTest = ::testing::Test;

TEST_F(BoardInvariantsDeathTest, TheInstalledCheckStopsABrokenPlayScene) {
  // In this style the death check runs the test again from its start in a new process, so the
  // setup below happens there as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  playtest::PlaySceneFixture play(5);
  // Installed before the level starts, so the fill is covered too.
  installBoardInvariantCheck(play.engine);
  play.startLevel(playtest::record(1, "101"));
  play.step(400);  // filled, every frame checked
  ASSERT_GT(play.jewelsOnBoard(), 10);
  Jewel* j = nullptr;
  for (int x = 0; x < 7 && j == nullptr; ++x)
    for (int y = 0; y < 9 && j == nullptr; ++y) j = play.at(x, y);
  ASSERT_NE(j, nullptr);
  // Slots run from (0, 0) to (6, 8), so this matches none of them, whichever jewel the search
  // found.
  j->PosMap = {-1, -1};
#ifdef GEMFALL_CHECKS
  EXPECT_DEATH(play.step(),
               "board invariant broken at frame [0-9]+: the jewel in slot \\([0-9], [0-9]\\) has PosMap");
#else
  play.step();  // release builds do not check
  SUCCEED();
#endif
}

}  // namespace
