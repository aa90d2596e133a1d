// Playing without a mouse: the board's key cursor and its swaps through the
// same input controller as taps, a whole level won with keys alone (and with a
// controller's buttons), and the cursor's showing and hiding.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Script.hpp"

namespace {

using Json = gf::script::Json;

std::vector<Json> runScript(const Json& script, const std::string& name) {
  const std::string path = testing::TempDir() + "gemfall_keys_" + name + ".json";
  std::ofstream(path) << script.dump();
  std::string out;
  FILE* p = popen((std::string(GEMFALL_BIN) + " script " + path + " 2>&1").c_str(), "r");
  std::array<char, 1 << 16> buf;
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  std::vector<Json> dumps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') dumps.push_back(Json::parse(line));
  std::filesystem::remove(path);
  return dumps;
}

// Three cells in a row: a colour bomb beside two red jewels. One swap clears
// every cell; the star piece lands at once on its one-cell column.
Json smallBoard() {
  Json map = Json::array(), jewels = Json::array();
  for (int k = 0; k < 9; ++k) {
    map.push_back(Json::array({0, 0, 0, 0, 0, 0, 0}));
    jewels.push_back(Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
  }
  // Row y = 4 is the fifth from the top.
  map[4] = {0, 0, 1, 1, 1, 0, 0};
  jewels[4] = {nullptr, nullptr, 9, 0, 0, nullptr, nullptr};
  return {{"board", {{"mode", 1}, {"level", 1}, {"map", map}, {"jewels", jewels}}}};
}

}  // namespace

TEST(Keys, AWholeLevelWonWithKeysAloneOrAController) {
  struct Case {
    const char* rule;
    Json moves;
  };
  const Case cases[] = {
      // The first key only shows the cursor (on the middle cell); left to
      // the bomb, pick it, and right swaps it with its neighbour.
      {"arrows and Enter",
       Json::array({{{"key", "Right"}}, {{"key", "Left"}}, {{"key", "Return"}}, {{"key", "Right"}}})},
      {"WASD and Space", Json::array({{{"key", "D"}}, {{"key", "A"}}, {{"key", "Space"}}, {{"key", "D"}}})},
      {"a controller's d-pad and A",
       Json::array(
           {{{"button", "dpright"}}, {{"button", "dpleft"}}, {{"button", "a"}}, {{"button", "dpright"}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Json steps = Json::array({{{"frames", 2}}, {{"dump", "board"}}});
    for (const Json& m : c.moves) {
      steps.push_back(m);
      steps.push_back({{"frames", 2}});
    }
    steps.push_back({{"wait", 8}});
    steps.push_back({{"dump", "board"}});
    const auto d = runScript({{"start", smallBoard()}, {"steps", steps}}, "win");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["types"][4][2], 9);
    EXPECT_TRUE(d[1]["flags"]["IsWin"].get<bool>());
    EXPECT_EQ(d[1]["cells_left"], 0);
  }
}
