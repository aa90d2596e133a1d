// The readers the fuzz targets run, replayed in the test suite: every committed
// seed and every input that once broke a reader (fuzz/corpus, fuzz/regressions)
// goes through the same checks, plus the faults found, case by case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/ReaderChecks.hpp"
#include "platform/App.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "scenes/BoardScript.hpp"
#include "scenes/ProgressScript.hpp"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file kept for a target: its seeds and its regression inputs.
std::vector<fs::path> inputs(const std::string& target) {
  std::vector<fs::path> out;
  for (const char* dir : {"corpus", "regressions"}) {
    const fs::path d = fs::path(GEMFALL_SOURCE_DIR) / "fuzz" / dir / target;
    if (!fs::is_directory(d)) continue;
    for (const auto& e : fs::directory_iterator(d))
      if (e.is_regular_file()) out.push_back(e.path());
  }
  return out;
}

class KeptInputs : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    gf::Log::setQuiet(true);
    registerBoardScript();
    registerProgressScript();
  }
};

TEST_P(KeptInputs, HoldEveryPromiseOfTheirReader) {
  const std::string target = GetParam();
  const std::vector<fs::path> files = inputs(target);
  ASSERT_FALSE(files.empty()) << "no seeds for " << target;
  for (const fs::path& f : files) {
    const std::string text = readFile(f);
    std::string broken;
    if (target == "prefs") broken = readercheck::prefs(text);
    if (target == "script") broken = readercheck::script(text);
    if (target == "levelmap") broken = readercheck::levelmap(text);
    if (target == "progress") broken = readercheck::progress(text);
    EXPECT_EQ(broken, "") << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, KeptInputs, ::testing::Values("prefs", "script", "levelmap", "progress"));

// ---- the script runner

// A scene to start; the runner's own steps need nothing more.
gf::GameHooks emptyGame() {
  gf::GameHooks h;
  h.firstScene = "Empty";
  h.registerScenes = [](gf::Engine& e) { e.registerScene("Empty", [] {}); };
  return h;
}

struct ScriptRun {
  int code;
  std::string out, err;
};

ScriptRun runScript(const std::string& text) {
  char tmpl[] = "/tmp/gf-reliability-script-XXXXXX";
  const std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
  std::ostringstream out, err;
  const int code = gf::script::runText(
      std::string(text).insert(1, "\"data_dir\": \"" + dir + "\"" + (text.size() > 2 ? ", " : "")),
      emptyGame(), out, err);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return {code, out.str(), err.str()};
}

// A step's key and value were read through members of an iterator that was
// gone by the next statement: every step (and the start) read freed stack.
// The sanitizer build sees the fault; every build sees the messages.
TEST(ScriptReader, EachStepIsReadWhole) {
  struct Case {
    const char* step;
    const char* message;
  };
  const Case cases[] = {
      {R"({"frames": -1})", "frames needs a number from 0 up"},
      {R"({"wait": "x"})", "wait needs a number from 0 up"},
      {R"({"tap": [1]})", "a target is an object name or [x, y]"},
      {R"({"key": "home"})",
       "key needs a key name: up, down, left, right, confirm, back (or Return, Space, W, ...)"},
      {R"({"button": "x"})", "button needs a controller button: dpup, dpdown, dpleft, dpright, a, b, back"},
      {R"({"focus": "away"})", "focus is \"lost\" or \"gained\""},
      {R"({"dump": 3})", "dump needs a kind"},
      {R"({"dump": "nothing"})", "unknown dump \"nothing\""},
      {R"({"nothing": 0})", "unknown step \"nothing\""},
      {R"({})", "a step is an object with one key"},
      {R"({"frames": 1, "wait": 1})", "a step is an object with one key"},
      {R"({"screenshot": ""})", "screenshot needs a file name"},
  };
  for (const Case& c : cases) {
    const ScriptRun r = runScript(std::string(R"({"steps": [{"frames": 2}, )") + c.step + "]}");
    EXPECT_EQ(r.code, 2) << c.step;
    EXPECT_EQ(r.err, std::string("script: step 1 ") + gf::script::Json::parse(c.step).dump() + ": " +
                         c.message + "\n")
        << c.step;
  }
  const ScriptRun fine =
      runScript(R"({"start": {"scene": "Empty"}, "steps": [{"frames": 3}, {"dump": "scene"}]})");
  EXPECT_EQ(fine.code, 0) << fine.err;
  EXPECT_EQ(fine.out,
            "{\"dump\":\"scene\",\"frame\":3,\"scene\":\"Empty\",\"time_scale\":1.0,\"objects\":[],"
            "\"time\":0.05000000260770321}\n");
}

TEST(ScriptReader, TheTopOfAScriptIsCheckedBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* message;  // "" when the script is taken
  };
  const Case cases[] = {
      {R"({"seed": 18446744073709551615})", ""},  // every seed a whole number from 0 up is one
      {R"({"seed": 0})", ""},
      {R"({"seed": -1})", "seed needs a whole number from 0 up"},
      {R"({"seed": 1.5})", "seed needs a whole number from 0 up"},
      {R"({"data_dir": 3})", "data_dir needs a path"},
      {R"({"steps": {}})", "steps needs a list"},
      {R"({"steps": null})", "steps needs a list"},
      {R"([])", "the script is one JSON object"},
      {R"({"start": 1})", ""},  // the start is checked when it runs, against the scenes there are
  };
  for (const Case& c : cases) {
    gf::script::Plan plan;
    std::string why;
    const bool ok = gf::script::parse(c.script, plan, why);
    EXPECT_EQ(ok, *c.message == '\0') << c.script << ": " << why;
    if (!ok) {
      EXPECT_EQ(why, c.message) << c.script;
    }
  }
  gf::script::Plan plan;
  std::string why;
  ASSERT_TRUE(
      gf::script::parse(R"({"seed": 18446744073709551615, "steps": [{"screenshot": "a.png"}]})", plan, why));
  EXPECT_EQ(plan.seed, 18446744073709551615ull);
  EXPECT_TRUE(plan.screenshots);
  EXPECT_FALSE(plan.dataDir.has_value());
  EXPECT_FALSE(plan.start.has_value());
  // A start that is there but null is a start, and not a good one.
  const ScriptRun nullStart = runScript(R"({"start": null})");
  EXPECT_EQ(nullStart.code, 2);
  EXPECT_EQ(nullStart.err, "script: start null: start is an object with one key\n");
}

}  // namespace
