// The settle loop: one drop pass about 0.45 s after the last destruction of a
// burst, the refill in the same frame, cascades found by the landing jewels
// themselves, locks in a column, and the placement of the star piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Editor.hpp"
#include "board/JewelController.hpp"
#include "support/BoardFixture.hpp"

namespace {

using boardtest::BoardFixture;
using boardtest::BoardLayout;
using boardtest::CodeAt;

// The given codes change the cell map only. The jewel layout stays full, so a test that makes a
// hole must also take the jewel out of that slot.
BoardLayout quiet(std::vector<CodeAt> codes = {}) {
  BoardLayout setup;
  setup.jewels = boardtest::quietJewels();
  setup.cells = boardtest::cellsWith(codes);
  return setup;
}

// Positions with a code below 1 are holes and may stay empty; every other position needs a jewel
// in the grid, whether or not it has finished falling.
bool full(const BoardFixture& f) {
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (CellScript::map[x][y] >= 1 && f.at(x, y) == nullptr) return false;
  return true;
}

// Frames until the next drop pass runs (the pass flag comes back on), at most `limit`.
int framesToPass(BoardFixture& f, int limit = 200) {
  // Looks for the flag changing from off to on between two frames. If it is on at the start, it
  // must first go off, so a board at rest gives -1 and not 1.
  for (int i = 1; i <= limit; ++i) {
    const bool before = f.process->isdroped;
    f.step();
    if (!before && f.process->isdroped) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- timing

TEST(DropPass, RunsOnceAboutPointFourFiveSecondsAfterAMatchAndRefillsAtOnce) {
  auto setup = quiet();
  // Type 0 never occurs on the quiet board, so the run is exactly the three jewels in columns 2 to
  // 4 of the top row.
  for (int x = 2; x <= 4; ++x) boardtest::put(setup.jewels, x, 8, '0');
  BoardFixture f(setup);
  f.at(3, 8)->JewelProcessing();
  f.step();  // the match: three jewels go
  ASSERT_EQ(f.at(3, 8), nullptr);
  int frames = 0;
  // The cap of 100 frames keeps a pass that never comes from hanging the test; the time check
  // below then fails instead.
  while (f.at(3, 8) == nullptr && frames < 100) {
    EXPECT_EQ(f.at(2, 8), nullptr) << "nothing refills before the pass";
    f.step();
    ++frames;
  }
  // At 60 frames a second 0.45 s is 27 frames. The tolerance of one and a half frames accepts 26
  // to 28.
  EXPECT_NEAR(frames / 60.0, 0.45, 1.5 / 60);
  EXPECT_TRUE(full(f)) << "every emptied cell is refilled in the pass frame";
  for (int x = 2; x <= 4; ++x) {
    EXPECT_TRUE(f.at(x, 8)->isMove) << "the new jewels fall in from above";
    // Row 8 is the top row, so a height above 8 means the new jewel owns its slot but is still on
    // its way down to it.
    EXPECT_GT(f.at(x, 8)->gameObject().transform.localPosition.y, 8.0f);
  }
  EXPECT_TRUE(f.process->isdroped);
}

TEST(DropPass, ABlastPushesThePassBackAndTheBoardDropsOnce) {
  auto setup = quiet();
  BoardFixture f(setup);
  Jewel* bomb = f.at(3, 4);
  bomb->PowerUp = 1;
  bomb->Destroying();
  // The blast comes 0.2 s later and restarts the countdown.
  const int frames = framesToPass(f);
  // 0.2 s until the blast plus a full 0.45 s after it makes 0.65 s, or 39 frames. Without the
  // restart the pass would come at about frame 27.
  EXPECT_NEAR(frames / 60.0, 0.65, 1.5 / 60);
  EXPECT_TRUE(full(f));
  EXPECT_EQ(framesToPass(f, 15), -1) << "no second pass right after";
}

TEST(DropPass, NothingRunsWhileTheCountdownStaysAtZero) {
  BoardFixture f(quiet());
  f.at(3, 8)->Destroying();
  ASSERT_GT(f.settle(), 0);
  const auto before = f.layout();
  // The object count is compared as well as the layout, because effects or jewels left over
  // outside the grid would not show in the layout.
  const int objects = static_cast<int>(f.engine.objectCount());
  for (int i = 0; i < 120; ++i) {
    f.step();
    ASSERT_TRUE(f.still());
  }
  EXPECT_EQ(f.layout(), before);
  EXPECT_EQ(static_cast<int>(f.engine.objectCount()), objects);
  // A gap that no destruction made is left alone until the next destruction.
  gf::destroy(&f.at(3, 8)->gameObject());
  // The jewel was removed without Destroying(), so no countdown began. 60 frames are more than
  // twice the usual delay, and the gap is still there.
  f.step(60);
  EXPECT_EQ(f.at(3, 8), nullptr);
  // A destruction in a far corner is enough: the pass it starts covers the whole board, so the old
  // gap at (3, 8) is filled too.
  f.at(0, 0)->Destroying();
  ASSERT_GT(f.settle(), 0);
  EXPECT_TRUE(full(f));
}

TEST(DropPass, NothingDropsBeforeTheSettleLoopIsEnabled) {
  auto setup = quiet();
  setup.settleLoop = false;
  BoardFixture f(setup);
  // Kept as a pointer, so the checks below follow this very jewel and cannot be met by a new one
  // of the same type.
  Jewel* above = f.at(3, 7);
  f.at(3, 6)->Destroying();
  f.step(120);
  EXPECT_EQ(f.at(3, 6), nullptr);
  EXPECT_EQ(f.at(3, 7), above);
  f.process->setEnabled(true);
  const int frames = framesToPass(f);
  // The wider tolerance of two and a half frames accepts 25 to 29, counted from enabling the loop
  // and not from the destruction two seconds earlier.
  EXPECT_NEAR(frames / 60.0, 0.45, 2.5 / 60) << "the countdown runs once the loop is on";
  EXPECT_EQ(f.at(3, 6), above);
}

// ---------------------------------------------------------------- falls and cascades

TEST(Cascade, TheLandingJewelFindsTheNextRunItself) {
  auto setup = quiet();
  // Once the three 6s in column 2 are gone, the 0 on top of them falls from row 3 to row 0. There
  // it stands beside the 0s at (0, 0) and (1, 0) and completes a row of three.
  for (int y = 0; y <= 2; ++y) boardtest::put(setup.jewels, 2, y, '6');
  boardtest::put(setup.jewels, 2, 3, '0');
  boardtest::put(setup.jewels, 0, 0, '0');
  boardtest::put(setup.jewels, 1, 0, '0');
  BoardFixture f(setup);
  Jewel* faller = f.at(2, 3);
  // A reference and not a plain pointer, because this jewel may be gone when the loop below looks
  // at it; the reference then tests as false.
  gf::ObjRef left(&f.at(0, 0)->gameObject());
  f.at(2, 1)->JewelProcessing();
  f.step();
  ASSERT_EQ(f.at(2, 1), nullptr) << "the column of three goes";
  ASSERT_GT(framesToPass(f), 0);
  // The grid and the picture part here: the slot changes in the pass frame, while the jewel is
  // still seen falling. The match check has to wait for the landing.
  EXPECT_EQ(f.at(2, 0), faller) << "its grid entry drops at once";
  EXPECT_TRUE(left && !left->getComponent<Jewel>()->isDestroy) << "the row is not there yet";
  int landed = -1, gone = -1;
  for (int i = 1; i <= 60 && gone < 0; ++i) {
    f.step();
    // baseY holds the fall's target and returns to -1 on landing, which makes it the landing
    // signal here.
    if (landed < 0 && faller->baseY == -1) landed = i;
    if (gone < 0 && (!left || left->getComponent<Jewel>()->isDestroy)) gone = i;
  }
  ASSERT_GT(landed, 0);
  // 0.3 s is 18 frames, and the tolerance accepts 16 to 20.
  EXPECT_NEAR(landed / 60.0, 0.3, 2.5 / 60) << "a fall of three rows";
  EXPECT_EQ(gone, landed + 1) << "one frame after landing its own check destroys the row";
  ASSERT_GT(f.settle(), 0);
  EXPECT_TRUE(full(f));
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      // The two checkers take their coordinates in different orders: the row check wants y before
      // x, the column check x before y. Swapping them would look at the wrong slots.
      const int t = f.typeAt(x, y);
      EXPECT_TRUE(JewelController::RowChecker(t, y, x).empty() &&
                  JewelController::ColumnChecker(t, x, y).empty())
          << "a run left at " << x << "," << y;
    }
}

TEST(Cascade, JewelsAboveALockStopOnItAndNothingRefillsBelowIt) {
  // Code 14 puts the lock at row 4. Rows 0 to 3 start without jewels, so there is room below for
  // the locked jewel to fall into if it could.
  auto setup = quiet({{3, 4, 14}});
  for (int y = 0; y < 4; ++y) boardtest::put(setup.jewels, 3, y, '.');
  BoardFixture f(setup);
  Jewel* locked = f.at(3, 4);
  Jewel* five = f.at(3, 5);
  Jewel* eight = f.at(3, 8);
  f.at(3, 6)->Destroying();  // beside neither the lock nor its neighbours' obstacles
  ASSERT_GT(f.settle(), 0);
  EXPECT_EQ(CellScript::map[3][4], 14) << "the lock is still there";
  EXPECT_EQ(f.at(3, 4), locked) << "a locked jewel never falls";
  EXPECT_EQ(f.at(3, 5), five);
  // Only the part above the gap moves: the jewel from row 7 goes to 6, the one from row 8 to 7,
  // and a new one enters at 8.
  EXPECT_EQ(f.at(3, 7), eight);
  EXPECT_NE(f.at(3, 8), nullptr) << "refilled above the lock";
  EXPECT_NE(f.at(3, 6), nullptr);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(f.at(3, y), nullptr) << "row " << y << " stays empty below the lock";
}

TEST(Cascade, AFallThroughAHoleLandsOnTheCellBelowIt) {
  auto setup = quiet({{3, 2, 0}});
  // The layout places jewels without looking at the cell map, so the hole's slot has to be cleared
  // by hand.
  boardtest::put(setup.jewels, 3, 2, '.');
  BoardFixture f(setup);
  Jewel* above = f.at(3, 3);
  f.at(3, 1)->Destroying();
  ASSERT_GT(f.settle(), 0);
  // The jewel drops two rows, from 3 to 1, passing over the hole at row 2 and not stopping in it.
  // It must then rest at exactly 1.0.
  EXPECT_EQ(f.at(3, 1), above);
  EXPECT_EQ(f.at(3, 2), nullptr) << "the hole stays empty";
  EXPECT_EQ(above->gameObject().transform.localPosition.y, 1.0f);
}

// ---------------------------------------------------------------- star placement

TEST(StarPlacement, TheStarIsPlacedOnceAtTheEndOfThePassAfterTheLastCellClears) {
  BoardFixture f(quiet());
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      // Cells are marked clear by hand, without going through the rules, so the counter of
      // remaining cells does not follow and must be set to match: one cell left, at (0, 0).
      f.cell(x, y)->Type = 0;
      f.cell(x, y)->isEmpty = true;
    }
  f.cell(0, 0)->Type = 1;
  f.cell(0, 0)->isEmpty = false;
  MapLoader::CellNotEmpty = 1;
  f.at(0, 0)->Destroying();
  // Both flags rise inside the Destroying() call, before any frame runs. The star itself waits for
  // the end of the pass.
  EXPECT_TRUE(MapLoader::Starwin);
  EXPECT_TRUE(Process::showstar);
  ASSERT_GT(framesToPass(f), 0);
  EXPECT_TRUE(Editor::down) << "input locked while the star is placed";
  // The request is used up in the pass frame, while the star appears and input is released one
  // frame later.
  EXPECT_FALSE(Process::showstar);
  f.step();
  ASSERT_TRUE(MapLoader::starwin);
  Jewel* star = MapLoader::starwin->getComponent<Jewel>();
  EXPECT_EQ(star->type, 99);
  EXPECT_EQ(star->PowerUp, 99);
  EXPECT_EQ(star->PosMap.y, 8) << "on the top cell of its column";
  EXPECT_FALSE(star->gameObject().findChild("Render")->getComponent<gf::SpriteRenderer>()->visible);
  EXPECT_EQ(BoardFixture::looks(*star), std::vector<std::string>{"StarWin(Clone)"});
  EXPECT_EQ(f.count("stareff(Clone)"), 1);
  EXPECT_FALSE(Editor::down);
  // Later passes place no other star, even if asked again.
  Process::showstar = true;
  f.at(6, 0)->Destroying();
  f.settle();
  int stars = 0;
  // Goes through all live objects and not just the grid, so a second star outside its slot would
  // be counted as well.
  for (gf::GameObject* o : f.engine.objects())
    if (const Jewel* j = o->getComponent<Jewel>(); j != nullptr && j->type == 99) ++stars;
  EXPECT_EQ(stars, 1);
}

TEST(StarPlacement, AStarStillDueFromTheLastLevelIsNotPlacedOnTheNext) {
  auto setup = quiet();
  setup.settleLoop = false;  // enabled below, as the level start does
  BoardFixture f(setup);
  Process::showstar = true;  // the last cell of the previous level cleared just before it ended
  // The request is already set when the loop is enabled, and enabling has to drop it. The pass
  // that follows would otherwise place a star on the new board.
  f.process->setEnabled(true);
  f.at(3, 3)->Destroying();
  ASSERT_GT(f.settle(), 0);
  EXPECT_FALSE(MapLoader::starwin);
  EXPECT_FALSE(Editor::down);
}

// Column 3 holds cells only in rows 2 to 6; every other position is a hole.
BoardLayout columnThree() {
  BoardLayout setup;
  // The base code 0 turns every position not listed into a hole, so column 3 is the only place a
  // star can go.
  setup.cells = boardtest::cellsWith({{3, 2, 1}, {3, 3, 1}, {3, 4, 1}, {3, 5, 1}, {3, 6, 1}}, 0);
  setup.jewels = std::vector<std::string>(9, ".......");
  // The index is the row, so the two dots only fill rows 0 and 1. Rows 2 to 6 read 1, 2, 1, 2, 1,
  // which holds no run.
  const char types[] = "..12121";
  for (int y = 2; y <= 6; ++y) boardtest::put(setup.jewels, 3, y, types[y]);
  return setup;
}

TEST(StarPlacement, TheStarComesFromTheTopCellAndWinsOnTheLowest) {
  BoardFixture f(columnThree());
  Process::showstar = true;
  // Called directly, so the star is placed without a destruction or a drop pass before it.
  f.process->ShowStar();
  f.step();
  ASSERT_TRUE(MapLoader::starwin);
  Jewel* star = MapLoader::starwin->getComponent<Jewel>();
  EXPECT_EQ(star->PosMap.x, 3);
  EXPECT_EQ(star->PosMap.y, 6);
  // Clears the four jewels under the star, which then falls from row 6 to row 2, the lowest cell
  // of the column although not the board's bottom row.
  for (int y = 2; y <= 5; ++y) f.at(3, y)->Destroying();
  for (int i = 0; i < 300 && !Menu::IsWin; ++i) f.step();
  EXPECT_TRUE(Menu::IsWin) << "the star reached row 2";
  EXPECT_EQ(star->PosMap.y, 2);
}

TEST(StarPlacement, AnEmptyTopCellRetriesAndKeepsInputLockedUntilItWorks) {
  auto setup = columnThree();
  // With the loop off there is no drop pass to refill the top cell, so it stays empty until the
  // test fills it.
  setup.settleLoop = false;
  boardtest::put(setup.jewels, 3, 6, '.');
  BoardFixture f(setup);
  Process::showstar = true;
  f.process->ShowStar();
  f.step(10);
  EXPECT_FALSE(MapLoader::starwin);
  EXPECT_TRUE(Editor::down);
  // The waiting placement finds this jewel by itself: ShowStar() is not called again, and three
  // frames are enough for the retry.
  f.place(3, 6, 1);
  f.step(3);
  ASSERT_TRUE(MapLoader::starwin);
  EXPECT_EQ(MapLoader::starwin->getComponent<Jewel>()->type, 99);
  EXPECT_FALSE(Editor::down);
}

}  // namespace
