// Which swaps stand, in the real play scene and played as a player plays
// them: the move finder, its hints and the no-move rebuild agree with the swap
// rule; a lock or ice holds its jewel in place.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/Editor.hpp"
#include "board/JewelController.hpp"
#include "play/Menu.hpp"
#include "support/FlowRig.hpp"
#include "support/PlayInputRig.hpp"

namespace {

using playtest::PlayInput;
using playtest::put;

// A full board without a move: the jewels of a type stand six columns or
// two rows apart, with another type between them.
std::vector<std::string> noMoveBoard() {
  std::vector<std::string> rows;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < 7; ++x) row += char('0' + (x + 3 * y) % 6);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> allCellsBut(int hx, int hy) {
  std::vector<std::string> rows(9, "1 1 1 1 1 1 1");
  rows[8 - hy][2 * hx] = '0';
  return rows;
}

int objectsNamed(const PlayInput& f, const std::string& name) {
  int n = 0;
  for (gf::GameObject* o : f.engine.objects())
    if (o->name() == name) ++n;
  return n;
}

// The colour bomb in the top left corner has one neighbour it could be
// swapped with, the star piece below it; a bomb and the star make no swap
// that stands. So the board has no move: the notice shows, the board is
// rebuilt, and the level goes on, rather than the hint pointing at the
// refused pair while the clock runs out.
TEST(SwapRule, AColourBombBesideTheStarPieceIsNoMoveAndTheBoardIsRebuilt) {
  std::vector<std::string> jewels = noMoveBoard();
  put(jewels, 0, 8, 'C');
  put(jewels, 0, 7, 'S');
  put(jewels, 1, 8, '.');
  PlayInput f;
  f.startBoard(allCellsBut(1, 8), jewels, 1, true);  // refill on: the hint search runs
  Jewel* star = f.at(0, 7);
  ASSERT_TRUE(star && star->type == Jewel::kStar && f.at(0, 8)->type == Jewel::kColourBomb);
  Touch* touch = f.touch();
  ASSERT_NE(touch, nullptr);
  bool notice = false;
  for (int i = 0; i < 60 * 8 && !notice; ++i) {
    f.still(1);
    if (gf::GameObject* h = touch->SupportObj[0].get()) {
      const Jewel* a = h->getComponent<Jewel>();
      const Jewel* b = touch->SupportObj[1] ? touch->SupportObj[1]->getComponent<Jewel>() : nullptr;
      ASSERT_TRUE(a && b);
      ASSERT_TRUE(JewelController::swapStands(*a, *b))
          << "the hint points at a swap that is refused: (" << a->PosMap.x << ", " << a->PosMap.y
          << ") with (" << b->PosMap.x << ", " << b->PosMap.y << ")";
    }
    notice = objectsNamed(f, "nomove(Clone)") > 0;
  }
  ASSERT_TRUE(notice) << "no notice within 8 s of play";
  EXPECT_TRUE(Editor::down) << "the board waits while the notice shows";
  f.seconds(3.6);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_FALSE(Editor::down);
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      const Jewel* j = f.at(x, y);
      if (x == 1 && y == 8) continue;
      ASSERT_NE(j, nullptr) << "a gap in the rebuilt board at " << x << ", " << y;
      if (x == 0 && y == 7)
        EXPECT_EQ(j->type, Jewel::kStar) << "the star piece keeps its cell";
      else
        EXPECT_LT(j->type, 6) << "a rebuilt board holds plain jewels only, at " << x << ", " << y;
    }
  EXPECT_FALSE(Menu::IsLose);
}

// ---------------------------------------------------------------- locks and ice

// A jewel under a lock or ice is held by it: it never falls and never joins a
// line, and it is not swapped either, whichever of the two jewels makes the
// line, and whether the player taps or uses the keys.
TEST(SwapRule, ALockOrIceHoldsItsJewel) {
  struct Case {
    const char* what;
    const char* row4;  // row y = 4, left to right; the rest is the quiet board
    int pinnedX;       // the jewel under the obstacle, on row 4
    int code;          // its cell
    int fromX, toX;    // the swap on row 4, the first jewel picked first
  };
  const Case cases[] = {
      {"a locked jewel moved out into a line", "2340100", 3, 14, 3, 4},
      {"a jewel moved into a locked cell to make a line", "2005012", 3, 24, 4, 3},
      {"an iced jewel moved out into a line", "2340100", 3, 15, 3, 4},
      {"a jewel moved into an iced cell to make a line", "2005012", 3, 25, 4, 3},
      {"a colour bomb with a locked jewel", "2340C12", 3, 14, 4, 3},
      {"a colour bomb under ice with a plain jewel", "234C012", 3, 16, 3, 4},
  };
  for (const bool keys : {false, true}) {
    for (const Case& c : cases) {
      const std::string label = std::string(c.what) + (keys ? ", with the keys" : ", with taps");
      std::vector<std::string> jewels = playtest::quiet();
      for (int x = 0; x < 7; ++x) put(jewels, x, 4, c.row4[x]);
      std::vector<std::string> cells(9, "1 1 1 1 1 1 1");
      cells[8 - 4].replace(2 * c.pinnedX, 1, std::to_string(c.code));
      PlayInput f;
      f.startBoard(cells, jewels);
      Jewel* from = f.at(c.fromX, 4);
      Jewel* to = f.at(c.toX, 4);
      ASSERT_TRUE(from && to) << label;
      Sound::takeCalls();
      if (keys) {
        const auto key = [&](gf::Key k) {
          f.engine.input().keyDown(k);
          f.still(1);
          f.engine.input().keyUp(k);
          f.still(1);
        };
        key(gf::Key::Right);  // shows the cursor on the middle cell, (3, 4)
        for (int x = 3; x < c.fromX; ++x) key(gf::Key::Right);
        key(gf::Key::Confirm);
        key(c.toX > c.fromX ? gf::Key::Right : gf::Key::Left);
      } else {
        f.press(float(c.fromX), 4), f.release(float(c.fromX), 4);
        f.press(float(c.toX), 4), f.release(float(c.toX), 4);
      }
      f.seconds(1.5);
      EXPECT_EQ(f.at(c.fromX, 4), from) << label << ": the first jewel stays";
      EXPECT_EQ(f.at(c.toX, 4), to) << label << ": the second jewel stays";
      EXPECT_FALSE(from->isDestroy || to->isDestroy) << label;
      EXPECT_EQ(CellScript::map[c.pinnedX][4], c.code) << label << ": the obstacle is untouched";
      EXPECT_EQ(flowtest::soundCount(Sound::takeCalls(), "unSwap"), 1) << label << ": a refused swap";
      EXPECT_FALSE(Editor::down) << label << ": no sweep";
      f.expectGridMatchesDrawing(label.c_str());
    }
  }
}

// ---------------------------------------------------------------- finder and rule

struct BoardKind {
  const char* name;
  int bombsInHundred;      // colour bombs among the jewels
  bool star;               // one star piece somewhere
  int obstaclesInHundred;  // cells under a lock or ice
};

// A board at rest: no line of three anywhere (obstacles or not), so every
// swap that stands is a move the player makes, not a line already there.
// Boards with many holes are sparse, and often hold no move at all.
boardtest::BoardLayout randomBoard(std::mt19937& rng, const BoardKind& kind, int holesInHundred) {
  const auto roll = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int code[7][9], type[7][9];
  const int obstacleCodes[] = {14, 24, 15, 25, 16};
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      code[x][y] = roll(100) < holesInHundred            ? 0
                   : roll(100) < kind.obstaclesInHundred ? obstacleCodes[roll(5)]
                                                         : 1;
      type[x][y] = -1;
    }
  const auto inLine = [&](int x, int y) {
    const int t = type[x][y];
    const auto same = [&](int a, int b) { return a >= 0 && a < 7 && b >= 0 && b < 9 && type[a][b] == t; };
    return (same(x - 1, y) && same(x - 2, y)) || (same(x - 1, y) && same(x + 1, y)) ||
           (same(x + 1, y) && same(x + 2, y)) || (same(x, y - 1) && same(x, y - 2)) ||
           (same(x, y - 1) && same(x, y + 1)) || (same(x, y + 1) && same(x, y + 2));
  };
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      if (code[x][y] < 1) continue;
      do type[x][y] = roll(100) < kind.bombsInHundred ? Jewel::kColourBomb : roll(6);
      while (inLine(x, y));
    }
  if (kind.star) {
    const int sx = roll(7), sy = 1 + roll(8);
    if (code[sx][sy] >= 1) type[sx][sy] = Jewel::kStar;
  }
  boardtest::BoardLayout setup;
  std::vector<boardtest::CodeAt> codes;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) codes.push_back({x, y, code[x][y]});
  setup.cells = boardtest::cellsWith(codes);
  setup.jewels.assign(9, std::string(7, '.'));
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      const int t = type[x][y];
      boardtest::put(setup.jewels, x, y,
                     t < 0                     ? '.'
                     : t == Jewel::kColourBomb ? 'C'
                     : t == Jewel::kStar       ? 'S'
                                               : char('0' + t));
    }
  setup.settleLoop = false;
  return setup;
}

// On every board the hint is a swap the player can play, and the finder finds
// none only when no swap of two neighbours stands.
TEST(SwapRule, TheFinderOffersASwapExactlyWhenOneStands) {
  const BoardKind kinds[] = {
      {"plain jewels", 0, false, 0},
      {"colour bombs and the star piece", 12, true, 0},
      {"locks and ice", 0, false, 25},
      {"everything", 6, true, 25},
  };
  std::mt19937 rng(21);
  for (const BoardKind& kind : kinds) {
    int found = 0, none = 0;
    for (int board = 0; board < 150; ++board) {
      const boardtest::BoardLayout setup = randomBoard(rng, kind, (board % 3) * 30 + 4);
      flowtest::FlowRig rig(setup);
      std::string board_text;
      for (const std::string& row : rig.layout()) board_text += row + "\n";
      Supporter sp;
      const Supporter::JewelPair hint = sp.MoveSupportObject();
      bool anyStands = false;
      for (int x = 0; x < 7 && !anyStands; ++x)
        for (int y = 0; y < 9 && !anyStands; ++y)
          for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
            Jewel* a = rig.at(x, y);
            Jewel* b = nx < 7 && ny < 9 ? rig.at(nx, ny) : nullptr;
            if (a != nullptr && b != nullptr && JewelController::swapStands(*a, *b)) anyStands = true;
          }
      if (hint[0]) {
        ++found;
        EXPECT_TRUE(
            JewelController::swapStands(*hint[0]->getComponent<Jewel>(), *hint[1]->getComponent<Jewel>()))
            << kind.name << ": the hint (" << sp.Result[0].x << ", " << sp.Result[0].y << ") with ("
            << sp.Result[1].x << ", " << sp.Result[1].y << ") is refused on\n"
            << board_text;
      } else {
        ++none;
        EXPECT_FALSE(anyStands) << kind.name << ": no hint, but a swap stands on\n" << board_text;
      }
    }
    EXPECT_GT(found, 10) << kind.name;
    EXPECT_GT(none, 0) << kind.name << ": boards without a move are tried too";
  }
}

}  // namespace
