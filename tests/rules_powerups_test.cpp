// Match resolution: what a match check destroys, where a bomb or colour bomb
// lands, and how many lightning strikes a new power-up brings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/Editor.hpp"
#include "support/BoardFixture.hpp"

namespace {

using boardtest::BoardFixture;
using boardtest::BoardLayout;
using Cells = std::set<std::pair<int, int>>;
using Positions = std::vector<gf::Vec2>;

// Checks the choice of a power-up's place first on bare position lists, then through whole match
// checks started with JewelProcessing. Those run on boards without runs, where '0' jewels are laid
// out as the one run to resolve; after a step the tests compare which members are gone, what the
// remaining one has become and how many "bliz" sounds were played. The listX and listY of a jewel
// carry its last runs from one check to another, which is why some tests fill them by hand.
int countOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// ---------------------------------------------------------------- positions

Positions line(std::initializer_list<std::pair<int, int>> ps) {
  Positions out;
  for (auto [x, y] : ps) out.push_back({float(x), float(y)});
  return out;
}

TEST(PowerUpPosition, BombAtIndexOneColourBombAtIndexTwoOrTheCrossing) {
  BoardFixture f;  // an empty board: no member is a cross jewel
  // Runs are listed from left to right or from the bottom up, and the place is picked by index: in
  // row4 index 1 is (2,4), in row5 index 2 is also (2,4). The first argument is the row run, the
  // second the column run.
  const Positions row4 = line({{1, 4}, {2, 4}, {3, 4}, {4, 4}});
  const Positions col4 = line({{3, 1}, {3, 2}, {3, 3}, {3, 4}});
  const Positions row5 = line({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}});
  const Positions col5 = line({{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}});
  const Positions rowL = line({{3, 4}, {4, 4}, {5, 4}});
  const Positions colL = line({{3, 2}, {3, 3}, {3, 4}});
  struct Case {
    const char* rule;
    gf::Vec2 got, want;
  } cases[] = {
      {"row of four: second from the left", Editor::powerUp1(row4, {}), {2, 4}},
      {"column of four: second from the bottom", Editor::powerUp1({}, col4), {3, 2}},
      {"a run of three is no bomb", Editor::powerUp1(rowL, {}), {-1, -1}},
      {"row of five: the middle", Editor::PowerUpType(row5, {}), {2, 4}},
      {"column of five: the middle", Editor::PowerUpType({}, col5), {3, 2}},
      {"a cross: where the runs meet", Editor::PowerUpType(rowL, colL), {3, 4}},
      {"no runs: nowhere", Editor::PowerUpType({}, {}), {-1, -1}},
  };
  for (const auto& c : cases) {
    // Whole numbers this small are exact as floats, so EXPECT_EQ needs no tolerance.
    EXPECT_EQ(c.got.x, c.want.x) << c.rule;
    EXPECT_EQ(c.got.y, c.want.y) << c.rule;
  }
}

TEST(PowerUpPosition, ACrossJewelInTheRunPlacesNoPowerUp) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  BoardFixture f(setup);
  const Positions row4 = line({{1, 4}, {2, 4}, {3, 4}, {4, 4}});
  const Positions row5 = line({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}});
  // Taken before the lists are filled, to show that the later refusal comes from the jewel at
  // (4,4) alone. It is a member of both row4 and row5, so the bomb and the colour bomb are both
  // refused.
  EXPECT_TRUE(Editor::NeiChecker(row4));
  // A jewel whose own last check found both a row and a column run.
  f.at(4, 4)->listX = line({{3, 4}, {4, 4}, {5, 4}});
  f.at(4, 4)->listY = line({{4, 3}, {4, 4}, {4, 5}});
  EXPECT_FALSE(Editor::NeiChecker(row4));
  const gf::Vec2 bomb = Editor::powerUp1(row4, {});
  const gf::Vec2 colour = Editor::PowerUpType(row5, {});
  EXPECT_EQ(bomb.x, -1);
  EXPECT_EQ(colour.x, -1);
  f.at(4, 4)->listY.clear();  // one run only: not a cross jewel
  EXPECT_TRUE(Editor::NeiChecker(row4));
}

// ---------------------------------------------------------------- resolution

struct ResolveCase {
  const char* rule;
  Cells run;                   // type-0 jewels put on a board without runs
  std::pair<int, int> checks;  // the jewel whose match check runs
  Cells destroyed;             // run members gone after the check
  std::pair<int, int> power;   // where a power-up stays ({-1, -1}: none)
  int powerUp;                 // its code
  const char* look;            // the look it wears
  int strikes;                 // lightning strikes fired
  int oldPower = 0;            // power-up the checking jewel carried before
};

TEST(MatchResolution, DestroysTheRunAndLeavesThePowerUp) {
  // A bomb brings one strike. A run of five or a crossing also passes the bomb step, so a colour
  // bomb brings two; a jewel that already carried a power-up skips that step, which leaves one in
  // the last case. The place does not depend on the checking jewel: from (1,4) or (2,4), the row
  // of four keeps (2,4) and loses the other three.
  const ResolveCase cases[] = {
      {"a run of three goes, nothing stays",
       {{2, 4}, {3, 4}, {4, 4}},
       {3, 4},
       {{2, 4}, {3, 4}, {4, 4}},
       {-1, -1},
       0,
       "",
       0},
      {"row of four checked from its second jewel: that jewel is the bomb",
       {{1, 4}, {2, 4}, {3, 4}, {4, 4}},
       {2, 4},
       {{1, 4}, {3, 4}, {4, 4}},
       {2, 4},
       1,
       "bomblook(Clone)",
       1},
      {"row of four checked from its end: the bomb still lands on the second",
       {{1, 4}, {2, 4}, {3, 4}, {4, 4}},
       {1, 4},
       {{1, 4}, {3, 4}, {4, 4}},
       {2, 4},
       1,
       "bomblook(Clone)",
       1},
      {"column of four checked from its top: the bomb lands second from the bottom",
       {{3, 1}, {3, 2}, {3, 3}, {3, 4}},
       {3, 4},
       {{3, 1}, {3, 3}, {3, 4}},
       {3, 2},
       1,
       "bomblook(Clone)",
       1},
      {"column of five checked from its middle: the middle is the colour bomb",
       {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}},
       {3, 4},
       {{3, 2}, {3, 3}, {3, 5}, {3, 6}},
       {3, 4},
       9,
       "colourbomblook(Clone)",
       2},
      {"an L checked from its corner: the corner is the colour bomb",
       {{3, 4}, {4, 4}, {5, 4}, {3, 3}, {3, 2}},
       {3, 4},
       {{4, 4}, {5, 4}, {3, 3}, {3, 2}},
       {3, 4},
       9,
       "colourbomblook(Clone)",
       2},
      {"a T checked from its crossing",
       {{2, 4}, {3, 4}, {4, 4}, {3, 5}, {3, 6}},
       {3, 4},
       {{2, 4}, {4, 4}, {3, 5}, {3, 6}},
       {3, 4},
       9,
       "colourbomblook(Clone)",
       2},
      {"column of five checked from its end: the middle still becomes the colour bomb",
       {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}},
       {3, 2},
       {{3, 2}, {3, 3}, {3, 5}, {3, 6}},
       {3, 4},
       9,
       "colourbomblook(Clone)",
       2},
      {"a power-up jewel turned colour bomb keeps no bomb step: one strike",
       {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}},
       {3, 4},
       {{3, 2}, {3, 3}, {3, 5}, {3, 6}},
       {3, 4},
       9,
       "colourbomblook(Clone)",
       1,
       2},
  };
  for (const auto& c : cases) {
    BoardLayout setup;
    setup.jewels = boardtest::quietJewels();
    for (auto [x, y] : c.run) boardtest::put(setup.jewels, x, y, '0');
    setup.settleLoop = false;
    BoardFixture f(setup);
    // Strikes aim at uncleared cells: keep them off the run.
    for (auto [x, y] : c.run) f.cell(x, y)->Type = 0;
    Jewel* j = f.at(c.checks.first, c.checks.second);
    j->PowerUp = c.oldPower;
    j->JewelProcessing();
    // The check is resolved in the next frame, not inside JewelProcessing, so the board must be
    // stepped once before it is read.
    f.step();
    for (auto [x, y] : c.run) {
      const bool gone = c.destroyed.count({x, y}) != 0;
      EXPECT_EQ(f.at(x, y) == nullptr, gone) << c.rule << " at " << x << "," << y;
    }
    if (c.power.first >= 0) {
      Jewel* p = f.at(c.power.first, c.power.second);
      ASSERT_NE(p, nullptr) << c.rule;
      EXPECT_EQ(p->PowerUp, c.powerUp) << c.rule;
      EXPECT_EQ(BoardFixture::looks(*p), std::vector<std::string>{c.look}) << c.rule;
      // A colour bomb also gives up its old type, so it no longer matches its former colour, and
      // its own sprite is hidden because the look takes its place.
      if (c.powerUp == 9) {
        EXPECT_EQ(p->type, 9) << c.rule;
        EXPECT_FALSE(p->gameObject().findChild("Render")->getComponent<gf::SpriteRenderer>()->visible)
            << c.rule;
      }
    }
    // Strikes are counted by sound, since the cells they hit are drawn at random.
    EXPECT_EQ(countOf(Sound::takeCalls(), "bliz"), c.strikes) << c.rule;
  }
}

TEST(MatchResolution, FourWithACrossMemberDestroysTheOthersAndMakesNoBomb) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  for (int x = 1; x <= 4; ++x) boardtest::put(setup.jewels, x, 4, '0');
  setup.settleLoop = false;
  BoardFixture f(setup);
  Jewel* cross = f.at(4, 4);
  // These lists make (4,4) a cross jewel, as if its own check had found a row and a column.
  // Without them (2,4) would stay as the bomb; with them it goes along with (1,4) and (3,4), and
  // only the cross jewel is left, with no power-up.
  cross->listX = line({{2, 4}, {3, 4}, {4, 4}});
  cross->listY = line({{4, 3}, {4, 4}, {4, 5}});
  f.at(2, 4)->JewelProcessing();
  f.step();
  EXPECT_EQ(f.at(1, 4), nullptr);
  EXPECT_EQ(f.at(2, 4), nullptr);
  EXPECT_EQ(f.at(3, 4), nullptr);
  EXPECT_EQ(f.at(4, 4), cross) << "the cross jewel stays";
  EXPECT_EQ(cross->PowerUp, 0);
  EXPECT_EQ(countOf(Sound::takeCalls(), "bliz"), 0) << "no bomb, no strike";
}

TEST(MatchResolution, AFourMadeByAPowerUpJewelFiresItsPowerInsteadOfABomb) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  for (int x = 1; x <= 4; ++x) boardtest::put(setup.jewels, x, 4, '0');
  setup.settleLoop = false;
  BoardFixture f(setup);
  Jewel* j = f.at(2, 4);
  j->PowerUp = 2;  // row lightning
  j->JewelProcessing();
  f.step();
  // The same four with a plain jewel at (2,4) would leave a bomb there. Keeping PowerUp at 2
  // matters, because the row lightning is fired from it later: the run covers only columns 1 to 4,
  // so empty cells at 0, 5 and 6 prove that it fired.
  EXPECT_TRUE(j->isDestroy) << "the jewel goes instead of becoming a bomb";
  EXPECT_EQ(j->PowerUp, 2);
  f.step(12);  // its power fires 0.2 s later
  for (int x = 0; x < 7; ++x) EXPECT_EQ(f.at(x, 4), nullptr) << "row lightning cleared column " << x;
}

TEST(MatchResolution, OneJewelOfAMatchPlaysTheClearSound) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  for (int x = 2; x <= 4; ++x) boardtest::put(setup.jewels, x, 4, '0');
  setup.settleLoop = false;
  BoardFixture f(setup);
  f.at(3, 4)->JewelProcessing();
  // One frame for the check, 12 for the popups 0.2 s later and one to spare. The score of 30 shows
  // that all three jewels were counted, although only one of them played the sound.
  f.step(14);
  const auto calls = Sound::takeCalls();
  EXPECT_EQ(countOf(calls, "jewelclr"), 1);
  EXPECT_EQ(MapLoader::score, 30) << "three popups of 10";
}

TEST(MatchResolution, AJewelDestroyedBeforeItsCheckRunsMatchesNothing) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  for (int x = 2; x <= 4; ++x) boardtest::put(setup.jewels, x, 4, '0');
  setup.settleLoop = false;
  BoardFixture f(setup);
  Jewel* j = f.at(4, 4);
  // The check is now waiting for the next frame. Destroying the jewel first must void it: (4,4) no
  // longer completes the run, and (2,4) and (3,4) alone are too short to match.
  j->JewelProcessing();
  j->Destroying();  // e.g. a blast in the same frame
  f.step();
  EXPECT_NE(f.at(2, 4), nullptr) << "its former neighbours stay";
  EXPECT_NE(f.at(3, 4), nullptr);
}

TEST(MatchResolution, NothingHappensWithoutARun) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  // settleLoop keeps its default here, so the board's own processing over 40 frames must also find
  // nothing to do. Comparing the whole layout would catch a change outside row 4 too.
  BoardFixture f(setup);
  const auto before = f.layout();
  for (int x = 0; x < 7; ++x) f.at(x, 4)->JewelProcessing();
  f.step(40);
  EXPECT_EQ(f.layout(), before);
  EXPECT_TRUE(Sound::takeCalls().empty());
}

}  // namespace
