// The level map file: its reading rules, the report of a file that cannot be
// read (and the way back out of the play scene), and the committed maps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/CellScript.hpp"
#include "board/GlobalConsts.hpp"
#include "board/MapLoader.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "progress/DataLoader.hpp"
#include "progress/WorldData.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

// Nine lines of seven codes; `code(x, y)` gives the code at board position (x, y).
template <class F>
std::string mapText(F code, const std::string& eol = "\n", bool trailing = true) {
  // Lines are written top row first: k = 0 holds y = 8 and k = 8 holds y = 0. With trailing false
  // only the ninth line loses its line end; the eight before it keep theirs.
  std::string s;
  for (int k = 0; k < 9; ++k) {
    for (int x = 0; x < 7; ++x) s += (x ? "\t" : "") + std::to_string(code(x, 8 - k));
    if (k < 8 || trailing) s += eol;
  }
  return s;
}

// Gives (0, 0) to (3, 0) the codes 0 to 3 and every other cell a code from 1 to 3, so a flipped or
// transposed read shows up: (0, 0) is 0 but (0, 8) is 8 % 3 + 1 = 3, and (3, 0) is 3 but (0, 3) is
// 1.
int distinct(int x, int y) { return x + y * 7 <= 3 ? x + y * 7 : (x + y) % 3 + 1; }

// A failed parse is recorded without stopping the test, since a function that returns a value
// cannot use ASSERT; the caller then compares whatever m holds.
CellMap parsed(const std::string& text) {
  CellMap m{};
  std::string why;
  EXPECT_TRUE(CellScript::parseMap(text, m, why)) << why;
  return m;
}

TEST(MapReader, ReadingRules) {
  const CellMap plain = parsed(mapText(distinct));
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) ASSERT_EQ(plain[x][y], distinct(x, y)) << x << "," << y;

  // The first field of the first line lands at the top left.
  std::string topLeft = mapText([](int x, int y) { return x == 0 && y == 8 ? 34 : 1; });
  EXPECT_EQ(parsed(topLeft)[0][8], 34);
  EXPECT_EQ(parsed(topLeft)[0][0], 1);

  // Each variant must give exactly the map of the plain text, so fields past the seventh on the
  // last line and lines past the ninth are ignored even when they hold no number.
  const struct {
    const char* what;
    std::string text;
  } same[] = {
      {"carriage return before each line feed", mapText(distinct, "\r\n")},
      {"no final line feed", mapText(distinct, "\n", false)},
      {"more lines after the ninth", mapText(distinct) + "7\tx\n\n\n"},
      {"a longer last line", mapText(distinct, "\n", false) + "\t99\tjunk\n"},
      {"blanks and plus signs around numbers",
       [] {
         // Every tab becomes blank, tab, blank, plus, so "1\t2" turns into "1 \t +2"; the very
         // first field gets a leading blank as well.
         std::string s = mapText(distinct), out = " ";
         for (char ch : s) out += ch == '\t' ? std::string(" \t +") : std::string(1, ch);
         return out;
       }()},
  };
  for (const auto& c : same) EXPECT_EQ(parsed(c.text), plain) << c.what;
}

TEST(MapReader, NegativeCodesAreHoles) {
  // The code is kept as written, not folded to 0, so readers of the map can meet values below
  // zero.
  const CellMap m = parsed(mapText([](int x, int y) { return x == 3 && y == 3 ? -2 : 1; }));
  EXPECT_EQ(m[3][3], -2);
}

TEST(MapReader, MalformedFilesNameLineAndField) {
  const std::string good = mapText([](int, int) { return 1; });
  // Line and field count from 1, as in the messages. An empty replacement keeps the tabs around
  // it, so the field is reported as empty rather than missing.
  auto replaceField = [&](int line, int field, const std::string& with) {
    std::istringstream in(good);
    std::string out, row;
    for (int k = 1; std::getline(in, row); ++k) {
      if (k == line) {
        std::string r;
        std::istringstream f(row);
        std::string cell;
        for (int j = 1; std::getline(f, cell, '\t'); ++j)
          r += (j > 1 ? "\t" : "") + (j == field ? with : cell);
        row = r;
      }
      out += row + "\n";
    }
    return out;
  };
  // Cutting three characters off the good text removes the last tab, digit and line feed, which
  // leaves 62 of the 63 fields. 99999999999 is all digits but too large for a 32-bit int.
  const struct {
    std::string text;
    std::string expect;
  } cases[] = {
      {"", "line 1, field 1 is missing (the file ends after 0 of the 63 fields"},
      {good.substr(0, good.size() - 3), "line 9, field 7 is missing (the file ends after 62 of the 63"},
      {replaceField(3, 5, "x"), "line 3, field 5: \"x\" is not an integer"},
      {replaceField(4, 2, "1.5"), "line 4, field 2: \"1.5\" is not an integer"},
      {replaceField(2, 7, ""), "line 2, field 7: empty field"},
      {replaceField(9, 1, "99999999999"), "line 9, field 1: \"99999999999\" is not an integer"},
      {replaceField(6, 3, "7"), "line 6, field 3: 7 is not a cell code"},
      {replaceField(6, 4, "13"), "line 6, field 4: 13 is not a cell code"},
      {replaceField(1, 1, "47"), "line 1, field 1: 47 is not a cell code"},
      {replaceField(5, 6, "10"), "line 5, field 6: 10 is not a cell code"},
  };
  for (const auto& c : cases) {
    CellMap m{};
    std::string why;
    EXPECT_FALSE(CellScript::parseMap(c.text, m, why)) << c.expect;
    // Only part of the message is compared, so its remaining wording may change freely.
    EXPECT_NE(why.find(c.expect), std::string::npos) << "got: " << why << "\nwanted: " << c.expect;
  }
}

TEST(MapReader, EveryLevelAndTheClassicMapRead) {
  const auto records = loadProgressRecords();
  ASSERT_EQ(records.size(), 297u);
  for (const auto& r : records) {
    ASSERT_TRUE(r->Name);
    std::string why;
    EXPECT_TRUE(CellScript::readMap(*r->Name, why)) << why;
  }
  std::string why;
  const auto classic = CellScript::readMap("classic", why);
  ASSERT_TRUE(classic) << why;
  for (const auto& column : *classic)
    for (int code : column) EXPECT_EQ(code, 1);
}

// A play scene whose map cannot be read says so in one line and goes back out.
class BrokenMap : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("gemfall-maps-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Maps");
    std::ofstream(dir / "Maps" / "broken.txt") << "1\t1\t1\n1\tq\n";
    saved = gf::Resources::roots();
    // The temporary folder goes in front of the usual roots, which stay in the list so that the
    // scene's other resources can still be found.
    std::vector<std::string> roots{dir.string()};
    roots.insert(roots.end(), saved.begin(), saved.end());
    gf::Resources::setRoots(roots);
    log = dir / "log.txt";
    gf::Log::setFile(log.string());
  }
  // The log file and the search roots are switched away from the folder before it is deleted.
  void TearDown() override {
    gf::Log::setFile("");
    gf::Resources::resetRoots();  // found again as a fresh process finds them
    std::filesystem::remove_all(dir);
  }
  // Other log output is filtered out, so the tests can demand exactly one report per failed start.
  std::vector<std::string> logLines() {
    std::ifstream in(log);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
      if (l.find("level map") != std::string::npos) out.push_back(l);
    return out;
  }
  std::filesystem::path dir, log;
  std::vector<std::string> saved;
};

TEST_F(BrokenMap, LevelModeGoesBackToTheLevelMap) {
  const struct {
    std::string name;
    std::string line;
  } cases[] = {
      {"broken",
       "level map Maps/broken.txt: line 2, field 2: \"q\" is not an integer; back to the level map"},
      {"nosuchmap", "level map Maps/nosuchmap: file not found; back to the level map"},
  };
  for (const auto& c : cases) {
    // Without this the second case could also count the first one's report.
    std::filesystem::remove(log);
    playtest::PlaySceneFixture play;
    play.startLevel(playtest::record(150, c.name));
    play.step(2);
    EXPECT_EQ(play.engine.sceneName(), GlobalConsts::SCENE_MAP_SELECT) << c.name;
    // Level 150 belongs to the second world, levels 100 to 198, and the world index counts from 0.
    EXPECT_EQ(WorldData::world, 1);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
  }
}

TEST_F(BrokenMap, ClassicModeGoesBackHome) {
  playtest::PlaySceneFixture play;
  // The last argument is the mode; 0 is classic, which changes both the scene returned to and the
  // end of the message.
  play.startLevel(playtest::record(1, "broken"), 0);
  play.step(2);
  EXPECT_EQ(play.engine.sceneName(), GlobalConsts::SCENE_HOME);
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_NE(logLines()[0].find("; back to the home menu"), std::string::npos);
}

}  // namespace
