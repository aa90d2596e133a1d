// The progress document: its exact layout, the lenient reading, and the mend
// of a stored document that is missing, damaged or short of records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Resources.hpp"
#include "progress/PlayerUtils.hpp"
#include "progress/PrefsSerializer.hpp"

namespace {

// Checks how level records turn into the progress document and back, and how a damaged document is
// mended to the full list of 297. Most tests start from played(), serialize it, spoil the text or
// the order of the records, and compare what Deserialize or Repair returns. The store tests put
// text under the "DATA" key of Prefs and go through LoadPref, which writes the mended document
// back and keeps the damaged text under another key. The last test takes the same layout through a
// file with PlayerUtils.
PlayerRef rec(int level, std::optional<std::string> name, bool unlocked, int stars, std::int64_t best) {
  auto p = std::make_shared<Player>();
  p->Level = level;
  p->Name = std::move(name);
  p->UnLocked = unlocked;
  p->Stars = stars;
  p->HightScore = best;
  return p;
}

// A stored document as the game writes it after some play.
std::vector<PlayerRef> played() {
  std::vector<PlayerRef> m = PrefsSerializer::DefaultRecords();
  // Level lv sits at index lv - 1. Level 11 gets 11 % 4 = 3 stars and level 12 gets 0 stars and a
  // best of 12000; the tests below count on these numbers.
  for (int lv = 1; lv <= 12; ++lv) {
    m[lv - 1]->UnLocked = true;
    m[lv - 1]->Stars = lv % 4;
    m[lv - 1]->HightScore = 1000 * lv;
  }
  return m;
}

class ProgressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Prefs is shared by the whole process, so keys such as "DATA.bad" from an earlier test would
    // change which key the next damaged text goes to.
    gf::Prefs::deleteAll();
    gf::Log::setQuiet(true);
  }
};

}  // namespace

TEST(ProgressDocument, WritesTheExactLayout) {
  // An absent name leaves out the attribute, and "&" is escaped. The last score is 2^53 + 1, which
  // a double cannot hold, so a detour through floating point would change its last digit. UnLocked
  // is written as "Locked" with the same truth value: Locked="true" means the level is open.
  const std::vector<PlayerRef> maps = {rec(1, "101", true, 3, 81234), rec(2, std::nullopt, false, 0, 0),
                                       rec(3, "a&b", false, 1, 9007199254740993LL)};
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
      "<WorldMap xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "  <Maps>\n"
      "    <Map Level=\"1\" Name=\"101\" Locked=\"true\" Stars=\"3\" HightScore=\"81234\" />\n"
      "    <Map Level=\"2\" Locked=\"false\" Stars=\"0\" HightScore=\"0\" />\n"
      "    <Map Level=\"3\" Name=\"a&amp;b\" Locked=\"false\" Stars=\"1\" HightScore=\"9007199254740993\" "
      "/>\n"
      "  </Maps>\n"
      "  <key>DATA</key>\n"
      "</WorldMap>\n";
  EXPECT_EQ(PrefsSerializer::Serialize(maps, "DATA"), expected);
}

TEST(ProgressDocument, DefaultRecordsWriteBackTheShippedDocument) {
  const auto shipped = gf::Resources::loadText("WorldData");
  ASSERT_TRUE(shipped);
  const auto maps = PrefsSerializer::DefaultRecords();
  ASSERT_EQ(maps.size(), 297u);
  // The comparison is exact, so a change to spacing, attribute order or line ends in Serialize
  // fails here as well.
  EXPECT_EQ(PrefsSerializer::Serialize(maps, "DATA"), *shipped);
  EXPECT_TRUE(maps[0]->UnLocked);
  EXPECT_EQ(*maps[99]->Name, "201");  // level 100 opens world 2
  // Each world has 99 levels: level 297 is 2 * 99 + 99, the 99th of world 3, hence "399".
  EXPECT_EQ(*maps[296]->Name, "399");
}

TEST(ProgressDocument, ReadsLenientlyAndRoundTrips) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
      "<WorldMap><Extra/><Maps>\n"
      "<Map Stars=\"2\" Level=\"4\" Colour=\"red\" Locked=\"true\"><Note/></Map>\n"
      "<Other Level=\"9\"/>\n"
      "<Map Level=\"5\" Name=\"105\" HightScore=\"-3\"/>\n"
      "</Maps></WorldMap>";
  // Attributes may come in any order, and the unknown Extra, Note and Colour are passed over.
  // Other is no Map, so two records remain.
  const auto r = PrefsSerializer::Deserialize(text);
  ASSERT_TRUE(r.wellFormed);
  ASSERT_EQ(r.maps.size(), 2u);
  EXPECT_EQ(r.maps[0]->Level, 4);
  EXPECT_FALSE(r.maps[0]->Name.has_value());  // absent stays null
  EXPECT_TRUE(r.maps[0]->UnLocked);
  EXPECT_EQ(r.maps[0]->Stars, 2);
  // Level 4 has no HightScore and level 5 no Locked or Stars; a missing score reads as 0 and a
  // missing Locked as false.
  EXPECT_EQ(r.maps[0]->HightScore, 0);
  EXPECT_FALSE(r.maps[1]->UnLocked);
  EXPECT_EQ(r.maps[1]->HightScore, -3);

  const auto again = PrefsSerializer::Deserialize(PrefsSerializer::Serialize(played(), "DATA"));
  ASSERT_EQ(again.maps.size(), 297u);
  EXPECT_EQ(again.maps[11]->HightScore, 12000);
  EXPECT_EQ(again.maps[10]->Stars, 3);
}

// Damaged stored texts: every readable record is kept, the rest is the default.
struct Damage {
  const char* name;
  // The lambdas below capture nothing, so they convert to this plain function pointer. Each takes
  // the sound document and returns its damaged form.
  std::string (*make)(const std::string& sound);
  int kept;  // records that come from the stored text
  const char* why;
  int bestLevel;  // a played level whose best score must survive (0: none)
};

TEST(ProgressDocument, RepairKeepsEveryReadableRecord) {
  const std::string sound = PrefsSerializer::Serialize(played(), "DATA");
  const Damage cases[] = {
      {"missing", [](const std::string&) { return std::string(); }, 0, "missing", 0},
      {"garbage", [](const std::string&) { return std::string("\x01\x02 not xml at all {"); }, 0,
       "unreadable", 0},
      {"cut after 150 records",
       [](const std::string& s) {
         std::size_t at = 0;
         // The space in "<Map " keeps the search from stopping at "<Maps>". After 151 rounds, at
         // is the start of record 151.
         for (int i = 0; i < 151; ++i) at = s.find("<Map ", at + 1);
         // Twenty characters more end the text at <Map Level="151" Nam, so 150 whole records come
         // before the cut.
         return s.substr(0, at + 20);  // the 151st record is cut in half
       },
       150, "unreadable", 12},
      {"one bad byte in record 7",
       [](const std::string& s) {
         std::string t = s;
         // Turns the "v" of Level into "<", which XML does not allow there. The closing quote in
         // the search keeps levels such as 70 from matching. Record 7 falls back to its default
         // and the other 296 must survive, those after the damage too.
         t[t.find("Level=\"7\"") + 2] = '<';
         return t;
       },
       296, "unreadable", 12},
      {"well-formed but short",
       [](const std::string& s) {
         std::string t = s;
         const std::size_t a = t.find("    <Map Level=\"200\"");
         // Erases from record 200 up to the closing Maps tag, so the XML stays well-formed and
         // just the record count, 199, shows the damage.
         return t.erase(a, t.find("</Maps>") - a);
       },
       199, "short of records", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = PrefsSerializer::Repair(c.make(sound));
    EXPECT_TRUE(m.needed);
    EXPECT_EQ(m.why, c.why);
    EXPECT_EQ(m.kept, c.kept);
    ASSERT_EQ(m.maps.size(), 297u);
    // Whatever the damage, the list comes back complete: index i holds level i + 1, non-null and
    // with a name.
    for (int i = 0; i < 297; ++i) {
      ASSERT_TRUE(m.maps[i]);
      EXPECT_EQ(m.maps[i]->Level, i + 1);
      EXPECT_TRUE(m.maps[i]->Name.has_value());
    }
    if (c.bestLevel) {
      EXPECT_EQ(m.maps[c.bestLevel - 1]->HightScore, 1000 * c.bestLevel);
      EXPECT_TRUE(m.maps[c.bestLevel - 1]->UnLocked);
    }
    EXPECT_TRUE(m.maps[0]->UnLocked);  // level mode can always be entered
  }
}

TEST(ProgressDocument, OnlyTheGameRecordsInOrderNeedNoMend) {
  // The counterpart to the cases above: an undamaged document must not be reported as needing a
  // mend.
  EXPECT_FALSE(PrefsSerializer::Repair(PrefsSerializer::Serialize(played(), "DATA")).needed);

  // Records of no level are dropped (their text is kept aside by LoadPref),
  // and a level found twice keeps the best of both copies.
  auto maps = played();
  maps.push_back(rec(298, "400", true, 0, 0));
  maps.insert(maps.begin(), rec(0, "101", true, 3, 9));
  // With level 0 now in front, index 5 is the played level 5, so this second copy lands just
  // before it.
  maps.insert(maps.begin() + 5, rec(5, "105", false, 3, 10));
  const auto m = PrefsSerializer::Repair(PrefsSerializer::Serialize(maps, "DATA"));
  EXPECT_TRUE(m.needed);
  EXPECT_EQ(m.why, "out of order");
  // Counts levels recovered, not records read: the list held 300 records, but levels 0 and 298 are
  // dropped and the two copies of level 5 count once.
  EXPECT_EQ(m.kept, 297);
  ASSERT_EQ(m.maps.size(), 297u);
  EXPECT_TRUE(m.maps[4]->UnLocked);
  // The best is taken field by field: 3 stars from the locked copy, against 5 % 4 = 1, but the
  // open state and the 5000 from the played one.
  EXPECT_EQ(m.maps[4]->Stars, 3);
  EXPECT_EQ(m.maps[4]->HightScore, 5000);
  EXPECT_EQ(m.maps[0]->HightScore, 1000);
}

TEST(ProgressDocument, RecordsOutOfPlaceAreSortedByLevelAndNamesRestored) {
  auto maps = played();
  std::swap(maps[3], maps[4]);
  maps[8]->Name.reset();
  const auto m = PrefsSerializer::Repair(PrefsSerializer::Serialize(maps, "DATA"));
  EXPECT_TRUE(m.needed);
  EXPECT_EQ(m.kept, 297);
  EXPECT_EQ(m.maps[3]->Level, 4);
  EXPECT_EQ(m.maps[3]->HightScore, 4000);
  // The name comes from the default record of level 9, while the stored score beside it is kept.
  EXPECT_EQ(*m.maps[8]->Name, "109");
  EXPECT_EQ(m.maps[8]->HightScore, 9000);
}

TEST_F(ProgressStoreTest, LoadPrefMendsOnceKeepsTheTextAsideAndSaysSoInOneLine) {
  const std::string sound = PrefsSerializer::Serialize(played(), "DATA");
  // Level 12 lies well within the first half of 297 records, so its 12000 must survive the cut.
  const std::string damaged = sound.substr(0, sound.size() / 2);
  gf::Prefs::setString("DATA", damaged);
  gf::Log::setQuiet(false);
  testing::internal::CaptureStderr();
  PrefsSerializer ps;
  const auto first = ps.LoadPref();
  // The first call stored the mended document, so this one finds nothing to mend and adds no
  // second line to the log.
  const auto second = ps.LoadPref();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("DATA.bad"), std::string::npos) << err;
  EXPECT_EQ(gf::Prefs::getString("DATA.bad"), damaged);
  ASSERT_EQ(first.size(), 297u);
  ASSERT_EQ(second.size(), 297u);
  EXPECT_EQ(second[11]->HightScore, 12000);
  EXPECT_EQ(PrefsSerializer::Serialize(second, "DATA"), gf::Prefs::getString("DATA"));
  EXPECT_TRUE(ps.Maps.empty());  // LoadPref hands the records out, it keeps none
}

TEST_F(ProgressStoreTest, ASecondDamageDoesNotReplaceTheFirstKeptText) {
  gf::Prefs::setString("DATA", "first damage");
  // A new serializer for each load, so the choice of a free key cannot lean on something the
  // object remembers.
  PrefsSerializer().LoadPref();
  gf::Prefs::setString("DATA", "second damage");
  PrefsSerializer().LoadPref();
  EXPECT_EQ(gf::Prefs::getString("DATA.bad"), "first damage");
  EXPECT_EQ(gf::Prefs::getString("DATA.bad2"), "second damage");
}

TEST_F(ProgressStoreTest, UpdateReplacesOneRecordAndNeverStoresAnEmptyList) {
  PrefsSerializer ps;
  // Update works on Maps, which the caller has to fill. With an empty list it must not write, or
  // it would replace the stored progress with nothing.
  ps.Update(5, rec(5, "105", true, 2, 70000));  // nothing loaded: nothing to replace
  EXPECT_FALSE(gf::Prefs::hasKey("DATA"));
  ps.Maps = PrefsSerializer::DefaultRecords();
  ps.Update(5, rec(5, "105", true, 2, 70000));
  // Levels run from 1 to 297, so 0 and 298 match no record and must leave the list at its length.
  ps.Update(0, rec(0, "x", true, 0, 0));
  ps.Update(298, rec(298, "x", true, 0, 0));
  const auto back = PrefsSerializer().LoadPref();
  ASSERT_EQ(back.size(), 297u);
  EXPECT_EQ(back[4]->HightScore, 70000);
  EXPECT_EQ(back[4]->Stars, 2);
}

TEST(PlayerUtilsFile, SavesLoadsAndUpdatesByLevel) {
  // The process id in the name keeps test runs that go on at the same time out of each other's
  // files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("gemfall-playerutils-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  PlayerUtils u;
  EXPECT_FALSE(u.Save());  // no path yet
  u.path = (dir / "progress.xml").string();
  EXPECT_TRUE(u.load().empty());  // no file yet
  u.Maps = {rec(1, "101", true, 0, 0), rec(2, "102", false, 0, 0)};
  ASSERT_TRUE(u.Save());
  // The record is found by its own Level and the file is rewritten at once: load() below sees the
  // change without another Save().
  ASSERT_TRUE(u.Update(rec(2, "102", true, 3, 90000)));
  const auto back = u.load();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[1]->UnLocked);
  EXPECT_EQ(back[1]->HightScore, 90000);
  std::ifstream f(u.path);
  std::stringstream ss;
  ss << f.rdbuf();
  // Update must change Maps in memory as well as the file, or the two would differ here.
  EXPECT_EQ(ss.str(), PrefsSerializer::Serialize(u.Maps, "DATA"));
  std::filesystem::remove_all(dir);
}
