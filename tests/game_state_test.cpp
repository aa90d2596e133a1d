// The game's state starts from one place: a fresh run (a test, an autoplayer
// game) puts every shared static back, a scene load those of the last scene,
// a play-scene start those of a stage and, in level mode, of a level; and no
// answer worked out for one engine is handed to the next one of the process.
#include <gtest/gtest.h>

#include "board/Editor.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "platform/Engine.hpp"
#include "platform/GameState.hpp"
#include "play/Menu.hpp"
#include "play/SavedGame.hpp"
#include "play/Touch.hpp"
#include "sim/Sim.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

// Fields of each kind, as a game keeps them, with a grid among them.
int runField = 1;
int sceneField = 2;
int stageField = 3;
int levelField = 4;
int gridField[2][3] = {{1, 2, 3}, {4, 5, 6}};
const bool kept = gf::GameState::enroll(gf::Keep::Run, runField, gridField) &&
                  gf::GameState::enroll(gf::Keep::Scene, sceneField) &&
                  gf::GameState::enroll(gf::Keep::Stage, stageField) &&
                  gf::GameState::enroll(gf::Keep::Level, levelField);

void spoil() {
  runField = sceneField = stageField = levelField = -1;
  gridField[1][2] = -1;
}

TEST(GameState, EachCallPutsBackTheFieldsThatGoBackThen) {
  struct Case {
    const char* what;
    void (*call)();
    bool run, scene, stage, level;
  };
  const Case cases[] = {
      {"a fresh run", [] { gf::GameState::startOver(); }, true, true, true, true},
      {"a scene load", [] { gf::GameState::sceneLoads(); }, false, true, false, false},
      {"a level start", [] { gf::GameState::stageStarts(true); }, false, false, true, true},
      {"a classic stage start", [] { gf::GameState::stageStarts(false); }, false, false, true, false},
  };
  ASSERT_TRUE(kept);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spoil();
    c.call();
    EXPECT_EQ(runField == 1 && gridField[1][2] == 6 && gridField[0][0] == 1, c.run);
    EXPECT_EQ(sceneField == 2, c.scene);
    EXPECT_EQ(stageField == 3, c.stage);
    EXPECT_EQ(levelField == 4, c.level);
  }
  gf::GameState::startOver();
}

TEST(GameState, TheEngineLoadingASceneDropsWhatTheLastOneKept) {
  gf::Engine e;
  e.registerScene("empty", [] {});
  sceneField = -1;
  e.startScene("empty");
  EXPECT_EQ(sceneField, 2);
}

// A classic stage goes on with its score; a level of level mode starts at 0,
// not won, not lost and not paused, whatever the last game left behind.
TEST(GameState, APlaySceneStartsWithTheStateOfItsMode) {
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "level" : "classic stage");
    playtest::PlaySceneFixture play;
    MapLoader::score = 1234;
    Menu::IsWin = Menu::IsLose = Touch::isPause = true;
    MapLoader::Mode = static_cast<std::uint8_t>(mode);
    MapLoader::MapPlayer = playtest::record(mode == 1 ? 7 : 2, mode == 1 ? "107" : "classic");
    play.engine.startScene("PlayScene");
    play.step();
    EXPECT_EQ(MapLoader::score, mode == 1 ? 0 : 1234);
    EXPECT_FALSE(Menu::IsWin || Menu::IsLose || Touch::isPause);
  }
}

// The saved game the screens show is read once a frame; a later engine whose
// frame has the same number reads the store again rather than take the first
// engine's answer.
TEST(GameState, ASecondEngineDoesNotSeeTheFirstOnesSavedGame) {
  std::optional<SavedGame> game;
  {
    playtest::PlaySceneFixture play;
    // A board at rest with no line on it, as a save always holds.
    std::vector<std::string> jewels;
    for (int k = 0; k < 9; ++k) jewels.push_back(k % 2 ? "3453453" : "0120120");
    play.startBoard({}, jewels);
    play.step();
    game = SavedGame::capture();
  }
  SavedGame::remove(1);
  {
    gf::Engine first;
    first.step();
    EXPECT_FALSE(SavedGame::peek(1).has_value()) << "nothing is saved yet";
  }
  ASSERT_TRUE(game->store());
  gf::Engine second;
  second.step();
  const auto seen = SavedGame::peek(1);
  ASSERT_TRUE(seen.has_value()) << "the first engine's answer reached the second";
  EXPECT_EQ(seen->level, 1);
}

// An autoplayer game plays the same whatever ran before it in the process:
// a game left mid-way (a classic game stopped at its cap as a stage changed,
// paused, its board locked) steers nothing of the next one.
TEST(GameState, AnAutoplayerGameDoesNotDependOnTheGameBeforeIt) {
  SimOptions opts;
  const SimResult fresh = playGame({3, 1}, opts);
  JewelSpawn::spawnStart = false;
  JewelSpawn::isRespawn = true;
  Editor::down = true;
  Touch::isPause = true;
  Touch::supportTimeRp = 1000;
  Menu::scorebar = 77;
  MapLoader::CellNotEmpty = 5;
  const SimResult after = playGame({3, 1}, opts);
  EXPECT_EQ(after.score, fresh.score);
  EXPECT_EQ(after.moves, fresh.moves);
  EXPECT_EQ(after.frames, fresh.frames);
  EXPECT_EQ(after.won, fresh.won);
}

}  // namespace
