// A game in progress survives the program closing: saved when the pause screen
// opens, when the window goes away, when the player closes it and every 10 s,
// always of a board at rest (the board as it last rested, and the swaps since); continued from the home
// screen or the level map in a new process with the same board, score, time, counters and generator; removed
// when the game ends; a damaged or mismatched save dropped with one log line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/MapLoader.hpp"
#include "board/Process.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Script.hpp"
#include "play/Menu.hpp"
#include "play/SavedGame.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using Json = gf::script::Json;
namespace fs = std::filesystem;

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::array<char, 1 << 16> buf;
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  return out;
}

std::vector<Json> runScript(Json script, const std::string& dataDir) {
  static int n = 0;
  script["data_dir"] = dataDir;
  fs::create_directories(dataDir);
  // No interstitial or video ad: the menus go straight on.
  std::ofstream(dataDir + "/services.json")
      << R"({"standIn": {"fail": {"admob.interstitial": true, "videoAds.fill": true}}})";
  const std::string path = dataDir + "/script" + std::to_string(n++) + ".json";
  std::ofstream(path) << script.dump();
  std::vector<Json> dumps;
  std::istringstream in(run(std::string(GEMFALL_BIN) + " script " + path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line));
  return dumps;
}

std::string freshDir(const char* what) {
  const std::string dir = testing::TempDir() + "gemfall_save_" + std::to_string(::getpid()) + "_" + what;
  fs::remove_all(dir);
  return dir;
}

// The dump minus what belongs to the moment, not to the game.
Json game(Json board) {
  for (const char* k : {"frame", "sounds", "hint", "flags", "time_scale"}) board.erase(k);
  return board;
}

int logLines(const std::string& dir, const std::string& text) {
  std::ifstream in(dir + "/gemfall.log");
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST(SavedGame, ContinuedInANewProcessItIsTheSameGameAndPlaysOnToItsEnd) {
  struct Case {
    const char* rule;
    Json play;        // how the first process starts the game
    Json pause;       // how it pauses (the save)
    Json reach;       // the second process's steps to the continue button
    const char* sim;  // the autoplayer's mode option
    Json moves = Json::array({{{"hintmoves", 4}}});
  };
  // A board of layers, locks and ice, worn by a few blasts before the save.
  Json jewels = Json::array(), map = Json::array({{3, 3, 2, 2, 1, 1, 3}, {2, 15, 2, 25, 1, 16, 2}});
  for (int k = 0; k < 6; ++k)
    map.push_back(k % 2 ? Json::array({1, 2, 3, 1, 2, 3, 1}) : Json::array({2, 3, 1, 2, 3, 1, 2}));
  map.push_back({14, 24, 1, 2, 14, 3, 1});
  for (int y = 8; y >= 0; --y) {
    Json row = Json::array();
    for (int x = 0; x < 7; ++x) row.push_back((2 * x + y) % 5);  // no two alike side by side
    jewels.push_back(row);
  }
  const Case cases[] = {
      {"a level of layers, locks and ice, worn, continued from its level map button",
       {{"board", {{"mode", 1}, {"level", 1}, {"map", map}, {"jewels", jewels}}}},
       {{"key", "back"}},
       Json::array({{{"wait", 2}}, {{"tap", "level1_1"}}}),
       "",
       Json::array({{{"destroy", {1, 7}}},
                    {{"wait", 2}},
                    {{"destroy", {0, 1}}},
                    {{"wait", 2}},
                    {{"destroy", {3, 4}}},
                    {{"wait", 2}},
                    {{"destroy", {4, 1}}}})},
      {"a level, paused with the pause button, continued from its level map button",
       {{"play", {{"mode", 1}, {"level", 1}}}},
       {{"tap", "pause"}},
       Json::array({{{"wait", 2}}, {{"tap", "level1_1"}}}),
       ""},
      {"a classic game, paused with the back key, continued from the home screen",
       {{"play", {{"mode", 0}}}},
       {{"key", "back"}},
       Json::array({{{"wait", 4}}, {{"tap", "classic"}}}),
       " --classic --classic-cap 3000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string dir = freshDir(c.sim[0] ? "classic" : "level");
    Json steps1 = Json::array({{{"wait", 6}}});
    for (const Json& m : c.moves) steps1.push_back(m);
    for (const Json& m :
         Json::array({{{"wait", 3}}, c.pause, {{"wait", 0.5}}, {{"dump", "board"}}, {{"dump", "saves"}}}))
      steps1.push_back(m);
    const auto first = runScript({{"seed", 5}, {"start", c.play}, {"steps", steps1}}, dir);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_GT(first[0]["score"].get<int>(), 0);  // moves were played
    if (c.play.contains("board")) {
      EXPECT_NE(first[0]["cell_types"], first[0]["map"]);  // layers worn since the obstacles went
      EXPECT_NE(first[0]["map"], map);                     // some lock or ice is gone
    }
    EXPECT_TRUE(first[0]["flags"]["isPause"].get<bool>());
    EXPECT_FALSE(first[1][c.sim[0] ? "classic" : "level"].is_null());

    Json steps = c.reach;
    steps.push_back({{"wait", 1}});
    steps.push_back({{"dump", "board"}});
    const auto second = runScript(
        {{"seed", 99}, {"start", {{"scene", c.sim[0] ? "HomeScene" : "MapSelect"}}}, {"steps", steps}}, dir);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["scene"], "PlayScene");
    EXPECT_TRUE(second[0]["flags"]["isPause"].get<bool>());  // shown paused
    EXPECT_EQ(second[0]["time_scale"], 0.0);
    EXPECT_EQ(game(second[0]), game(first[0]));

    // The autoplayer continues it to its end (the save itself stays as it was).
    const std::string table = run(std::string(GEMFALL_BIN) + " sim --continue " + dir + c.sim);
    EXPECT_EQ(table.find("capped"), std::string::npos) << table;
    EXPECT_TRUE(table.find(" won ") != std::string::npos || table.find(" lost ") != std::string::npos)
        << table;
    fs::remove_all(dir);
  }
}

TEST(SavedGame, AGameThatEndsLosesItsSave) {
  struct Case {
    const char* rule;
    Json steps;
  };
  const Case cases[] = {
      {"won", Json::array({{{"force", "win"}}, {{"wait", 1}}})},
      {"lost on time", Json::array({{{"force", "timeout"}}, {{"wait", 1}}})},
      {"left through the pause menu",
       Json::array({{{"key", "back"}}, {{"wait", 0.5}}, {{"tap", "menu"}}, {{"wait", 1}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string dir = freshDir("ends");
    Json steps = Json::array({{{"wait", 6}},
                              {{"key", "back"}},
                              {{"wait", 0.5}},
                              {{"dump", "saves"}},
                              {{"key", "back"}},
                              {{"wait", 0.5}}});
    for (const Json& s : c.steps) steps.push_back(s);
    steps.push_back({{"dump", "saves"}});
    const auto d = runScript({{"start", {{"play", {{"mode", 1}, {"level", 1}}}}}, {"steps", steps}}, dir);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["level"], 1);
    EXPECT_TRUE(d[1]["level"].is_null());
    EXPECT_FALSE(fs::exists(dir + "/game-level.json"));
    fs::remove_all(dir);
  }
}

TEST(SavedGame, ADamagedOrMismatchedSaveIsDroppedWithOneLogLine) {
  // A good save to spoil.
  const std::string good = freshDir("good");
  runScript({{"start", {{"play", {{"mode", 1}, {"level", 1}}}}},
             {"steps", Json::array({{{"wait", 6}}, {{"key", "back"}}, {{"wait", 0.5}}})}},
            good);
  std::ifstream in(good + "/game-level.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  ASSERT_FALSE(text.empty());
  const Json saved = Json::parse(text);

  struct Case {
    const char* rule;
    std::string file;
  };
  auto with = [&](const char* key, Json v) {
    Json j = saved;
    j[key] = v;
    return j.dump();
  };
  Json outside = saved;
  outside["map"][0][0] = 0;
  outside["cells"][0][0] = nullptr;
  outside["jewels"][0][0] = 2;
  const Case cases[] = {
      {"cut short", text.substr(0, text.size() / 2)},
      {"not a save", "hello"},
      {"another version", with("version", 99)},
      {"a level now played from another map", with("name", "150")},
      {"the level map changed since", with("map_digest", "12345")},
      {"a jewel where the map has no cell", outside.dump()},
      {"a broken generator state", with("random", "1 2 3")},
      {"a board of the wrong shape", with("jewels", Json::array())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string dir = freshDir("damaged");
    fs::create_directories(dir);
    std::ofstream(dir + "/game-level.json") << c.file;
    const auto d = runScript({{"start", {{"scene", "MapSelect"}}},
                              {"steps", Json::array({{{"wait", 1}},
                                                     {{"dump", "scene"}},
                                                     {{"dump", "saves"}},
                                                     {{"panel", "Okay"}},  // told so
                                                     {{"tap", "level1_1"}},
                                                     {{"wait", 1}},
                                                     {{"dump", "board"}}})}},
                             dir);
    ASSERT_EQ(d.size(), 3u);
    const Json& names = d[0]["objects"];
    EXPECT_EQ(std::count(names.begin(), names.end(), "Continue"), 0);  // nothing offered
    EXPECT_TRUE(d[1]["level"].is_null());
    EXPECT_EQ(logLines(dir, "saved game game-level.json dropped"), 1);
    EXPECT_FALSE(fs::exists(dir + "/game-level.json"));
    // The level button starts the level afresh.
    EXPECT_EQ(d[2]["scene"], "PlayScene");
    EXPECT_FALSE(d[2]["flags"]["isPause"].get<bool>());
    fs::remove_all(dir);
  }
  fs::remove_all(good);
}

namespace {

struct Playing : menutest::MenuRig {
  Playing() {
    // What earlier tests of this process may have left: an open panel, a
    // data directory, a board still settling.
    gf::ServiceUi::closeAll();
    gf::Prefs::close();
    Process::DropTimer = 0;
    SavedGame::remove(1);
    playLevel(1);
    seconds(6);
  }
  static bool saved() { return SavedGame::load(1).has_value(); }
};

}  // namespace

TEST(SavedGame, SavedWhenThePlayerLeavesOrEveryTenSecondsAlwaysAtRest) {
  {
    Playing g;
    EXPECT_FALSE(Playing::saved());
    g.engine.input().setAppActive(false);  // the window goes away
    g.step(2);
    EXPECT_TRUE(Playing::saved());
  }
  {
    Playing g;
    g.seconds(8);  // one second of play was before (the intro ends at 5 s)
    EXPECT_FALSE(Playing::saved());
    g.seconds(2);  // ten seconds of play
    EXPECT_TRUE(Playing::saved());
  }
  {
    Playing g;
    g.engine.input().quitRequested = true;  // the player closes the window
    g.step();
    EXPECT_TRUE(Playing::saved());
  }
  {
    // A save that falls due while the board settles holds the board as it
    // last rested (with the swaps played since: none here), at once.
    Playing g;
    Process::DropTimer = 0.3f;  // a burst is settling
    g.engine.input().setAppActive(false);
    g.step(2);
    ASSERT_TRUE(Playing::saved());
    EXPECT_TRUE(SavedGame::load(1)->moves.empty());
    g.engine.input().setAppActive(true);
    g.tap("resume");
    g.seconds(1);
    EXPECT_TRUE(Playing::saved());
    const auto s = SavedGame::load(1);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(SavedGame::boardAtRest(false));
  }
}

TEST(SavedGame, ClosingOrLeavingTheWindowKeepsTheGameForTheNextStart) {
  struct Case {
    const char* rule;
    Json step;
  };
  const Case cases[] = {
      {"the player closes the window", {{"close", true}}},
      {"the window loses focus", {{"focus", "lost"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string dir = freshDir("close");
    const auto first = runScript(
        {{"start", {{"play", {{"mode", 0}}}}},
         {"steps",
          Json::array({{{"wait", 6}}, {{"hintmoves", 1}}, {{"wait", 3}}, c.step, {{"dump", "board"}}})}},
        dir);
    if (c.step.contains("focus")) {
      ASSERT_EQ(first.size(), 1u);
      EXPECT_TRUE(first[0]["flags"]["isPause"].get<bool>());  // paused for the player's return
    } else {
      EXPECT_TRUE(first.empty());  // the run stopped with the window
    }
    const auto next =
        runScript({{"start", {{"scene", "HomeScene"}}},
                   {"steps", Json::array({{{"wait", 1}}, {{"dump", "saves"}}, {{"dump", "scene"}}})}},
                  dir);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0]["classic"], 1);
    const Json& names = next[1]["objects"];
    EXPECT_EQ(std::count(names.begin(), names.end(), "Continue"), 1);  // on the classic button
    fs::remove_all(dir);
  }
}
