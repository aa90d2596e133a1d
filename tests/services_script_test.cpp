// The services' script steps and dump, driving a scene that carries the
// home screen's service objects the way a player and a tool would.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/App.hpp"
#include "platform/Script.hpp"
#include "scenes/GameDumps.hpp"
#include "scenes/ServicePanels.hpp"
#include "services/ServiceScript.hpp"
#include "support/ServicesRig.hpp"

namespace {

using gf::script::Json;

// What one run leaves behind: its exit code, one JSON value for each line of output, and the error
// text.
struct ScriptRun {
  int code = 0;
  std::vector<Json> out;
  std::string err;
};

// Runs a script in this process, with a "HomeScene" that holds only the service objects. Output is
// parsed line by line and a line that is not JSON throws, so the log is silenced and a dump has to
// stay on one line.
ScriptRun runScript(const Json& script) {
  gf::GameHooks hooks;
  hooks.firstScene = "HomeScene";
  hooks.registerScenes = [](gf::Engine& e) {
    e.registerScene("HomeScene", [] { placeServiceObjects("HomeScene"); });
  };
  hooks.registerScripts = [] {
    registerGameDumps();  // the "services" dump
    registerServiceScript();
  };
  std::ostringstream out, err;
  gf::Log::setQuiet(true);
  ScriptRun r;
  r.code = gf::script::runText(script.dump(), hooks, out, err);
  std::istringstream lines(out.str());
  for (std::string l; std::getline(lines, l);) r.out.push_back(Json::parse(l));
  r.err = err.str();
  return r;
}

}  // namespace

// The three dumps become out[0] to out[2]. The first tap only signs in, which the half second
// allows for, and leaves no panel. The second tap, now signed in, opens the leaderboard.
TEST(ServicesScript, LeaderboardButtonDrivenByAScript) {
  const ScriptRun r = runScript(Json::parse(R"({
    "steps": [
      {"frames": 2},
      {"tap": "leaderboard"}, {"wait": 0.5}, {"dump": "services"},
      {"tap": "leaderboard"}, {"frames": 2}, {"dump": "services"},
      {"panel": "Close"}, {"dump": "services"}
    ]})"));
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.out.size(), 3u);
  EXPECT_TRUE(r.out[0]["signed_in"].get<bool>());
  EXPECT_TRUE(r.out[0]["panels"].empty());
  ASSERT_EQ(r.out[1]["panels"].size(), 1u);
  EXPECT_EQ(r.out[1]["panels"][0]["title"], "Leaderboards");
  EXPECT_EQ(r.out[1]["panels"][0]["buttons"], Json::array({"Close"}));
  EXPECT_TRUE(r.out[2]["panels"].empty());
}

// The failure switch has to come before the sign-in it affects. In the list form of "service" the
// operation comes first and its arguments follow, so "Hi" is the title and "There" the message.
TEST(ServicesScript, FailureSwitchesAndOperationsFromAScript) {
  const ScriptRun r = runScript(Json::parse(R"({
    "steps": [
      {"services_fail": ["games.signIn"]},
      {"service": "DS_CrossPlatformGameService.DS_Conect"}, {"wait": 0.5},
      {"service": ["DS_CrossPlatformDialogs.Message", "Hi", "There"]},
      {"dump": "services"},
      {"panel": "Okay"}, {"dump": "services"}
    ]})"));
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.out.size(), 2u);
  EXPECT_FALSE(r.out[0]["signed_in"].get<bool>());
  ASSERT_EQ(r.out[0]["panels"].size(), 1u);
  EXPECT_EQ(r.out[0]["panels"][0]["message"], "There");
  EXPECT_TRUE(r.out[1]["panels"].empty());
}

// One engine per process: each bad step runs on its own.
struct BadStepCase {
  const char* name;
  // Must be valid JSON by itself, as the test parses it before the run. The error then comes from
  // the step and not from its syntax.
  const char* step;
};
class BadStep : public ::testing::TestWithParam<BadStepCase> {};

TEST_P(BadStep, StopsTheRun) {
  Json script;
  script["steps"] = Json::array({Json::parse(GetParam().step)});
  const ScriptRun r = runScript(script);
  // Exit code 2 marks a step that was refused, where the good scripts above end with 0.
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(r.err.empty());
}

// The four steps fail for different reasons: an operation nobody registered, a press with no panel
// open, a string where a list is needed, and a number where a text is needed.
INSTANTIATE_TEST_SUITE_P(
    ServicesScript, BadStep,
    ::testing::Values(BadStepCase{"UnknownOperation", R"({"service": "Nobody.Nothing"})"},
                      BadStepCase{"NoPanel", R"({"panel": "Okay"})"},
                      BadStepCase{"SwitchesNotAList", R"({"services_fail": "games.signIn"})"},
                      BadStepCase{"WrongArgument", R"({"service": ["DS_CrossPlatformDialogs.Message", 1]})"}),
    [](const auto& info) { return std::string(info.param.name); });
