// A level that is over stays over, in the real play scene: once it is won or
// lost, nothing that ends behind the result screen (a colour-bomb sweep, the
// star piece's placement, the clock's delayed start, the pause button's press)
// gives the board back its input, starts the clock again or opens the pause
// screen over the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Editor.hpp"
#include "board/Process.hpp"
#include "play/Menu.hpp"
#include "support/PlayInputRig.hpp"

namespace {

using playtest::PlayInput;
using playtest::put;
using playtest::quiet;

// Frames until `done` holds, at most `limit`; false if it never did.
template <class Done>
bool stepUntil(PlayInput& f, Done done, int limit = 1200) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    f.step();
  }
  return done();
}

// The board and clock behind a result screen: locked, standing, and a tap on
// a jewel in the bottom rows (below the panel) selects nothing.
void expectBoardHeld(PlayInput& f, const char* label) {
  EXPECT_TRUE(Editor::down) << label;
  EXPECT_FALSE(Menu::isRun) << label;
  const float clock = MapLoader::time;
  f.seconds(2);
  EXPECT_FLOAT_EQ(MapLoader::time, clock) << label << ": the clock stands";
  for (int x = 0; x < 7; ++x) {
    if (f.at(x, 0) == nullptr) continue;
    f.press(float(x), 0), f.release(float(x), 0);
    EXPECT_FALSE(f.touch()->JewelSelected) << label << ": the jewel at (" << x << ", 0) was selected";
    EXPECT_EQ(f.highlights(), 0) << label;
    break;
  }
}

// The star piece sits on (0, 1) above a 0; a colour bomb at (3, 4) beside a 0
// at (4, 4). The sweep of the 0s starts in column 0: its first hit lets the
// star fall onto its column's lowest cell. Every other 0 stands under ice, so
// the sweep only wears the ice there (which does not hold back the drop pass,
// as a destruction would) and goes on over them behind the win screen.
TEST(LevelOver, ASweepThatLandsTheStarLeavesTheBoardLockedAndTheClockStopped) {
  std::vector<std::string> rows = quiet();
  put(rows, 0, 1, 'S');
  put(rows, 3, 4, 'C');
  std::vector<std::string> cells;
  for (int y = 8; y >= 0; --y) {
    std::string line;
    for (int x = 0; x < 7; ++x) {
      const bool iced = rows[8 - y][x] == '0' && !(x == 0 && y == 0) && !(x == 4 && y == 4);
      line += std::string(x ? " " : "") + (iced ? "25" : "1");
    }
    cells.push_back(line);
  }
  ASSERT_EQ(rows[8 - 4][4], '0');
  ASSERT_EQ(rows[8 - 0][0], '0');
  PlayInput f;
  f.startBoard(cells, rows);
  f.seconds(5.5);  // past the scene's first seconds (see below)
  f.press(3, 4), f.release(3, 4), f.press(4, 4), f.release(4, 4);
  ASSERT_TRUE(stepUntil(f, [] { return Menu::IsWin; })) << "the star lands";
  ASSERT_TRUE(Editor::down) << "the star landed during the sweep";
  ASSERT_NE(f.engine.find("WinUI"), nullptr);
  // The sweep has iced 0s left to strike; it ends a few seconds later.
  f.seconds(6);
  expectBoardHeld(f, "after the sweep");
}

// The clock starts 5 s after the scene loads; a level won before that (a
// continued game one move from its end) keeps it stopped.
TEST(LevelOver, AWinInTheFirstSecondsKeepsTheClockStopped) {
  std::vector<std::string> rows(9, ".......");
  rows[8 - 1] = "..0S0..";
  rows[8 - 0] = "...0...";
  PlayInput f;
  f.startBoard({}, rows);
  f.press(3, 1), f.release(3, 1), f.press(3, 0), f.release(3, 0);
  ASSERT_TRUE(stepUntil(
      f, [] { return Menu::IsWin; }, 60))
      << "the star is swapped onto the lowest cell";
  f.seconds(5);
  expectBoardHeld(f, "after the first seconds");
}

// A cascade still running as the clock runs out may clear the last cell: the
// star piece is placed behind the lose screen, and must not free the board.
TEST(LevelOver, AStarPlacedAfterTheClockRanOutLeavesTheBoardLocked) {
  PlayInput f;
  f.startBoard({}, quiet());
  auto* process = f.engine.find("Screen")->getComponent<Process>();
  ASSERT_TRUE(process);
  MapLoader::time = 0.01f;
  f.step(3);
  ASSERT_TRUE(Menu::IsLose);
  ASSERT_TRUE(Editor::down);
  Process::showstar = true;
  process->ShowStar();  // the end of a settle pass
  f.step(3);
  ASSERT_NE(MapLoader::starwin.get(), nullptr) << "the star piece was placed";
  expectBoardHeld(f, "after the placement");
}

// A press on the pause button plays for 0.15 s before the screen opens; a
// level that ends in between keeps its result screen on top, unpaused.
TEST(LevelOver, APauseTappedJustBeforeTheEndDoesNotOpenOverTheResult) {
  struct Case {
    const char* label;
    const char* screen;
    void (*nearTheEnd)(PlayInput&);  // leaves the level a few frames from its end
  };
  const Case cases[] = {
      {"time-out", "LoseUI",
       [](PlayInput& f) {
         f.startBoard({}, quiet());
         MapLoader::time = 0.03f;  // two frames left
       }},
      {"star swapped onto the lowest cell", "WinUI",
       [](PlayInput& f) {
         std::vector<std::string> rows(9, ".......");
         rows[8 - 1] = "..0S0..";
         rows[8 - 0] = "...0...";
         f.startBoard({}, rows);
         f.press(3, 1), f.release(3, 1), f.press(3, 0), f.release(3, 0);
       }},
  };
  for (const Case& c : cases) {
    PlayInput f;
    c.nearTheEnd(f);
    ASSERT_FALSE(Menu::levelOver()) << c.label;
    f.tapObject("pause");
    ASSERT_TRUE(Touch::isPause) << c.label << ": the press was taken";
    f.step(15);
    ASSERT_TRUE(Menu::levelOver()) << c.label;
    EXPECT_FALSE(Touch::isPause) << c.label;
    EXPECT_EQ(f.engine.find("PauseUI"), nullptr) << c.label << ": no pause screen over the result";
    EXPECT_NE(f.engine.find(c.screen), nullptr) << c.label;
    EXPECT_EQ(gf::Time::timeScale(), 1) << c.label;
    expectBoardHeld(f, c.label);
    // And the back key does not pause it either.
    f.back();
    f.step(2);
    EXPECT_FALSE(Touch::isPause) << c.label;
    EXPECT_EQ(f.engine.find("PauseUI"), nullptr) << c.label;
  }
}

}  // namespace
