// Asset lookup: root order, name extensions, listing, and names that try to
// leave the asset roots.
#include "platform/Resources.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace gf;

namespace {

void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Two roots, "first" and "second", inside a scratch directory that also holds
// a file outside both of them.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gf-res-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    first_ = base_ / "first";
    second_ = base_ / "second";
    fs::create_directories(first_);
    fs::create_directories(second_);
    writeFile(base_ / "secret", "outside");
    writeFile(base_ / "secret.txt", "outside");
    Resources::setRoots({first_.string(), (base_ / "missing").string(), second_.string()});
  }
  void TearDown() override {
    Resources::resetRoots();  // the next test finds the game's own assets
    fs::remove_all(base_);
  }

  fs::path base_, first_, second_;
};

TEST_F(ResourcesTest, KeepsExistingRootsInOrder) {
  ASSERT_EQ(Resources::roots().size(), 2u);
  EXPECT_EQ(Resources::roots()[0], first_.string());
  EXPECT_EQ(Resources::roots()[1], second_.string());
}

TEST_F(ResourcesTest, LoadTextSearchesEachRootForNameThenTxtThenXml) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // path under base, text
    const char* expected;
  };
  const Case cases[] = {
      {"Maps/1", {{"second/Maps/1", "B"}}, "B"},
      {"Maps/2", {{"first/Maps/2.txt", "A"}, {"second/Maps/2", "B"}}, "A"},  // root order comes first
      {"Maps/3", {{"first/Maps/3.txt", "txt"}, {"first/Maps/3", "exact"}}, "exact"},
      {"World", {{"first/World.xml", "xml"}, {"first/World.txt", "txt"}}, "txt"},
      {"Other", {{"second/Other.xml", "<x/>"}}, "<x/>"},
  };
  for (const auto& c : cases) {
    for (const auto& [path, text] : c.files) writeFile(base_ / path, text);
    auto text = Resources::loadText(c.name);
    ASSERT_TRUE(text.has_value()) << c.name;
    EXPECT_EQ(*text, c.expected) << c.name;
  }
  EXPECT_FALSE(Resources::loadText("Maps/none").has_value());
}

TEST_F(ResourcesTest, DirectoryWithTheNameIsNotAText) {
  fs::create_directories(first_ / "Maps" / "4");
  writeFile(second_ / "Maps" / "4.txt", "file");
  EXPECT_EQ(Resources::loadText("Maps/4").value_or("none"), "file");
}

TEST_F(ResourcesTest, RefusesNamesThatLeaveTheRoots) {
  writeFile(first_ / "Maps" / "1", "inside");
  const std::vector<std::string> refused = {
      "../secret",   "Maps/../../secret",         "..",        "Maps/..",
      "/etc/passwd", (base_ / "secret").string(), "Maps/../1", ""};
  for (const auto& name : refused) {
    EXPECT_FALSE(Resources::loadText(name).has_value()) << name;
    EXPECT_EQ(Resources::findFile(name), "") << name;
  }
  EXPECT_TRUE(Resources::list("../", ".txt").empty());
  // Dots that are not a whole segment are ordinary names.
  writeFile(first_ / "..notparent", "ok");
  EXPECT_EQ(Resources::loadText("..notparent").value_or(""), "ok");
}

TEST_F(ResourcesTest, FindFileTakesTheFirstRoot) {
  writeFile(first_ / "sprites" / "a.svg", "1");
  writeFile(second_ / "sprites" / "a.svg", "2");
  writeFile(second_ / "sprites" / "b.svg", "3");
  EXPECT_EQ(Resources::findFile("sprites/a.svg"), (first_ / "sprites" / "a.svg").string());
  EXPECT_EQ(Resources::findFile("sprites/b.svg"), (second_ / "sprites" / "b.svg").string());
  EXPECT_EQ(Resources::findFile("sprites/c.svg"), "");
  EXPECT_EQ(Resources::findFile("sprites"), "");  // a directory is not a file
}

TEST_F(ResourcesTest, ListMergesRootsRecursivelyWithoutExtension) {
  writeFile(first_ / "anim" / "jewel.json", "{}");
  writeFile(first_ / "anim" / "fx" / "burst.json", "{}");
  writeFile(second_ / "anim" / "jewel.json", "{}");
  writeFile(second_ / "anim" / "cell.json", "{}");
  writeFile(second_ / "anim" / "notes.txt", "");
  writeFile(second_ / "anim" / ".json", "");  // nothing but the extension: no name
  const std::vector<std::string> expected = {"cell", "fx/burst", "jewel"};
  EXPECT_EQ(Resources::list("anim", ".json"), expected);
  EXPECT_TRUE(Resources::list("nothing", ".json").empty());
}

// Without setRoots the roots come from GEMFALL_ASSETS. (Every test starts
// with the roots not resolved yet, in its own process or after the last test.)
TEST(ResourcesRoots, EnvironmentListOverridesTheDefaults) {
  char tmpl[] = "/tmp/gf-res-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path base = tmpl;
  fs::create_directories(base / "a");
  fs::create_directories(base / "b");
  const std::string env =
      (base / "b").string() + "::" + (base / "gone").string() + ":" + (base / "a").string();
  setenv("GEMFALL_ASSETS", env.c_str(), 1);
  const std::vector<std::string> expected = {(base / "b").string(), (base / "a").string()};
  EXPECT_EQ(Resources::roots(), expected);
  unsetenv("GEMFALL_ASSETS");
  fs::remove_all(base);
}

// Without either, the build tree's assets (next to the test binary) come first,
// then the source tree's, each once.
TEST(ResourcesRoots, DefaultsAreNextToTheExecutableThenTheSourceTree) {
  unsetenv("GEMFALL_ASSETS");
  const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
  const auto& roots = Resources::roots();
  std::vector<fs::path> canon;
  for (const auto& r : roots) canon.push_back(fs::weakly_canonical(r));
  std::vector<fs::path> expected;
  if (fs::is_directory(exeDir / "assets")) expected.push_back(fs::weakly_canonical(exeDir / "assets"));
  const fs::path source = fs::weakly_canonical(fs::path(GEMFALL_SOURCE_DIR) / "assets");
  if (fs::is_directory(source) && (expected.empty() || expected[0] != source)) expected.push_back(source);
  EXPECT_EQ(canon, expected);
}

}  // namespace
