// Run detection: which row and column runs pass through a position, in board
// order, and which neighbours end a run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/JewelController.hpp"
#include "support/BoardFixture.hpp"

namespace {

using boardtest::BoardFixture;
using boardtest::BoardLayout;
using Positions = std::vector<gf::Vec2>;

// Positions become text so that one string comparison checks both content and order, and a failure
// prints both lists readably: {2,4} then {3,4} gives "(2,4)(3,4)". An empty list gives "none"
// rather than a blank.
std::string show(const Positions& ps) {
  std::string s;
  for (const auto& p : ps) s += "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
  return s.empty() ? "none" : s;
}

// A board whose row 4 reads `row` (left to right) and is empty elsewhere.
std::vector<std::string> rowBoard(const std::string& row) {
  std::vector<std::string> rows(9, ".......");
  // Strings list the board from the top row down, so row y sits at index 8 - y. `row` replaces a
  // seven-character string and is not padded here.
  rows[8 - 4] = row;
  return rows;
}

// A board whose column 3 reads `col` from the bottom up and is empty elsewhere.
std::vector<std::string> columnBoard(const std::string& col) {
  std::vector<std::string> rows(9, ".......");
  // The first character lands in the bottom string, rows[8]: "00.00" fills y 0, 1, 3 and 4 of
  // column 3 and leaves y 2 empty. More than nine characters would index before the first row.
  for (int y = 0; y < static_cast<int>(col.size()); ++y) rows[8 - y][3] = col[y];
  return rows;
}

Positions row4(std::initializer_list<int> xs) {
  Positions out;
  for (int x : xs) out.push_back({float(x), 4});
  return out;
}

Positions col3(std::initializer_list<int> ys) {
  Positions out;
  for (int y : ys) out.push_back({3, float(y)});
  return out;
}

// One board and one question: which runs pass through (x, y) if a jewel of `type` stood there. An
// empty `row` or `column` means that no run is expected.
struct RunCase {
  const char* rule;
  std::vector<std::string> jewels;
  std::vector<std::string> cells;  // empty: all one-layer cells
  int type, x, y;
  Positions row, column;
  // Called after the board is built, because it changes the state of jewels already standing on
  // it.
  std::function<void(BoardFixture&)> prepare = nullptr;
};

TEST(RunDetection, RunsListWholeRunInBoardOrder) {
  // The expected lists include the centre even where its slot is empty. In "001.00." the 1 at x 2
  // stops the leftward scan, so the zeros at 0 and 1 are not reached and the run is 3, 4, 5. The
  // bombs written C are asked for as type 9.
  const RunCase cases[] = {
      {"a gap filled by the centre joins both sides",
       rowBoard("00.0..."),
       {},
       0,
       2,
       4,
       row4({0, 1, 2, 3}),
       {}},
      {"centre at the left end", rowBoard(".00...."), {}, 0, 0, 4, row4({0, 1, 2}), {}},
      {"centre at the right end", rowBoard("00....."), {}, 0, 2, 4, row4({0, 1, 2}), {}},
      {"one neighbour on each side", rowBoard("..0.0.."), {}, 0, 3, 4, row4({2, 3, 4}), {}},
      {"a single neighbour is no run", rowBoard("..0...."), {}, 0, 3, 4, {}, {}},
      {"another type ends the scan", rowBoard("001.00."), {}, 0, 3, 4, row4({3, 4, 5}), {}},
      {"a run reaches the right edge", rowBoard("....00."), {}, 0, 6, 4, row4({4, 5, 6}), {}},
      {"colour bombs run with each other", rowBoard("CC....."), {}, 9, 2, 4, row4({0, 1, 2}), {}},
      {"column run bottom to top", columnBoard("00.00"), {}, 0, 3, 2, {}, col3({0, 1, 2, 3, 4})},
      {"column run from the top end", columnBoard("....00"), {}, 0, 3, 6, {}, col3({4, 5, 6})},
      {"an L gives both runs",
       {".......", ".......", ".......", ".......", "...000.", "...0...", "...0...", ".......", "......."},
       {},
       0,
       3,
       4,
       row4({3, 4, 5}),
       col3({2, 3, 4})},
  };
  for (const auto& c : cases) {
    BoardLayout setup;
    setup.jewels = c.jewels;
    setup.cells = c.cells;
    // The checkers are static calls that are not handed the board, so the fixture must exist
    // before they run; each case builds a fresh one.
    BoardFixture f(setup);
    // The argument orders differ: RowChecker takes y before x, ColumnChecker takes x before y. All
    // are ints here, so a swap would still compile.
    EXPECT_EQ(show(JewelController::RowChecker(c.type, c.y, c.x)), show(c.row)) << c.rule;
    EXPECT_EQ(show(JewelController::ColumnChecker(c.type, c.x, c.y)), show(c.column)) << c.rule;
  }
}

TEST(RunDetection, NeighboursThatAreNotAtRestOrUnderAnObstacleEndTheRun) {
  // The odd cell is the fifth entry of the fifth string, (4, 4), just right of the centre the
  // cases ask about. The two layouts below change the same cell.
  const std::vector<std::string> obstacleRow = {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1",  "1 1 1 1 1 1 1",
                                                "1 1 1 1 1 1 1", "1 1 1 1 14 1 1", "1 1 1 1 1 1 1",
                                                "1 1 1 1 1 1 1", "1 1 1 1 1 1 1",  "1 1 1 1 1 1 1"};
  const std::vector<std::string> iceRow = {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1",  "1 1 1 1 1 1 1",
                                           "1 1 1 1 1 1 1", "1 1 1 1 25 1 1", "1 1 1 1 1 1 1",
                                           "1 1 1 1 1 1 1", "1 1 1 1 1 1 1",  "1 1 1 1 1 1 1"};
  const std::vector<std::string> holeRow = {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1",
                                            "1 1 1 1 1 1 1", "1 1 1 1 0 1 1", "1 1 1 1 1 1 1",
                                            "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1"};
  // In "...000." the stopped neighbour at x 4 also hides the matching jewel at 5, leaving the
  // centre alone, which is no run. In the last case the jewel at 5 is moving, so 2 and 4 still
  // join the centre.
  const RunCase cases[] = {
      {"a falling neighbour",
       rowBoard("...000."),
       {},
       0,
       3,
       4,
       {},
       {},
       [](BoardFixture& f) { f.at(4, 4)->isMove = true; }},
      {"a neighbour being destroyed",
       rowBoard("...000."),
       {},
       0,
       3,
       4,
       {},
       {},
       [](BoardFixture& f) { f.at(4, 4)->isDestroy = true; }},
      {"a neighbour under a lock (14)", rowBoard("...000."), obstacleRow, 0, 3, 4, {}, {}},
      {"a neighbour under ice (25)", rowBoard("...000."), iceRow, 0, 3, 4, {}, {}},
      {"an empty slot", rowBoard("...0.00"), {}, 0, 3, 4, {}, {}},
      {"a hole", rowBoard("...0.00"), holeRow, 0, 3, 4, {}, {}},
      {"the far side still counts when the near one stops",
       rowBoard("..0000."),
       {},
       0,
       3,
       4,
       row4({2, 3, 4}),
       {},
       [](BoardFixture& f) { f.at(5, 4)->isMove = true; }},
  };
  for (const auto& c : cases) {
    BoardLayout setup;
    setup.jewels = c.jewels;
    setup.cells = c.cells;
    BoardFixture f(setup);
    // This must come between building the board and asking for the run, or the checker would see
    // plain resting jewels.
    if (c.prepare) c.prepare(f);
    EXPECT_EQ(show(JewelController::RowChecker(c.type, c.y, c.x)), show(c.row)) << c.rule;
  }
}

TEST(RunDetection, CentreCountsAsTheAskedTypeWhateverStandsThere) {
  // Here the special cell is the centre itself, (3, 4), not a neighbour as in the test above.
  const std::vector<std::string> iceCentre = {"1 1 1 1 1 1 1", "1 1 1 1 1 1 1",  "1 1 1 1 1 1 1",
                                              "1 1 1 1 1 1 1", "1 1 1 35 1 1 1", "1 1 1 1 1 1 1",
                                              "1 1 1 1 1 1 1", "1 1 1 1 1 1 1",  "1 1 1 1 1 1 1"};
  // In "..010.." the centre holds a 1 but the question is about type 0, so the zeros at 2 and 4
  // still make a run through 3.
  const RunCase cases[] = {
      {"an empty centre slot", rowBoard("..0.0.."), {}, 0, 3, 4, row4({2, 3, 4}), {}},
      {"a centre of another type", rowBoard("..010.."), {}, 0, 3, 4, row4({2, 3, 4}), {}},
      {"a centre under an obstacle", rowBoard("..000.."), iceCentre, 0, 3, 4, row4({2, 3, 4}), {}},
  };
  for (const auto& c : cases) {
    BoardLayout setup;
    setup.jewels = c.jewels;
    setup.cells = c.cells;
    BoardFixture f(setup);
    EXPECT_EQ(show(JewelController::RowChecker(c.type, c.y, c.x)), show(c.row)) << c.rule;
  }
}

TEST(RunDetection, SideScansListNeighboursInBoardOrder) {
  BoardLayout setup;
  setup.jewels = rowBoard("000.000");
  BoardFixture f(setup);
  // The side scans leave out the centre and, like RowChecker, take y before x. The left list runs
  // 0, 1, 2 even though 2 is nearest to the centre.
  EXPECT_EQ(show(JewelController::LeftChecker(0, 4, 3)), show(row4({0, 1, 2})));
  EXPECT_EQ(show(JewelController::RightChecker(0, 4, 3)), show(row4({4, 5, 6})));
  EXPECT_EQ(show(JewelController::LeftChecker(0, 4, 0)), "none") << "nothing left of column 0";
  EXPECT_EQ(show(JewelController::RightChecker(0, 4, 6)), "none") << "nothing right of column 6";
}

}  // namespace
