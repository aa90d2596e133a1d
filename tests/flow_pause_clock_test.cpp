// The pause screen and the level clock in the real play scene: resuming gives
// the board back the lock and clock it had when the pause opened, and every
// level starts with its clock stopped for the intro, whatever came before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Editor.hpp"
#include "play/Menu.hpp"
#include "support/PlayInputRig.hpp"

namespace {

using playtest::PlayInput;
using playtest::put;
using playtest::quiet;

// A colour bomb at (3, 4) beside a 0 at (4, 4): swapping them sweeps every 0
// off the board, one every 0.3 s.
std::vector<std::string> bombBoard() {
  std::vector<std::string> rows = quiet();
  put(rows, 3, 4, 'C');
  put(rows, 4, 4, '0');
  return rows;
}

TEST(PauseResume, ASweepKeepsItsLockAndStoppedClockThroughAPause) {
  struct Case {
    const char* label;
    void (*resume)(PlayInput&);
  };
  const Case cases[] = {
      {"resume button", [](PlayInput& f) { f.tapObject("resume"); }},
      {"back key", [](PlayInput& f) { f.back(); }},
  };
  for (const Case& c : cases) {
    PlayInput f;
    f.startBoard({}, bombBoard());
    ASSERT_TRUE(Menu::isRun) << c.label;
    f.press(3, 4), f.release(3, 4), f.press(4, 4), f.release(4, 4);
    f.seconds(0.5);
    ASSERT_TRUE(Editor::down) << c.label << ": the sweep is running";
    ASSERT_FALSE(Menu::isRun) << c.label;
    f.back();
    f.step(5);
    ASSERT_TRUE(Touch::isPause) << c.label;
    c.resume(f);
    f.step(2);
    ASSERT_FALSE(Touch::isPause) << c.label;
    EXPECT_EQ(gf::Time::timeScale(), 1) << c.label;
    EXPECT_TRUE(Editor::down) << c.label << ": the sweep still holds the board";
    EXPECT_FALSE(Menu::isRun) << c.label << ": the sweep does not cost time";
    const float clock = MapLoader::time;
    // A press in the middle of the sweep selects nothing.
    f.press(1, 1), f.release(1, 1);
    EXPECT_FALSE(f.touch()->JewelSelected) << c.label;
    f.seconds(1);
    EXPECT_FLOAT_EQ(MapLoader::time, clock) << c.label;
    // When the sweep ends, the board and the clock are free again.
    for (int i = 0; i < 600 && Editor::down; ++i) f.step();
    EXPECT_FALSE(Editor::down) << c.label;
    EXPECT_TRUE(Menu::isRun) << c.label;
  }
}

// Pausing during the level intro and resuming does not start the clock early.
TEST(PauseResume, APauseDuringTheIntroKeepsTheClockStopped) {
  PlayInput f;
  f.startLevel(playtest::record(1, "101"));
  f.seconds(1);
  ASSERT_FALSE(Menu::isRun);
  f.back();
  f.step(5);
  f.tapObject("resume");
  f.step(2);
  EXPECT_FALSE(Menu::isRun) << "the intro is still on";
  EXPECT_FLOAT_EQ(MapLoader::time, 200);
  f.seconds(4.2);
  EXPECT_TRUE(Menu::isRun) << "the clock starts when the intro ends";
}

// Every level starts with its full time and the clock stopped until the
// intro ends (5 s), whatever the scene before left behind.
TEST(LevelClock, StopsForTheIntroOfEveryLevel) {
  struct Case {
    const char* label;
    void (*before)(PlayInput&);  // ends by loading a level scene
  };
  const Case cases[] = {
      {"restart after a second pause",
       [](PlayInput& f) {
         f.startLevel(playtest::record(1, "101"));
         f.seconds(7);
         f.back(), f.step(5), f.tapObject("resume"), f.step(5);
         f.back(), f.step(5);  // the second pause of the scene
         f.tapObject("restart");
       }},
      {"a level after a classic game ended by no moves",
       [](PlayInput& f) {
         // No move on this board: the classic game ends once the search runs.
         const std::vector<std::string> none = {".......", ".......", ".......", ".......", "..012..",
                                                "..120..", ".......", ".......", "......."};
         const std::string holes = "0 0 0 0 0 0 0", six = "0 0 1 1 1 0 0";
         f.startBoard({holes, holes, holes, holes, six, six, holes, holes, holes}, none, 0, true);
         for (int i = 0; i < 900 && !Menu::IsLose; ++i) f.step();
         ASSERT_TRUE(Menu::IsLose) << "the classic game is over";
         MapLoader::Mode = 1;
         MapLoader::MapPlayer = playtest::record(1, "101");
         gf::loadScene("PlayScene");
       }},
  };
  for (const Case& c : cases) {
    PlayInput f;
    c.before(f);
    f.step(2);
    ASSERT_EQ(MapLoader::Mode, 1) << c.label;
    EXPECT_FALSE(Menu::isRun) << c.label << ": the clock waits for the intro";
    f.seconds(4.8);
    EXPECT_FALSE(Menu::isRun) << c.label;
    EXPECT_FLOAT_EQ(MapLoader::time, 200) << c.label << ": the full time is there when the intro ends";
    f.seconds(0.5);
    EXPECT_TRUE(Menu::isRun) << c.label;
    EXPECT_LT(MapLoader::time, 200) << c.label;
  }
}

}  // namespace
