// The board's script extensions, run through the real binary: the "play" and
// "board" starts, the "swap" and "destroy" steps and the "board" dump.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "board/MapLoader.hpp"
#include "platform/App.hpp"
#include "platform/Prefs.hpp"
#include "platform/ScratchDir.hpp"
#include "platform/Script.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/GameScripts.hpp"
#include "support/ScriptBinary.hpp"

namespace {

using Json = gf::script::Json;

using ScriptRun = scripttest::BinaryRun;
ScriptRun runScript(const Json& script) { return scripttest::runGameScript(script, "board_script"); }

// Jewel rows without three of a kind in any line, top row first: (x + 2 y) mod 6.
Json noRuns() {
  Json rows = Json::array();
  for (int y = 8; y >= 0; --y) {
    Json row = Json::array();
    for (int x = 0; x < 7; ++x) row.push_back((x + 2 * y) % 6);
    rows.push_back(row);
  }
  return rows;
}

Json fullMap(int code = 1) {
  Json rows = Json::array();
  for (int k = 0; k < 9; ++k) rows.push_back(Json::array({code, code, code, code, code, code, code}));
  return rows;
}

// Entry (x, y) of a dumped grid (top row first).
const Json& cellOf(const Json& rows, int x, int y) { return rows[8 - y][x]; }

TEST(BoardScript, GivenBoardStandsAtRestAndPlays) {
  Json jewels = noRuns();
  // Row 0 reads 0 0 3 ...; a 0 above the 3 completes the row when swapped down.
  jewels[8][0] = 0;
  jewels[8][1] = 0;
  jewels[8][2] = 3;
  jewels[7][2] = 0;
  jewels[6][2] = 5;
  Json powerups = Json::array();
  for (int k = 0; k < 9; ++k)
    powerups.push_back(Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
  powerups[0][6] = 1;  // a bomb at (6, 8)
  Json map = fullMap();
  map[0][0] = 34;  // a lock at (0, 8)
  const ScriptRun r = runScript(
      {{"seed", 1},
       {"start",
        {{"board",
          {{"mode", 1}, {"map", map}, {"jewels", jewels}, {"powerups", powerups}, {"refill", false}}}}},
       {"steps", Json::array({{{"frames", 1}},
                              {{"dump", "board"}},
                              {{"swap", Json::array({Json::array({2, 1}), Json::array({2, 0})})}},
                              {{"frames", 2}},
                              {{"dump", "board"}},
                              {{"destroy", Json::array({4, 4})}},
                              {{"dump", "board"}}})}});
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(r.dumps.size(), 3u) << r.text;
  const Json& d0 = r.dumps[0];
  for (const char* key :
       {"dump",       "frame",   "scene", "mode",       "level",       "score",    "time_left",
        "cells_left", "starwin", "map",   "cell_types", "types",       "powerups", "moving",
        "sounds",     "combo",   "flags", "hint",       "starwin_pos", "scorebar", "time_scale"})
    EXPECT_TRUE(d0.contains(key)) << key;
  EXPECT_EQ(d0["scene"], "PlayScene");
  EXPECT_EQ(d0["mode"], 1);
  EXPECT_EQ(d0["cells_left"], 63);
  EXPECT_EQ(d0["types"], jewels);
  EXPECT_EQ(d0["map"], map);
  EXPECT_EQ(cellOf(d0["cell_types"], 0, 8), 34);
  EXPECT_EQ(cellOf(d0["powerups"], 6, 8), 1);
  EXPECT_EQ(cellOf(d0["moving"], 3, 3), false);
  EXPECT_EQ(d0["flags"]["isRun"], true);  // the clock runs from the first frame
  EXPECT_FLOAT_EQ(d0["board_x"].get<float>(), -2.87f);
  // Nothing matched by itself, nothing moved.
  EXPECT_EQ(d0["score"], 0);

  // The swap went through the input path: the run of three is gone.
  const Json& d1 = r.dumps[1];
  for (int x = 0; x < 3; ++x) EXPECT_TRUE(cellOf(d1["types"], x, 0).is_null()) << x;
  EXPECT_EQ(cellOf(d1["types"], 2, 1), 3);  // the 3 went up

  const Json& d2 = r.dumps[2];
  EXPECT_TRUE(cellOf(d2["types"], 4, 4).is_null());
}

TEST(BoardScript, BadBoardsAreRefused) {
  Json onHole = noRuns();
  Json map = fullMap();
  map[4][4] = 0;
  const Json cases[] = {
      {{"board", {{"map", map}, {"jewels", onHole}}}},                                // a jewel on a hole
      {{"board", {{"map", fullMap(7)}, {"jewels", noRuns()}}}},                       // not a cell code
      {{"board", {{"map", Json::array({Json::array({1})})}, {"jewels", noRuns()}}}},  // not 9 x 7
      {{"board", {{"mode", 2}, {"map", fullMap()}, {"jewels", noRuns()}}}},           // no such mode
      {{"play", {{"mode", 1}, {"level", 298}}}},                                      // no such level
  };
  for (const Json& start : cases) {
    const ScriptRun r = runScript({{"start", start}});
    EXPECT_EQ(r.code, 2) << start.dump() << "\n" << r.text;
  }
}

// A script is read and checked whole before its first step: a bad step
// anywhere, the runner's own or one of the game's, stops it before anything
// is printed or drawn.
TEST(BoardScript, ABadStepAnywhereStopsTheScriptBeforeItsFirstStep) {
  const char* cases[] = {
      R"({"frames": -1})",
      R"({"swap": [[0, 0], [7, 0]]})",  // off the board
      R"({"destroy": [0]})",
      R"({"hintmoves": -1})",
      R"({"force": "lose"})",
      R"({"services_fail": "games.signIn"})",
      R"({"panel": 3})",
      R"({"service": "Nobody.Nothing"})",
  };
  for (const char* bad : cases) {
    SCOPED_TRACE(bad);
    const std::string shot = testing::TempDir() + "bad_step_" + std::to_string(::getpid()) + ".png";
    std::filesystem::remove(shot);
    const Json step = Json::parse(bad);
    const ScriptRun r = runScript(
        {{"start", {{"scene", "HomeScene"}}},
         {"steps", Json::array({{{"dump", "scene"}}, {{"screenshot", shot}}, {{"frames", 2}}, step})}});
    EXPECT_EQ(r.code, 2) << r.text;
    EXPECT_TRUE(r.dumps.empty()) << r.text;
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_EQ(r.text.rfind("script: step 3 " + step.dump() + ": ", 0), 0u) << r.text;
  }
}

// A script given no data directory plays in a fresh one of its own, and
// leaves none behind, whether it ran to its end or stopped at a bad step.
TEST(BoardScript, ARunWithoutADataDirectoryLeavesNoneBehind) {
  const gf::ScratchDir tmp("gemfall-tmpdir-");
  struct TmpDirSet {  // the binary's temporary folder for the test's length
    std::string was;
    bool had = std::getenv("TMPDIR") != nullptr;
    explicit TmpDirSet(const std::string& dir) {
      if (had) was = std::getenv("TMPDIR");
      ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TmpDirSet() { had ? ::setenv("TMPDIR", was.c_str(), 1) : ::unsetenv("TMPDIR"); }
  } set(tmp.path());
  struct Case {
    const char* name;
    Json steps;
    int code;
  };
  const Case cases[] = {
      {"played to its end", Json::array({{{"frames", 30}}, {{"dump", "scene"}}}), 0},
      {"stopped at a step", Json::array({{{"frames", 2}}, {{"tap", "nobody"}}}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptRun r = runScript({{"start", {{"scene", "HomeScene"}}}, {"steps", c.steps}});
    EXPECT_EQ(r.code, c.code) << r.text;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path())) left.push_back(e.path().filename());
    EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
  }
}

// The start runs in this process here, so the record it handed over can be looked at.
TEST(BoardScript, PlayStartsHandOverTheRecord) {
  const auto dir = std::filesystem::temp_directory_path() / ("gemfall-classic-" + std::to_string(::getpid()));
  gf::Prefs::open(dir.string());
  gf::Prefs::setString("ClassicHightScore", "4567");
  gf::Prefs::close();
  gf::GameHooks hooks;
  hooks.registerScenes = registerGameScenes;
  hooks.registerScripts = registerGameScripts;
  std::ostringstream out, err;
  MapLoader::score = 99;
  const Json classic = {{"data_dir", dir.string()},
                        {"start", {{"play", {{"mode", 0}}}}},
                        {"steps", Json::array({{{"frames", 1}}, {{"dump", "board"}}})}};
  ASSERT_EQ(gf::script::runText(classic.dump(), hooks, out, err), 0) << err.str();
  ASSERT_TRUE(MapLoader::MapPlayer);
  EXPECT_EQ(MapLoader::Mode, 0);
  EXPECT_EQ(MapLoader::MapPlayer->Level, 1);
  EXPECT_EQ(MapLoader::MapPlayer->Name, "classic");
  EXPECT_TRUE(MapLoader::MapPlayer->UnLocked);
  EXPECT_EQ(MapLoader::MapPlayer->Stars, 0);
  EXPECT_EQ(MapLoader::MapPlayer->HightScore, 4567);
  EXPECT_EQ(MapLoader::score, 0);
  const Json dump = Json::parse(out.str());
  int cells = 0;  // classic mode has a cell everywhere
  for (const auto& row : dump["cell_types"])
    for (const auto& c : row) cells += c.is_null() ? 0 : 1;
  EXPECT_EQ(cells, 63);

  const Json level = {{"data_dir", dir.string()}, {"start", {{"play", {{"mode", 1}, {"level", 100}}}}}};
  ASSERT_EQ(gf::script::runText(level.dump(), hooks, out, err), 0) << err.str();
  EXPECT_EQ(MapLoader::Mode, 1);
  EXPECT_EQ(MapLoader::MapPlayer->Level, 100);
  EXPECT_EQ(MapLoader::MapPlayer->Name, "201");
  std::filesystem::remove_all(dir);
}

}  // namespace
