// The preferences store: round trip through the file, its layout, and what
// happens to a file that is not a store.
#include "platform/Prefs.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Log.hpp"

namespace fs = std::filesystem;
using namespace gf;

namespace {

// Drives the process-wide Prefs store against a fresh temporary directory and checks both what its
// getters return and what lies on disk. The fixture opens the store in an empty directory, a test
// changes values, and reopen() closes and opens again so that later reads come from the file.
// Tests of damaged or leftover files close the store first, plant the file and open again, because
// open() is the step that reads and tidies the directory. The last test leaves the store alone and
// checks how environment variables choose the data directory.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  // Inserting an empty file's buffer sets the fail bit on s, but s.str() still gives "", which the
  // "empty" bad-file case relies on.
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the text is on disk
// before a following Prefs::open() reads it.
void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  // The directory must exist, or the iterator throws. It lists entries in no fixed order, hence
  // the sort below.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Counts newlines, so a report of one finished line gives 1 and text without a line end gives 0.
int lineCount(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/gf-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = fs::path(tmpl) / "data";  // open() creates it
    Log::setQuiet(false);            // the reports on stderr are checked
    Prefs::open(dir_.string());
  }
  void TearDown() override {
    Prefs::close();
    // dir_ is the "data" child, so its parent is the directory mkdtemp made; removing dir_ alone
    // would leave that behind.
    fs::remove_all(dir_.parent_path());
  }
  // Closing drops the values held in memory, so what the getters return afterwards was read back
  // from the file.
  void reopen() {
    Prefs::close();
    Prefs::open(dir_.string());
  }
  fs::path file() const { return dir_ / "prefs.json"; }

  fs::path dir_;
};

TEST_F(PrefsTest, ValuesSurviveReopening) {
  EXPECT_FALSE(fs::exists(file()));  // nothing is written before the first change
  // Quotes, a backslash, line breaks and a tab all need escaping in JSON, so this text tests the
  // escaping in both directions.
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<WorldMap>\n  \"quoted\" \\ \t</WorldMap>";
  Prefs::setString("DATA", doc);
  Prefs::setString("music", "ON");
  Prefs::setInt("WORLD", 2);
  Prefs::setInt("MIN", std::numeric_limits<std::int32_t>::min());
  Prefs::setInt("MAX", std::numeric_limits<std::int32_t>::max());
  Prefs::setString("music", "OFF");  // overwrite
  Prefs::setInt("gone", 1);
  Prefs::deleteKey("gone");
  reopen();
  EXPECT_EQ(Prefs::filePath(), file().string());
  EXPECT_EQ(Prefs::getString("DATA"), doc);
  EXPECT_EQ(Prefs::getString("music"), "OFF");
  EXPECT_EQ(Prefs::getInt("WORLD"), 2);
  EXPECT_EQ(Prefs::getInt("MIN"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(Prefs::getInt("MAX"), std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(Prefs::hasKey("gone"));
  // DATA, music, WORLD, MIN and MAX: the overwritten "music" counts once and the deleted "gone"
  // not at all.
  EXPECT_EQ(Prefs::all().size(), 5u);
  // No temporary file is left behind by a write.
  EXPECT_TRUE(filesStartingWith(dir_, "prefs.json.").empty());
}

TEST_F(PrefsTest, FileIsVersionedObjectWithTypedValues) {
  Prefs::setInt("WORLD", 1);
  Prefs::setString("FIRSTTIME", "False");
  Prefs::setString("ClassicHightScore", "120");
  // The file is read while the store is still open, so the setters must have written it without
  // waiting for close().
  const auto doc = nlohmann::json::parse(readFile(file()));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_TRUE(doc["values"]["WORLD"].is_number_integer());
  EXPECT_TRUE(doc["values"]["FIRSTTIME"].is_string());
  EXPECT_TRUE(doc["values"]["ClassicHightScore"].is_string());  // a string of digits stays a string
  EXPECT_EQ(doc["values"].size(), 3u);
}

// A getter of the wrong type neither converts nor fails; the key counts as absent and the caller's
// default comes back. hasKey() looks at the key alone, whatever its type.
TEST_F(PrefsTest, ReadingTheOtherTypeGivesTheDefault) {
  Prefs::setInt("WORLD", 2);
  Prefs::setString("music", "ON");
  EXPECT_EQ(Prefs::getString("WORLD", "dflt"), "dflt");
  EXPECT_EQ(Prefs::getInt("music", -7), -7);
  EXPECT_TRUE(Prefs::hasKey("WORLD"));
  EXPECT_EQ(Prefs::getInt("absent", 5), 5);
  EXPECT_EQ(Prefs::getString("absent"), "");
  Prefs::setString("WORLD", "x");  // a key may change its type
  EXPECT_EQ(Prefs::getString("WORLD"), "x");
  EXPECT_EQ(Prefs::getInt("WORLD", 9), 9);
}

TEST_F(PrefsTest, DeleteAllEmptiesTheFileToo) {
  Prefs::setInt("a", 1);
  Prefs::setString("b", "2");
  Prefs::deleteAll();
  reopen();
  EXPECT_TRUE(Prefs::all().empty());
  // deleteAll() leaves a file that holds no values instead of removing it.
  EXPECT_TRUE(fs::exists(file()));
}

// Bytes that are not UTF-8 cannot go into JSON as they are; the store keeps a
// mended string rather than failing the write.
TEST_F(PrefsTest, ValueThatIsNotUtf8IsMendedNotLost) {
  ::testing::internal::CaptureStderr();
  // "cd" is a separate literal because a hex escape swallows the hex digits that follow it:
  // "\xfecd" would be read as one escape.
  Prefs::setString("DATA", std::string("ab\xff\xfe") + "cd");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(err), 1) << err;
  // Taken before reopening, to show that the running store already holds the same mended text that
  // the file gives back. What replaces the bad bytes is left open; just the sound ends are
  // checked.
  const std::string inMemory = Prefs::getString("DATA");
  reopen();
  EXPECT_EQ(Prefs::getString("DATA"), inMemory);
  EXPECT_EQ(inMemory.substr(0, 2), "ab");
  EXPECT_EQ(inMemory.substr(inMemory.size() - 2), "cd");
}

TEST_F(PrefsTest, LeftoverTemporaryFilesAreRemovedAtOpen) {
  Prefs::setString("DATA", "kept");
  Prefs::close();
  writeFile(dir_ / "prefs.json.tmp.99999", "{\"version\":1,\"val");
  writeFile(dir_ / "prefs.json.tmp.1", "");
  Prefs::open(dir_.string());
  EXPECT_TRUE(filesStartingWith(dir_, "prefs.json.tmp.").empty());
  EXPECT_EQ(Prefs::getString("DATA"), "kept");
}

TEST(PrefsMemory, WithoutOpenNothingReachesTheDisk) {
  // An earlier test may have left the store open; closing puts it in the state without a file that
  // this test needs.
  Prefs::close();
  Prefs::setInt("WORLD", 3);
  EXPECT_EQ(Prefs::getInt("WORLD"), 3);
  EXPECT_EQ(Prefs::filePath(), "");
  Prefs::close();
  EXPECT_FALSE(Prefs::hasKey("WORLD"));
}

// ---- files that are not a store

struct BadFile {
  const char* label;
  std::string content;
};

// GoogleTest finds this by argument-dependent lookup and prints the label when a case fails,
// instead of the raw struct.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.label; }

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsBadFileTest, StartsEmptyKeepsTheFileAsideAndSaysSoOnce) {
  // SetUp() has already opened the store, and the bad file has to be in place before open() reads
  // it.
  Prefs::close();
  const std::string content = GetParam().content;
  writeFile(file(), content);
  ::testing::internal::CaptureStderr();
  Prefs::open(dir_.string());
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_TRUE(Prefs::all().empty());
  EXPECT_EQ(lineCount(err), 1) << err;
  EXPECT_NE(err.find(file().string()), std::string::npos) << err;
  const auto aside = filesStartingWith(dir_, "prefs.json.bad-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;
  EXPECT_EQ(readFile(aside[0]), content);
  // The bad file was moved, not copied, so its old name is free for the next write.
  EXPECT_FALSE(fs::exists(file()));

  // The store works normally afterwards and the kept file stays untouched.
  Prefs::setInt("WORLD", 1);
  reopen();
  EXPECT_EQ(Prefs::getInt("WORLD"), 1);
  EXPECT_EQ(readFile(aside[0]), content);
}

// The "truncated" case drops the last 9 characters, ORLD":2}}, and so ends inside the key "WORLD".
const std::string kGood = R"({"version":1,"values":{"DATA":"<WorldMap/>","WORLD":2}})";

// The garbage text is given its length, 11, because it starts with a zero byte that would
// otherwise end the string at once. 4294967296 is 2^32, beyond a 32-bit integer. The labels become
// parts of test names, so they must be unique and use just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsBadFileTest,
    ::testing::Values(BadFile{"truncated", kGood.substr(0, kGood.size() - 9)}, BadFile{"empty", ""},
                      BadFile{"garbage", std::string("\x00\xff\x13garbage\x7f", 11)},
                      BadFile{"foreign_object", R"({"music":"ON"})"}, BadFile{"foreign_array", "[1,2,3]"},
                      BadFile{"other_version", R"({"version":2,"values":{}})"},
                      BadFile{"values_not_object", R"({"version":1,"values":[]})"},
                      BadFile{"bool_value", R"({"version":1,"values":{"a":true}})"},
                      BadFile{"float_value", R"({"version":1,"values":{"a":1.5}})"},
                      BadFile{"int_too_big", R"({"version":1,"values":{"a":4294967296}})"},
                      BadFile{"nested_value", R"({"version":1,"values":{"a":{"b":1}}})"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.label); });

TEST_F(PrefsTest, KeptFilesNeverOverwriteEachOther) {
  Prefs::close();
  // Two bad files within the same second need two names.
  for (const char* text : {"first bad", "second bad", "third bad"}) {
    writeFile(file(), text);
    ::testing::internal::CaptureStderr();
    Prefs::open(dir_.string());
    ::testing::internal::GetCapturedStderr();
    Prefs::close();
  }
  const auto aside = filesStartingWith(dir_, "prefs.json.bad-");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& p : aside) contents.push_back(readFile(p));
  // The file names need not sort in the order the files were written, so the contents are sorted
  // before they are compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad", "third bad"}));
}

// ---- data directory

TEST(PrefsDataDir, EnvironmentDecides) {
  struct Case {
    const char* gemfall;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // GEMFALL_DATA_DIR wins and is used as it stands; XDG_DATA_HOME and then HOME get a "gemfall"
  // directory below them. An empty GEMFALL_DATA_DIR counts as unset.
  const Case cases[] = {
      {"/d/gemfall-data", "/x", "/h", "/d/gemfall-data"},
      {nullptr, "/x/share", "/h", "/x/share/gemfall"},
      {"", "/x/share", "/h", "/x/share/gemfall"},
      {nullptr, nullptr, "/h", "/h/.local/share/gemfall"},
      {nullptr, "relative/share", "/h", "/h/.local/share/gemfall"},  // XDG paths must be absolute
  };
  // A null pointer removes the variable while "" sets it to empty, two states the cases tell
  // apart.
  auto set = [](const char* name, const char* v) {
    if (v == nullptr)
      unsetenv(name);
    else
      setenv(name, v, 1);
  };
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv() may invalidate the pointer getenv() returned; afterwards oldHome
  // serves just to tell whether HOME was set.
  const std::string home = oldHome != nullptr ? oldHome : "";
  for (const auto& c : cases) {
    set("GEMFALL_DATA_DIR", c.gemfall);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(Prefs::defaultDataDir(), c.expected);
  }
  set("HOME", oldHome != nullptr ? home.c_str() : nullptr);
  unsetenv("GEMFALL_DATA_DIR");
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
