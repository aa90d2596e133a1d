// The stand-in services never claim what did not happen: the game-services
// account is a local profile of this device and says so, a rank comes from the
// local leaderboard, sharing that cannot happen offline says so, posts and
// game requests say there is no social network to reach, links open only
// pages of the game that are configured, and a classic game that runs out of
// moves reaches the leaderboard. Played through the real home and play scenes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Physics.hpp"
#include "platform/Script.hpp"
#include "platform/Text.hpp"
#include "scenes/GameScenes.hpp"
#include "services/DS_AdMobAdvertisement.hpp"
#include "services/DS_CrossPlatformGameService.hpp"
#include "services/DS_CrossPlatformSocial.hpp"
#include "services/DS_IntegrationFacebook.hpp"
#include "services/DS_UICrossPlatformGameServiceAuth.hpp"
#include "standins/GameServicesClient.hpp"
#include "standins/ServiceUi.hpp"
#include "support/ScriptBinary.hpp"
#include "support/ServicesRig.hpp"

using servicestest::ServicesRig;
namespace fs = std::filesystem;
namespace ui = gf::ServiceUi;
using Json = nlohmann::json;

namespace {

const char* kBoard = "CgkIgemfall_classic_best";  // the settings' best-score leaderboard

// The real home screen over a data directory of its own, with `settings`
// merged over the committed service settings.
struct Home {
  ServicesRig rig;
  explicit Home(const Json& settings = Json::object()) : rig(settings) {
    registerGameScenes(*rig.engine);
    rig.engine->startScene("HomeScene");
    rig.seconds(4);  // the menu has slid in
  }
  // A tap on the hit area of a home-screen object.
  void tap(const std::string& name) {
    gf::GameObject* o = gf::find(name);
    ASSERT_NE(o, nullptr) << name;
    gf::Vec2 at = o->worldPosition().xy();
    if (auto* c = o->getComponent<gf::Collider2D>()) at = o->worldMatrix().apply(c->offset);
    rig.tapWorld(at);
  }
  std::string text(const std::string& name) {
    gf::GameObject* o = gf::find(name);
    auto* t = o ? o->getComponentInChildren<gf::TextLabel>(true) : nullptr;
    return t ? t->text : std::string("(none)");
  }
};

// The game-services glue over a stored state of the device's game services.
DS_CrossPlatformGameService& withStoredState(ServicesRig& rig, const std::string& state) {
  fs::create_directories(rig.data / "games");
  std::ofstream(rig.data / "games" / "state.json") << state;
  gf::games::reload();
  return gf::Engine::current().createObject("GameService").addComponent<DS_CrossPlatformGameService>();
}

std::vector<std::string> panelLines(const std::string& title) {
  const ui::Panel* p = ui::get(ui::findByTitle(title));
  return p ? p->lines : std::vector<std::string>{};
}

}  // namespace

// ---------------------------------------------------------------- the account and its rank

TEST(ServicesOffline, TheSignedInAccountIsShownAsALocalProfileOfThisDevice) {
  struct Case {
    const char* configuredName;  // "gameServices.profile.displayName"; null: the committed one
    const char* shown;
  };
  for (const Case c : {Case{nullptr, "Local profile"}, Case{"Gemfall Player", "Gemfall Player"}}) {
    SCOPED_TRACE(c.shown);
    Json settings = Json::object();
    if (c.configuredName) settings["gameServices"]["profile"]["displayName"] = c.configuredName;
    Home home(settings);
    home.tap("Connect");
    home.rig.seconds(0.5);
    ASSERT_TRUE(gf::games::signedIn());
    EXPECT_EQ(home.text("UserName"), c.shown);
    // Whatever the profile is called, the screen says it is no online account.
    EXPECT_EQ(home.text("UserAlias"), "this device only");
    EXPECT_EQ(gf::games::player().alias, "this device only");
  }
}

TEST(ServicesOffline, ARankIsThePlaceOnTheLocalLeaderboard) {
  ServicesRig rig;
  // The leaderboard of this device already holds the best of another local
  // profile (say, of an earlier install of the game).
  auto& gs = withStoredState(rig, R"({"signedIn": true, "leaderboards": {
      "CgkIgemfall_classic_best": {"scores": [
        {"player": "local-2", "name": "Local profile 2", "value": 2000, "date": "2026-12-01 10:00:00"}]}}})");

  struct Step {
    std::int64_t submit;
    const char* rank;
  };
  for (const Step s :
       {Step{1234, "score.Rank: 2"}, Step{1500, "score.Rank: 2"}, Step{2500, "score.Rank: 1"}}) {
    SCOPED_TRACE(s.submit);
    gs.DS_SubmitScore(kBoard, s.submit);
    rig.seconds(0.3);
    gs.DS_LoadCienPlayerScore(kBoard);
    rig.seconds(0.3);
    const auto log = rig.log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 4], "score.Value: " + std::to_string(s.submit));
    EXPECT_EQ(log[log.size() - 3], s.rank);
  }

  // The leaderboard view ranks both profiles, best first.
  gs.DS_Showleaderboard();
  EXPECT_EQ(
      panelLines("Leaderboards"),
      (std::vector<std::string>{"Classic best score", "1. Local profile: 2500", "2. Local profile 2: 2000"}));

  // Kept on the device: read again, the same board.
  gf::games::reload();
  gs.DS_LoadCienPlayerScore(kBoard);
  rig.seconds(0.3);
  EXPECT_EQ(rig.count("score.Rank: 1"), 2);
}

TEST(ServicesOffline, AnEarlierBestIsKeptAsTheLocalProfilesScore) {
  // The state of an earlier version: one best per leaderboard, no list.
  ServicesRig rig;
  auto& gs = withStoredState(rig, R"({"signedIn": true, "leaderboards": {
      "CgkIgemfall_classic_best": {"value": 777, "date": "2026-11-30 09:00:00"}}})");
  gs.DS_LoadCienPlayerScore(kBoard);
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("score.Value: 777"));
  EXPECT_TRUE(rig.logged("score.Rank: 1"));
  EXPECT_TRUE(rig.logged("score.Date: 2026-11-30 09:00:00"));
}

// ---------------------------------------------------------------- sharing and requests

TEST(ServicesOffline, SharingThatCannotHappenOfflineSaysSo) {
  ServicesRig rig;
  auto& social = gf::Engine::current().createObject("Sharing").addComponent<DS_CrossPlatformSocial>();
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* line;  // the glue's log line of the outcome
  };
  const Case cases[] = {{"system sheet", [&] { social.DS_SystemSharingDialog(); },
                         "Failed to share: NotAvailable: sharing is not available offline"},
                        {"WhatsApp", [&] { social.DS_Whatsapp(); },
                         "Failed to share: NotAvailable: sharing is not available offline"},
                        {"e-mail", [&] { social.DS_SendMailDialog(); },
                         "Failed to share: NotAvailable: e-mail is not available offline"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = rig.count(c.line);
    c.call();
    // The player is told, and the glue logs the outcome once the notice is closed.
    ASSERT_TRUE(rig.panelOpen("Not available offline"));
    rig.seconds(0.3);
    EXPECT_EQ(rig.count(c.line), before);
    ASSERT_TRUE(rig.press("Not available offline", "Okay"));
    rig.seconds(0.3);
    EXPECT_EQ(rig.count(c.line), before + 1);
  }
  EXPECT_FALSE(rig.logged("Sharing Completed."));
  EXPECT_FALSE(rig.loggedStartingWith("stand-in native services: would"));
}

TEST(ServicesOffline, APostToTheSocialNetworkIsNotMadeUp) {
  ServicesRig rig;
  auto& fb = gf::Engine::current().createObject("FacebookIntegration").addComponent<DS_IntegrationFacebook>();
  rig.seconds(0.3);
  fb.DS_FacebookShare();
  ASSERT_TRUE(rig.press("No social network", "Okay"));
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("ShareLink Error: there is no social network to post to"));
  EXPECT_FALSE(rig.logged("ShareLink success!"));
  EXPECT_FALSE(rig.loggedStartingWith("stand-in social network: shared"));
}

TEST(ServicesOffline, TheHomeGameRequestIsNotReportedAsSent) {
  Home home;
  home.tap("Facebook");
  home.rig.frames(2);
  // The notice says what is true whether the device is online or not: there
  // is no social network behind the stand-in to send to.
  const ui::PanelId notice = ui::findByTitle("No social network");
  ASSERT_NE(notice, 0);
  const std::string& said = ui::get(notice)->message;
  EXPECT_NE(said.find("Game requests"), std::string::npos) << said;
  EXPECT_NE(said.find("no social network"), std::string::npos) << said;
  EXPECT_EQ(said.find("offline"), std::string::npos) << said;
  ASSERT_TRUE(home.rig.press("No social network", "Okay"));
  home.rig.seconds(0.3);
  EXPECT_TRUE(home.rig.logged(R"({"error":"there is no social network to send game requests to"})"));
  EXPECT_FALSE(home.rig.loggedStartingWith("stand-in social network: game request"));
}

// ---------------------------------------------------------------- links

TEST(ServicesOffline, RateOpensOnlyTheGamesOwnStorePage) {
  struct Case {
    const char* storePage;  // "store.android"; empty: none yet
    bool notice;
  };
  for (const Case c : {Case{"", true}, Case{"https://example.org/gemfall", false}}) {
    SCOPED_TRACE(c.storePage);
    Json settings;
    settings["store"]["android"] = c.storePage;
    Home home(settings);
    home.tap("rate");
    home.rig.frames(2);
    EXPECT_EQ(home.rig.panelOpen("No store page yet"), c.notice);
    EXPECT_EQ(home.rig.loggedStartingWith("open url:"), !c.notice);
    if (!c.notice) {
      EXPECT_TRUE(home.rig.logged(std::string("open url: ") + c.storePage));
    }
    ui::closeAll();
  }
}

TEST(ServicesOffline, VisitAdvertiserOpensOnlyAConfiguredPage) {
  for (const char* page : {"", "https://example.org/advertiser"}) {
    SCOPED_TRACE(page);
    Json settings;
    settings["standIn"]["advertiserUrl"] = page;
    ServicesRig rig(settings);
    gf::Engine::current().createObject("AdMob").addComponent<DS_AdMobAdvertisement>();
    rig.seconds(1.2);
    DS_AdMobAdvertisement::Instance()->DS_ShowInterstitial();
    ASSERT_TRUE(rig.press("Advertisement", "Visit advertiser"));
    const bool none = *page == 0;
    EXPECT_EQ(rig.panelOpen("No store page yet"), none);
    EXPECT_EQ(rig.logged("HandleInterstitialLeftApplication event received"), !none)
        << "the game is left only for a page that opens";
    EXPECT_EQ(rig.loggedStartingWith("open url:"), !none);
    ui::closeAll();
  }
}

// ---------------------------------------------------------------- classic scores

namespace {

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
