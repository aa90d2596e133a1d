// The level clock and its bar, clock bonuses and their cap, the end of a level
// by time-out or by the star goal, and the classic progress bar and stage-up.
#include <gtest/gtest.h>

#include "platform/Prefs.hpp"
#include "progress/Menumove.hpp"
#include "support/BoardFixture.hpp"

using boardtest::BoardFixture;
using boardtest::BoardLayout;

namespace {

// Switches off settleLoop and refill, so that the board does not go on by itself while a test
// measures the clock or the bar. Mode 1 is the default; the classic tests pass 0.
BoardLayout quiet(int mode = 1, std::vector<std::string> jewels = {}) {
  BoardLayout s;
  s.mode = mode;
  s.jewels = std::move(jewels);
  s.settleLoop = false;
  s.refill = false;
  return s;
}

int countCalls(const std::string& name) {
  int n = 0;
  for (const auto& c : Sound::takeCalls())
    if (c == name) ++n;
  return n;
}

// The fixture's "top" with a bar fill and the two result screens wired in.
struct Hud {
  // The engine of the fixture owns these objects, so a Hud is made after its fixture and used only
  // while that lives.
  gf::GameObject* fill;
  gf::GameObject* winUI;
  gf::GameObject* loseUI;
  explicit Hud(BoardFixture& f) {
    gf::Engine& e = f.engine;
    fill = &e.createObject("fill", f.top);
    winUI = &e.createObject("WinUI");
    loseUI = &e.createObject("LoseUI");
    // Both screens start hidden, so a test that finds one active knows the menu opened it.
    winUI->setActive(false);
    loseUI->setActive(false);
    // The order matters: the bar first, then its fill, whose scale the tests read.
    f.menu->TimeBar = {gf::ObjRef(f.top), gf::ObjRef(fill)};
    f.menu->WinUI = winUI;
    f.menu->LoseUI = loseUI;
  }
};

TEST(Clock, StartsFiveSecondsAfterTheSceneAndRunsTheBarDown) {
  BoardFixture f(quiet());
  Hud hud(f);
  EXPECT_FLOAT_EQ(MapLoader::time, 200);
  // The bar's width per second: 28.2 for a full bar over 200 s.
  EXPECT_FLOAT_EQ(f.menu->value, 28.2f / 200);
  int frames = 2;  // the fixture's own
  // The clock should start after 5 s, or 300 frames; the limit of 400 ends the loop if it never
  // does.
  while (!Menu::isRun && frames < 400) {
    f.step();
    ++frames;
  }
  EXPECT_NEAR(frames, 300, 1);
  EXPECT_FLOAT_EQ(MapLoader::time, 200) << "nothing counted before the clock started";
  f.step();
  EXPECT_FLOAT_EQ(hud.fill->transform.localScale.x, 28.2f);  // drawn full, then counted
  EXPECT_FLOAT_EQ(hud.fill->transform.localScale.z, 0.2f);
  f.step(600);
  // The step before this run already counted one frame, so the time is nearer 189.98. The bar is
  // drawn before the count and so still shows 190, a width of 26.79.
  EXPECT_NEAR(MapLoader::time, 190, 0.05);
  EXPECT_NEAR(hud.fill->transform.localScale.x, 28.2f * 190 / 200, 0.01);
  EXPECT_FLOAT_EQ(f.menu->time, MapLoader::time);
}

TEST(Clock, TimeOutLosesOnceAndAStarArrivalAfterwardsDoesNothing) {
  BoardFixture f(quiet());
  Hud hud(f);
  // Set by hand to skip the 5 s wait. The 0.05 s left are three frames, so five steps are enough
  // to run out.
  Menu::isRun = true;
  MapLoader::time = 0.05f;
  f.step(5);
  EXPECT_TRUE(Menu::IsLose);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_TRUE(hud.loseUI->activeSelf());
  f.step(60);
  // Sixty more frames at zero must not lose the level again.
  EXPECT_EQ(countCalls("fail"), 1);
  f.menu->Win();
  EXPECT_FALSE(Menu::IsWin);
  EXPECT_FALSE(hud.winUI->activeSelf());
  EXPECT_EQ(countCalls("pass"), 0);
}

TEST(Clock, WinStopsTheClockAndATimeOutAfterItDoesNothing) {
  BoardFixture f(quiet());
  Hud hud(f);
  Menu::isRun = true;
  f.menu->Win();
  EXPECT_TRUE(Menu::IsWin);
  EXPECT_FALSE(Menu::isRun);
  EXPECT_TRUE(hud.winUI->activeSelf());
  EXPECT_EQ(countCalls("pass"), 1);
  MapLoader::time = 0;
  // Called directly because the clock has stopped. With no time left this would be a loss, were
  // the level not already won.
  f.menu->timeCountdown();
  EXPECT_FALSE(Menu::IsLose);
  EXPECT_FALSE(hud.loseUI->activeSelf());
}

// Bonuses are added in whole steps, so 0.3 s gives 0.4 and 22 s gives 22.4. No step begins at 200
// or above: 199.9 takes one step to 200.3, and 200 takes none.
TEST(ClockBonus, StepsOfFourTenthsUpToTheCap) {
  struct Case {
    float left, bonus, lo, hi;
  };
  // 190 s + 22 s: steps until 200, the last leaving it below 200.4; the rest lost.
  for (const Case c :
       {Case{190, 22, 200, 200.4f}, Case{199.9f, 22, 200.29f, 200.31f}, Case{200, 22, 200, 200},
        Case{100, 22, 122.39f, 122.41f}, Case{100, 0.3f, 100.39f, 100.41f}}) {
    BoardFixture f(quiet());
    MapLoader::time = c.left;
    f.menu->timeinc(c.bonus);
    float last = MapLoader::time;
    int steps = 0;
    // Long enough for the 56 steps of the longest case, yet short of the 300 frames after which
    // the level clock starts, so only the bonus changes the time.
    for (int i = 0; i < 200; ++i) {
      f.step();
      if (MapLoader::time != last) ++steps;
      EXPECT_LE(MapLoader::time - last, 0.4001f) << "one step per frame at most";
      last = MapLoader::time;
    }
    EXPECT_GE(MapLoader::time, c.lo) << c.left << " + " << c.bonus;
    EXPECT_LE(MapLoader::time, c.hi) << c.left << " + " << c.bonus;
    EXPECT_LE(steps, static_cast<int>(c.bonus / 0.4f) + 1);
  }
}

TEST(ClockBonus, DroppedOnceTheLevelIsLost) {
  BoardFixture f(quiet());
  MapLoader::time = 50;
  Menu::IsLose = true;
  f.menu->timeinc(22);
  f.step(100);
  EXPECT_FLOAT_EQ(MapLoader::time, 50);
}

// ---------------------------------------------------------------- classic

struct Classic : BoardFixture {
  int loads = 0;
  explicit Classic(std::vector<std::string> jewels = {}) : BoardFixture(quiet(0, std::move(jewels))) {
    // Stands in for the real scene and just counts its loads, which is how the tests see a
    // stage-up.
    engine.registerScene("PlayScene", [this] { ++loads; });
    MapLoader::MapPlayer = std::make_shared<Player>();
    MapLoader::MapPlayer->Level = 4;
    MapLoader::MapPlayer->Name = "classic";
    Menu::isRun = true;
  }
};

TEST(ClassicBar, ProgressFillsTheBarAndStopsAt5001) {
  Classic f;
  Hud hud(f);
  EXPECT_FLOAT_EQ(f.menu->value, 28.2f / 5000);
  Menu::scorebar = 4990;
  f.menu->scoreinc(5);
  f.step(12);
  EXPECT_EQ(Menu::scorebar, 4995);
  // 0.00564 is 28.2 / 5000, the width per point checked above, so 4995 points fill the bar to
  // about 28.17.
  EXPECT_NEAR(hud.fill->transform.localScale.x, 0.00564f * 4995, 1e-3);
  Menu::scorebar = 5001;
  f.menu->scoreinc(40);
  f.step(100);
  EXPECT_EQ(Menu::scorebar, 5001);
}

TEST(ClassicBar, ExactlyOneStageUpAt5001WithTheScoreKept) {
  gf::Prefs::setString("ClassicHightScore", "777");
  Classic f(
      {"0123401", "2340123", "4012340", "1234012", "3401234", "0123401", "2340123", "4012340", "1234012"});
  MapLoader::score = 12345;
  Menu::scorebar = 4990;
  // Popups totalling well over the goal, from several tasks at once.
  for (int i = 0; i < 6; ++i) f.menu->scoreinc(5);
  f.step(30);
  EXPECT_EQ(Menu::scorebar, 5001);
  EXPECT_TRUE(f.menu->onetime);
  EXPECT_FALSE(JewelSpawn::spawnStart);
  int inGrid = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (JewelSpawn::JewelList[x][y]) ++inGrid;
  EXPECT_EQ(inGrid, 0) << "the board was cleared";
  EXPECT_EQ(f.loads, 0);
  // Points that arrive during the stage-up must not cause a second load.
  f.menu->scoreinc(50);
  // 1.5 s is 90 frames; the rest is slack.
  f.step(95);  // 1.5 s after the stage-up began
  EXPECT_EQ(f.loads, 1);
  ASSERT_TRUE(MapLoader::MapPlayer);
  EXPECT_EQ(MapLoader::MapPlayer->Level, 5);
  EXPECT_EQ(MapLoader::MapPlayer->Name, std::optional<std::string>("classic"));
  EXPECT_TRUE(MapLoader::MapPlayer->UnLocked);
  EXPECT_EQ(MapLoader::MapPlayer->HightScore, 777);
  EXPECT_EQ(MapLoader::Mode, 0);
  EXPECT_GE(MapLoader::score, 12345) << "the classic score runs on";
  EXPECT_TRUE(Menu::isRun) << "the next stage's clock flag is on from its first frame";
}

// Text with trailing letters is rejected as a whole, not read as 12. The second value is beyond 32
// bits, so it has to be kept in a 64-bit integer, and a missing key also gives 0.
TEST(ClassicBar, StoredBestThatIsNotANumberCountsAsNone) {
  gf::Prefs::setString("ClassicHightScore", "12ab");
  EXPECT_EQ(Menumove::StoredClassicBest(), 0);
  gf::Prefs::setString("ClassicHightScore", "9000000000");
  EXPECT_EQ(Menumove::StoredClassicBest(), 9000000000LL);
  gf::Prefs::deleteKey("ClassicHightScore");
  EXPECT_EQ(Menumove::StoredClassicBest(), 0);
}

}  // namespace
