// Lightning bonuses: the strike every 21st destroyed jewel and the award every
// 30th, where strikes aim (obstacles, then uncleared cells, then below the
// star piece) and what an award may turn into lightning.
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

// Drives the lightning rules from two sides: through the popup counters, by destroying jewels and
// letting frames pass, and directly, by calling Editor's strike, aim and award functions on
// prepared boards. The aim tests leave just a few legal targets and repeat over several seeds, so
// the outcome must hold whichever candidate is drawn first. A strike shows as a "bliz" sound and
// as a jewel destroyed or an obstacle worn.
int countOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

BoardLayout quiet(std::initializer_list<CodeAt> codes = {}) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  setup.cells = boardtest::cellsWith(codes);
  setup.settleLoop = false;
  return setup;
}

// Searches the engine's objects instead of the board, because a struck jewel's cell already reads
// null. The tests call it right after the strike, with no frame in between, while the flagged
// object can still be found.
int destroyedJewels(const BoardFixture& f) {
  int n = 0;
  for (gf::GameObject* o : f.engine.objects())
    if (const Jewel* j = o->getComponent<Jewel>(); j != nullptr && j->isDestroy) ++n;
  return n;
}

// ---------------------------------------------------------------- counters

TEST(StrikeCounter, EveryTwentyFirstDestroyedJewelStrikesOnce) {
  BoardFixture f(quiet());
  Effect::SetCount = -1000;  // no lightning awards in the way
  // Destroy jewels one at a time, each well apart, and watch the strikes.
  std::vector<int> strikeAfter;
  int destroyedByHand = 0;
  for (int y = 0; y < 9 && destroyedByHand < 45; ++y) {
    for (int x = 0; x < 7 && destroyedByHand < 45; ++x) {
      Jewel* j = f.at(x, y);
      if (j == nullptr) continue;
      j->Destroying();
      ++destroyedByHand;
      f.step(13);  // its popup comes 0.2 s later
      // The log has to be emptied after each jewel: a strike left in it would be counted again on
      // the next turn, and strikeAfter[1] would come out as 22 instead of 41.
      const auto calls = Sound::takeCalls();
      for (int k = 0; k < countOf(calls, "bliz"); ++k) strikeAfter.push_back(destroyedByHand);
    }
  }
  // The strike's own victim counts as well: strike 1 at the 21st popup, the
  // next when 21 more have been shown (20 by hand plus the struck one).
  ASSERT_GE(strikeAfter.size(), 2u);
  EXPECT_EQ(strikeAfter[0], 21);
  EXPECT_EQ(strikeAfter[1], 41);
}

TEST(StrikeCounter, TheThirtiethPopupAwardsLightningToAPlainJewel) {
  // Only column 5 holds plain jewels; the rest are colour bombs, the star
  // piece and jewels that already carry a power-up.
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    BoardLayout setup;
    // Column 5 holds the nine '1' jewels, the only ones an award may change. The run they form
    // stays, as no match check is asked for here.
    setup.jewels = std::vector<std::string>(9, "CCCCC1C");
    boardtest::put(setup.jewels, 0, 8, 'S');
    boardtest::put(setup.jewels, 2, 2, '2');
    boardtest::put(setup.jewels, 4, 3, '3');
    setup.settleLoop = false;
    BoardFixture f(setup, seed);
    f.at(2, 2)->PowerUp = 1;
    f.at(4, 3)->PowerUp = 4;
    Effect::SetCount = 29;
    // SetCount stands at 29, so this one popup completes the 30 and the counter must return to 0.
    // The popup needs 12 frames; the 13th is margin.
    f.at(6, 0)->Destroying();  // a colour bomb goes; its popup is the 30th
    f.step(13);
    int awarded = 0;
    for (int y = 0; y < 9; ++y) {
      const Jewel* j = f.at(5, y);
      if (j->PowerUp == 0) continue;
      ++awarded;
      EXPECT_TRUE(j->PowerUp == 2 || j->PowerUp == 3) << "seed " << seed;
      EXPECT_EQ(BoardFixture::looks(*j), std::vector<std::string>{"linelook(Clone)"}) << "seed " << seed;
    }
    EXPECT_EQ(awarded, 1) << "seed " << seed;
    EXPECT_EQ(f.at(2, 2)->PowerUp, 1) << "an existing power-up is never replaced";
    EXPECT_EQ(f.at(4, 3)->PowerUp, 4);
    EXPECT_EQ(f.at(0, 8)->PowerUp, 99);
    EXPECT_EQ(f.at(0, 0)->PowerUp, 9);
    EXPECT_EQ(Effect::SetCount, 0);
  }
}

TEST(StrikeCounter, AwardsCoverBothLinesAndTurnTheirLooks) {
  int rows = 0, columns = 0;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    BoardFixture f(quiet(), seed);
    Editor::addLighting();
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        const Jewel* j = f.at(x, y);
        if (j == nullptr || j->PowerUp == 0) continue;
        gf::GameObject* look = j->gameObject().findChild("Render")->child(0);
        ASSERT_NE(look, nullptr);
        // Both awards wear the same look, turned by 90 degrees: 110 for a row (2) and 20 for a
        // column (3).
        EXPECT_EQ(look->transform.localRotation.z, j->PowerUp == 2 ? 110.0f : 20.0f);
        (j->PowerUp == 2 ? rows : columns) += 1;
      }
  }
  EXPECT_EQ(rows + columns, 20) << "one award per call on a full board";
  EXPECT_GT(rows, 0);
  EXPECT_GT(columns, 0);
}

// ---------------------------------------------------------------- aim

TEST(StrikeAim, ObstaclesFirstEachAtMostOncePerStrike) {
  // Two obstacle cells; the jewel on one is moving, so the strike must take the other.
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    // When the draw falls on (1,1) first, its moving jewel rules it out and the same strike must
    // go on to (5,5), wearing 14 to 1. There is still only one "bliz", so a rejected try makes no
    // sound.
    BoardFixture f(quiet({{1, 1, 25}, {5, 5, 14}}), seed);
    f.at(1, 1)->isMove = true;
    Editor::LightingRandomPoint();
    EXPECT_EQ(CellScript::map[5][5], 1) << "seed " << seed;
    EXPECT_EQ(CellScript::map[1][1], 25) << "seed " << seed;
    EXPECT_NE(f.at(5, 5), nullptr) << "the jewel under the obstacle stays";
    EXPECT_EQ(destroyedJewels(f), 0);
    EXPECT_EQ(countOf(Sound::takeCalls(), "bliz"), 1);
  }
}

TEST(StrikeAim, NoTargetWhenOnlyAMovingObstacleJewelAndNoUnclearedCellRemain) {
  BoardFixture f(quiet({{1, 1, 25}}));
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (CellScript::map[x][y] <= 9) f.cell(x, y)->Type = 0;  // cleared
  f.at(1, 1)->isMove = true;
  // An x of -1 means that no target was found. The strike below must then end without wear or
  // sound.
  const gf::Vec2 p = Editor::RandomPoint();
  EXPECT_EQ(p.x, -1);
  Editor::LightingRandomPoint();
  EXPECT_EQ(CellScript::map[1][1], 25);
  EXPECT_TRUE(Sound::takeCalls().empty());
}

TEST(StrikeAim, AnObstacleTriedOnceGivesWayToTheUnclearedCells) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    BoardFixture f(quiet({{1, 1, 25}}), seed);
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (!(x == 4 && y == 6) && CellScript::map[x][y] <= 9) f.cell(x, y)->Type = 0;
    f.at(1, 1)->isMove = true;
    // The obstacle is rejected for its moving jewel, which leaves (4,6) as the only uncleared cell
    // with a code of 9 or less. Every seed must therefore give the same point.
    const gf::Vec2 p = Editor::RandomPoint();
    EXPECT_EQ(p.x, 4) << "seed " << seed;
    EXPECT_EQ(p.y, 6) << "seed " << seed;
  }
}

TEST(StrikeAim, UnclearedCellsWhenNoObstacleIsLeft) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    BoardFixture f(quiet(), seed);
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (!(x == 2 && y == 7)) f.cell(x, y)->Type = 0;
    Editor::LightingRandomPoint();
    EXPECT_EQ(f.at(2, 7), nullptr) << "the one uncleared cell's jewel is struck; seed " << seed;
    EXPECT_EQ(destroyedJewels(f), 1);
  }
}

TEST(StrikeAim, EveryCandidateMovingMeansNoStrike) {
  BoardFixture f(quiet({{1, 1, 25}}));
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) f.at(x, y)->isMove = true;
  // Must return as well as miss: redrawing until a resting jewel turns up would loop forever here.
  Editor::LightingRandomPoint();
  EXPECT_EQ(destroyedJewels(f), 0);
  EXPECT_EQ(CellScript::map[1][1], 25);
  EXPECT_TRUE(Sound::takeCalls().empty());
}

TEST(StrikeAim, BelowTheStarOnceEveryCellIsCleared) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    auto setup = quiet();
    boardtest::put(setup.jewels, 3, 5, 'S');
    BoardFixture f(setup, seed);
    // Only the counter is set to 0; the cells keep their Types, so the switch to aiming below the
    // star goes by CellNotEmpty. Of the five jewels under (3,5) exactly one must go, and the total
    // of 1 shows that nothing else was hit.
    MapLoader::CellNotEmpty = 0;
    Editor::LightingRandomPoint();
    int below = 0;
    for (int y = 0; y < 5; ++y) below += f.at(3, y) == nullptr ? 1 : 0;
    EXPECT_EQ(below, 1) << "seed " << seed;
    EXPECT_EQ(destroyedJewels(f), 1) << "seed " << seed;
  }
}

TEST(StrikeAim, NoCellBelowTheStarOrNoStarMeansNoStrike) {
  struct Case {
    const char* rule;
    std::vector<std::string> cells;
    bool star;
  } cases[] = {
      {"holes below the star", boardtest::cellsWith({{3, 0, 0}, {3, 1, 0}, {3, 2, 0}, {3, 3, 0}, {3, 4, 0}}),
       true},
      {"no star placed", boardtest::cellsWith({}), false},
  };
  for (const auto& c : cases) {
    BoardLayout setup;
    setup.jewels = boardtest::quietJewels();
    setup.cells = c.cells;
    setup.settleLoop = false;
    if (c.star) boardtest::put(setup.jewels, 3, 5, 'S');
    // The cells below the star have code 0, so they get no jewels either. The case without a star
    // keeps its full board, which shows that resting jewels alone do not draw a strike.
    for (int y = 0; y < 5; ++y)
      if (c.star) boardtest::put(setup.jewels, 3, y, '.');
    BoardFixture f(setup);
    MapLoader::CellNotEmpty = 0;
    Editor::LightingRandomPoint();
    EXPECT_EQ(destroyedJewels(f), 0) << c.rule;
    EXPECT_TRUE(Sound::takeCalls().empty()) << c.rule;
  }
}

TEST(StrikeAim, ClassicModeStrikesARandomRestingJewel) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    auto setup = quiet();
    setup.mode = 0;
    BoardFixture f(setup, seed);
    // A count of 0 with no star on the board gives no strike in the test above. In mode 0 the same
    // state must still destroy one jewel.
    MapLoader::CellNotEmpty = 0;  // whatever a level game left behind
    Editor::LightingRandomPoint();
    EXPECT_EQ(destroyedJewels(f), 1) << "seed " << seed;
  }
}

}  // namespace
