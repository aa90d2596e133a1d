// Board input in the real play scene, played through the pointer the way a
// player does: a swap is decided on the slots of two jewels at rest, and only
// a press (new, or held and dragged) takes the second jewel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlayInputRig.hpp"

namespace {

using playtest::PlayInput;
using playtest::put;
using playtest::quiet;

// A at (3, 5) (type 1) falls to (3, 4) when (3, 2) bursts. B at (4, 5) (type 2)
// would complete the row of 2s at (1, 4) and (2, 4) in A's new slot, so a swap
// decided on A's drawn position would stand and cross the grid diagonally.
std::vector<std::string> fallingBoard() {
  std::vector<std::string> rows = quiet();
  put(rows, 0, 4, '3');
  put(rows, 1, 4, '2');
  put(rows, 2, 4, '2');
  return rows;
}

TEST(PlayInput, AFallingSelectedJewelIsNeverSwapped) {
  struct Case {
    const char* label;
    float ontoX, ontoY;  // where the held pointer goes while A falls
  };
  for (const Case c : {Case{"onto the neighbour of the cell it leaves", 4, 5},
                       Case{"onto the neighbour of the cell it falls to", 4, 4}}) {
    PlayInput f;
    f.startBoard({}, fallingBoard());
    Jewel* a = f.at(3, 5);
    Jewel* b = f.at(4, 5);
    ASSERT_TRUE(a && b && a->type == 1 && b->type == 2) << c.label;
    f.press(3, 5);
    ASSERT_EQ(f.touch()->JewelSelected.get(), &a->gameObject()) << c.label;
    f.at(3, 2)->Destroying();
    // Hold still until A is on its way down, half a cell past its old slot.
    for (int i = 0; i < 120 && a->gameObject().transform.localPosition.y > 4.6f; ++i) f.still(1);
    ASSERT_TRUE(a->isMove) << c.label;
    f.drag(c.ontoX, c.ontoY);
    f.still(2);
    f.release(c.ontoX, c.ontoY);
    f.seconds(3);
    EXPECT_EQ(f.at(3, 4), a) << c.label << ": A fell into the slot below";
    EXPECT_EQ(f.at(4, 5), b) << c.label << ": B never moved";
    EXPECT_EQ(f.highlights(), 0) << c.label << ": the selection went with the falling jewel";
    EXPECT_FALSE(f.touch()->JewelSelected) << c.label;
    f.expectGridMatchesDrawing(c.label);
  }
}

// A at (3, 4) (type 0) and B at (4, 4) (type 1); B in A's slot completes the
// column of 1s at (3, 5) and (3, 6), so the swap stands whenever it is tried.
std::vector<std::string> swapBoard() {
  std::vector<std::string> rows = quiet();
  put(rows, 3, 4, '0');
  put(rows, 4, 4, '1');
  put(rows, 3, 5, '1');
  put(rows, 3, 6, '1');
  put(rows, 3, 7, '4');
  put(rows, 3, 3, '5');
  put(rows, 4, 3, '3');
  return rows;
}

TEST(PlayInput, OnlyAPressTakesTheSecondJewel) {
  struct Case {
    const char* label;
    void (*play)(PlayInput&);
    bool swapped;
  };
  const Case cases[] = {
      {"tap, then tap the neighbour",
       [](PlayInput& f) { f.press(3, 4), f.release(3, 4), f.press(4, 4), f.release(4, 4); }, true},
      {"press and drag onto the neighbour",
       [](PlayInput& f) { f.press(3, 4), f.drag(3.3f, 4), f.drag(4, 4), f.release(4, 4); }, true},
      {"tap, then a mouse hovering over the neighbour",
       [](PlayInput& f) { f.press(3, 4), f.release(3, 4), f.hover(3.6f, 4), f.hover(4, 4), f.still(30); },
       false},
  };
  for (const Case& c : cases) {
    PlayInput f;
    f.startBoard({}, swapBoard());
    Jewel* a = f.at(3, 4);
    Jewel* b = f.at(4, 4);
    ASSERT_TRUE(a && b && a->type == 0 && b->type == 1) << c.label;
    c.play(f);
    f.seconds(0.1);
    if (c.swapped) {
      EXPECT_TRUE(a->isDestroy || f.at(4, 4) == a) << c.label << ": the swap stood";
      EXPECT_TRUE(b->isDestroy) << c.label << ": B completed the column";
    } else {
      EXPECT_EQ(f.at(3, 4), a) << c.label;
      EXPECT_EQ(f.at(4, 4), b) << c.label;
      EXPECT_FALSE(b->isDestroy) << c.label;
      EXPECT_EQ(f.touch()->JewelSelected.get(), &a->gameObject()) << c.label << ": A stays selected";
      // The player can still finish the move with a tap.
      f.press(4, 4), f.release(4, 4), f.seconds(0.1);
      EXPECT_TRUE(b->isDestroy) << c.label << ": a tap on the neighbour swaps";
    }
    f.seconds(3);
    f.expectGridMatchesDrawing(c.label);
  }
}

// A jewel that arrives under a pointer that does not move is not a move: the
// tapped jewel falls and the one above lands under the lifted finger, or a
// jewel falls into the cell a held press was dragged onto.
TEST(PlayInput, AJewelArrivingUnderAStillPointerIsNoMove) {
  {
    // Tap A at (3, 5) and lift; (3, 2) bursts, A falls to (3, 4) and the jewel
    // from (3, 6) lands at (3, 5), under the pointer.
    PlayInput f;
    f.startBoard({}, fallingBoard());
    Jewel* a = f.at(3, 5);
    Jewel* above = f.at(3, 6);
    f.press(3, 5), f.release(3, 5);
    f.at(3, 2)->Destroying();
    f.seconds(3);
    EXPECT_EQ(f.at(3, 4), a);
    EXPECT_EQ(f.at(3, 5), above);
    EXPECT_FALSE(f.touch()->JewelSelected);
    EXPECT_EQ(f.highlights(), 0);
    f.expectGridMatchesDrawing("tap and lift");
  }
  {
    // Press A at (3, 4), drag onto (4, 4) whose jewel has burst, and hold
    // still; the jewel from (4, 5) falls in under the finger.
    std::vector<std::string> rows = quiet();
    PlayInput f;
    f.startBoard({}, rows);
    Jewel* a = f.at(3, 4);
    Jewel* falling = f.at(4, 5);
    f.press(3, 4);
    f.at(4, 4)->Destroying();
    f.still(2);
    f.drag(4, 4);
    for (int i = 0; i < 180 && f.at(4, 4) != falling; ++i) f.still(1);
    f.still(60);
    ASSERT_EQ(f.at(4, 4), falling);
    EXPECT_EQ(f.at(3, 4), a) << "nothing was swapped";
    EXPECT_EQ(f.touch()->JewelSelected.get(), &a->gameObject()) << "A stays selected";
    EXPECT_FALSE(f.touch()->isMove) << "no swap was attempted";
    f.release(4, 4);
    f.expectGridMatchesDrawing("held press");
  }
}

}  // namespace
