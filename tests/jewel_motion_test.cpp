// The jewel piece: falls and swap moves with their snap, the drop target
// through holes and against locks, the destroy sequence, the nudge, the star
// piece's immunity and its win test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Editor.hpp"
#include "support/BoardFixture.hpp"

namespace {

using boardtest::BoardFixture;
using boardtest::BoardLayout;
using boardtest::CodeAt;

// Rows are listed from the top of the board down, so the last string is row 0. The settle loop is
// switched off, and the tests start the falls, swaps and destructions themselves.
BoardLayout still(std::vector<std::string> jewels = {}, std::vector<std::string> cells = {}) {
  BoardLayout setup;
  setup.jewels = std::move(jewels);
  setup.cells = std::move(cells);
  setup.settleLoop = false;
  return setup;
}

// Nine rows of seven empty places with a single piece set in. `y` counts from the bottom, as in
// `BoardFixture::at`: `one(3, 0)` changes the last string.
std::vector<std::string> one(int x, int y, char type = '1') {
  std::vector<std::string> rows(9, ".......");
  boardtest::put(rows, x, y, type);
  return rows;
}

// Sends the jewel at (x, y) falling from `rows` above, as the spawner does.
Jewel* dropFrom(BoardFixture& f, int x, int y, int rows) {
  // The jewel must already stand in the grid at its landing cell, since only its drawn position is
  // lifted. `baseY` is the row it falls to and goes back to -1 on landing, which is what the tests
  // wait for.
  Jewel* j = f.at(x, y);
  j->gameObject().transform.localPosition.y = static_cast<float>(y + rows);
  j->baseY = static_cast<float>(y);
  j->isMove = true;
  return j;
}

// ---------------------------------------------------------------- movers

TEST(JewelMoves, AFallOfElevenRowsTakesAboutOnePointOneSeconds) {
  BoardFixture f(still(one(3, 0)));
  Jewel* j = dropFrom(f, 3, 0, 11);
  int frames = 0;
  // The cap of 200 frames turns a fall that does not end into a failed check instead of a hang.
  while (j->baseY != -1 && frames < 200) {
    f.step();
    ++frames;
    ASSERT_GE(j->gameObject().transform.localPosition.y, 0.0f);
  }
  // At 60 frames a second the tolerance leaves room for roughly 63 to 69 frames.
  EXPECT_NEAR(frames / 60.0, 1.1, 0.05);
  EXPECT_EQ(j->gameObject().transform.localPosition.y, 0.0f);
  EXPECT_FALSE(j->isMove);
  EXPECT_EQ(BoardFixture::state(*j), 103) << "landing bounce";
}

// `X` and `Y` hold the column or row a jewel is sliding to, and -1 when there is none. Setting one
// of them is enough to start the slide; the grid entry is not touched here.
TEST(JewelMoves, ASwapMoveOfOneCellTakesJustOverATenthOfASecond) {
  struct Case {
    const char* rule;
    bool alongX;
    float target;
  } cases[] = {{"right", true, 4}, {"left", true, 2}, {"up", false, 5}, {"down", false, 3}};
  for (const auto& c : cases) {
    BoardFixture f(still(one(3, 4)));
    Jewel* j = f.at(3, 4);
    (c.alongX ? j->X : j->Y) = c.target;
    int frames = 0;
    while ((c.alongX ? j->X : j->Y) != -1 && frames < 100) {
      f.step();
      ++frames;
      // The collider is checked after the first frame of the move and again on arrival, so a touch
      // can't pick the jewel up halfway but can once it rests.
      if (frames == 1) {
        EXPECT_TRUE(j->isMove) << c.rule;
        EXPECT_FALSE(j->gameObject().getComponent<gf::BoxCollider2D>()->enabled)
            << c.rule << ": not touchable while moving";
      }
    }
    const double seconds = frames / 60.0;
    // With whole frames only 7 or 8 fit between the two bounds: 7/60 is about 0.117 s and 8/60
    // about 0.133 s, while 9/60 is already 0.15 s.
    EXPECT_GT(seconds, 0.1) << c.rule;
    EXPECT_LT(seconds, 0.15) << c.rule;
    const gf::Vec3 p = j->gameObject().transform.localPosition;
    EXPECT_EQ(c.alongX ? p.x : p.y, c.target) << c.rule;
    EXPECT_FALSE(j->isMove) << c.rule;
    EXPECT_TRUE(j->gameObject().getComponent<gf::BoxCollider2D>()->enabled) << c.rule;
  }
}

// A one-cell swap normally takes less than 0.15 s, so a single frame of 0.2 s is longer than the
// whole move. The step has to be cut off at the target, or the jewel would overshoot and might not
// recognise its arrival.
TEST(JewelMoves, ALongFrameNeverCarriesAMoverPastItsTarget) {
  enum Kind { SwapX, SwapY, Fall };
  struct Case {
    const char* rule;
    Kind kind;
    float timeScale;  // frames of 1/60 s times this
  } cases[] = {
      {"swap along x, 0.2 s frames", SwapX, 12}, {"swap along y, 0.2 s frames", SwapY, 12},
      {"swap along x, 0.5 s frames", SwapX, 30}, {"fall, 0.2 s frames", Fall, 12},
      {"fall, 0.5 s frames", Fall, 30},
  };
  for (const auto& c : cases) {
    BoardFixture f(still(one(3, 1)));
    Jewel* j = f.at(3, 1);
    float start = 0, target = 0;
    // Points into the jewel's own transform, so each read in the loop sees the position after the
    // latest frame.
    float* coord = nullptr;
    gf::Vec3& p = j->gameObject().transform.localPosition;
    if (c.kind == SwapX) {
      j->X = 4;
      start = 3, target = 4, coord = &p.x;
    } else if (c.kind == SwapY) {
      j->Y = 2;
      start = 1, target = 2, coord = &p.y;
    } else {
      dropFrom(f, 3, 1, 11);
      // Row 1 plus the 11 rows it is lifted by gives a start at 12; the fall runs downward, so the
      // target is the smaller number.
      start = 12, target = 1, coord = &p.y;
    }
    gf::Time::setTimeScale(c.timeScale);
    const bool up = target > start;
    int frames = 0;
    // Waiting for all three targets to be -1 lets one loop serve both swaps and falls, as the
    // unused ones stay at -1.
    while ((j->X != -1 || j->Y != -1 || j->baseY != -1) && frames < 50) {
      f.step();
      ++frames;
      if (up)
        ASSERT_LE(*coord, target) << c.rule << " frame " << frames;
      else
        ASSERT_GE(*coord, target) << c.rule << " frame " << frames;
    }
    EXPECT_FALSE(j->isMove) << c.rule << ": the move ends";
    EXPECT_EQ(*coord, target) << c.rule;
  }
}

// ---------------------------------------------------------------- drop target

TEST(DropTarget, FallsThroughHolesAndStopsOnLocks) {
  // In `codes` 0 is a hole, 1 a plain cell, 14 and 24 are locks and 25 is ice. `want` is the row
  // `PosChecker` answers, -1 for a jewel that can't fall. With row 0 taken and holes in rows 1 and
  // 2, a jewel from row 5 gets 3: the fall may pass holes but can't end in one.
  struct Case {
    const char* rule;
    std::vector<int> codes;  // column 3 from row 0 up
    std::string jewels;      // column 3 from row 0 up: '1' a jewel, '.' none
    int from, want;
  } cases[] = {
      {"down to the bottom", {1, 1, 1, 1, 1, 1}, ".....1", 5, 0},
      {"onto the jewel below", {1, 1, 1, 1, 1, 1}, "11...1", 5, 2},
      {"through a hole to the cell below it", {1, 0, 1, 1, 1, 1}, ".....1", 5, 0},
      {"a hole is never the target", {1, 0, 1, 1, 1, 1}, "1....1", 5, 2},
      {"through a hole at the bottom: the lowest cell", {0, 1, 1, 1, 1, 1}, ".....1", 5, 1},
      {"through two holes", {1, 0, 0, 1, 1, 1}, "1....1", 5, 3},
      {"stops on a lock", {1, 1, 14, 1, 1, 1}, "..1..1", 5, 3},
      {"stops on an empty lock too", {1, 1, 14, 1, 1, 1}, ".....1", 5, 3},
      {"a locked jewel never falls", {1, 1, 1, 1, 1, 24}, ".....1", 5, -1},
      {"resting already: its own row", {1, 1, 1, 1, 1, 1}, "111111", 5, 5},
      {"ice is no lock", {1, 1, 25, 1, 1, 1}, ".....1", 5, 0},
  };
  for (const auto& c : cases) {
    std::vector<CodeAt> codes;
    for (int y = 0; y < static_cast<int>(c.codes.size()); ++y) codes.push_back({3, y, c.codes[y]});
    std::vector<std::string> jewels(9, ".......");
    // Both lists run from row 0 up, so index `y` is the board row; `put` turns it into the right
    // string of the top-down layout.
    for (int y = 0; y < static_cast<int>(c.jewels.size()); ++y)
      boardtest::put(jewels, 3, y, c.jewels[y] == '1' ? '1' : '.');
    BoardLayout setup = still(jewels, boardtest::cellsWith(codes));
    BoardFixture f(setup);
    Jewel* j = f.at(3, c.from);
    ASSERT_NE(j, nullptr) << c.rule;
    EXPECT_EQ(j->PosChecker(3, c.from), c.want) << c.rule;
  }
}

TEST(DropTarget, TheDropMovesTheGridEntryAtOnce) {
  BoardFixture f(still(one(3, 6)));
  Jewel* j = f.at(3, 6);
  // No frame is stepped after this call: the old cell must be free and the new one taken before
  // the jewel has travelled, so that the cell can't be given to another jewel meanwhile.
  j->JewelDrop();
  EXPECT_EQ(f.at(3, 6), nullptr);
  EXPECT_EQ(f.at(3, 0), j);
  EXPECT_EQ(j->PosMap.y, 0);
  EXPECT_EQ(j->baseY, 0);
  EXPECT_EQ(j->indexinlist, 0);
  EXPECT_TRUE(j->isMove);
}

// ---------------------------------------------------------------- landing and locks

TEST(Landing, AJewelLandingOnALockLooksForRunsOnlyOnceTheLockIsGone) {
  // Four jewels of one colour lie in row 0, the last of them on the lock in column 3. The run is
  // complete from the start, and only the lock keeps it from being cleared.
  BoardLayout setup = still(
      {".......", ".......", ".......", ".......", ".......", ".......", ".......", ".......", "0000..."},
      boardtest::cellsWith({{3, 0, 14}}));
  BoardFixture f(setup);
  Jewel* locked = dropFrom(f, 3, 0, 3);
  // Forty frames are ample for three rows, so the intact row below is proof that the landing
  // started no match, not that it came too early to tell.
  f.step(40);
  ASSERT_EQ(locked->baseY, -1) << "landed";
  EXPECT_FALSE(locked->isProcess);
  for (int x = 0; x < 4; ++x) EXPECT_NE(f.at(x, 0), nullptr) << "no match check on a lock: " << x;
  f.cell(3, 0)->RemoveCellEffect();  // a destruction beside the lock
  f.step();
  // The pointer is still good here: a destroyed jewel leaves the grid at once, but its object
  // lives on until the burst is over.
  EXPECT_TRUE(locked->isDestroy) << "freed, it completes the run 0..3";
  EXPECT_EQ(f.at(0, 0), nullptr);
  EXPECT_EQ(f.at(2, 0), nullptr);
}

TEST(Landing, ALandedJewelCompletesARun) {
  BoardFixture f(still(
      {".......", ".......", ".......", ".......", ".......", ".......", ".......", ".......", "00.0..."}));
  // Fills the gap in `00.0` with the same colour; its landing joins both sides into a run of four.
  f.place(2, 0, 0);
  dropFrom(f, 2, 0, 4);
  // Covers the fall and the match. The grid empties when the destruction starts, so the bursts
  // need not be over.
  f.step(30);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(f.at(x, 0), nullptr) << x;
}

// ---------------------------------------------------------------- destroy sequence

TEST(DestroySequence, LeavesTheGridAtOnceBurstsAfterAFifthAndGoesHalfASecondLater) {
  BoardFixture f(still(one(3, 4, '2')));
  Jewel* j = f.at(3, 4);
  gf::GameObject& obj = j->gameObject();
  // Tells whether the object still exists. `j` and `obj` must not be used once it has gone, so the
  // last checks go through this reference only.
  gf::ObjRef ref(&obj);
  j->Destroying();
  EXPECT_EQ(f.at(3, 4), nullptr);
  EXPECT_TRUE(j->isDestroy);
  EXPECT_FLOAT_EQ(Process::DropTimer, 0.45f);
  EXPECT_EQ(f.cell(3, 4)->Type, 0) << "its cell is hit at once";
  EXPECT_FALSE(obj.getComponent<gf::BoxCollider2D>()->enabled);
  // Frame 11 is at 0.183 s and frame 12 at 0.2 s, which pins the burst to one frame. The 29 after
  // it reach frame 41 (0.683 s), and two more reach 43 (0.717 s), just past the removal at 0.7 s.
  f.step(11);
  EXPECT_NE(BoardFixture::state(*j), 2);
  f.step();
  EXPECT_EQ(BoardFixture::state(*j), 2) << "the burst of its colour at 0.2 s";
  EXPECT_EQ(Effect::bonusLighting, 1) << "its score popup";
  EXPECT_EQ(MapLoader::score, 10);
  f.step(29);
  EXPECT_TRUE(ref) << "still there at 0.68 s";
  f.step(2);
  EXPECT_FALSE(ref) << "gone 0.5 s after the burst";
}

TEST(DestroySequence, AJewelOnAnObstacleCellBreaksTheObstacle) {
  BoardFixture f(still(one(3, 4, '2'), boardtest::cellsWith({{3, 4, 25}})));
  f.at(3, 4)->Destroying();
  // The obstacle's code is kept twice, in the static map and in the cell object, and a hit has to
  // change both from 25 to 2.
  EXPECT_EQ(CellScript::map[3][4], 2) << "map and cell agree: the ice is gone, two layers left";
  EXPECT_EQ(f.cell(3, 4)->Type, 2);
  EXPECT_EQ(Sound::takeCalls(), std::vector<std::string>{"icecash"});
}

TEST(DestroySequence, TheStarPieceIgnoresIt) {
  BoardFixture f(still(one(3, 4, 'S')));
  Jewel* star = f.at(3, 4);
  star->Destroying();
  // A full second, longer than the 0.7 s in which an ordinary jewel bursts and disappears.
  f.step(60);
  EXPECT_EQ(f.at(3, 4), star);
  EXPECT_FALSE(star->isDestroy);
  EXPECT_EQ(Process::DropTimer, 0.0f);
  EXPECT_EQ(f.cell(3, 4)->Type, 1) << "no hit on its cell";
}

TEST(DestroySequence, AJewelDestroyedOnTheMoveStaysUntouchableWhenItArrives) {
  struct Case {
    const char* rule;
    bool fall;
  } cases[] = {{"a swap move (the colour-bomb swap sends both jewels on)", false}, {"a fall", true}};
  for (const auto& c : cases) {
    BoardFixture f(still(one(3, 1, '2')));
    Jewel* j = f.at(3, 1);
    if (c.fall)
      dropFrom(f, 3, 1, 3);  // lands after the burst has begun
    else
      j->X = 4;
    // One frame first, so that the destruction meets a move already under way.
    f.step();
    j->Destroying();
    // Half a second lies between the burst at 0.2 s and the removal at 0.7 s: the move has ended,
    // yet the jewel can still be examined. Arrival normally enables the collider and a landing
    // plays its bounce; neither may happen to a bursting jewel.
    f.step(30);
    ASSERT_FALSE(j->isMove) << c.rule << ": the move has ended";
    EXPECT_FALSE(j->gameObject().getComponent<gf::BoxCollider2D>()->enabled) << c.rule;
    EXPECT_EQ(BoardFixture::state(*j), 2) << c.rule << ": it keeps bursting";
  }
}

TEST(DestroySequence, WaitingDestructionStartsOnTheNextFrame) {
  BoardFixture f(still(one(3, 4)));
  Jewel* j = f.at(3, 4);
  // The flag only asks for the destruction; the jewel's next update clears it and starts the
  // sequence.
  j->iswaitdes = true;
  f.step();
  EXPECT_FALSE(j->iswaitdes);
  EXPECT_TRUE(j->isDestroy);
  EXPECT_EQ(f.at(3, 4), nullptr);
}

// ---------------------------------------------------------------- nudge

TEST(Nudge, PointsTowardTheOtherCellThenRests) {
  struct Case {
    const char* rule;
    gf::Vec2 other;
    int state;
  } cases[] = {{"right", {4, 4}, 13},
               {"left", {2, 4}, 12},
               {"up", {3, 5}, 10},
               {"down", {3, 3}, 11},
               {"itself", {3, 4}, 100}};
  for (const auto& c : cases) {
    BoardFixture f(still(one(3, 4)));
    Jewel* j = f.at(3, 4);
    j->PlayMoveAnimation(c.other);
    EXPECT_EQ(BoardFixture::state(*j), c.state) << c.rule;
    // Twelve frames are 0.2 s, by which time the nudge must be back at the rest state 100. A jewel
    // nudged toward its own cell has no direction and is at rest from the start.
    f.step(12);
    EXPECT_EQ(BoardFixture::state(*j), 100) << c.rule;
    EXPECT_EQ(f.at(3, 4), j) << c.rule << ": it stays in its cell";
  }
}

// ---------------------------------------------------------------- the star piece's win

TEST(StarWin, RestingOnTheLowestCellOfItsColumnWins) {
  // Column 3 has cells only in rows 2 to 6, column 4 from row 2 up.
  struct Case {
    const char* rule;
    int fromX, fromY;
    char how;  // 'f' fall to row 2, 'x' slide to column 4, 'y' slide down one row
    bool wins;
  } cases[] = {
      {"falls onto row 2, the lowest cell of column 3", 3, 6, 'f', true},
      {"slides sideways onto row 2 of column 4", 3, 2, 'x', true},
      {"slides sideways onto row 3 of column 4", 3, 3, 'x', false},
      {"slides down onto row 2 of column 3", 3, 3, 'y', true},
  };
  for (const auto& c : cases) {
    BoardLayout setup =
        still(one(c.fromX, c.fromY, 'S'),
              boardtest::cellsWith({{3, 0, 0}, {3, 1, 0}, {3, 7, 0}, {3, 8, 0}, {4, 0, 0}, {4, 1, 0}}));
    BoardFixture f(setup);
    Jewel* star = f.at(c.fromX, c.fromY);
    if (c.how == 'f') {
      // `JewelDrop` finds row 2 and updates the position itself. The slides below set `PosMap` as
      // well as the move target by hand, because `X` and `Y` only drive the movement.
      star->JewelDrop();
    } else if (c.how == 'x') {
      star->PosMap.x = 4;
      star->X = 4;
    } else {
      star->PosMap.y = 2;
      star->Y = 2;
    }
    f.step(60);
    EXPECT_EQ(Menu::IsWin, c.wins) << c.rule;
    // Compares two truths: a win must play "pass" and nothing else, while a case without a win
    // only has to differ from that.
    EXPECT_EQ(Sound::takeCalls() == std::vector<std::string>{"pass"}, c.wins) << c.rule;
  }
}

TEST(StarWin, LowestAndHighestCellsOfAColumn) {
  BoardFixture f(still({}, boardtest::cellsWith({{3, 0, 0},
                                                 {3, 1, 0},
                                                 {3, 7, 0},
                                                 {3, 8, 0},
                                                 {5, 0, 0},
                                                 {5, 1, 0},
                                                 {5, 2, 0},
                                                 {5, 3, 0},
                                                 {5, 4, 0},
                                                 {5, 5, 0},
                                                 {5, 6, 0},
                                                 {5, 7, 0},
                                                 {5, 8, 0},
                                                 {1, 0, 14}})));
  // Holes at either end don't count, so column 3 spans rows 2 to 6. A column of nothing but holes
  // has no lowest cell and gives -1, which callers must not use as a row.
  EXPECT_EQ(Editor::MinCell(3), 2);
  EXPECT_EQ(Process::MaxCell(3), 6);
  EXPECT_FALSE(Process::ColumnNull(3));
  EXPECT_EQ(Editor::MinCell(5), -1);
  EXPECT_TRUE(Process::ColumnNull(5));
  EXPECT_EQ(Editor::MinCell(1), 0) << "a lock is a cell";
  EXPECT_EQ(Process::MaxCell(0), 8);
}

}  // namespace
