// The whole game played through the real binary from its first scene, the
// way a player does: menus, a level won and the next one started, pause,
// lose, classic stages and game over, the switches, the back key, and what is
// kept when the program starts again (including a damaged progress store).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Prefs.hpp"
#include "platform/Script.hpp"
#include "progress/PrefsSerializer.hpp"
#include "support/ScriptBinary.hpp"

namespace {

using Json = gf::script::Json;

struct GameRun {
  int code = -1;
  std::vector<Json> dumps;
  std::string text;  // stdout and stderr
  const Json& dump(std::size_t i) const { return dumps.at(i); }
};

GameRun runScript(Json script, const std::string& dataDir) {
  script["data_dir"] = dataDir;
  // These runs are about the menus and the progress, not the ads: with no
  // interstitial and no video ad loaded, "Arcade" and the pause menu go straight on.
  std::filesystem::create_directories(dataDir);
  if (!std::filesystem::exists(dataDir + "/services.json"))
    std::ofstream(dataDir + "/services.json")
        << R"({"standIn": {"fail": {"admob.interstitial": true, "videoAds.fill": true}}})";
  const scripttest::BinaryRun b = scripttest::runGameScript(script, "progress_script");
  GameRun r;
  r.code = b.code;
  r.dumps = b.dumps;
  r.text = b.text;
  return r;
}

class ProgressScript : public ::testing::Test {
 protected:
  std::string dir;
  void SetUp() override {
    dir = testing::TempDir() + "gemfall_progress_" + std::to_string(::getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

Json step(const char* key, Json v) { return Json{{key, std::move(v)}}; }
Json tap(const char* name) { return step("tap", name); }
Json wait(double s) { return step("wait", s); }
Json dump(const char* kind) { return step("dump", kind); }
Json back() { return step("key", "back"); }

// Objects of a scene dump, for "is this screen up".
bool has(const Json& sceneDump, const char* name) {
  for (const auto& o : sceneDump["objects"])
    if (o == name) return true;
  return false;
}

}  // namespace

TEST_F(ProgressScript, ALevelWonFromTheHomeMenuAndThePauseScreenAndTheBackKeys) {
  const Json steps = Json::array({
      wait(3),          tap("sound"),
      tap("Arcade"),    wait(1),
      dump("progress"),  // 0: world selection
      tap("World1"),    wait(1),
      tap("level1_1"),  wait(1),
      dump("progress"),  // 1: level 1 in play
      wait(4),          step("force", "win"),
      wait(1.2),        tap("next"),
      wait(1),
      dump("progress"),                 // 2: level 2 in play, level 1 recorded
      back(),           dump("scene"),  // 3: paused
      tap("resume"),    dump("scene"),  // 4: playing again
      back(),           tap("menu"),
      wait(0.5),
      dump("progress"),                 // 5: back on the level map of world 1
      back(),           dump("scene"),  // 6: world selection
      back(),           dump("scene"),  // 7: home
      back(),           wait(0.1),
      dump("scene"),                    // 8: home, asking before the game ends
      back(),           dump("scene"),  // a second back press leaves: never printed
  });
  const GameRun r = runScript({{"steps", steps}}, dir);
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(r.dumps.size(), 9u) << r.text;
  EXPECT_EQ(r.dump(0)["scene"], "WorldSelect");
  EXPECT_EQ(r.dump(0)["unlocked"], Json::array({1, 0, 0}));
  EXPECT_EQ(r.dump(0)["sound_on"], false);
  EXPECT_EQ(r.dump(0)["services"], Json::array({"arcadeShowInterstitial"}));
  EXPECT_EQ(r.dump(1)["scene"], "PlayScene");
  EXPECT_EQ(r.dump(1)["current"]["level"], 1);
  EXPECT_EQ(r.dump(1)["mode"], 1);
  const Json& after = r.dump(2);
  EXPECT_EQ(after["scene"], "PlayScene");
  EXPECT_EQ(after["current"]["level"], 2);
  EXPECT_EQ(after["unlocked"], Json::array({2, 0, 0}));
  ASSERT_EQ(after["records"].size(), 2u);
  EXPECT_GT(after["records"][0]["best"].get<long long>(), 80000);  // almost the whole clock as bonus
  EXPECT_EQ(after["records"][0]["stars"], 3);
  EXPECT_TRUE(has(r.dump(3), "resume"));
  EXPECT_EQ(r.dump(3)["time_scale"], 0.0);
  EXPECT_FALSE(has(r.dump(4), "resume"));
  EXPECT_EQ(r.dump(4)["time_scale"], 1.0);
  EXPECT_EQ(r.dump(5)["scene"], "MapSelect");
  EXPECT_EQ(r.dump(5)["world"], 0);
  EXPECT_EQ(r.dump(6)["scene"], "WorldSelect");
  EXPECT_EQ(r.dump(7)["scene"], "HomeScene");
  EXPECT_FALSE(has(r.dump(7), "Leave"));
  EXPECT_TRUE(has(r.dump(8), "Leave"));

  // The next start of the program finds the progress and the switch.
  const GameRun again = runScript(
      {{"steps", Json::array({wait(3), tap("Arcade"), wait(1), dump("progress"), dump("prefs")})}}, dir);
  ASSERT_EQ(again.code, 0) << again.text;
  ASSERT_EQ(again.dumps.size(), 2u) << again.text;
  EXPECT_EQ(again.dump(0)["unlocked"], Json::array({2, 0, 0}));
  EXPECT_EQ(again.dump(0)["records"][0]["stars"], 3);
  EXPECT_EQ(again.dump(0)["sound_on"], false);
  const Json& prefs = again.dump(1)["values"];
  EXPECT_EQ(prefs["FIRSTTIME"], "False");
  EXPECT_EQ(prefs["sound"], "OFF");
  EXPECT_FALSE(prefs.contains("WORLD"));  // no page was turned
  const auto doc = PrefsSerializer::Deserialize(prefs["DATA"].get<std::string>());
  ASSERT_EQ(doc.maps.size(), 297u);
  EXPECT_TRUE(doc.maps[1]->UnLocked);
}

TEST_F(ProgressScript, LosingARestartAndTheMenuOfTheLoseScreen) {
  const Json steps = Json::array({
      wait(3), tap("Arcade"), wait(1), tap("World1"), wait(1), tap("level1_1"), wait(6),
      step("force", "timeout"), wait(1.2),
      dump("scene"),                                                                   // 0: lose screen
      tap("restart"), wait(6), step("force", "timeout"), wait(1.2), dump("progress"),  // 1: same level
      tap("menu"), wait(0.5), dump("progress"),                                        // 2: level map
  });
  const GameRun r = runScript({{"steps", steps}}, dir);
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(r.dumps.size(), 3u) << r.text;
  EXPECT_TRUE(has(r.dump(0), "LoseUI"));
  EXPECT_EQ(r.dump(1)["scene"], "PlayScene");
  EXPECT_EQ(r.dump(1)["current"]["level"], 1);
  EXPECT_EQ(r.dump(2)["scene"], "MapSelect");
  EXPECT_EQ(r.dump(2)["records"].size(), 1u);  // a lost level records nothing
}

TEST_F(ProgressScript, ClassicStagesUpKeepsItsScoreAndEndsWithTheBestKept) {
  const Json steps = Json::array({
      wait(3), tap("classic"), wait(6), step("force", "stageup"), wait(3),
      dump("progress"),                                                    // 0: stage 2
      step("force", "gameover"), wait(1.2), dump("scene"), dump("prefs"),  // 1, 2: lose screen, best kept
      tap("restart"), wait(1), dump("progress"),                           // 3: a new classic game
      back(), tap("menu"), wait(0.5), dump("scene"),                       // 4: home
  });
  const GameRun r = runScript({{"steps", steps}}, dir);
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(r.dumps.size(), 5u) << r.text;
  EXPECT_EQ(r.dump(0)["mode"], 0);
  EXPECT_EQ(r.dump(0)["current"]["level"], 2);
  EXPECT_EQ(r.dump(0)["current"]["name"], "classic");
  const long long score = r.dump(0)["score"].get<long long>();
  EXPECT_GT(score, 0);  // the cleared board of stage 1 counts on
  EXPECT_TRUE(has(r.dump(1), "LoseUI"));
  EXPECT_GE(std::stoll(r.dump(2)["values"]["ClassicHightScore"].get<std::string>()), score);
  EXPECT_EQ(r.dump(3)["current"]["level"], 1);
  EXPECT_EQ(r.dump(3)["score"], 0);
  EXPECT_EQ(r.dump(4)["scene"], "HomeScene");
}

TEST_F(ProgressScript, ADamagedStoreIsMendedWithoutLosingProgress) {
  // A store from an earlier run whose document was cut off mid-way.
  auto maps = PrefsSerializer::DefaultRecords();
  for (int lv = 1; lv <= 40; ++lv) {
    maps[lv - 1]->UnLocked = true;
    maps[lv - 1]->Stars = 2;
    maps[lv - 1]->HightScore = 65000;
  }
  const std::string doc = PrefsSerializer::Serialize(maps, "DATA");
  gf::Prefs::open(dir);
  gf::Prefs::setString("FIRSTTIME", "False");
  gf::Prefs::setString("DATA", doc.substr(0, doc.find("Level=\"60\"")));
  gf::Prefs::close();

  const GameRun r = runScript(
      {{"steps",
        Json::array({wait(3), tap("Arcade"), wait(1), dump("progress"), dump("prefs"), tap("World1"),
                     // Level 40 stands on the next page: the first tap
                     // brings that page into view, the second starts it.
                     wait(1), tap("level1_40"), wait(1), tap("level1_40"), wait(1), dump("progress")})}},
      dir);
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(r.dumps.size(), 3u) << r.text;
  EXPECT_EQ(r.dump(0)["unlocked"], Json::array({40, 0, 0}));
  const Json& prefs = r.dump(1)["values"];
  EXPECT_TRUE(prefs.contains("DATA.bad"));
  EXPECT_EQ(PrefsSerializer::Repair(prefs["DATA"].get<std::string>()).needed, false);
  EXPECT_EQ(r.dump(2)["current"]["level"], 40);
  EXPECT_EQ(r.dump(2)["current"]["best"], 65000);
  // One line says what happened.
  EXPECT_NE(r.text.find("progress: stored document unreadable"), std::string::npos) << r.text;
}
