// Game-services glue: the leaderboard button, the classic game-over
// submission, the sign-in panel, saved games and the logs of every outcome.
#include <gtest/gtest.h>

#include "scenes/ServicePanels.hpp"
#include "services/DS_CrossPlatformGameService.hpp"
#include "services/DS_UICrossPlatformGameServiceAuth.hpp"
#include "services/UIAdvertement.hpp"
#include "standins/GameServicesClient.hpp"
#include "support/ServicesRig.hpp"

using servicestest::ServicesRig;
namespace fs = std::filesystem;

namespace {

const char* kBoard = "CgkIgemfall_classic_best";  // the settings' best-score leaderboard

// The glue object also polls the services' answers, so tests create it before signing in; without
// it the callbacks would not be delivered.
DS_CrossPlatformGameService& gameService() {
  return gf::Engine::current().createObject("GameService").addComponent<DS_CrossPlatformGameService>();
}

// Signs in directly through the client, past the glue, so no sign-in line lands in the log. A
// failed ASSERT here ends only this helper, and the calling test carries on.
void signIn(ServicesRig& rig) {
  gf::games::signIn({});
  rig.seconds(0.3);
  ASSERT_TRUE(gf::games::signedIn());
}

// The home screen's service objects, as the scene carries them.
class HomeServices : public ::testing::Test {
 protected:
  // Takes the settings as a parameter so that a derived fixture can switch on a failure before the
  // rig exists and the scene starts.
  explicit HomeServices(const nlohmann::json& settings = nlohmann::json::object()) : rig(settings) {
    rig.engine->registerScene("HomeScene", [] { placeServiceObjects("HomeScene"); });
    rig.engine->startScene("HomeScene");
    // Lets the placed objects start before a test taps them.
    rig.frames(2);
    // Can be null if the scene carries no such object, so the tests that tap it assert on it
    // first.
    leaderboard = gf::find("leaderboard");
  }
  ServicesRig rig;
  gf::GameObject* leaderboard = nullptr;
};

// The same home screen with sign-in set to fail. The switch goes through the constructor so that
// it is in force from the first frame.
class HomeServicesFailingSignIn : public HomeServices {
 protected:
  HomeServicesFailingSignIn() : HomeServices(ServicesRig::failing({"games.signIn"})) {}
};

}  // namespace

// ---------------------------------------------------------------- leaderboard button

TEST_F(HomeServices, LeaderboardButtonSignsInFirstThenShowsTheLeaderboard) {
  ASSERT_NE(leaderboard, nullptr);
  // The first tap finds the player signed out and spends itself on signing in; the board needs a
  // second tap.
  rig.tap(*leaderboard);
  rig.seconds(0.5);
  EXPECT_TRUE(rig.logged("Singed In"));
  EXPECT_TRUE(gf::games::signedIn());
  EXPECT_FALSE(rig.panelOpen("Leaderboards")) << "signing in shows no leaderboard";

  rig.frames(2);  // the panel views are built
  // The same button now takes its other path, since the sign-in state is looked at on every press.
  rig.tap(*leaderboard);
  ASSERT_TRUE(rig.panelOpen("Leaderboards"));
  EXPECT_FALSE(rig.logged("Singed Out")) << "a signed-in press does not sign out";
  rig.frames(2);
  // This close goes through the drawn button and a real tap, unlike the tests that press a panel's
  // button by title. It therefore also covers the view built for the panel.
  gf::GameObject* close = gf::find("Close");
  ASSERT_NE(close, nullptr) << "the panel is drawn with its button";
  rig.tap(*close);
  EXPECT_FALSE(rig.panelOpen("Leaderboards"));
  // The line is looked for only after the panel has closed and a little time has run, although its
  // wording speaks of showing.
  rig.seconds(0.1);
  EXPECT_TRUE(rig.logged("User show Leaderboards native view"));
}

TEST_F(HomeServicesFailingSignIn, FailedSignInShowsNoLeaderboard) {
  ASSERT_NE(leaderboard, nullptr);
  rig.tap(*leaderboard);
  rig.seconds(0.5);
  rig.tap(*leaderboard);
  rig.seconds(0.5);
  // One failure for each tap: the player is still signed out after the first, so the second tap
  // tries again instead of opening the board. The 0.5 s between them lets the first attempt be
  // answered.
  EXPECT_EQ(rig.count("Failed to sing in: StandInFailure: the stand-in game services were told to fail "
                      "(\"games.signIn\")"),
            2);
  EXPECT_FALSE(gf::games::signedIn());
  EXPECT_FALSE(rig.panelOpen("Leaderboards"));
}

// Follows one panel through signed out, signed in and signed out again. The strip changes when the
// services report a new state, not at the moment of the tap, so time is run after each one.
TEST_F(HomeServices, SignInStripFollowsTheSignInState) {
  gf::GameObject* strip = gf::find("SignIn");
  ASSERT_NE(strip, nullptr);
  auto* auth = strip->getComponent<DS_UICrossPlatformGameServiceAuth>();
  ASSERT_NE(auth, nullptr);
  gf::GameObject* connect = strip->findChild("Connect");
  // Reads the label anew on every call, because the same button changes its caption with the
  // state.
  auto caption = [&] { return connect->getComponentInChildren<gf::TextLabel>(true)->text; };
  // The button reads as English; the log lines keep their own wording.
  EXPECT_EQ(caption(), "Sign In");
  EXPECT_EQ(auth->m_userName->text, "Signed out");
  EXPECT_EQ(auth->m_userAlias->text, "");

  rig.tap(*connect);
  // The name and the picture arrive separately: at 0.3 s the texts are set and the loader is
  // showing, at 0.6 s the loader is off and the picture is visible.
  rig.seconds(0.3);  // signed in; the picture is still on its way
  EXPECT_EQ(caption(), "Sign Out");
  EXPECT_EQ(auth->m_userName->text, "Local profile");
  EXPECT_EQ(auth->m_userAlias->text, "this device only");
  EXPECT_EQ(auth->m_userId->text, "local-1");
  EXPECT_TRUE(auth->m_userAvatarLoader->activeSelf());
  rig.seconds(0.3);
  EXPECT_FALSE(auth->m_userAvatarLoader->activeSelf());
  EXPECT_TRUE(auth->m_userAvatar->visible);

  // The strip's button toggles, so the same tap now signs out. The leaderboard button does not do
  // this.
  rig.tap(*connect);
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("Singed Out"));
  EXPECT_EQ(caption(), "Sign In");
  // The picture has to be hidden on sign-out, or the old player's face would stay beside the
  // signed-out text.
  EXPECT_FALSE(auth->m_userAvatar->visible);

  // A panel that is gone is no longer told about sign-in changes.
  gf::destroy(strip);
  // Causes another sign-in change once the panel has gone. If it were still registered, the notice
  // would reach a destroyed object.
  gf::games::signIn({});
  rig.seconds(0.5);
  EXPECT_TRUE(gf::games::signedIn());
}

// ---------------------------------------------------------------- classic submission

TEST(ServicesGames, ClassicGameOverSubmitsOnlyWhenSignedIn) {
  ServicesRig rig;
  gameService();
  // Signed out, this submission is dropped silently: neither a success nor a failure is logged.
  // DS_SubmitScore differs, since it logs NotSignedIn in the same state.
  DS_CrossPlatformGameService::SubmitClassicScore(1234);
  rig.seconds(0.5);
  EXPECT_FALSE(rig.loggedStartingWith("Score submitted"));
  EXPECT_FALSE(rig.loggedStartingWith("Failed to submit score"));

  signIn(rig);
  DS_CrossPlatformGameService::SubmitClassicScore(1234);
  // A lower score is still accepted and logged as submitted, which gives the count of 2, but it
  // does not replace 1234 as the best.
  DS_CrossPlatformGameService::SubmitClassicScore(1000);  // not a better score
  rig.seconds(0.5);
  EXPECT_EQ(rig.count("Score submitted successfully"), 2);

  // The best score is kept in the data directory.
  gf::games::reload();
  // The classic submission names no board, so finding its score here also proves that it went to
  // this one.
  DS_CrossPlatformGameService::Instance()->DS_LoadCienPlayerScore(kBoard);
  rig.seconds(0.5);
  EXPECT_TRUE(rig.logged("score.Value: 1234"));
  EXPECT_TRUE(rig.logged("score.Rank: 1"));
  EXPECT_TRUE(rig.logged("score.Context: 0"));
  EXPECT_TRUE(fs::exists(rig.data / "games" / "state.json"));
}

// The call returns what m_score held when it was made, and the answer updates m_score later. With
// 500 held and 900 just submitted, the call returns 500 and m_score becomes 900 after the wait.
// Callers that need the fresh value have to wait for the answer.
TEST(ServicesGames, PlayerScoreReturnsTheScoreHeldBeforeTheAnswer) {
  ServicesRig rig;
  auto& gs = gameService();
  signIn(rig);
  gs.DS_SubmitScore(kBoard, 500);
  rig.seconds(0.3);
  // Nothing has been loaded yet, so the first call returns empty even though 500 is already on the
  // board.
  EXPECT_FALSE(gs.DS_LoadPlayerScore(kBoard).has_value());
  rig.seconds(0.3);
  ASSERT_TRUE(gs.m_score.has_value());
  EXPECT_EQ(gs.m_score->value, 500);
  gs.DS_SubmitScore(kBoard, 900);
  rig.seconds(0.3);
  auto held = gs.DS_LoadPlayerScore(kBoard);
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->value, 500);
  rig.seconds(0.3);
  EXPECT_EQ(gs.m_score->value, 900);
  // A failed load clears the held score, so the 900 from before does not linger as if it belonged
  // to the board asked for.
  gs.DS_LoadPlayerScore("no-such-board");
  rig.seconds(0.3);
  EXPECT_FALSE(gs.m_score.has_value()) << "none on failure";
  EXPECT_TRUE(rig.logged("Failed to load player score UnknownId: no leaderboard with the id no-such-board"));
}

// ---------------------------------------------------------------- logs of each operation

struct SignedOutCase {
  const char* name;
  // Called with the glue of a rig in which nobody has signed in.
  std::function<void(DS_CrossPlatformGameService&)> call;
  const char* line;
};
class SignedOut : public ::testing::TestWithParam<SignedOutCase> {};

// Each operation has to answer with exactly one failure line. The operations that would show a
// native view must also leave no panel open.
TEST_P(SignedOut, OperationLogsItsFailure) {
  ServicesRig rig;
  auto& gs = gameService();
  GetParam().call(gs);
  rig.seconds(0.3);
  // The whole log is compared, so an operation that reported its failure twice would not pass.
  EXPECT_EQ(rig.log(), std::vector<std::string>{GetParam().line});
  EXPECT_TRUE(gf::ServiceUi::openIds().empty());
}

// The texts differ in wording and punctuation between operations, and each is pinned as the glue
// writes it. The part after the prefix is the same error throughout.
INSTANTIATE_TEST_SUITE_P(
    ServicesGames, SignedOut,
    ::testing::Values(
        SignedOutCase{"ShowAchievements", [](auto& g) { g.DS_ShowAchievements(); },
                      "Failed to start Achivement native view: NotSignedIn: the player is not signed in"},
        SignedOutCase{"LoadAchievements", [](auto& g) { g.DS_LoadAchievements(); },
                      "Load Achievements Failed: NotSignedIn: the player is not signed in"},
        SignedOutCase{"Unlock", [](auto& g) { g.DS_UnlockAchievements("CgkIgemfall_first_level"); },
                      "Failed: NotSignedIn: the player is not signed in"},
        SignedOutCase{"Increment",
                      [](auto& g) { g.DS_UnlockIncrementAchievements("CgkIgemfall_ten_levels", 1); },
                      "Failed: NotSignedIn: the player is not signed in"},
        SignedOutCase{"Showleaderboard", [](auto& g) { g.DS_Showleaderboard(); },
                      "Failed to start Leaderboards native view: NotSignedIn: the player is not signed in"},
        SignedOutCase{"LoadMeta", [](auto& g) { g.DS_LoadMeta(); },
                      "Failed to load leaderboards metadata NotSignedIn: the player is not signed in"},
        SignedOutCase{"SubmitScore", [](auto& g) { g.DS_SubmitScore(kBoard, 5); },
                      "Failed to submit score: NotSignedIn: the player is not signed in"},
        SignedOutCase{"FetchSavedGames", [](auto& g) { g.DS_FetchSavedGames(); },
                      "FetchSavedGames failed: NotSignedIn: the player is not signed in"},
        SignedOutCase{"SaveGame",
                      [](auto& g) {
                        // The bytes do not matter here, because the sign-in check refuses the call
                        // before anything is written.
                        g.DS_SaveGame({1, 2});
                      },
                      "Failed to save: NotSignedIn: the player is not signed in"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServicesGames, AchievementsUnlockIncrementAndList) {
  ServicesRig rig;
  auto& gs = gameService();
  signIn(rig);
  gs.DS_UnlockAchievements("CgkIgemfall_first_level");
  gs.DS_UnlockIncrementAchievements("CgkIgemfall_ten_levels", 3);
  // Refused because of the achievement's type: a standard one has no steps to count, and its
  // unlocked state from the call above stays as it is.
  gs.DS_UnlockIncrementAchievements("CgkIgemfall_first_level", 1);  // not incremental
  gs.DS_UnlockAchievements("nope");
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("Unlocked"));
  EXPECT_TRUE(rig.logged("Incremented"));
  EXPECT_TRUE(
      rig.logged("Failed: NotIncremental: the achievement CgkIgemfall_first_level is not incremental"));
  EXPECT_TRUE(rig.logged("Failed: UnknownId: no achievement with the id nope"));

  // Marks where the listing will start, so that the lines of the four calls above are left out of
  // the exact comparison.
  const std::size_t before = rig.log().size();
  gs.DS_LoadAchievements();
  rig.seconds(0.3);
  const auto all = rig.log();
  // The size is unsigned while iterator offsets are signed, hence the casts.
  const std::vector<std::string> listing(all.begin() + static_cast<long>(before), all.end());
  const std::string dashes(48, '-');
  // One count line, an opening rule, then six fields and a closing rule for each of the three
  // achievements: 1 + 1 + 3 x 7 = 23 lines. The states reflect the calls above: the first is
  // unlocked, the second stands at 3 of 10 steps and is only revealed, and the third is untouched
  // and hidden.
  const std::vector<std::string> expected = {"Load Achievements Succeeded, count: 3",
                                             dashes,
                                             "achievement.Identifier: CgkIgemfall_first_level",
                                             "achievement.Name: First level",
                                             "achievement.State: Unlocked",
                                             "achievement.Type: Standard",
                                             "achievement.TotalSteps: 0",
                                             "achievement.CurrentSteps: 0",
                                             dashes,
                                             "achievement.Identifier: CgkIgemfall_ten_levels",
                                             "achievement.Name: Ten levels",
                                             "achievement.State: Revealed",
                                             "achievement.Type: Incremental",
                                             "achievement.TotalSteps: 10",
                                             "achievement.CurrentSteps: 3",
                                             dashes,
                                             "achievement.Identifier: CgkIgemfall_all_worlds",
                                             "achievement.Name: All worlds",
                                             "achievement.State: Hidden",
                                             "achievement.Type: Standard",
                                             "achievement.TotalSteps: 0",
                                             "achievement.CurrentSteps: 0",
                                             dashes};
  EXPECT_EQ(listing, expected);

  gs.DS_ShowAchievements();
  // The panel is open as soon as the call returns, so it can be pressed at once; the report of its
  // closing takes time to arrive.
  ASSERT_TRUE(rig.press("Achievements", "Close"));
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("User closed Archivement native view"));
  gs.DS_LoadMeta();
  gs.DS_ShowleaderboardTimeSpan(kBoard);
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("leaderboard.Identifier: CgkIgemfall_classic_best"));
  EXPECT_TRUE(rig.logged("leaderboard.Title: Classic best score"));
  // Asking for one board opens a panel titled with that board's name, not the general
  // "Leaderboards" panel.
  ASSERT_TRUE(rig.press("Classic best score", "Close"));
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("User closed Leaderboards native view"));
}

// ---------------------------------------------------------------- saved games

TEST(ServicesGames, SavedGamesAreFilesInTheDataDirectory) {
  ServicesRig rig;
  auto& gs = gameService();
  signIn(rig);
  // The call takes only the data; the name MySave is supplied by the glue.
  gs.DS_SaveGame({1, 2, 3});
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("Game saved"));
  // Three bytes in, three bytes on disk: the file holds the data alone, with no header around it.
  EXPECT_EQ(fs::file_size(rig.data / "games" / "saves" / "MySave.sav"), 3u);

  gs.DS_FetchSavedGames();
  // Only the name has to be filled in to find the save; the second field is left empty.
  gs.DS_LoadGame({"MySave", ""});
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("snapshot.Name: MySave"));
  EXPECT_TRUE(rig.logged("snapshot.DeviceName: Gemfall desktop"));
  EXPECT_TRUE(rig.logged("Data size (bytes): 3"));

  gs.DS_DeleteGameSave({"MySave", ""});
  // Sent right behind the deletion, without waiting. It must fail with NotFound, which shows that
  // the requests take effect in the order they were made.
  gs.DS_LoadGame({"MySave", ""});
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("Game Deleted"));
  EXPECT_TRUE(rig.logged("Failed to load saved game data: NotFound: no saved game named MySave"));
  EXPECT_FALSE(fs::exists(rig.data / "games" / "saves" / "MySave.sav"));
}

// A name becomes part of a file path, so names with path separators, parent steps, spaces or no
// characters at all must be refused for saving and for deleting alike.
TEST(ServicesGames, SavedGameNamesCannotLeaveTheSavesFolder) {
  ServicesRig rig;
  auto& gs = gameService();
  signIn(rig);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // loop begins.
  std::ofstream(rig.base / "precious.sav") << "keep";
  for (const char* name : {"../../precious", "a/b", "", "..", "name with space"}) {
    // Adds the current name to any failure message, since all five share the same checks.
    SCOPED_TRACE(name);
    // An empty result stands for success, so starting empty makes the has_value checks fail both
    // when the call succeeded and when no answer came.
    gf::ServiceResult saved = std::nullopt, deleted = std::nullopt;
    // Goes to the client directly because the glue's save takes no name. The callbacks hold
    // references to variables of this pass, so they have to be answered before it ends, which the
    // 0.3 s below allow for.
    gf::games::saveGame(name, {9}, [&](const auto&, const gf::ServiceResult& r) { saved = r; });
    gs.DS_DeleteGameSave({name, ""});
    gf::games::deleteSavedGame({name, ""}, [&](const gf::ServiceResult& r) { deleted = r; });
    rig.seconds(0.3);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->code, "BadName");
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(deleted->code, "BadName");
  }
  EXPECT_TRUE(fs::exists(rig.base / "precious.sav"));
  // No refused name may leave even an empty file behind. is_empty throws if the folder does not
  // exist, so this also relies on the folder having been created.
  EXPECT_TRUE(fs::is_empty(rig.data / "games" / "saves"));
}

TEST(ServicesGames, UnreadableStateIsKeptAsideAndStartsSignedOut) {
  ServicesRig rig;
  // The file is written by hand before anything has been saved, so its folder has to be created
  // first.
  fs::create_directories(rig.data / "games");
  // JSON cut off in the middle of a value, as an interrupted write could leave it.
  std::ofstream(rig.data / "games" / "state.json") << "{\"signedIn\": tru";
  gf::games::reload();
  EXPECT_FALSE(gf::games::signedIn());
  // The damaged file is kept under another name, so the next save does not overwrite what might
  // still be recovered from it.
  EXPECT_TRUE(fs::exists(rig.data / "games" / "state.json.unreadable"));
  gameService();  // its object polls the services' answers
  signIn(rig);
  // Reads the state back from disk, proving that the new sign-in was written to a readable file
  // after the damaged one was put aside.
  gf::games::reload();
  EXPECT_TRUE(gf::games::signedIn()) << "the sign-in is kept for the next run";
}
