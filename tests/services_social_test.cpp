// Social-network glue: the friends list, the overlay's hold on game time,
// login and its secrets, sharing and game requests.
#include <gtest/gtest.h>

#include "services/DS_IntegrationFacebook.hpp"
#include "services/ServiceLog.hpp"
#include "standins/SocialClient.hpp"
#include "support/ServicesRig.hpp"

using servicestest::ServicesRig;

namespace {

// Needs a live engine, so a rig must exist before the call. Each call makes a new object and
// component instead of returning an earlier one.
DS_IntegrationFacebook& facebook() {
  return gf::Engine::current().createObject("FacebookIntegration").addComponent<DS_IntegrationFacebook>();
}

// The SDK has finished its start-up.
DS_IntegrationFacebook& ready(ServicesRig& rig) {
  auto& fb = facebook();
  // Start-up ends only after some frames have run; calls that need the SDK come after this wait.
  rig.seconds(0.3);
  return fb;
}

// An ASSERT that fails in here returns from this helper only, and the calling test carries on.
// ASSERT macros also need a function that returns void, so the helper cannot hand back a result.
void logIn(ServicesRig& rig, DS_IntegrationFacebook& fb) {
  fb.DS_FacebookLogin();
  ASSERT_TRUE(rig.press("Log in", "Continue as Local profile"));
  rig.seconds(0.3);
  ASSERT_TRUE(gf::social::isLoggedIn());
}

// Takes raw text and not a JSON value, so that a test can also supply an answer that does not
// parse. The file is closed on return and ready to be read.
void writeFriends(ServicesRig& rig, const std::string& answer) {
  std::ofstream(rig.data / "friends.json") << answer;
}

}  // namespace

// ---------------------------------------------------------------- friends

TEST(ServicesSocial, FriendsTextReadsTheNamesOneAfterAnother) {
  ServicesRig rig;
  writeFriends(rig, R"({"data":[{"id":"1","name":"A"},{"id":"2","name":"B"},{"id":"3","name":"C"}]})");
  auto& fb = ready(rig);
  auto& label = rig.engine->createObject("Friends").addComponent<gf::TextLabel>();
  // A text set beforehand shows that the names replace the label's content: the result is "ABC",
  // not "oldABC".
  label.text = "old";
  fb.FriendsText = &label;
  logIn(rig, fb);
  fb.DS_GetFriendsPlayingThisGame();
  // The answer does not arrive inside the call, so frames must run before the label is checked.
  rig.seconds(0.3);
  EXPECT_EQ(label.text, "ABC");
}

TEST(ServicesSocial, FriendsAnswerThatIsNotAListLeavesTheText) {
  struct Case {
    const char* answer;  // nullptr: not logged in
    const char* line;
  };
  // The order matters. The logged-out case has to come first, because the loop logs in at the
  // first case that has an answer and never logs out again: case 1 runs logged out, case 2 logs
  // in, case 3 finds the login in place.
  const Case cases[] = {
      {nullptr,
       "GetFriends failed: An active access token must be used to query information about the current user."},
      {"not json", "GetFriends failed: the answer holds no friends list"},
      {R"({"data":{"name":"A"}})", "GetFriends failed: the answer holds no friends list"},
  };
  ServicesRig rig;
  auto& fb = ready(rig);
  auto& label = rig.engine->createObject("Friends").addComponent<gf::TextLabel>();
  label.text = "old";
  fb.FriendsText = &label;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "logged out");
    if (c.answer) {
      writeFriends(rig, c.answer);
      if (!gf::social::isLoggedIn()) logIn(rig, fb);
    }
    fb.DS_GetFriendsPlayingThisGame();
    rig.seconds(0.3);
    EXPECT_TRUE(rig.logged(c.line));
    // The label keeps its text on each failure, so one label set to "old" once serves all the
    // cases.
    EXPECT_EQ(label.text, "old");
  }
  // Entries without a name are passed over.
  writeFriends(rig, R"({"data":[{"name":"A"},{"id":"7"},{"name":5},{"name":"Z"}]})");
  // Of the four entries, {"id":"7"} has no name and {"name":5} has one that is not a string. Both
  // are skipped without ending the list, so A and Z are joined.
  fb.DS_GetFriendsPlayingThisGame();
  rig.seconds(0.3);
  EXPECT_EQ(label.text, "AZ");
}

// ---------------------------------------------------------------- overlay and time

TEST(ServicesSocial, OverlayStopsGameTimeUntilTheGameShowsAgain) {
  ServicesRig rig;
  writeFriends(rig, R"({"data":[{"id":"11","name":"A"},{"id":"12","name":"B"}]})");
  auto& fb = ready(rig);
  fb.DS_FacebookGameRequest();
  ASSERT_TRUE(rig.panelOpen("No social network"));
  EXPECT_EQ(gf::Time::timeScale(), 0.0f);
  const double before = gf::Time::time();
  // The rig still runs its frames for a second, but with the time scale at 0 they add nothing to
  // game time, so the two readings can be compared exactly.
  rig.seconds(1);
  EXPECT_EQ(gf::Time::time(), before) << "no game time passes behind the overlay";
  ASSERT_TRUE(rig.press("No social network", "Okay"));
  // Time runs again as soon as the button is pressed; the request's answer is logged only in the
  // frames after that.
  EXPECT_EQ(gf::Time::timeScale(), 1.0f);
  rig.seconds(0.3);
  // Offline the request reaches none of the local friends, and the answer says so.
  EXPECT_TRUE(rig.logged(R"({"error":"there is no social network to send game requests to"})"));
  EXPECT_TRUE(
      rig.logged("stand-in social network: nothing sent, game request \"Game Best\" (\"Come play this great "
                 "game!\", data \" Friend Smash Challenge!\"): no social network to send to"));
}

TEST(ServicesSocial, PausedGameStaysPausedAfterTheOverlay) {
  ServicesRig rig;
  auto& fb = ready(rig);
  // The scale is already 0 when the overlay opens, so closing it has to put back the value it
  // found. Setting 1 there would start the game behind the pause screen.
  gf::Time::setTimeScale(0);  // the pause screen is up
  fb.DS_FacebookShare();
  ASSERT_TRUE(rig.press("No social network", "Okay"));
  EXPECT_EQ(gf::Time::timeScale(), 0.0f);
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("ShareLink Error: there is no social network to post to"));
}

// ---------------------------------------------------------------- login and secrets

TEST(ServicesSocial, LoginLogsUserAndPermissionsButNeverTheToken) {
  ServicesRig rig;
  auto& fb = ready(rig);
  logIn(rig, fb);
  // Taken from the live login, so the search below looks for the very text that must not show up
  // in the log.
  const std::string token = gf::social::currentAccessToken()->tokenString;
  ASSERT_FALSE(token.empty());
  const int id = rig.indexOf("local-1");
  ASSERT_GE(id, 0);
  // The permissions must follow the user's line directly and in this order, at id + 1 to id + 3,
  // so an extra line logged between them fails the test.
  EXPECT_EQ(rig.indexOf("public_profile"), id + 1);
  EXPECT_EQ(rig.indexOf("email"), id + 2);
  EXPECT_EQ(rig.indexOf("user_friends"), id + 3);
  // Whatever an answer carries, the glue's lines mask the token.
  ServiceLog::line("raw answer {\"access_token\": \"" + token + "\"}");
  // In a link the masked value ends at the next "&", which leaves "&x=1" readable; in the JSON
  // line above it ends at the closing quote.
  ServiceLog::line("https://graph.example/me?access_token=" + token + "&x=1");
  // Searches the whole log, so the lines written during login are covered as well as the two
  // written here.
  EXPECT_EQ(rig.logText().find(token), std::string::npos);
  EXPECT_TRUE(rig.logged("raw answer {\"access_token\": \"***\"}"));
  EXPECT_TRUE(rig.logged("https://graph.example/me?access_token=***&x=1"));

  fb.DS_OnloginLogout();  // logged in: logs out
  EXPECT_FALSE(gf::social::isLoggedIn());
  fb.DS_OnloginLogout();  // logged out: logs in
  // The login panel showing up proves that the second call took the login branch: the same method
  // logs in or out depending on the current state.
  ASSERT_TRUE(rig.press("Log in", "Cancel"));
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("User cancelled login"));
}

TEST(ServicesSocial, TokenFieldsOfAnyAnswerAreMasked) {
  // The key matches in any letter case and with a space before the colon. Only the value changes,
  // while the key's spelling, the spacing and the other fields stay as they were.
  EXPECT_EQ(ServiceLog::redact(R"({"ACCESS_TOKEN" : "abc", "x": 1})"), R"({"ACCESS_TOKEN" : "***", "x": 1})");
  // The dot belongs to the token: "abc.def" is masked as a whole, and the value ends only at "&".
  EXPECT_EQ(ServiceLog::redact("a?access_token=abc.def&b=2"), "a?access_token=***&b=2");
  EXPECT_EQ(ServiceLog::redact("no secret here"), "no secret here");
}

// ---------------------------------------------------------------- start-up and sharing

TEST(ServicesSocial, FailedStartUpIsLogged) {
  ServicesRig rig(ServicesRig::failing({"social.init"}));
  ready(rig);
  // Compares the entire log, so a second line of any kind would fail the test too.
  EXPECT_EQ(rig.log(), std::vector<std::string>{"Couldn't initialize"});
  EXPECT_EQ(gf::social::activations(), 0);
}

TEST(ServicesSocial, EachSceneReportsAppActivation) {
  ServicesRig rig;
  // The scene's builder adds a new component at each start, and the second start relies on that to
  // report again.
  rig.engine->registerScene("A", [] { facebook(); });
  rig.engine->startScene("A");
  rig.seconds(0.3);
  EXPECT_EQ(gf::social::activations(), 1);
  rig.engine->startScene("A");  // the SDK is already initialised
  // No frames are run after the second start. With the SDK already up, the count goes from 1 to 2
  // within startScene, where the first report had to wait for start-up.
  EXPECT_EQ(gf::social::activations(), 2);
}

TEST(ServicesSocial, ShareLinkPostsNothingOfflineAndSaysSo) {
  ServicesRig rig;
  auto& fb = ready(rig);
  fb.DS_FacebookShare();
  ASSERT_TRUE(rig.press("No social network", "Okay"));
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged(
      "stand-in social network: nothing posted, link https://www.facebook.com/gemfallgame "
      "(\"Check it out!\", \"Game Free!\", picture "
      "https://www.facebook.com/gemfallgame/photos/gemfall-cover.png): no social network to post to"));
  // Counts are used because the log keeps growing: one error after the first share, two after the
  // second. A plain search would find the first line again and prove nothing about the second
  // share.
  EXPECT_EQ(rig.count("ShareLink Error: there is no social network to post to"), 1);
  // Logged in or not, no post id is made up.
  logIn(rig, fb);
  fb.DS_FacebookShare();
  ASSERT_TRUE(rig.press("No social network", "Okay"));
  rig.seconds(0.3);
  EXPECT_EQ(rig.count("ShareLink Error: there is no social network to post to"), 2);
  EXPECT_FALSE(rig.logged("ShareLink success!"));
  EXPECT_FALSE(rig.loggedStartingWith("local-1_"));
}

TEST(ServicesSocial, FailedRequestsLogTheirError) {
  // Only these two switches are on, so start-up still succeeds and the failures come from the
  // requests themselves.
  ServicesRig rig(ServicesRig::failing({"social.share", "social.request"}));
  auto& fb = ready(rig);
  fb.DS_FacebookShare();
  fb.DS_FacebookGameRequest();
  // Checked before any frame runs: a request told to fail never takes hold of game time, so there
  // is no button to press either.
  EXPECT_EQ(gf::Time::timeScale(), 1.0f) << "no overlay comes up";
  rig.seconds(0.3);
  EXPECT_TRUE(rig.logged("ShareLink Error: the stand-in social network was told to fail (\"social.share\")"));
  // The literal needs the delimiter x because its text contains a bracket followed by a quote,
  // which would end a plain raw string early.
  EXPECT_TRUE(
      rig.logged(R"x({"error":"the stand-in social network was told to fail (\"social.request\")"})x"));
}
