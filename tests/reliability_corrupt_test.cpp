// Damaged data on the player's machine: a preferences file that is cut short,
// garbled or another program's; a progress document with records missing,
// added, repeated or out of range; a level map that is missing or malformed.
// Each case runs the real game binary the way a player starts it again, and
// asks for one clear message, a game that still plays, and no progress lost
// without a word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

extern char** environ;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

struct GameRun {
  int exitCode = -1;
  std::vector<Json> dumps;
  std::vector<std::string> messages;  // stderr lines
  std::string stderrText;
};

class Sandbox {
 public:
  Sandbox() {
    char tmpl[] = "/tmp/gf-reliability-corrupt-XXXXXX";
    if (mkdtemp(tmpl) != nullptr) root_ = tmpl;
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path data() const { return root_ / "data"; }
  fs::path prefsFile() const { return data() / "prefs.json"; }
  // Files put here are found before the shipped assets.
  fs::path assets() const { return root_ / "assets"; }

  // Runs the game on a script; the steps are appended to the start.
  GameRun run(const Json& start, const Json& steps) {
    Json script = {{"data_dir", data().string()}, {"start", start}, {"steps", steps}};
    const fs::path file = root_ / "script.json", out = root_ / "out.txt", err = root_ / "err.txt";
    writeFile(file, script.dump());
    const std::string bin = GEMFALL_BIN;
    const std::string roots = "GEMFALL_ASSETS=" + assets().string() + ":" +
                              (fs::path(bin).parent_path() / "assets").string() + ":" + GEMFALL_SOURCE_DIR +
                              "/assets";
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("GEMFALL_", 0) != 0) env.emplace_back(*e);
    env.push_back(roots);
    GameRun r;
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<char*> argv{const_cast<char*>(bin.c_str()), const_cast<char*>("script"),
                              const_cast<char*>(file.c_str()), nullptr};
      std::vector<char*> envp;
      for (auto& s : env) envp.push_back(s.data());
      envp.push_back(nullptr);
      ::execve(bin.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    for (const std::string& l : lines(readFile(out))) r.dumps.push_back(Json::parse(l, nullptr, false));
    r.stderrText = readFile(err);
    r.messages = lines(r.stderrText);
    return r;
  }

  // The first start of the game after the damage: the world selection screen
  // reads the progress. Then the progress as the game holds it.
  GameRun startWorldSelect() {
    return run({{"scene", "WorldSelect"}},
               Json::array({{{"frames", 30}}, {{"dump", "progress"}}, {{"dump", "prefs"}}}));
  }
  // Plays level `level` for a while: the board must fill with jewels.
  GameRun playLevel(int level, int frames = 420) {
    return run({{"play", {{"level", level}}}}, Json::array({{{"frames", frames}}, {{"dump", "board"}}}));
  }

 private:
  fs::path root_;
};

int filled(const Json& board, const char* grid) {
  int n = 0;
  for (const Json& row : board[grid])
    for (const Json& t : row)
      if (!t.is_null()) ++n;
  return n;
}

// The board stands and is (nearly: a cascade may be running) full of jewels.
void expectFilledBoard(const Json& board) {
  const int cells = filled(board, "cell_types"), jewels = filled(board, "types");
  EXPECT_GT(cells, 0) << board.dump();
  EXPECT_GT(2 * jewels, cells) << board.dump();
}

// The records a progress dump lists (those a player has touched), by level.
std::map<int, Json> records(const Json& progress) {
  std::map<int, Json> out;
  for (const Json& r : progress["records"]) out[r["level"].get<int>()] = r;
  return out;
}

// A game that still plays: level 1 fills its board and the start says nothing.
void expectPlayable(Sandbox& box) {
  const GameRun play = box.playLevel(1);
  EXPECT_EQ(play.exitCode, 0) << play.stderrText;
  EXPECT_TRUE(play.messages.empty()) << play.stderrText;
  ASSERT_EQ(play.dumps.size(), 1u) << play.stderrText;
  EXPECT_EQ(play.dumps[0]["scene"], "PlayScene");
  expectFilledBoard(play.dumps[0]);
}

// ---------------------------------------------------------------- the progress
// a player has made, as the game writes it: levels 1 to 40 open, the first 39
// won with scores and stars.

struct Rec {
  int level;
  std::string name;
  bool unlocked;
  int stars;
  long long best;
};

std::vector<Rec> playedRecords() {
  std::vector<Rec> out;
  for (int level = 1; level <= 297; ++level) {
    const int world = (level - 1) / 99 + 1, within = (level - 1) % 99 + 1;
    Rec r{level, std::to_string(world) + (within < 10 ? "0" : "") + std::to_string(within), level <= 40, 0,
          0};
    if (level < 40) {
      r.stars = level % 3 + 1;
      r.best = 1000 * level + 7;
    }
    out.push_back(r);
  }
  return out;
}

std::string mapLine(const Rec& r) {
  return "    <Map Level=\"" + std::to_string(r.level) + "\" Name=\"" + r.name + "\" Locked=\"" +
         (r.unlocked ? "true" : "false") + "\" Stars=\"" + std::to_string(r.stars) + "\" HightScore=\"" +
         std::to_string(r.best) + "\" />\n";
}

std::string document(const std::vector<std::string>& mapLines) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<WorldMap xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <Maps>\n";
  for (const std::string& l : mapLines) s += l;
  return s + "  </Maps>\n  <key>DATA</key>\n</WorldMap>\n";
}

std::vector<std::string> playedLines() {
  std::vector<std::string> out;
  for (const Rec& r : playedRecords()) out.push_back(mapLine(r));
  return out;
}

std::string storeWith(const std::string& data) {
  Json values = {{"DATA", data}, {"FIRSTTIME", "False"}, {"music", "ON"}, {"sound", "ON"}};
  return Json({{"version", 1}, {"values", values}}).dump(2) + "\n";
}

// Whether the game's records hold the played record of `level` (a record the
// player never touched is not listed by the dump, and counts as held when the
// played one is untouched too).
void expectRecordKept(const std::map<int, Json>& got, const Rec& r, const std::string& label) {
  auto it = got.find(r.level);
  if (!r.unlocked && r.stars == 0 && r.best == 0) {
    EXPECT_TRUE(it == got.end()) << label << ": level " << r.level << " was untouched";
    return;
  }
  ASSERT_TRUE(it != got.end()) << label << ": level " << r.level << " lost";
  EXPECT_EQ((*it).second["unlocked"], r.unlocked) << label << ": level " << r.level;
  EXPECT_EQ((*it).second["stars"], r.stars) << label << ": level " << r.level;
  EXPECT_EQ((*it).second["best"], r.best) << label << ": level " << r.level;
}

// ---------------------------------------------------------------- preferences file

struct PrefsCase {
  const char* label;
  std::function<std::string()> content;
};
void PrintTo(const PrefsCase& c, std::ostream* os) { *os << c.label; }

class DamagedPrefsFile : public ::testing::TestWithParam<PrefsCase> {};

TEST_P(DamagedPrefsFile, OneMessageTheFileKeptAsideAndAPlayableGame) {
  Sandbox box;
  const std::string bad = GetParam().content();
  writeFile(box.prefsFile(), bad);

  const GameRun first = box.startWorldSelect();
  EXPECT_EQ(first.exitCode, 0) << first.stderrText;
  ASSERT_EQ(first.messages.size(), 1u) << first.stderrText;
  // The message names the damaged file and where its text was kept, and the
  // kept file holds every byte the player had.
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(box.data()))
    if (e.path().filename().string().rfind("prefs.json.bad-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(first.messages[0].find(box.prefsFile().string()), std::string::npos) << first.messages[0];
  EXPECT_NE(first.messages[0].find(kept[0].string()), std::string::npos) << first.messages[0];
  EXPECT_EQ(readFile(kept[0]), bad);
  ASSERT_GE(first.dumps.size(), 1u);
  EXPECT_EQ(first.dumps[0]["loaded"], 297);
  EXPECT_EQ(first.dumps[0]["unlocked"][0], 1) << "world 1 is open with its first level";

  expectPlayable(box);
  const GameRun again = box.startWorldSelect();
  EXPECT_TRUE(again.messages.empty()) << again.stderrText;
  EXPECT_EQ(readFile(kept[0]), bad);
}

const std::string kPlayedStore = storeWith(document(playedLines()));

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPrefsFile,
    ::testing::Values(
        PrefsCase{"truncated", [] { return kPlayedStore.substr(0, kPlayedStore.size() / 2); }},
        PrefsCase{"truncated_at_the_end", [] { return kPlayedStore.substr(0, kPlayedStore.size() - 3); }},
        PrefsCase{"garbled",
                  [] {
                    std::string s = kPlayedStore;
                    for (std::size_t i = s.size() / 3; i < s.size() / 3 + 8; ++i) s[i] = '\x01';
                    return s;
                  }},
        PrefsCase{"foreign_json", [] { return std::string(R"({"windowWidth": 800, "theme": "dark"})"); }},
        PrefsCase{"foreign_binary", [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }},
        PrefsCase{"empty", [] { return std::string(); }}),
    [](const ::testing::TestParamInfo<PrefsCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- progress document

struct ProgressCase {
  const char* label;
  std::function<std::string()> data;  // the text under "DATA"
  std::vector<int> lostLevels;        // played records the damage itself destroyed
  bool keepsText;                     // the damaged text is kept under "DATA.bad"
  std::size_t messages = 1;           // lines the first start prints
};
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.label; }

class DamagedProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(DamagedProgress, OneMessageEveryReadableRecordKeptAndAPlayableGame) {
  const ProgressCase& c = GetParam();
  Sandbox box;
  const std::string data = c.data();
  writeFile(box.prefsFile(), storeWith(data));

  const GameRun first = box.startWorldSelect();
  EXPECT_EQ(first.exitCode, 0) << first.stderrText;
  EXPECT_EQ(first.messages.size(), c.messages) << first.stderrText;
  ASSERT_EQ(first.dumps.size(), 2u) << first.stderrText;
  const Json& progress = first.dumps[0];
  EXPECT_EQ(progress["loaded"], 297);
  const std::map<int, Json> got = records(progress);
  for (const Rec& r : playedRecords()) {
    if (std::find(c.lostLevels.begin(), c.lostLevels.end(), r.level) != c.lostLevels.end()) continue;
    expectRecordKept(got, r, c.label);
  }
  const Json& values = first.dumps[1]["values"];
  if (c.keepsText) {
    ASSERT_TRUE(values.contains("DATA.bad")) << "the damaged document is not kept";
    EXPECT_EQ(values["DATA.bad"], data);
  }

  expectPlayable(box);
  // The mend is stored: the next start reads the same records and says nothing.
  const GameRun again = box.startWorldSelect();
  EXPECT_TRUE(again.messages.empty()) << again.stderrText;
  ASSERT_GE(again.dumps.size(), 1u);
  EXPECT_EQ(again.dumps[0]["records"], progress["records"]);
}

std::vector<int> allLevels() {
  std::vector<int> out;
  for (int level = 1; level <= 297; ++level) out.push_back(level);
  return out;
}

std::vector<std::string> without(std::vector<std::string> l, int from, int to) {
  l.erase(l.begin() + (from - 1), l.begin() + to);
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedProgress,
    ::testing::Values(
        // Records 20 to 25 are gone: the rest stays as it was.
        ProgressCase{"missing_records",
                     [] { return document(without(playedLines(), 20, 25)); },
                     {20, 21, 22, 23, 24, 25},
                     true},
        // Cut in the middle of record 150.
        ProgressCase{"truncated",
                     [] {
                       const std::string d = document(playedLines());
                       return d.substr(0, d.find("Level=\"150\"") + 9);
                     },
                     {},
                     true},
        // Bytes of record 12 overwritten: one record lost at most.
        ProgressCase{"garbled",
                     [] {
                       std::string d = document(playedLines());
                       const std::size_t at = d.find("Level=\"12\"");
                       d.replace(at - 3, 12, "\x01\x02<<&&\x7f\x1b\"\"==");
                       return d;
                     },
                     {12},
                     true},
        // Records past the last level: no level of the game to put them in.
        ProgressCase{
            "extra_records",
            [] {
              std::vector<std::string> l = playedLines();
              l.push_back(
                  "    <Map Level=\"298\" Name=\"400\" Locked=\"true\" Stars=\"3\" HightScore=\"5\" />\n");
              l.push_back("    <Map Level=\"299\" Name=\"401\" Locked=\"true\" />\n");
              return document(l);
            },
            {},
            true},
        // Elements and attributes the game does not know are passed over without a word.
        ProgressCase{"unknown_elements_and_attributes",
                     [] {
                       std::vector<std::string> l = playedLines();
                       l.insert(l.begin() + 3, "    <Bonus Level=\"3\" />\n");
                       l[5].insert(l[5].size() - 4, " Colour=\"red\"");
                       return document(l);
                     },
                     {},
                     false,
                     0},
        // Level 5 twice, the later copy with more progress: the best of both is kept.
        ProgressCase{"duplicated_record",
                     [] {
                       std::vector<std::string> l = playedLines();
                       Rec worse = playedRecords()[4];
                       worse.stars = 1;
                       worse.best = 10;
                       l.insert(l.begin() + 4, mapLine(worse));
                       return document(l);
                     },
                     {},
                     true},
        // Level numbers outside 1..297 among the records: they replace no level.
        ProgressCase{
            "out_of_range_records",
            [] {
              std::vector<std::string> l = playedLines();
              l.insert(l.begin(),
                       "    <Map Level=\"0\" Name=\"101\" Locked=\"true\" Stars=\"3\" HightScore=\"9\" />\n");
              l.insert(l.begin() + 10, "    <Map Level=\"-7\" Name=\"x\" Locked=\"true\" />\n");
              l.insert(l.begin() + 20, "    <Map Level=\"abc\" Name=\"1\" Locked=\"false\" />\n");
              l.push_back("    <Map Level=\"400\" Name=\"101\" Locked=\"true\" Stars=\"3\" />\n");
              return document(l);
            },
            {},
            true},
        // Another program's XML under the key: nothing readable, the text kept.
        ProgressCase{"foreign_document",
                     [] { return std::string("<?xml version=\"1.0\"?><html><body>hello</body></html>"); },
                     allLevels(), true}),
    [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- level maps

TEST(DamagedLevelMap, MalformedMapOneMessageBackToTheLevelMapAndOtherLevelsPlay) {
  struct Case {
    const char* label;
    std::string text;
    const char* names;  // what the message must name
  };
  const Case cases[] = {
      {"letters", "0\t0\t0\t0\t0\t0\t0\n0\t1\tx\t1\t1\t1\t0\n", "line 2, field 3"},
      {"short", "1\t1\t1\t1\t1\t1\t1\n1\t1\t1\n", "missing"},
      {"empty", "", "missing"},
      {"bad_code", "1\t1\t1\t1\t1\t1\t1\n1\t1\t1\t1\t1\t1\t1\n1\t1\t1\t1\t77\t1\t1\n", "line 3, field 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox box;
    writeFile(box.assets() / "Maps" / "101.txt", c.text);
    box.startWorldSelect();  // a first start: the default progress
    const GameRun play = box.playLevel(1, 120);
    EXPECT_EQ(play.exitCode, 0) << play.stderrText;
    ASSERT_EQ(play.messages.size(), 1u) << play.stderrText;
    EXPECT_NE(play.messages[0].find("Maps/101"), std::string::npos) << play.messages[0];
    EXPECT_NE(play.messages[0].find(c.names), std::string::npos) << play.messages[0];
    ASSERT_EQ(play.dumps.size(), 1u);
    EXPECT_EQ(play.dumps[0]["scene"], "MapSelect");
    // Another level plays as usual.
    const GameRun other = box.playLevel(2);
    EXPECT_TRUE(other.messages.empty()) << other.stderrText;
    ASSERT_EQ(other.dumps.size(), 1u);
    EXPECT_EQ(other.dumps[0]["scene"], "PlayScene");
    expectFilledBoard(other.dumps[0]);
  }
}

TEST(DamagedLevelMap, MissingMapOneMessageBackToTheLevelMapAndProgressKept) {
  Sandbox box;
  // Level 1's record names a map the game does not have.
  std::vector<std::string> l = playedLines();
  Rec r = playedRecords()[0];
  r.name = "100";
  l[0] = mapLine(r);
  writeFile(box.prefsFile(), storeWith(document(l)));
  const GameRun play = box.playLevel(1, 120);
  EXPECT_EQ(play.exitCode, 0) << play.stderrText;
  ASSERT_EQ(play.messages.size(), 1u) << play.stderrText;
  EXPECT_NE(play.messages[0].find("Maps/100"), std::string::npos) << play.messages[0];
  EXPECT_NE(play.messages[0].find("not found"), std::string::npos) << play.messages[0];
  ASSERT_EQ(play.dumps.size(), 1u);
  EXPECT_EQ(play.dumps[0]["scene"], "MapSelect");

  const GameRun after = box.startWorldSelect();
  ASSERT_GE(after.dumps.size(), 1u);
  const std::map<int, Json> got = records(after.dumps[0]);
  for (const Rec& p : playedRecords()) expectRecordKept(got, p.level == 1 ? r : p, "missing map");
  const GameRun other = box.playLevel(2);
  EXPECT_TRUE(other.messages.empty()) << other.stderrText;
  ASSERT_EQ(other.dumps.size(), 1u);
  expectFilledBoard(other.dumps[0]);
}

}  // namespace
