// The in-play interface inside the real play scene: its wiring, a level
// played to a loss and to a win, the pause controls with the real pause
// screen, and classic mode running stage after stage.
#include <gtest/gtest.h>

#include "board/BoardOverride.hpp"
#include "board/Editor.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Player.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Sound.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/PlaySceneParts.hpp"

namespace {

int calls(const std::vector<std::string>& all, const std::string& name) {
  int n = 0;
  for (const auto& c : all)
    if (c == name) ++n;
  return n;
}

// Walks the records and skips null entries. With no level 1 record it returns null, and start()
// would pass that null on as the scene's record.
PlayerRef levelOne() {
  for (const PlayerRef& p : loadProgressRecords())
    if (p && p->Level == 1) return p;
  return nullptr;
}

// Builds the record by hand instead of loading it, so a classic test does not depend on the loaded
// progress records.
PlayerRef classicStage(int level) {
  auto p = std::make_shared<Player>();
  p->Level = level;
  p->Name = "classic";
  p->UnLocked = true;
  return p;
}

// Runs the real scene frame by frame through a private engine. Mode, record, score, pause and
// clock flags are statics that outlive an engine, so SetUp() and start() put them back before a
// scene is built.
class PlayScene : public ::testing::Test {
 protected:
  gf::Engine engine{nullptr, 7};

  void SetUp() override {
    gf::Log::setQuiet(true);
    engine.setInputOverride(true);
    registerGameScenes(engine);
    Menu::isRun = false;
    Touch::isPause = false;
    // The result is dropped on purpose: taking the calls here keeps sounds from an earlier test
    // out of the later counts.
    Sound::takeCalls();
  }
  // The statics are set before startScene() because the scene is built from them. The score is
  // cleared here since it carries over from stage to stage.
  void start(int mode, PlayerRef record) {
    MapLoader::Mode = static_cast<std::uint8_t>(mode);
    MapLoader::MapPlayer = std::move(record);
    MapLoader::score = 0;
    engine.startScene("PlayScene");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  // Runs one frame with the pointer at a world position, converted to the screen coordinates the
  // input uses. Held follows down, so a release frame reports neither.
  void frameAt(gf::Vec2 world, bool down, bool up) {
    gf::InputState& in = engine.input();
    in.pointer = gf::Camera::main().worldToScreen(world);
    in.pointerDown = down;
    in.pointerUp = up;
    in.pointerHeld = down;
    engine.step();
  }
  // Press and release need a frame each; the release frame is also the gap that makes the next tap
  // a new press.
  void tap(gf::Vec2 world) {
    frameAt(world, true, false);
    frameAt(world, false, true);
  }
  void back() {
    engine.input().backPressed = true;
    engine.step();
  }
  Touch* touch() {
    gf::GameObject* o = engine.find("Touch");
    return o ? o->getComponent<Touch>() : nullptr;
  }
  static gf::Vec2 at(const Jewel& j) { return j.gameObject().worldPosition().xy(); }
};

TEST_F(PlayScene, InterfaceIsWiredToTheScreens) {
  start(1, levelOne());
  engine.step();
  gf::GameObject* top = engine.find("top");
  ASSERT_NE(top, nullptr);
  Menu* menu = top->getComponent<Menu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->TimeBar.size(), 2u);
  ASSERT_TRUE(menu->TimeBar[1]);
  EXPECT_FLOAT_EQ(menu->TimeBar[1]->transform.localScale.x, 28.2f) << "the bar starts full";
  ASSERT_TRUE(menu->WinUI && menu->LoseUI);
  EXPECT_EQ(menu->WinUI->name(), "WinUI");
  EXPECT_EQ(menu->LoseUI->name(), "LoseUI");
  Touch* t = touch();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->PauseUI && t->LoseUI && t->PlayingUI && t->pausebutton);
  EXPECT_EQ(t->PauseUI->name(), "PauseUI");
  EXPECT_EQ(t->LoseUI.get(), menu->LoseUI.get());
  EXPECT_EQ(t->pausesprite.size(), 2u);
  ASSERT_TRUE(t->nomove && t->vienxanh);
  EXPECT_EQ(t->vienxanh->name, "vienxanh");
  // The pause button is what a press on it finds.
  gf::GameObject* pause = engine.find("pause");
  ASSERT_NE(pause, nullptr);
  // CheckTouch() works in screen coordinates, hence the conversion from the button's world
  // position.
  EXPECT_EQ(t->CheckTouch(gf::Camera::main().worldToScreen(pause->worldPosition().xy())), pause);
  // The interface stays in front of the board and behind the result screens.
  EXPECT_LT(pause->worldPosition().z, -1.5f);
  // A smaller z is nearer the viewer, so the button has to lie between the pause screen's z and
  // -1.5.
  EXPECT_GT(pause->worldPosition().z, t->PauseUI->worldPosition().z);
}

// Builds the interface without the scene, so no pause or result screen exists, then takes the two
// paths that would show one: the back key and the clock running out.
TEST_F(PlayScene, HudToleratesMissingScreens) {
  PlaySceneParts parts;
  buildPlayHud(parts);
  ASSERT_NE(parts.top, nullptr);
  ASSERT_NE(parts.touch, nullptr);
  ASSERT_NE(parts.playingUI, nullptr);
  EXPECT_EQ(parts.top->name(), "top");
  frames(2);
  back();
  EXPECT_TRUE(Touch::isPause);
  // Resumes by hand, as there is no pause screen to do it. With the time scale left at 0 the clock
  // below would never run down.
  Touch::isPause = false;
  gf::Time::setTimeScale(1);
  Menu::isRun = true;
  // Less than one frame of 1/60 s, so the clock runs out within the three frames.
  MapLoader::time = 0.01f;
  frames(3);
  EXPECT_TRUE(Menu::IsLose);
}

TEST_F(PlayScene, LevelRunsOutOfTimeToTheLoseScreen) {
  start(1, levelOne());
  // The clock starts 5 s after the scene and runs 200 s.
  frames(60 * 204);
  // 5 s of intro and 200 s of clock end at 205 s: after 204 s about one second is left, and the
  // next two seconds cross the end.
  EXPECT_FALSE(Menu::IsLose);
  EXPECT_GT(MapLoader::time, 0);
  frames(60 * 2);
  EXPECT_TRUE(Menu::IsLose);
  EXPECT_TRUE(engine.find("LoseUI") != nullptr);
  EXPECT_TRUE(engine.find("PlayingUI") != nullptr) << "a time-out keeps the interface";
  EXPECT_EQ(calls(Sound::takeCalls(), "fail"), 1);
}

// The star at (3, 1) has a 0 on its left, on its right and below it. Swapping it down lifts the
// lower 0 into row 1, where (2, 1), (3, 1) and (4, 1) make a line, so the swap stands and leaves
// the star on (3, 0).
TEST_F(PlayScene, StarSwappedOntoTheLowestCellWinsTheLevel) {
  BoardOverride o;
  o.map[2][1] = o.map[3][1] = o.map[4][1] = o.map[3][0] = 1;
  o.map[0][8] = 1;  // a second column keeps the star column from being the only one
  o.types[2][1] = 0;
  o.types[3][1] = Jewel::kStar;
  o.types[4][1] = 0;
  o.types[3][0] = 0;
  o.refill = false;
  // Has to be set before start(), which builds the board.
  BoardOverride::pending = o;
  start(1, levelOne());
  frames(2);
  Jewel* star = Jewel::inSlot(3, 1);
  Jewel* below = Jewel::inSlot(3, 0);
  ASSERT_TRUE(star && below);
  ASSERT_EQ(star->type, Jewel::kStar);
  tap(at(*star));
  tap(at(*below));
  frames(20);
  EXPECT_EQ(Jewel::inSlot(3, 0), star);
  EXPECT_TRUE(Menu::IsWin);
  EXPECT_NE(engine.find("WinUI"), nullptr);
  EXPECT_EQ(calls(Sound::takeCalls(), "pass"), 1);
  // The board no longer takes input under the win screen.
  EXPECT_TRUE(Editor::down);
}

TEST_F(PlayScene, PauseButtonAndBackKeyOpenThePauseScreen) {
  start(1, levelOne());
  // 400 frames are about 6.7 s, past the 5 s intro, so the clock is running when the pause opens.
  frames(400);
  ASSERT_TRUE(Menu::isRun);
  gf::GameObject* pause = engine.find("pause");
  ASSERT_NE(pause, nullptr);
  tap(pause->worldPosition().xy());
  frames(10);
  EXPECT_TRUE(Touch::isPause);
  EXPECT_NE(engine.find("PauseUI"), nullptr);
  EXPECT_EQ(gf::Time::timeScale(), 0);
  const float clock = MapLoader::time;
  frames(120);
  EXPECT_FLOAT_EQ(MapLoader::time, clock) << "the clock stands while paused";
  back();  // the pause screen resumes; the same press must not pause again
  EXPECT_FALSE(Touch::isPause);
  EXPECT_EQ(engine.find("PauseUI"), nullptr);
  EXPECT_EQ(gf::Time::timeScale(), 1);
  frames(2);
  back();
  EXPECT_TRUE(Touch::isPause);
  EXPECT_NE(engine.find("PauseUI"), nullptr);
  EXPECT_EQ(gf::Time::timeScale(), 0);
}

TEST_F(PlayScene, ClassicRunsStageAfterStageWithTheScoreKept) {
  start(0, classicStage(1));
  frames(400);
  for (int stage = 1; stage <= 3; ++stage) {
    ASSERT_EQ(MapLoader::MapPlayer->Level, stage);
    ASSERT_EQ(MapLoader::Mode, 0);
    // From the second stage on, 400 frames have passed with the clock flag on, so this also shows
    // that classic play does not use up time.
    EXPECT_FLOAT_EQ(MapLoader::time, 200) << "a full time bar on every stage";
    // Makes the score clearly non-zero, so a stage change that cleared it would fail the check
    // below.
    MapLoader::score += 1000;
    const std::int64_t score = MapLoader::score;
    // Nearly full: the next popups (or a nudge) fill the bar.
    Menu::scorebar = 4990;
    // 4990 + 20 = 5010, which takes the bar past full.
    engine.find("top")->getComponent<Menu>()->scoreinc(20);
    int waited = 0;
    // The limit of 600 frames ends the wait if the stage never changes; the assertion after the
    // loop then fails.
    while (MapLoader::MapPlayer->Level == stage && waited < 600) {
      engine.step();
      ++waited;
    }
    ASSERT_EQ(MapLoader::MapPlayer->Level, stage + 1) << "one stage-up, about 1.5 s after the bar filled";
    // Accepts 90 to 114 frames, or 1.5 to 1.9 s.
    EXPECT_NEAR(waited, 90 + 12, 12);
    engine.step();
    EXPECT_LT(Menu::scorebar, 100) << "the bar starts over with the new stage";
    // Not an exact match, because popups during the wait can add to the score.
    EXPECT_GE(MapLoader::score, score) << "the score runs on";
    EXPECT_TRUE(Menu::isRun) << "the next stage's clock flag is on at once";
    frames(400);
  }
}

}  // namespace
