// Special destruction: the blast, sweep and wear thresholds, the bomb block,
// row and column clears, obstacle wear beside a destruction, the colour-bomb
// sweep, the clock jewel and the star piece's immunity.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/Editor.hpp"
#include "support/BoardFixture.hpp"

namespace {

using boardtest::BoardFixture;
using boardtest::BoardLayout;
using boardtest::CodeAt;

// Puts jewels and obstacle codes on a small board, triggers a destruction through Editor or
// Jewel::Destroying, then reads back the jewel at the cell, the code in CellScript::map and the
// sounds played. Checks made without a step cover what happens inside the call itself; the others
// first let frames pass, 60 to the second, so 12 steps are 0.2 s. Expected counts of sounds and
// popups are exact, so a second hit on the same jewel shows up.
int countOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// Starts from jewels that form no run, so a test sees just the destruction it triggers. The checks
// read a null cell as a destroyed jewel, so nothing may move into a gap while frames pass.
BoardLayout quiet(std::initializer_list<CodeAt> codes = {}) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  setup.cells = boardtest::cellsWith(codes);
  setup.settleLoop = false;
  return setup;
}

// ---------------------------------------------------------------- thresholds

enum class Rule { Blast, Sweep, Wear };

struct ThresholdCase {
  Rule rule;
  int code;
  bool jewelGoes;
  int codeAfter;
};

// Codes from 11 up act as obstacles to all three rules, and one hit cuts them to their tens digit:
// 31 becomes 3, 25 becomes 2. Lower codes separate the rules: a blast destroys the jewel on 9 but
// not on 10, a sweep destroys both, and wear changes neither.
TEST(Thresholds, BlastNineSweepTenWearEleven) {
  const ThresholdCase cases[] = {
      {Rule::Blast, 9, true, 9},   {Rule::Blast, 10, false, 10}, {Rule::Blast, 11, false, 1},
      {Rule::Blast, 31, false, 3}, {Rule::Sweep, 9, true, 9},    {Rule::Sweep, 10, true, 10},
      {Rule::Sweep, 11, false, 1}, {Rule::Sweep, 25, false, 2},  {Rule::Wear, 9, false, 9},
      {Rule::Wear, 10, false, 10}, {Rule::Wear, 11, false, 1},   {Rule::Wear, 24, false, 2},
  };
  // Indexed by int(c.rule), so the order must match the enumerators of Rule.
  const char* names[] = {"blast", "sweep", "wear"};
  for (const auto& c : cases) {
    auto setup = quiet({{3, 4, c.code}});
    boardtest::put(setup.jewels, 3, 4, '0');  // the only jewel of its type
    BoardFixture f(setup);
    Jewel* j = f.at(3, 4);
    switch (c.rule) {
      case Rule::Blast:
        Editor::blast(3, 4);
        break;
      case Rule::Sweep:
        // The sweep makes its first hit inside startTask, so the checks below hold without a step.
        f.process->startTask(Editor::DestroyAllType(gf::ObjRef(&j->gameObject())));
        break;
      case Rule::Wear:
        Editor::cellprocess(3, 5);  // a destruction just above
        break;
    }
    const std::string what = std::string(names[int(c.rule)]) + " on code " + std::to_string(c.code);
    EXPECT_EQ(j->isDestroy, c.jewelGoes) << what;
    EXPECT_EQ(f.at(3, 4) == nullptr, c.jewelGoes) << what;
    EXPECT_EQ(CellScript::map[3][4], c.codeAfter) << what;
  }
}

TEST(Thresholds, WearTouchesTheFourSideNeighboursOnly) {
  // Codes ending in 4 play lockcash and those ending in 5 icecash, so the expected log follows
  // from the visiting order: 24, 15, 35, 14. The 25 on the diagonal would drop to 2 if wear
  // reached it.
  BoardFixture f(quiet({{3, 5, 24}, {4, 4, 15}, {3, 3, 35}, {2, 4, 14}, {4, 5, 25}, {2, 3, 9}}));
  Editor::cellprocess(3, 4);
  EXPECT_EQ(CellScript::map[3][5], 2) << "above";
  EXPECT_EQ(CellScript::map[4][4], 1) << "right";
  EXPECT_EQ(CellScript::map[3][3], 3) << "below";
  EXPECT_EQ(CellScript::map[2][4], 1) << "left";
  EXPECT_EQ(CellScript::map[4][5], 25) << "a diagonal neighbour is not touched";
  EXPECT_EQ(CellScript::map[2][3], 9);
  EXPECT_EQ(Sound::takeCalls(), (std::vector<std::string>{"lockcash", "icecash", "icecash", "lockcash"}))
      << "above, right, below, left";
  for (auto [x, y] : {std::pair{3, 5}, {4, 4}, {3, 3}, {2, 4}})
    EXPECT_NE(f.at(x, y), nullptr) << "the jewels under the worn obstacles stay";
}

TEST(Thresholds, WearAtTheBoardEdgeStaysOnTheBoard) {
  // Opposite corners: (0,0) has neighbours only above and to the right, (6,8) only below and to
  // the left. The other lookups would land on -1, 7 or 9, outside the 7 by 9 map.
  BoardFixture f(quiet({{0, 1, 14}, {1, 0, 25}, {6, 7, 14}, {5, 8, 15}}));
  Editor::cellprocess(0, 0);
  Editor::cellprocess(6, 8);
  EXPECT_EQ(CellScript::map[0][1], 1);
  EXPECT_EQ(CellScript::map[1][0], 2);
  EXPECT_EQ(CellScript::map[6][7], 1);
  EXPECT_EQ(CellScript::map[5][8], 1);
}

TEST(Thresholds, ADestroyedJewelWearsItsNeighboursObstacles) {
  BoardFixture f(quiet({{4, 4, 24}, {2, 4, 9}}));
  f.at(3, 4)->Destroying();
  f.step(12);
  EXPECT_EQ(CellScript::map[4][4], 2) << "the lock on the right is gone";
  EXPECT_EQ(CellScript::map[2][4], 9) << "code 9 is no obstacle";
  EXPECT_EQ(countOf(Sound::takeCalls(), "lockcash"), 1);
}

// ---------------------------------------------------------------- bomb, row, column

std::vector<std::pair<int, int>> gone(const BoardFixture& f) {
  // Collects column by column, each from the bottom up. Expected lists must use the same order,
  // because vectors compare by position.
  std::vector<std::pair<int, int>> out;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (f.at(x, y) == nullptr) out.push_back({x, y});
  return out;
}

TEST(Clears, BombAtACornerClearsOnlyTheBlockOnTheBoard) {
  BoardFixture f(quiet());
  for (auto [x, y] : {std::pair{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}})
    f.cell(x, y)->Type = 0;  // no strikes there
  f.at(0, 0)->PowerUp = 1;
  f.at(0, 0)->Destroying();
  f.step(12);
  EXPECT_EQ(gone(f), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  EXPECT_EQ(countOf(Sound::takeCalls(), "boom"), 1);
}

TEST(Clears, BombBesideAnObstacleWearsItAndLeavesItsJewel) {
  // A single hit takes 31 to 3, and a 3 no longer shields its jewel. The test therefore fails if
  // wear from the bomb's own cell comes first and the blast then judges the worn code.
  BoardFixture f(quiet({{4, 4, 31}}));
  f.at(3, 4)->PowerUp = 1;
  f.at(3, 4)->Destroying();
  f.step(12);
  EXPECT_NE(f.at(4, 4), nullptr);
  EXPECT_EQ(CellScript::map[4][4], 3);
  EXPECT_EQ(f.cell(4, 4)->Type, 3);
  EXPECT_EQ(f.at(2, 4), nullptr);
  EXPECT_EQ(f.at(4, 5), nullptr);
}

// A line clear goes cell by cell: each cell is blasted, then its neighbours
// are worn. Every cell of the line is judged as the bolt found it: a jewel
// under a lock or ice stays and loses its obstacle, wherever it stands on the
// line, although the wear beside the cell before it has already taken the
// obstacle off when the bolt arrives.
TEST(Clears, RowAndColumnLightningClearTheirLineCellByCell) {
  struct Spot {
    const char* what;
    int x, y, code;
    bool jewelGoes;
    int codeAfter;
  };
  struct Case {
    const char* rule;
    int power;
    std::vector<Spot> spots;
  };
  // The bolt starts at (3,4), so it runs along y = 4 or x = 3. Take the ice at (5,4): clearing
  // (4,4) wears 25 to 2 before the bolt gets there, and judging it by that 2 would destroy its
  // jewel. Cells two away keep 25, since nothing next to them is destroyed.
  const Case cases[] = {
      {"row lightning",
       2,
       {{"ice on the line", 5, 4, 25, false, 2},
        {"lock on the line", 1, 4, 14, false, 1},
        {"ice on the line's first cell", 0, 4, 35, false, 3},
        {"ice on the line's last cell", 6, 4, 16, false, 1},
        {"ice beside the line", 2, 5, 25, false, 2},
        {"lock beside the line", 4, 3, 14, false, 1},
        {"ice two rows off", 3, 6, 25, false, 25}}},
      {"column lightning",
       3,
       {{"ice on the line", 3, 6, 25, false, 2},
        {"lock on the line", 3, 2, 14, false, 1},
        {"ice on the line's first cell", 3, 0, 35, false, 3},
        {"lock on the line's second cell", 3, 1, 24, false, 2},
        {"ice beside the line", 4, 5, 25, false, 2},
        {"lock beside the line", 2, 3, 14, false, 1},
        {"ice two columns off", 5, 4, 25, false, 25}}},
  };
  for (const auto& c : cases) {
    BoardLayout setup = quiet();
    std::vector<CodeAt> codes;
    for (const Spot& s : c.spots) codes.push_back({s.x, s.y, s.code});
    // quiet() takes an initializer_list, which cannot be filled from a vector, so the cells are
    // replaced afterwards.
    setup.cells = boardtest::cellsWith(codes);
    BoardFixture f(setup);
    f.at(3, 4)->PowerUp = c.power;
    f.at(3, 4)->Destroying();
    f.step(12);
    for (int i = 0; i < (c.power == 2 ? 7 : 9); ++i) {
      const int x = c.power == 2 ? i : 3, y = c.power == 2 ? 4 : i;
      const bool spot =
          std::any_of(c.spots.begin(), c.spots.end(), [&](const Spot& s) { return s.x == x && s.y == y; });
      if (!spot) {
        EXPECT_EQ(f.at(x, y), nullptr) << c.rule << ": line cell " << x << "," << y;
      }
    }
    for (const Spot& s : c.spots) {
      EXPECT_EQ(f.at(s.x, s.y) == nullptr, s.jewelGoes) << c.rule << ": " << s.what;
      EXPECT_EQ(CellScript::map[s.x][s.y], s.codeAfter) << c.rule << ": " << s.what;
    }
    EXPECT_EQ(countOf(Sound::takeCalls(), "elec"), 1) << c.rule;
  }
}

// The star at (3,5) lies inside both the bomb's block and the column, and is also told directly to
// destroy itself. The same object must still stand there 40 frames later.
TEST(Clears, TheStarPieceOutlastsEveryClear) {
  struct Case {
    const char* rule;
    int power;
  } cases[] = {{"bomb", 1}, {"row lightning", 2}, {"column lightning", 3}};
  for (const auto& c : cases) {
    auto setup = quiet({{3, 5, 25}});
    boardtest::put(setup.jewels, 3, 5, 'S');
    BoardFixture f(setup);
    Jewel* star = f.at(3, 5);
    f.at(3, 4)->PowerUp = c.power;
    f.at(3, 4)->Destroying();
    star->Destroying();
    f.step(40);
    EXPECT_EQ(f.at(3, 5), star) << c.rule;
    EXPECT_FALSE(star->isDestroy) << c.rule;
    if (c.power != 2) {
      EXPECT_EQ(CellScript::map[3][5], 2) << c.rule << ": its obstacle is worn instead";
    }
  }
}

TEST(Clears, AClockJewelAddsItsBonusTime) {
  BoardFixture f(quiet());
  MapLoader::time = 100;
  f.at(3, 4)->PowerUp = 4;
  f.at(3, 4)->Destroying();
  f.step(120);
  EXPECT_NEAR(MapLoader::time, 122, 0.5);
}

// One hit takes the cell from 3 to 2; a second would leave 1 and could set off the bomb again.
TEST(Clears, AJewelDestroyedTwiceCountsOnce) {
  BoardFixture f(quiet({{3, 4, 3}}));
  f.at(3, 4)->PowerUp = 1;
  for (auto [x, y] : {std::pair{2, 3}, {3, 3}, {4, 3}, {2, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}})
    f.cell(x, y)->Type = 0;
  Jewel* j = f.at(3, 4);
  j->Destroying();
  j->Destroying();
  f.step(60);
  EXPECT_EQ(f.cell(3, 4)->Type, 2) << "one hit on its cell";
  EXPECT_EQ(countOf(Sound::takeCalls(), "boom"), 1) << "one blast";
  EXPECT_EQ(Effect::bonusLighting, 9) << "one popup for it and one for each of its eight neighbours";
}

// ---------------------------------------------------------------- colour-bomb sweep

TEST(Sweep, DestroysEveryRestingJewelOfTheTypeInColumnOrder) {
  auto setup = quiet();
  const std::vector<std::pair<int, int>> targets = {{0, 7}, {1, 2}, {1, 6}, {4, 0}, {6, 8}};
  for (auto [x, y] : targets) boardtest::put(setup.jewels, x, y, '0');
  boardtest::put(setup.jewels, 5, 5, '0');  // moving when the sweep comes by
  BoardFixture f(setup);
  f.at(5, 5)->isMove = true;
  MapLoader::Mode = 1;
  Menu::isRun = true;
  // The referenced jewel gives the type, not the starting place: it stands at (1,2), yet the first
  // hit is expected at (0,7).
  f.process->startTask(Editor::DestroyAllType(gf::ObjRef(&f.at(1, 2)->gameObject())));
  std::vector<std::pair<int, int>> order;
  std::vector<long> frames;
  bool inputLocked = true, clockStopped = true;
  // Editor::down stays set while the sweep runs. Five hits 18 frames apart span 72 frames, so the
  // limit of 200 only stops an endless sweep from hanging the test.
  for (int frame = 0; frame < 200 && Editor::down; ++frame) {
    // Looks at the board before stepping, so a hit made inside startTask is logged as frame 0.
    for (auto [x, y] : targets)
      if (f.at(x, y) == nullptr && std::find(order.begin(), order.end(), std::pair{x, y}) == order.end()) {
        order.push_back({x, y});
        frames.push_back(frame);
      }
    inputLocked = inputLocked && Editor::down;
    clockStopped = clockStopped && !Menu::isRun;
    f.step();
  }
  // Targets that vanished in the same frame would also be logged in this order, so the gap check
  // below is what proves they went one by one.
  EXPECT_EQ(order, targets);
  ASSERT_EQ(frames.size(), targets.size());
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_EQ(frames[i] - frames[i - 1], 18) << "one every 0.3 s";
  EXPECT_TRUE(inputLocked);
  EXPECT_TRUE(clockStopped) << "the time bar stops in level mode";
  EXPECT_FALSE(Editor::down);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_NE(f.at(5, 5), nullptr) << "a moving jewel is passed over";
  EXPECT_EQ(countOf(Sound::takeCalls(), "bliz"), 5);
}

TEST(Sweep, TheSweptJewelIsHitOnceEvenWhenTheSwapDestroysItToo) {
  // The swap destroys both jewels right after starting the sweep, which may
  // already have hit the first of them.
  auto setup = quiet({{0, 0, 3}});
  // (0,0) comes first in column order, so startTask has already hit this jewel when Destroying is
  // called on it below. A second hit would take its cell from 2 to 1.
  boardtest::put(setup.jewels, 0, 0, '0');
  boardtest::put(setup.jewels, 0, 1, 'C');
  BoardFixture f(setup);
  Jewel* other = f.at(0, 0);
  f.process->startTask(Editor::DestroyAllType(gf::ObjRef(&other->gameObject())));
  f.at(0, 1)->Destroying();
  other->Destroying();
  f.step(60);
  EXPECT_EQ(f.cell(0, 0)->Type, 2) << "one hit on its cell";
  EXPECT_EQ(Effect::bonusLighting, 2) << "one popup each for the two jewels";
}

}  // namespace
