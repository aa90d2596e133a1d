// How a game left unfinished is kept and taken up again, each through the real
// program: the save holds the game as the player left it, even a moment after
// a swap; a continued game's clock stays as the save left it; starting another
// level asks before the left one is given up; a second copy of the game on the
// same data directory does not run; a save that cannot be trusted is refused
// for a reason that names what is wrong, and the player is told once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ScratchDir.hpp"
#include "platform/Script.hpp"

namespace {

using Json = gf::script::Json;
namespace fs = std::filesystem;

std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::array<char, 1 << 16> buf;
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int rc = pclose(p);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// The folder all of this run's data directories are made in, removed when the
// test program ends.
const gf::ScratchDir& runFolder() {
  static const gf::ScratchDir folder("gemfall_keep_");
  return folder;
}

std::string freshDir(const std::string& what) {
  const std::string dir = runFolder().path() + "/" + what;
  fs::remove_all(dir);
  fs::create_directories(dir);
  // No interstitial or video ad: the menus go straight on.
  std::ofstream(dir + "/services.json")
      << R"({"standIn": {"fail": {"admob.interstitial": true, "videoAds.fill": true}}})";
  return dir;
}

// Runs a script on the data directory; its dumps, one JSON object a line.
std::vector<Json> runScript(Json script, const std::string& dir, std::string* output = nullptr) {
  static int n = 0;
  script["data_dir"] = dir;
  const std::string path = dir + "/script" + std::to_string(n++) + ".json";
  std::ofstream(path) << script.dump();
  const std::string out = run(std::string(GEMFALL_BIN) + " script " + path);
  if (output != nullptr) *output = out;
  std::vector<Json> dumps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line));
  return dumps;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Json steps(std::initializer_list<Json> list) { return Json(list); }

// Level 1 played for a second after its intro, then left with the back key:
// the save of a board at rest.
Json savedLevel(const std::string& dir, int level = 1) {
  runScript({{"seed", 5},
             {"start", {{"play", {{"mode", 1}, {"level", level}}}}},
             {"steps", steps({{{"wait", 6}}, {{"key", "back"}}, {{"wait", 0.5}}})}},
            dir);
  const std::string text = readText(dir + "/game-level.json");
  return text.empty() ? Json() : Json::parse(text);
}

int count(const Json& list, const std::string& what) {
  int n = 0;
  for (const Json& s : list)
    if (s == what) ++n;
  return n;
}

std::string logText(const std::string& dir) { return readText(dir + "/gemfall.log"); }

}  // namespace

TEST(SavedGameKeeping, LeavingAMomentAfterASwapKeepsTheSwap) {
  // The same level with the same seed and the same move, played on without a
  // break: what the continued game must come to.
  const Json play = {{"play", {{"mode", 1}, {"level", 1}}}};
  const std::string plainDir = freshDir("plain");
  const auto plain =
      runScript({{"seed", 5},
                 {"start", play},
                 {"steps", steps({{{"wait", 6}}, {{"hintmoves", 1}}, {{"wait", 6}}, {{"dump", "board"}}})}},
                plainDir);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_GT(plain[0]["score"].get<int>(), 0);
  fs::remove_all(plainDir);

  struct Case {
    const char* rule;
    Json leave;
  };
  const Case cases[] = {
      {"paused with the back key in the frame after the swap", {{"key", "back"}}},
      {"the window loses focus in the frame after the swap", {{"focus", "lost"}}},
      {"the player closes the window in the frame after the swap", {{"close", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string dir = freshDir("swap");
    runScript({{"seed", 5}, {"start", play}, {"steps", steps({{{"wait", 6}}, {{"hintmoves", 1}}, c.leave})}},
              dir);
    const std::string text = readText(dir + "/game-level.json");
    ASSERT_FALSE(text.empty()) << "no save was left";
    EXPECT_EQ(Json::parse(text)["moves"].size(), 1u);  // the board before the swap, and the swap

    // Continued and resumed, the swap plays and the game comes to where the
    // unbroken game came.
    const auto next = runScript({{"seed", 77},
                                 {"start", {{"scene", "MapSelect"}}},
                                 {"steps", steps({{{"wait", 2}},
                                                  {{"tap", "level1_1"}},
                                                  {{"wait", 1}},
                                                  {{"key", "back"}},
                                                  {{"wait", 6}},
                                                  {{"dump", "board"}}})}},
                                dir);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]["score"], plain[0]["score"]);
    EXPECT_EQ(next[0]["types"], plain[0]["types"]);
    EXPECT_EQ(next[0]["cell_types"], plain[0]["cell_types"]);
    fs::remove_all(dir);
  }
}

TEST(SavedGameKeeping, AContinuedGamesClockStaysAsTheSaveLeftIt) {
  const std::string good = freshDir("clock");
  const Json saved = savedLevel(good);
  ASSERT_FALSE(saved.is_null());
  const Json resume = steps({{{"wait", 2}}, {{"tap", "level1_1"}}, {{"wait", 1}}, {{"key", "back"}}});

  {
    SCOPED_TRACE("two seconds left: the level is lost once, and stays lost");
    Json two = saved;
    two["time"] = 2.0;
    std::ofstream(good + "/game-level.json") << two.dump();
    Json s = resume;
    s.push_back({{"dump", "scene"}});
    s.push_back({{"wait", 10}});
    s.push_back({{"dump", "board"}});
    const auto d = runScript({{"seed", 3}, {"start", {{"scene", "MapSelect"}}}, {"steps", s}}, good);
    ASSERT_EQ(d.size(), 2u);
    // No "LEVEL nn" banner over a game that goes on.
    const Json& names = d[0]["objects"];
    for (const char* banner : {"LevelBanner", "LevelNumber"})
      for (const Json& n : names) EXPECT_EQ(n.get<std::string>().find(banner), std::string::npos) << n;
    EXPECT_EQ(count(d[1]["sounds"], "fail"), 1) << d[1]["sounds"];
    EXPECT_TRUE(d[1]["flags"]["IsLose"].get<bool>());
    EXPECT_FALSE(d[1]["flags"]["isRun"].get<bool>());
  }
  {
    SCOPED_TRACE("won right after the resume: the clock stands behind the win screen");
    std::ofstream(good + "/game-level.json") << saved.dump();
    Json s = resume;
    for (const Json& m : steps(
             {{{"force", "win"}}, {{"wait", 0.5}}, {{"dump", "board"}}, {{"wait", 8}}, {{"dump", "board"}}}))
      s.push_back(m);
    const auto d = runScript({{"seed", 3}, {"start", {{"scene", "MapSelect"}}}, {"steps", s}}, good);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[1]["flags"]["IsWin"].get<bool>());
    EXPECT_FALSE(d[1]["flags"]["isRun"].get<bool>());
    EXPECT_EQ(d[1]["time_left"], d[0]["time_left"]);
  }
  fs::remove_all(good);
}

TEST(SavedGameKeeping, StartingAnotherLevelAsksBeforeTheLeftOneIsGivenUp) {
  const std::string dir = freshDir("another");
  ASSERT_FALSE(savedLevel(dir, 2).is_null());  // level 2 left unfinished
  const auto d = runScript({{"start", {{"scene", "MapSelect"}}},
                            {"steps", steps({{{"wait", 2}},
                                             {{"tap", "level1_1"}},
                                             {{"wait", 1}},
                                             {{"dump", "services"}},
                                             {{"panel", "Cancel"}},
                                             {{"wait", 1}},
                                             {{"dump", "saves"}},
                                             {{"dump", "board"}},
                                             {{"tap", "level1_1"}},
                                             {{"wait", 1}},
                                             {{"panel", "Start level 1"}},
                                             {{"wait", 1}},
                                             {{"dump", "board"}}})}},
                           dir);
  ASSERT_EQ(d.size(), 4u);
  ASSERT_EQ(d[0]["panels"].size(), 1u);
  EXPECT_NE(d[0]["panels"][0]["message"].get<std::string>().find("level 2"), std::string::npos);
  // Cancelled: still on the map, the left game kept.
  EXPECT_EQ(d[1]["level"], 2);
  EXPECT_EQ(d[2]["scene"], "MapSelect");
  // Confirmed: level 1 starts afresh.
  EXPECT_EQ(d[3]["scene"], "PlayScene");
  EXPECT_EQ(d[3]["level"], 1);
  EXPECT_FALSE(d[3]["flags"]["isPause"].get<bool>());
  fs::remove_all(dir);
}

TEST(SavedGameKeeping, ASecondCopyOnTheSameDataDirectoryDoesNotRun) {
  const std::string dir = freshDir("two");
  // Copy A: a window that stays open (headless, until it is stopped).
  const pid_t a = fork();
  ASSERT_GE(a, 0);
  if (a == 0) {
    const std::string out = dir + "/a.out";
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(out.c_str(), "a", stderr);
    ::execl(GEMFALL_BIN, GEMFALL_BIN, "--headless", "--data-dir", dir.c_str(), "--scene", "HomeScene",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  for (int i = 0; i < 200 && !fs::exists(dir + "/gemfall.log"); ++i) ::usleep(20000);
  ::usleep(200000);
  const std::string before = readText(dir + "/prefs.json");

  // Copy B opens ARCADE, which writes the progress on a first run.
  std::string out;
  const auto d =
      runScript({{"start", {{"scene", "HomeScene"}}},
                 {"steps", steps({{{"wait", 2}}, {{"tap", "Arcade"}}, {{"wait", 2}}, {{"dump", "scene"}}})}},
                dir, &out);
  ::kill(a, SIGTERM);
  ::waitpid(a, nullptr, 0);
  EXPECT_TRUE(d.empty()) << out;
  EXPECT_NE(out.find("another copy of the game"), std::string::npos) << out;
  EXPECT_TRUE(readText(dir + "/prefs.json") == before) << "B rewrote the preferences";

  // Once A has gone, the next copy runs.
  const auto later =
      runScript({{"start", {{"scene", "HomeScene"}}}, {"steps", steps({{{"wait", 1}}, {{"dump", "scene"}}})}},
                dir, &out);
  EXPECT_EQ(later.size(), 1u) << out;
  fs::remove_all(dir);
}

TEST(SavedGameKeeping, ASaveThatCannotBeTrustedIsRefusedForItsRealReasonAndThePlayerToldOnce) {
  const std::string good = freshDir("trust");
  const Json saved = savedLevel(good);
  ASSERT_FALSE(saved.is_null());
  runScript({{"seed", 5},
             {"start", {{"play", {{"mode", 0}}}}},
             {"steps", steps({{{"wait", 9}}, {{"key", "back"}}, {{"wait", 0.5}}})}},
            good);
  const std::string classicText = readText(good + "/game-classic.json");
  ASSERT_FALSE(classicText.empty());
  const Json classic = Json::parse(classicText);

  // The first run of four cells that all hold jewels, in the saved rows.
  int runRow = -1, runX = -1;
  for (int k = 0; k < 9 && runRow < 0; ++k)
    for (int x = 0; x + 3 < 7 && runRow < 0; ++x) {
      bool all = true;
      for (int i = 0; i < 4; ++i) all = all && !saved["jewels"][k][x + i].is_null();
      if (all) runRow = k, runX = x;
    }
  ASSERT_GE(runRow, 0);

  auto with = [](Json j, const char* key, Json v) {
    j[key] = std::move(v);
    return j.dump();
  };
  Json fourInARow = saved, threeStars = saved, badType = saved, longName = saved;
  for (int i = 0; i < 4; ++i) {
    fourInARow["jewels"][runRow][runX + i] = 0;
    fourInARow["powerups"][runRow][runX + i] = 0;
  }
  for (int i = 0; i < 3; ++i) {
    threeStars["jewels"][runRow][runX + i] = 99;
    threeStars["powerups"][runRow][runX + i] = 99;
  }
  badType["jewels"][runRow][runX] = 12;
  longName["name"] = std::string(600000, 'x');

  struct Case {
    const char* rule;
    std::string file;  // the save's text ("" with `directory`: a directory in its place)
    const char* reason;
    bool isClassic = false;
    bool directory = false;
  };
  const Case cases[] = {
      {"1,000 cells left", with(saved, "cells_left", 1000), "cells left"},
      {"999 s on the clock", with(saved, "time", 999), "time left"},
      {"-0.5 s on the clock", with(saved, "time", -0.5), "time left"},
      {"a score of 2^62", with(saved, "score", std::int64_t{1} << 62), "score"},
      {"a combo no game reaches", with(saved, "combo", 1 << 30), "combo"},
      {"a classic bar at -1000", with(classic, "scorebar", -1000), "classic bar", true},
      {"three star pieces", threeStars.dump(), "star piece"},
      {"an unresolved run of four", fourInARow.dump(), "run of 4"},
      {"a jewel type that does not exist", badType.dump(), "jewel type 12"},
      {"a directory in the save's place", "", "a directory", false, true},
      {"a file of 2 MB", std::string(2 << 20, ' '), "bytes"},
      {"a level name of 600,000 characters", longName.dump(), "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const std::string dir = freshDir("damaged");
    const std::string file = dir + (c.isClassic ? "/game-classic.json" : "/game-level.json");
    if (c.directory)
      fs::create_directories(file);
    else
      std::ofstream(file) << c.file;
    const auto d = runScript({{"start", {{"scene", c.isClassic ? "HomeScene" : "MapSelect"}}},
                              {"steps", steps({{{"wait", 2}},
                                               {{"dump", "services"}},
                                               {{"panel", "Okay"}},
                                               {{"wait", 1}},
                                               {{"dump", "saves"}},
                                               {{"dump", "services"}}})}},
                             dir);
    ASSERT_EQ(d.size(), 3u);
    // Told once, on screen.
    ASSERT_EQ(d[0]["panels"].size(), 1u);
    EXPECT_EQ(d[0]["panels"][0]["title"], "Game not continued");
    EXPECT_EQ(d[2]["panels"].size(), 0u);
    EXPECT_TRUE(d[1][c.isClassic ? "classic" : "level"].is_null());
    // One short log line that names what is wrong.
    const std::string log = logText(dir);
    const auto at = log.find("dropped: ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_LT(line.size(), 200u);
    EXPECT_EQ(line.find("9 rows of 7"), std::string::npos) << line;
    EXPECT_EQ(line.find("JSON"), std::string::npos) << line;
    fs::remove_all(dir);
  }
  fs::remove_all(good);
}
