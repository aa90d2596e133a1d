// Board input: selection, the swap acceptance rule, refused swaps, the input
// lock, and the pause controls.
#include <gtest/gtest.h>

#include "play/GamePause.hpp"
#include "support/FlowRig.hpp"

using boardtest::BoardLayout;
using flowtest::FlowRig;
using flowtest::soundCount;

namespace {

BoardLayout still(std::vector<std::string> jewels) {
  BoardLayout s;
  s.jewels = std::move(jewels);
  s.settleLoop = false;
  s.refill = false;
  return s;
}

// Row 4 of the board (the fifth line from the top) carries the case; the rest
// is empty.
std::vector<std::string> row4(const std::string& row) {
  return {".......", ".......", ".......", ".......", row, ".......", ".......", ".......", "......."};
}

struct SwapCase {
  const char* name;
  std::vector<std::string> jewels;
  int x1, y1, x2, y2;
  bool stands;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwapRule : public ::testing::TestWithParam<SwapCase> {};

TEST_P(SwapRule, StandsOnlyWhenAJewelCompletesALine) {
  const SwapCase& c = GetParam();
  FlowRig rig(still(c.jewels));
  Jewel* a = rig.at(c.x1, c.y1);
  Jewel* b = rig.at(c.x2, c.y2);
  ASSERT_TRUE(a && b);
  rig.tap(c.x1, c.y1);
  rig.press(c.x2, c.y2);  // the match check of a standing swap acts one frame later
  if (c.stands) {
    EXPECT_EQ(rig.at(c.x2, c.y2), a) << c.name;
    EXPECT_EQ(rig.at(c.x1, c.y1), b) << c.name;
    EXPECT_EQ(a->PosMap, (gf::Vec2{float(c.x2), float(c.y2)}));
    EXPECT_EQ(a->X, float(c.x2));
    EXPECT_EQ(a->Y, float(c.y2));
    EXPECT_TRUE(a->isProcess && b->isProcess) << c.name;
    EXPECT_EQ(soundCount(Sound::takeCalls(), "unSwap"), 0) << c.name;
  } else {
    EXPECT_EQ(rig.at(c.x1, c.y1), a) << c.name;
    EXPECT_EQ(rig.at(c.x2, c.y2), b) << c.name;
    EXPECT_EQ(a->X, -1) << c.name;
    EXPECT_EQ(b->X, -1) << c.name;
    EXPECT_EQ(soundCount(Sound::takeCalls(), "unSwap"), 1) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapRule,
                         ::testing::Values(
                             // A at 3 moves to 4 next to its pair at 5 and 6.
                             SwapCase{"pair beyond", row4("...0100"), 3, 4, 4, 4, true},
                             // A's partners at 2 and 5 lie on both sides of its old cell: d_cheker refuses.
                             SwapCase{"pair around old cell", row4("..0010."), 3, 4, 4, 4, false},
                             // The same pair, but B completes a line in A's cell.
                             SwapCase{"other jewel completes", row4("11010.."), 2, 4, 3, 4, true},
                             // Moving into the gap between two partners.
                             SwapCase{"into the gap",
                                      {".......", ".......", ".......", "...0...", "..010..", ".......",
                                       ".......", ".......", "......."},
                                      3,
                                      5,
                                      3,
                                      4,
                                      true},
                             // A column: A at row 4 moves up to row 5 beneath its pair at rows 6 and 7.
                             SwapCase{"column pair above",
                                      {".......", "...0...", "...0...", "...1...", "...0...", ".......",
                                       ".......", ".......", "......."},
                                      3,
                                      4,
                                      3,
                                      5,
                                      true},
                             // No line on either side.
                             SwapCase{"nothing", row4("..0123."), 3, 4, 4, 4, false},
                             // A colour bomb next to the star piece follows the ordinary rule.
                             SwapCase{"colour bomb and star", row4("..CS..."), 2, 4, 3, 4, false}),
                         [](const ::testing::TestParamInfo<SwapCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(SwapChecker, PairOfTheLineListMustLieWithinTwoCells) {
  EXPECT_TRUE(Touch::d_cheker({{2, 4}, {4, 4}}));
  EXPECT_TRUE(Touch::d_cheker({{5, 4}, {6, 4}}));
  EXPECT_FALSE(Touch::d_cheker({{2, 4}, {5, 4}}));
  EXPECT_FALSE(Touch::d_cheker({{3, 1}, {3, 4}}));
  EXPECT_FALSE(Touch::d_cheker({{3, 1}}));
}

TEST(SwapInput, ColourBombFiresWhateverLineForms) {
  FlowRig rig(still(row4("..C1...")));
  Jewel* bomb = rig.at(2, 4);
  Jewel* other = rig.at(3, 4);
  rig.swap(2, 4, 3, 4);
  EXPECT_TRUE(Editor::down);  // the sweep holds the board
  EXPECT_TRUE(bomb->isDestroy);
  EXPECT_TRUE(other->isDestroy);
  EXPECT_EQ(bomb->X, 3);  // they move toward each other's places
  EXPECT_EQ(other->X, 2);
  EXPECT_EQ(soundCount(Sound::takeCalls(), "unSwap"), 0);
}

TEST(SwapInput, RefusedSwapNudgesBothJewelsTowardEachOther) {
  FlowRig rig(still(row4("..01...")));
  Jewel* a = rig.at(2, 4);
  Jewel* b = rig.at(3, 4);
  rig.swap(2, 4, 3, 4);
  EXPECT_EQ(FlowRig::state(*a), 13);  // nudge right
  EXPECT_EQ(FlowRig::state(*b), 12);  // nudge left
  EXPECT_EQ(soundCount(Sound::takeCalls(), "unSwap"), 1);
  rig.step(20);
  EXPECT_EQ(FlowRig::state(*a), 100);
  EXPECT_EQ(rig.at(2, 4), a);
}

TEST(SwapInput, DragOverANeighbourSwaps) {
  FlowRig rig(still(row4("...0100")));
  Jewel* a = rig.at(3, 4);
  rig.press(3, 4);
  rig.moveTo(4, 4);
  EXPECT_EQ(rig.at(4, 4), a);
  EXPECT_EQ(a->X, 4);
}

TEST(Selection, DiagonalAndDistantTapsDropTheSelection) {
  struct Case {
    const char* name;
    int x, y;
  };
  for (const Case c : {Case{"diagonal", 4, 5}, Case{"two cells away", 5, 4}, Case{"two rows away", 3, 6}}) {
    FlowRig rig(still(
        {".......", ".......", "...1...", "....1..", "...0.1.", ".......", ".......", ".......", "......."}));
    rig.tap(3, 4);
    ASSERT_TRUE(rig.highlighted(3, 4)) << c.name;
    ASSERT_TRUE(rig.at(c.x, c.y)) << c.name;
    rig.tap(c.x, c.y);
    EXPECT_FALSE(rig.touch->JewelSelected) << c.name;
    EXPECT_EQ(rig.highlights(), 0) << c.name;
    // That tap did not select the new jewel; the next one does.
    rig.tap(c.x, c.y);
    EXPECT_EQ(rig.touch->JewelSelected.get(), &rig.at(c.x, c.y)->gameObject()) << c.name;
    EXPECT_EQ(rig.at(3, 4)->type, 0) << c.name;  // nothing moved
  }
}

TEST(Selection, TapOnTheSelectedJewelOrOnNothingKeepsIt) {
  FlowRig rig(still(row4("...0...")));
  rig.tap(3, 4);
  rig.tap(3, 4);
  EXPECT_TRUE(rig.touch->JewelSelected);
  rig.tap(0, 0);  // empty board position
  EXPECT_TRUE(rig.touch->JewelSelected);
  EXPECT_TRUE(rig.highlighted(3, 4));
  EXPECT_EQ(rig.highlights(), 1);
}

TEST(Selection, DroppingASelectionOnAnObstacleCellKeepsTheObstacle) {
  BoardLayout layout = still(row4("...0.1."));
  layout.cells = {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 14 1 1 1",
                  "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1"};
  FlowRig rig(layout);
  gf::GameObject* cell = CellScript::Cells[3][4].get();
  ASSERT_EQ(cell->childCount(), 1u) << "the lock";
  const std::string lock = cell->child(0)->name();
  rig.tap(3, 4);
  ASSERT_EQ(cell->childCount(), 2u);
  rig.tap(5, 4);  // two cells away: the selection is dropped
  ASSERT_EQ(cell->childCount(), 1u);
  EXPECT_EQ(cell->child(0)->name(), lock);
  EXPECT_EQ(rig.highlights(), 0);
}

TEST(Selection, MovingOrBusyBoardIgnoresThePointer) {
  FlowRig rig(still(row4("...0...")));
  rig.at(3, 4)->isMove = true;
  rig.tap(3, 4);
  EXPECT_FALSE(rig.touch->JewelSelected);
  rig.at(3, 4)->isMove = false;
  Editor::down = true;
  rig.tap(3, 4);
  EXPECT_FALSE(rig.touch->JewelSelected);
  Editor::down = false;
  rig.tap(3, 4);
  EXPECT_TRUE(rig.touch->JewelSelected);
}

// A selected jewel that bursts (a cascade, a lightning strike) takes its
// selection and its highlight with it; the next tap starts a new selection
// instead of being read as the second jewel of a jewel that is gone.
TEST(Selection, SelectedJewelDestroyedDropsTheSelectionAndItsHighlight) {
  FlowRig rig(still(row4("..01...")));
  rig.tap(2, 4);
  ASSERT_TRUE(rig.highlighted(2, 4));
  rig.at(2, 4)->Destroying();
  rig.step(45);  // the burst is over and the jewel's object is gone
  EXPECT_FALSE(rig.touch->JewelSelected);
  EXPECT_FALSE(rig.touch->ishold);
  EXPECT_EQ(rig.highlights(), 0);
  rig.tap(3, 4);
  EXPECT_EQ(rig.touch->JewelSelected.get(), &rig.at(3, 4)->gameObject());
  EXPECT_EQ(rig.at(3, 4)->type, 1);
  EXPECT_EQ(soundCount(Sound::takeCalls(), "unSwap"), 0);
}

TEST(InputLock, BoardIgnoresPressesForAFifthOfASecondAfterASwapAttempt) {
  FlowRig rig(still(row4("..01.2.")));
  rig.swap(2, 4, 3, 4);  // refused; the lock started in the second tap's press frame
  EXPECT_TRUE(rig.touch->isMove);
  rig.step(6);
  rig.tap(5, 4);  // about 0.13 s after the attempt
  EXPECT_FALSE(rig.touch->JewelSelected);
  rig.step(6);
  EXPECT_FALSE(rig.touch->isMove);
  rig.tap(5, 4);
  EXPECT_TRUE(rig.touch->JewelSelected);
}

TEST(Pause, ButtonAnimatesThenOpensThePauseScreen) {
  FlowRig rig(still(row4("...0...")));
  rig.tapWorld({2.8f, 5.4f});
  EXPECT_TRUE(Touch::isPause);
  EXPECT_EQ(soundCount(Sound::takeCalls(), "click"), 1);
  EXPECT_EQ(rig.pauseButton->getComponent<gf::SpriteRenderer>()->sprite, rig.pausePressed);
  EXPECT_FALSE(rig.pauseUI->activeSelf());
  rig.step(10);  // 0.15 s from the press
  EXPECT_TRUE(rig.pauseUI->activeSelf());
  EXPECT_EQ(gf::Time::timeScale(), 0);
  EXPECT_EQ(rig.pauseButton->getComponent<gf::SpriteRenderer>()->sprite, rig.pauseNormal);
  // A second press while paused does nothing.
  rig.tapWorld({2.8f, 5.4f});
  EXPECT_EQ(soundCount(Sound::takeCalls(), "click"), 0);
}

TEST(Pause, BoardTakesNoInputWhilePaused) {
  FlowRig rig(still(row4("...0100")));
  rig.back();
  ASSERT_TRUE(Touch::isPause);
  ASSERT_FALSE(Editor::down) << "as on a second pause in a scene";
  Jewel* a = rig.at(3, 4);
  rig.swap(3, 4, 4, 4);
  EXPECT_EQ(rig.at(3, 4), a);
  EXPECT_FALSE(rig.touch->JewelSelected);
  EXPECT_EQ(rig.highlights(), 0);
}

TEST(Pause, BackKeyOpensThePauseScreenAtOnceWithoutSound) {
  FlowRig rig(still(row4("...0...")));
  rig.back();
  EXPECT_TRUE(Touch::isPause);
  EXPECT_TRUE(rig.pauseUI->activeSelf());
  EXPECT_EQ(gf::Time::timeScale(), 0);
  EXPECT_TRUE(Sound::takeCalls().empty());
}

TEST(Pause, NoPauseOnceTheLevelIsOver) {
  for (bool won : {true, false}) {
    FlowRig rig(still(row4("...0...")));
    (won ? Menu::IsWin : Menu::IsLose) = true;
    rig.back();
    rig.tapWorld({2.8f, 5.4f});
    rig.step(12);
    EXPECT_FALSE(Touch::isPause);
    EXPECT_FALSE(rig.pauseUI->activeSelf());
    EXPECT_EQ(gf::Time::timeScale(), 1);
  }
}

// A pause screen that resumes on the back key, updated before the controller
// (as the real screens are built before it).
class BackResume : public gf::Behaviour {
 public:
  void update() override {
    if (!gf::Input::backPressed() || !GamePause::resume(GamePause::Reason::BackKey)) return;
    gf::Time::setTimeScale(1);
    gameObject().setActive(false);
  }
};

TEST(Pause, OneBackKeyPressThatResumesDoesNotPauseAgain) {
  boardtest::BoardLayout layout = still(row4("...0..."));
  FlowRig rig(layout);
  // The stand-in pause screen's object was made before the controller's, so it
  // sees the key first in a frame.
  rig.pauseUI->addComponent<BackResume>();
  rig.back();
  ASSERT_TRUE(Touch::isPause);
  rig.step();  // the screen's behaviour starts
  rig.back();
  EXPECT_FALSE(Touch::isPause);
  EXPECT_EQ(gf::Time::timeScale(), 1);
  rig.step();
  rig.back();  // a later press pauses again
  EXPECT_TRUE(Touch::isPause);
}

}  // namespace
