// The move finder's scan order, the hint timers and glow, and what happens
// when no move is left (level mode: notice and rebuild; classic: game over).
#include <gtest/gtest.h>

#include <utility>

#include "platform/Prefs.hpp"
#include "support/FlowRig.hpp"

using boardtest::BoardFixture;
using boardtest::BoardLayout;
using flowtest::FlowRig;
using flowtest::soundCount;

namespace {

BoardLayout still(std::vector<std::string> jewels, std::vector<std::string> cells = {}, int mode = 1) {
  BoardLayout s;
  s.jewels = std::move(jewels);
  s.cells = std::move(cells);
  s.mode = mode;
  s.settleLoop = false;  // no drop pass, so no refill either; searches need spawnStart on
  return s;
}

Supporter::PosPair P(int x0, int y0, int x1, int y1) {
  return {gf::Vec2{float(x0), float(y0)}, gf::Vec2{float(x1), float(y1)}};
}

struct FinderCase {
  const char* name;
  std::vector<std::string> jewels;  // top row first
  std::vector<std::string> cells;   // empty: all one-layer cells
  Supporter::PosPair expected;      // none() when no move
};

void PrintTo(const FinderCase& c, std::ostream* os) { *os << c.name; }

class Finder : public ::testing::TestWithParam<FinderCase> {};

TEST_P(Finder, FindsTheFirstMoveInScanOrder) {
  const FinderCase& c = GetParam();
  BoardFixture board(still(c.jewels, c.cells));
  Supporter sp;
  const Supporter::JewelPair objs = sp.MoveSupportObject();
  if (Supporter::found(c.expected)) {
    EXPECT_EQ(sp.Result, c.expected) << c.name;
    ASSERT_TRUE(objs[0] && objs[1]) << c.name;
    EXPECT_EQ(objs[0]->getComponent<Jewel>()->PosMap, c.expected[0]) << c.name;
    EXPECT_EQ(objs[1]->getComponent<Jewel>()->PosMap, c.expected[1]) << c.name;
  } else {
    EXPECT_FALSE(objs[0]) << c.name;
    EXPECT_FALSE(objs[1]) << c.name;
    EXPECT_FALSE(Supporter::found(sp.Result)) << c.name;
  }
}

// Rows are written top row (y = 8) first: line k is row 8 - k.
INSTANTIATE_TEST_SUITE_P(Cases, Finder,
                         ::testing::Values(
                             // A pair at (2,4),(3,4), a partner at (4,5) and another type in the gap (4,4).
                             FinderCase{"pair and partner above the gap",
                                        {".......", ".......", ".......", "....0..", "..001..", ".......",
                                         ".......", ".......", "......."},
                                        {},
                                        P(4, 4, 4, 5)},
                             // Partners at (2,4),(4,4) around another type, a third above the middle.
                             FinderCase{"diagonal jump into the gap",
                                        {".......", ".......", ".......", "...0...", "..010..", ".......",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 5, 3, 4)},
                             // Diagonal partners on opposite corners of a jewel give no move.
                             FinderCase{"opposite corners",
                                        {".......", ".......", ".......", "....0..", "...0...", "..0....",
                                         ".......", ".......", "......."},
                                        {},
                                        Supporter::none()},
                             // The colour bomb takes its right neighbour first, then left, above, below.
                             FinderCase{"colour bomb right",
                                        {".......", ".......", ".......", "...2...", "..1C3..", "...4...",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 4, 4, 4)},
                             FinderCase{"colour bomb left",
                                        {".......", ".......", ".......", "...2...", "..1C...", "...4...",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 4, 2, 4)},
                             FinderCase{"colour bomb above",
                                        {".......", ".......", ".......", "...2...", "...C...", "...4...",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 4, 3, 5)},
                             FinderCase{"colour bomb below",
                                        {".......", ".......", ".......", ".......", "...C...", "...4...",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 4, 3, 3)},
                             // A colour bomb and the star piece make no swap that stands: the
                             // star is no partner, the neighbour on the other side is.
                             FinderCase{"colour bomb beside the star piece only",
                                        {".......", ".......", ".......", ".......", "...CS..", ".......",
                                         ".......", ".......", "......."},
                                        {},
                                        Supporter::none()},
                             FinderCase{"colour bomb passes over the star piece",
                                        {".......", ".......", ".......", ".......", "..1CS..", ".......",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 4, 2, 4)},
                             FinderCase{"colour bomb under the star piece",
                                        {".......", ".......", ".......", "...S...", "...C...", "...2...",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 4, 3, 3)},
                             // The partner above the gap stands under a lock: it is in no line.
                             FinderCase{"partner on an obstacle cell",
                                        {".......", ".......", ".......", "....0..", "..001..", ".......",
                                         ".......", ".......", "......."},
                                        {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 14 1 1",
                                         "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1",
                                         "1 1 1 1 1 1 1"},
                                        Supporter::none()},
                             // Two moves: the lower column wins although the other is lower on the board.
                             FinderCase{"lowest column first",
                                        {".......", "....1..", "..112..", ".......", ".......", ".......",
                                         ".......", "...0...", "..020.."},
                                        {},
                                        P(4, 6, 4, 7)},
                             // Two moves in one column: the lower row wins.
                             FinderCase{"lowest row first",
                                        {"...1...", "..121..", ".......", ".......", "...0...", "..010..",
                                         ".......", ".......", "......."},
                                        {},
                                        P(3, 4, 3, 3)},
                             FinderCase{"empty board", {}, {}, Supporter::none()}),
                         [](const ::testing::TestParamInfo<FinderCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// A board whose only move is the pair-and-partner one.
std::vector<std::string> oneMove() {
  return {".......", ".......", ".......", "....0..", "..001..", ".......", ".......", ".......", "......."};
}
// A board without any move.
std::vector<std::string> noMove() {
  return {".......", ".......", ".......", ".......", "..012..", "..120..", ".......", ".......", "......."};
}

TEST(HintTimers, SearchWaitsForTheClockThenGlowsAfterTheIdleTime) {
  FlowRig rig(still(oneMove()));
  Touch::supportTime = 7.5f;  // as the level start leaves it
  int clockOn = 0;
  while (!Menu::isRun && clockOn < 400) {
    rig.step();
    ++clockOn;
    ASSERT_FALSE(rig.touch->SupportObj[0]) << "the clock is stopped: nothing counts";
  }
  ASSERT_TRUE(Menu::isRun);
  EXPECT_NEAR(clockOn, 297, 2) << "the clock starts 5 s after the scene";
  int found = -1, glow = -1;
  for (int f = 1; f <= 600 && glow < 0; ++f) {
    rig.step();
    if (found < 0 && rig.touch->SupportObj[0]) found = f;
    if (rig.touch->isSP && rig.touch->SupportObj[0]) glow = f;
  }
  // Searched once the 5 s search countdown ran out, glowing at 7.5 s.
  EXPECT_NEAR(found, 300, 2);
  EXPECT_NEAR(glow, 450, 2);
  EXPECT_EQ(FlowRig::state(*rig.at(4, 4)), 101);
  EXPECT_EQ(FlowRig::state(*rig.at(4, 5)), 101);
  EXPECT_EQ(FlowRig::state(*rig.at(2, 4)), 0) << "jewels outside the hint keep their state";
}

TEST(HintTimers, SelectingAJewelClearsTheGlowAndTheHint) {
  FlowRig rig(still(oneMove()));
  Menu::isRun = true;
  Touch::supportTimeRp = 0;
  Touch::supportTime = 0.1f;
  rig.step(12);
  ASSERT_TRUE(rig.touch->isSP);
  Jewel* a = rig.at(4, 4);
  ASSERT_EQ(FlowRig::state(*a), 101);
  rig.tap(2, 4);
  EXPECT_EQ(FlowRig::state(*a), 100);
  EXPECT_FALSE(rig.touch->isSP);
  // Held with a jewel selected, the idle time starts over every frame.
  EXPECT_FLOAT_EQ(Touch::supportTime, 3.0f - 1.0f / 60.0f);  // refilled while selected, then one frame
}

TEST(HintTimers, AHeldHintSuppressesFurtherSearches) {
  FlowRig rig(still(oneMove()));
  Menu::isRun = true;
  Touch::supportTimeRp = 0;
  rig.step();
  const gf::ObjRef held = rig.touch->SupportObj[0];
  ASSERT_TRUE(held);
  rig.touch->sp->Result = Supporter::none();
  rig.step(30);
  EXPECT_FALSE(Supporter::found(rig.touch->sp->Result)) << "no search ran while the hint was held";
  EXPECT_EQ(rig.touch->SupportObj[0], held);
}

// Whether swapping any two neighbouring jewels makes a line of three: every
// swap tried, independent of the game's own move finder.
bool hasSwapThatMakesALine(const FlowRig& rig) {
  int t[7][9];
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) t[x][y] = rig.typeAt(x, y);
  const auto lineThrough = [&](int x, int y) {
    const int k = t[x][y];
    if (k < 0) return false;
    const auto run = [&](int dx, int dy) {
      int n = 1;
      for (int i = 1; x + i * dx >= 0 && x + i * dx < 7 && y + i * dy >= 0 && y + i * dy < 9 &&
                      t[x + i * dx][y + i * dy] == k;
           ++i)
        ++n;
      for (int i = 1; x - i * dx >= 0 && x - i * dx < 7 && y - i * dy >= 0 && y - i * dy < 9 &&
                      t[x - i * dx][y - i * dy] == k;
           ++i)
        ++n;
      return n;
    };
    return run(1, 0) >= 3 || run(0, 1) >= 3;
  };
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int u = x + dx, v = y + dy;
        if (u >= 7 || v >= 9 || t[x][y] < 0 || t[u][v] < 0) continue;
        std::swap(t[x][y], t[u][v]);
        const bool line = lineThrough(x, y) || lineThrough(u, v);
        std::swap(t[x][y], t[u][v]);
        if (line) return true;
      }
  return false;
}

TEST(NoMove, LevelModeShowsTheNoticeStopsTheClockAndRebuilds) {
  FlowRig rig(still(noMove()));
  ASSERT_FALSE(hasSwapThatMakesALine(rig));
  Menu::isRun = true;
  Touch::supportTimeRp = 0;
  Touch::noMoveNotices = 0;
  Touch::noMoveSeconds = 0;
  rig.step();
  EXPECT_EQ(Touch::noMoveNotices, 1) << "the autoplayer counts the notice as it appears";
  EXPECT_TRUE(Editor::down);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_EQ(rig.count("nomove(Clone)"), 1);
  EXPECT_FLOAT_EQ(Touch::supportTimeRp, 5.0f);
  const float clock = MapLoader::time;
  rig.step(149);  // 2.5 s
  EXPECT_EQ(rig.count("nomove(Clone)"), 1);
  EXPECT_FALSE(JewelSpawn::isRespawn);
  rig.step();
  EXPECT_EQ(rig.count("nomove(Clone)"), 0);
  // The spawner took the rebuild request up: a full board with a move.
  rig.step();
  const std::vector<std::string> board = rig.layout();
  for (const std::string& row : board)
    EXPECT_EQ(row.find('.'), std::string::npos) << "a hole in the rebuilt board";
  EXPECT_TRUE(hasSwapThatMakesALine(rig)) << "the rebuilt board has no move";
  EXPECT_TRUE(Editor::down);
  rig.step(60);  // 1.0 s later play resumes
  EXPECT_FALSE(Editor::down);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_NEAR(MapLoader::time, clock, 1.5f / 60) << "the notice did not cost time";
  EXPECT_EQ(Touch::noMoveNotices, 1);
  EXPECT_NEAR(Touch::noMoveSeconds, 3.5, 1.5 / 60) << "the seconds the notice and the rebuild held play";
  EXPECT_FALSE(Menu::IsLose);
  EXPECT_EQ(soundCount(Sound::takeCalls(), "fail"), 0);
}

TEST(NoMove, ClassicModeEndsTheGameOnce) {
  FlowRig rig(still(noMove(), {}, 0));
  Menu::isRun = true;
  Touch::supportTimeRp = 0;
  Touch::noMoveNotices = 0;
  rig.step();
  EXPECT_TRUE(Menu::IsLose);
  EXPECT_EQ(Touch::noMoveNotices, 0) << "a classic game ends without a notice";
  EXPECT_TRUE(rig.loseUI->activeSelf());
  EXPECT_FALSE(rig.playingUI->activeSelf());
  EXPECT_TRUE(Menu::isRun) << "the clock flag stays on";
  EXPECT_EQ(rig.count("nomove(Clone)"), 0);
  // Later frames do not lose again.
  rig.loseUI->setActive(false);
  rig.step(120);
  EXPECT_FALSE(rig.loseUI->activeSelf());
  EXPECT_EQ(soundCount(Sound::takeCalls(), "fail"), 1);
}

TEST(AutoPlay, PlaysTheHeldHint) {
  FlowRig rig(still(oneMove()));
  Menu::isRun = true;
  Touch::supportTimeRp = 0;
  rig.step();
  Jewel* a = rig.at(4, 4);
  Jewel* b = rig.at(4, 5);
  rig.touch->autoplay();
  EXPECT_EQ(rig.at(4, 5), a);
  EXPECT_EQ(rig.at(4, 4), b);
  rig.step(30);
  EXPECT_EQ(rig.typeAt(2, 4), -1) << "the line of three is gone";
  EXPECT_EQ(rig.typeAt(3, 4), -1);
}

}  // namespace

namespace {

TEST(ClassicClose, KeepsTheBestScoreAndShowsTheLoseScreenOnce) {
  struct Case {
    const char* stored;
    std::int64_t score;
    const char* after;
  };
  // An equal best is left as stored: "0120" rewritten would read "120".
  for (const Case c : {Case{"2000", 1234, "2000"}, Case{"1000", 1234, "1234"}, Case{"0120", 120, "0120"},
                       Case{"oops", 5, "5"}}) {
    FlowRig rig(still(noMove(), {}, 0));
    gf::Prefs::setString("ClassicHightScore", c.stored);
    MapLoader::score = c.score;
    rig.touch->classiclose();
    rig.touch->classiclose();
    EXPECT_EQ(gf::Prefs::getString("ClassicHightScore"), c.after) << c.stored;
    EXPECT_TRUE(rig.loseUI->activeSelf());
    EXPECT_FALSE(rig.playingUI->activeSelf());
    EXPECT_EQ(soundCount(Sound::takeCalls(), "fail"), 1) << c.stored;
  }
}

}  // namespace
