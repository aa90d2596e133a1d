// The stand-in services never claim what did not happen: a classic game that
// runs out of moves reaches the leaderboard. Played through the real play
// scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Script.hpp"
#include "support/ScriptBinary.hpp"

namespace fs = std::filesystem;
using Json = nlohmann::json;

// ---------------------------------------------------------------- classic scores

namespace {

const char* kBoard = "CgkIgemfall_classic_best";  // the settings' best-score leaderboard

struct ScriptRun {
  int code = -1;
  std::string text;
  std::vector<std::string> log;  // the game's log file
};

ScriptRun runGame(Json script, const fs::path& dataDir) {
  script["data_dir"] = dataDir.string();
  const scripttest::BinaryRun b = scripttest::runGameScript(script, "services_offline");
  ScriptRun r{b.code, b.text, {}};
  std::ifstream in(dataDir / "gemfall.log");
  for (std::string line; std::getline(in, line);) r.log.push_back(line);
  return r;
}

// Seven colours laid so that no swap makes a line: (x + 2 y) mod 7.
Json noMoveBoard() {
  Json rows = Json::array();
  for (int y = 8; y >= 0; --y) {
    Json row = Json::array();
    for (int x = 0; x < 7; ++x) row.push_back((x + 2 * y) % 7);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

TEST(ServicesOffline, AClassicGameThatRunsOutOfMovesReachesTheLeaderboard) {
  struct Case {
    bool signIn;
    int submitted;
  };
  for (const Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.signIn);
    const fs::path dir = fs::path(testing::TempDir()) /
                         ("offline_classic_" + std::to_string(::getpid()) + (c.signIn ? "_in" : "_out"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Json map = Json::array();
    for (int k = 0; k < 9; ++k) map.push_back(Json::array({1, 1, 1, 1, 1, 1, 1}));
    Json steps = Json::array();
    if (c.signIn) steps.push_back({{"service", "DS_CrossPlatformGameService.DS_Conect"}});
    steps.push_back({{"wait", 8}});  // the move search finds nothing: game over
    steps.push_back({{"dump", "board"}});
    const ScriptRun r =
        runGame({{"seed", 3},
                 {"start", {{"board", {{"mode", 0}, {"map", map}, {"jewels", noMoveBoard()}}}}},
                 {"steps", steps}},
                dir);
    ASSERT_EQ(r.code, 0) << r.text;
    EXPECT_NE(r.text.find("\"IsLose\":true"), std::string::npos) << r.text;
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "Score submitted successfully"), c.submitted) << r.text;
    // The score is on the device's leaderboard.
    std::ifstream state(dir / "games" / "state.json");
    const Json j = Json::parse(state, nullptr, false);
    EXPECT_EQ(j.is_object() && j["leaderboards"].contains(kBoard), c.signIn) << j.dump();
    fs::remove_all(dir);
  }
}
