// Ad glue: the "Arcade" interstitial, the 30 s banner, the pause-menu video
// and its ready check, every ad event's log line, the single-instance rule.
#include <gtest/gtest.h>

#include <functional>

#include "scenes/ServicePanels.hpp"
#include "services/DS_AdMobAdvertisement.hpp"
#include "services/DS_CrossPlatformAdvertisement.hpp"
#include "services/DS_CrossPlatformCameraAndGallery.hpp"
#include "services/DS_CrossPlatformDialogs.hpp"
#include "services/DS_CrossPlatformGameService.hpp"
#include "services/DS_IntegrationFacebook.hpp"
#include "services/DS_VideoAdsAdvertisement.hpp"
#include "services/DS_VideoAdsBannerAdvertisement.hpp"
#include "services/UILoadAdvertement.hpp"
#include "standins/AdMobClient.hpp"
#include "standins/VideoAdsClient.hpp"
#include "support/ServicesRig.hpp"

using servicestest::ServicesRig;
namespace ui = gf::ServiceUi;

namespace {

// Puts one T on a fresh object of the current engine. Each test builds its ServicesRig before
// calling this, because the object is created on whatever engine is current. The tests then run
// time on the rig to let the component start and its requests be answered.
template <class T>
T& make(const std::string& name) {
  return gf::Engine::current().createObject(name).addComponent<T>();
}

// What the home menu's "Arcade" does with the ad glue.
void arcade() {
  // Does nothing when no glue instance exists. The show comes before the request because a new
  // request replaces the interstitial held so far: the other way round, a loaded ad would be
  // swapped for one still loading and the show would report that it is not ready.
  if (DS_AdMobAdvertisement* ads = DS_AdMobAdvertisement::Instance()) {
    ads->DS_ShowInterstitial();
    ads->Ds_RequestInterstitial();
  }
}

// The tests count these lines as well as look for them, so one extra or dropped event changes a
// result. They have to match the glue's log text.
const char* kLoaded = "HandleInterstitialLoaded event received";
const char* kOpened = "HandleInterstitialOpened event received";

}  // namespace

// ---------------------------------------------------------------- "Arcade"

TEST(ServicesAds, ArcadeShowsTheLoadedInterstitialThenRequestsTheNext) {
  ServicesRig rig;
  make<DS_AdMobAdvertisement>("AdMob");
  rig.seconds(1.2);  // the start-up request has loaded
  ASSERT_EQ(rig.count(kLoaded), 1);
  ASSERT_TRUE(rig.logged("HandleRewardedAdLoaded event received"));

  arcade();
  EXPECT_TRUE(rig.panelOpen("Advertisement"));
  EXPECT_TRUE(rig.logged(kOpened));
  EXPECT_FALSE(rig.logged("Interstitial is not ready yet"));
  // The first ad's panel is still open here, so the second load has to finish behind it. Closing
  // first would not show that a new request leaves the visible ad alone.
  rig.seconds(1.2);
  EXPECT_EQ(rig.count(kLoaded), 2) << "the next interstitial is requested right after the show";

  // The shown ad was replaced by the new request, yet it still closes and says so.
  ASSERT_TRUE(rig.press("Advertisement", "Close"));
  EXPECT_TRUE(rig.logged("HandleInterstitialClosed event received"));
  EXPECT_FALSE(rig.panelOpen("Advertisement"));

  arcade();  // the second one is shown in turn
  // Two opened lines for two presses: the first show used the start-up request, this one the
  // request made by the first press.
  EXPECT_EQ(rig.count(kOpened), 2);
}

// Two ways to press "Arcade" with nothing loaded: the request has already failed, or it has not
// been answered yet.
struct NotReadyCase {
  const char* name;
  bool failing;   // the network has no ad
  double waited;  // seconds between start-up and "Arcade"
};
// The parameter picks both the rig's failure switch and the wait, so one body serves both cases.
class ArcadeNotReady : public ::testing::TestWithParam<NotReadyCase> {};

// Both cases must log the same not-ready line and open no panel. They differ in what the repeated
// request leads to, which is why the last check branches.
TEST_P(ArcadeNotReady, SaysSoAndRequestsAgain) {
  const NotReadyCase& c = GetParam();
  // The failure has to be in the settings the rig is built with, because the glue sends its first
  // request at start-up. An empty object leaves the settings without a failure.
  ServicesRig rig(c.failing ? ServicesRig::failing({"admob.interstitial"}) : nlohmann::json::object());
  make<DS_AdMobAdvertisement>("AdMob");
  rig.seconds(c.waited);
  arcade();
  EXPECT_TRUE(rig.logged("Interstitial is not ready yet"));
  EXPECT_FALSE(rig.panelOpen("Advertisement"));
  EXPECT_FALSE(rig.logged(kOpened));
  // Long enough for the request made by arcade() to be answered. In the StillLoading case 0.1 +
  // 1.2 = 1.3 s have then passed, so the start-up request would have loaded too had it not been
  // replaced, giving two loaded lines instead of one.
  rig.seconds(1.2);
  // The client's message ends with the name of the failure switch, so this text also proves that
  // the interstitial switch was the one that acted.
  const std::string failed =
      "HandleInterstitialFailedToLoad event received with message: No fill: the stand-in ad client was told "
      "to "
      "fail (\"admob.interstitial\")";
  if (c.failing) {
    EXPECT_EQ(rig.count(failed), 2) << "start-up request and the one after \"Arcade\"";
  } else {
    // The start-up request was replaced before it answered: only the new one loads.
    EXPECT_EQ(rig.count(kLoaded), 1);
  }
}

// The name becomes part of the test's name, so googletest needs it to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(ServicesAds, ArcadeNotReady,
                         ::testing::Values(NotReadyCase{"LoadFailed", true, 1.2},
                                           NotReadyCase{"StillLoading", false, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- banner

TEST(ServicesAds, SceneBannerIsRequestedThirtySecondsAfterTheSceneStarts) {
  ServicesRig rig;
  auto& ads = make<DS_AdMobAdvertisement>("AdMob");
  make<UILoadAdvertement>("LoadAdvertement");
  // The two waits bracket the delay: no banner view exists at 29.5 s, and one does at 30.5 s.
  rig.seconds(29.5);
  EXPECT_EQ(ads.bannerView, nullptr);
  rig.seconds(1.0);
  ASSERT_NE(ads.bannerView, nullptr);
  // The view exists as soon as the banner is requested but becomes visible only once loaded, hence
  // this further wait.
  rig.seconds(1.2);
  EXPECT_TRUE(rig.logged("HandleAdLoaded event received"));
  EXPECT_TRUE(ads.bannerView->isVisible());
}

// The pending banner request belongs to the scene, while the AdMob glue lives on. The scene is
// left at 29 s and time runs on to 39 s, well past the mark at which a surviving request would
// have created the banner view.
TEST(ServicesAds, SceneLeftWithinThirtySecondsNeverRequestsItsBanner) {
  ServicesRig rig;
  rig.engine->registerScene("A", [] {
    placeServiceObjects("WorldSelect");  // carries UILoadAdvertement
  });
  rig.engine->registerScene("B", [] {});
  rig.engine->startScene("A");
  rig.seconds(29);
  rig.engine->loadScene("B");
  rig.seconds(10);
  // Without this check a null instance would be dereferenced on the next line. It also shows that
  // the empty banner view comes from the dropped request and not from the glue having gone.
  ASSERT_NE(DS_AdMobAdvertisement::Instance(), nullptr) << "the AdMob glue outlives the scene";
  EXPECT_EQ(DS_AdMobAdvertisement::Instance()->bannerView, nullptr);
  EXPECT_FALSE(rig.logged("HandleAdLoaded event received"));
}

// Walks one banner through its life: requested, loaded, pressed, advertiser page opened and
// closed, hidden, then requested anew. Each press needs the panel opened by the step before it, so
// the order cannot be changed.
TEST(ServicesAds, BannerEventsLogAndHideTakesItOff) {
  ServicesRig rig;
  auto& ads = make<DS_AdMobAdvertisement>("AdMob");
  ads.DS_RequestBanner();
  rig.seconds(1.2);
  ASSERT_TRUE(ads.bannerView->isVisible());
  // The strip is a panel too, found by its title; an id of 0 stands for no such panel.
  const ui::PanelId strip = ui::findByTitle("Advertisement");
  ASSERT_NE(strip, 0);
  ASSERT_TRUE(ui::press(strip, "Ad banner"));
  EXPECT_TRUE(rig.logged("HandleAdOpened event received"));
  // The game has no page to send the player to yet: a notice, and the game is not left.
  ASSERT_TRUE(rig.press("Advertiser page", "Visit advertiser"));
  EXPECT_FALSE(rig.logged("HandleAdLeftApplication event received"));
  EXPECT_FALSE(rig.loggedStartingWith("open url:"));
  ASSERT_TRUE(rig.press("No store page yet", "Okay"));
  // The notice lay over the advertiser page, which is still open below it. Only leaving that page
  // produces the closed event.
  ASSERT_TRUE(rig.press("Advertiser page", "Back to the game"));
  EXPECT_TRUE(rig.logged("HandleAdClosed event received"));

  // Hiding keeps the view object: the pointer is still used on the next line, and only its
  // visibility changes.
  ads.DS_HideBanner();
  EXPECT_FALSE(ads.bannerView->isVisible());
  ads.DS_RequestBanner();  // the old banner is destroyed, the new one shows when loaded
  rig.seconds(1.2);
  EXPECT_TRUE(ads.bannerView->isVisible());
  // Exactly one open panel proves that the old strip went away with its banner and that the notice
  // and advertiser page were closed as well.
  EXPECT_EQ(ui::openIds().size(), 1u);
}

TEST(ServicesAds, BannerLoadFailureIsLogged) {
  ServicesRig rig(ServicesRig::failing({"admob.banner"}));
  auto& ads = make<DS_AdMobAdvertisement>("AdMob");
  ads.DS_RequestBanner();
  rig.seconds(1.2);
  EXPECT_TRUE(rig.logged(
      "HandleFailedToReceiveAd event received with message: No fill: the stand-in ad client was told to fail "
      "(\"admob.banner\")"));
  // A failed load still leaves a banner view behind, so the pointer can be used here, but the view
  // stays hidden.
  EXPECT_FALSE(ads.bannerView->isVisible());
}

TEST(ServicesAds, AdvertiserLinkOtherThanWebIsRefused) {
  nlohmann::json settings;
  // The advertiser link comes from the settings, so it can hold any scheme. This one names a local
  // file, which the link check has to turn down.
  settings["standIn"]["advertiserUrl"] = "file:///etc/passwd";
  ServicesRig rig(settings);
  make<DS_AdMobAdvertisement>("AdMob");
  rig.seconds(1.2);
  arcade();
  // The press itself succeeds because the button exists; the refusal happens afterwards and shows
  // only in the log.
  ASSERT_TRUE(rig.press("Advertisement", "Visit advertiser"));
  // The left-application event is tied to a page really being opened, so a refused link must not
  // produce it.
  EXPECT_FALSE(rig.logged("HandleInterstitialLeftApplication event received")) << "no page opened";
  EXPECT_TRUE(rig.logged("refused link (http and https only): file:///etc/passwd"));
  EXPECT_FALSE(rig.loggedStartingWith("open url:"));
}

// ---------------------------------------------------------------- rewarded

TEST(ServicesAds, EarnedRewardLogsAndRevealsRewardOk) {
  ServicesRig rig;
  gf::GameObject& canvas = rig.engine->createObject("Canvas");
  // The button is a child of "Canvas" and starts inactive, so it can only be active at the end if
  // the reward switched it on.
  gf::GameObject& ok = rig.engine->createObject("RewardOk", &canvas);
  ok.setActive(false);
  auto& ads = make<DS_AdMobAdvertisement>("AdMob");
  rig.seconds(1.2);
  ads.DS_ShowRewardBasedVideo();
  EXPECT_TRUE(rig.logged("HandleRewardedAdOpening event received"));
  ASSERT_TRUE(rig.press("Rewarded video", "Watch to the end"));
  // Positions in the log are compared because the order matters: the reward event, the glue's own
  // line directly after it, and the close later. If the reward is at 4, the glue's line must be at
  // 5 and the close at 5 or above, which leaves 6 onwards.
  const int rewarded = rig.indexOf("HandleRewardedAdRewarded event received for 10 coins");
  // Stops the test when the reward line is absent, since the comparisons below would mean nothing
  // without a real position.
  ASSERT_GE(rewarded, 0);
  EXPECT_EQ(rig.indexOf("You are reward admob"), rewarded + 1);
  EXPECT_GT(rig.indexOf("HandleRewardedAdClosed event received"), rewarded);
  EXPECT_TRUE(ok.activeSelf());
  // Shown once: a second show waits for the next request.
  ads.DS_ShowRewardBasedVideo();
  // Unlike arcade(), nothing here requests another ad after the show, so the second call finds
  // none.
  EXPECT_TRUE(rig.logged("Rewarded ad is not ready yet"));
}

TEST(ServicesAds, RewardedLoadFailureIsLogged) {
  ServicesRig rig(ServicesRig::failing({"admob.rewarded"}));
  auto& ads = make<DS_AdMobAdvertisement>("AdMob");
  rig.seconds(1.2);
  EXPECT_TRUE(rig.logged(
      "HandleRewardedAdFailedToLoad event received with message: No fill: the stand-in ad client was told to "
      "fail (\"admob.rewarded\")"));
  // A failed load leaves the same state as no load at all: the show logs that it is not ready and
  // opens nothing.
  ads.DS_ShowRewardBasedVideo();
  EXPECT_TRUE(rig.logged("Rewarded ad is not ready yet"));
}

// Here the ad loads normally and fails only when shown, so the glue has to handle an error after
// its ready check has passed.
TEST(ServicesAds, RewardedShowFailureIsLogged) {
  ServicesRig rig(ServicesRig::failing({"admob.rewardedShow"}));
  auto& ads = make<DS_AdMobAdvertisement>("AdMob");
  rig.seconds(1.2);
  ads.DS_ShowRewardBasedVideo();
  // Only the start of the line is compared, so the rest of the client's message may vary.
  EXPECT_TRUE(
      rig.loggedStartingWith("HandleRewardedAdFailedToShow event received with message: Internal error"));
  EXPECT_FALSE(rig.panelOpen("Rewarded video"));
}

// No "Canvas" exists, so there is no RewardOk to reveal. The reward must still be logged and the
// lookup must cope with finding nothing.
TEST(ServicesAds, RewardWithoutCanvasOnlyLogs) {
  ServicesRig rig;
  auto& ads = make<DS_AdMobAdvertisement>("AdMob");
  rig.seconds(1.2);
  ads.DS_ShowRewardBasedVideo();
  ASSERT_TRUE(rig.press("Rewarded video", "Watch to the end"));
  EXPECT_TRUE(rig.logged("You are reward admob"));
}

// ---------------------------------------------------------------- video network

TEST(ServicesAds, PauseMenuVideoShowsAssoonAsTheNetworkIsReady) {
  ServicesRig rig;
  auto& videos = make<DS_VideoAdsAdvertisement>("VideoAds");
  // The show call comes while the network is still loading, so it cannot open the video itself and
  // has to leave a repeating check behind.
  rig.frames(2);  // started: the network is loading
  videos.DS_ShowVideoAdsVideo();
  // Still short of the 1 s load. The next wait takes the total to about 1.3 s, which leaves room
  // for a check up to 0.25 s after the network became ready.
  rig.seconds(0.8);
  EXPECT_FALSE(rig.panelOpen("Video ad"));
  rig.seconds(0.5);  // ready after 1 s; checked every 0.25 s
  ASSERT_TRUE(rig.panelOpen("Video ad"));
  EXPECT_EQ(rig.engine->taskCount(), 0u) << "the check ends once the video is shown";
  ASSERT_TRUE(rig.press("Video ad", "Watch to the end"));
  EXPECT_TRUE(rig.log().empty()) << "a watched video grants nothing and logs nothing";
}

TEST(ServicesAds, ReadyCheckRepeatsUntilItsObjectIsGone) {
  // With no fill the network does not become ready, so the check started below has no reason to
  // end by itself.
  ServicesRig rig(ServicesRig::failing({"videoAds.fill"}));
  auto& videos = make<DS_VideoAdsAdvertisement>("VideoAds");
  rig.frames(2);
  videos.DS_ShowVideoAdsVideo();
  rig.seconds(20);
  // After 20 s at four checks a second, about 80 have run, yet one task is counted: a single task
  // repeats rather than each check adding another.
  EXPECT_EQ(rig.engine->taskCount(), 1u) << "no limit on the checks";
  // The task is tied to its object and ends with it; one frame is run before the count so that the
  // removal can take effect.
  gf::destroy(&videos.gameObject());
  rig.frames(1);
  EXPECT_EQ(rig.engine->taskCount(), 0u);
  // Without this the last expectation would hold even if a check had survived, because no video
  // could become ready. The 2 s that follow exceed the 1 s load.
  gf::ServiceSettings::setFailure("videoAds.fill", false);  // the network fills again
  rig.seconds(2);
  EXPECT_FALSE(rig.panelOpen("Video ad"));
}

// The parameter says whether the video has loaded by the time the player leaves the level.
class LeavingPausedLevel : public ::testing::TestWithParam<bool> {};

TEST_P(LeavingPausedLevel, ShowsAVideoOnlyIfOneIsReadyThen) {
  const bool ready = GetParam();
  ServicesRig rig;
  rig.engine->registerScene("PlayScene", [] { placeServiceObjects("PlayScene"); });
  rig.engine->registerScene("HomeScene", [] {});
  rig.engine->startScene("PlayScene");
  // 1.5 s is past the network's 1 s load and 0.5 s is short of it.
  rig.seconds(ready ? 1.5 : 0.5);
  // Pause "menu": the scene changes at the end of this frame.
  DS_VideoAdsAdvertisement::Instance()->DS_ShowVideoAdsVideo();
  DS_AdMobAdvertisement::Instance()->DS_HideBanner();
  rig.engine->loadScene("HomeScene");
  // Long enough for the video to become ready in the NotReady case as well. It must stay closed
  // there because the repeating check went with the old scene's object, while a video already open
  // survives the scene change.
  rig.seconds(3);
  EXPECT_EQ(rig.panelOpen("Video ad"), ready);
}

// Bool() supplies false and true, and the generator turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(ServicesAds, LeavingPausedLevel, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Ready" : "NotReady"); });

// One outcome of a rewarded video: what fails, what the player presses, and the log that results.
struct VideoResultCase {
  const char* name;
  const char* failSwitch;  // nullptr: none
  const char* press;       // button of the video panel, nullptr: no panel
  const char* line;        // expected line, nullptr: nothing logged
};
class VideoResult : public ::testing::TestWithParam<VideoResultCase> {};

// Compares the whole log rather than searching it, so an unexpected extra line fails the test too.
TEST_P(VideoResult, OfTheRewardedVideo) {
  const VideoResultCase& c = GetParam();
  ServicesRig rig(c.failSwitch ? ServicesRig::failing({c.failSwitch}) : nlohmann::json::object());
  auto& videos = make<DS_VideoAdsAdvertisement>("VideoAds");
  rig.seconds(1.2);
  videos.DS_ShowVideoAdsRewardVideo();
  // A show that fails opens no panel, so that case has no button to press.
  if (c.press) {
    ASSERT_TRUE(rig.press("Video ad", c.press));
  }
  if (c.line) {
    EXPECT_EQ(rig.log(), std::vector<std::string>{c.line});
  } else {
    EXPECT_TRUE(rig.log().empty()) << "finishing grants nothing";
  }
}

// "Finished" expects no line at all, while the skipped and failed results each log exactly one.
// Loading is silent in all three, or the comparison of the full log would not hold.
INSTANTIATE_TEST_SUITE_P(ServicesAds, VideoResult,
                         ::testing::Values(VideoResultCase{"Skipped", nullptr, "Skip",
                                                           "The player skipped the video - DO NOT REWARD!"},
                                           VideoResultCase{"Finished", nullptr, "Watch to the end", nullptr},
                                           VideoResultCase{"Failed", "videoAds.show", nullptr,
                                                           "Video failed to show"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServicesAds, VideoBannerWaitsForTheBannerPlacement) {
  ServicesRig rig;
  auto& banner = make<DS_VideoAdsBannerAdvertisement>("VideoBanner");
  rig.frames(2);
  // Asked for before the placement is ready: nothing appears at once, and the request is
  // remembered until it can be met.
  banner.DS_ShowVideoAdsBanner();
  EXPECT_FALSE(gf::videoads::bannerVisible());
  rig.seconds(1.6);
  EXPECT_TRUE(gf::videoads::bannerVisible());
}

// ---------------------------------------------------------------- cross-platform ads

struct CrossStartCase {
  const char* name;
  const char* failSwitch;
  // The complete log in order, not a selection of lines.
  std::vector<std::string> lines;
};
class CrossPlatformStart : public ::testing::TestWithParam<CrossStartCase> {};

// The glue chooses its platform and sends its load requests by itself at start-up; the test only
// runs time and then compares the log.
TEST_P(CrossPlatformStart, ChoosesAdMobAndLoadsEveryKind) {
  const CrossStartCase& c = GetParam();
  ServicesRig rig(c.failSwitch ? ServicesRig::failing({c.failSwitch}) : nlohmann::json::object());
  auto& ads = make<DS_CrossPlatformAdvertisement>("CrossPlatformAds");
  rig.seconds(1.5);
  EXPECT_EQ(rig.log(), c.lines);
  // The same list is expected in all three cases, so it is filled whether or not a client could be
  // set up. Its order gives the indexes that SwitchAdPlatform takes, 0 to 2.
  EXPECT_EQ(ads.m_adCleintsList, (std::vector<std::string>{"None", "VideoAds", "AdMob"}));
}

// The load requests are logged before the answer to the initialisation, so they do not wait for
// it. With "FailedInit" they are still sent and each fails with NotInitialised; with "NoClient"
// the start ends after the choice and no request is sent.
INSTANTIATE_TEST_SUITE_P(
    ServicesAds, CrossPlatformStart,
    ::testing::Values(
        CrossStartCase{"Working",
                       nullptr,
                       {"AdMob Selected.", "chose Admob", "Banner ad load request sent",
                        "Rewarded Ads load request sent", "AdMob advertesment platfrom is ready to be used.",
                        "Banner ad loaded", "NonRewardedAds loaded", "RewardedAds loaded"}},
        CrossStartCase{
            "NoClient", "nativeAds.client", {"AdMob Selected.", "ErrorCleint not configured", "chose Admob"}},
        CrossStartCase{"FailedInit",
                       "nativeAds.init",
                       {"AdMob Selected.", "chose Admob", "Banner ad load request sent",
                        "Rewarded Ads load request sent", "AdMob failed to init",
                        "Failed to load banner ads: NotInitialised: the ad client is not initialised",
                        "Failed to load NonRewardedAds: NotInitialised: the ad client is not initialised",
                        "Failed to load RewardedAds: NotInitialised: the ad client is not initialised"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServicesAds, CrossPlatformShowsAndTheirCloseLogs) {
  ServicesRig rig;
  auto& ads = make<DS_CrossPlatformAdvertisement>("CrossPlatformAds");
  // By now the start-up requests have loaded every kind, so the shows below need no request of
  // their own.
  rig.seconds(1.5);
  ads.DS_ShowBaner();
  EXPECT_TRUE(rig.logged("Banner Appeared"));
  ads.DS_ShowNonRewarded();
  ASSERT_TRUE(rig.press("Advertisement", "Close"));
  EXPECT_TRUE(rig.logged("Non Rewarded Ads closed"));
  ads.DS_ShowRewarded();
  // Skipping gives the same line as finishing would, so that line cannot be used to decide on a
  // reward.
  ASSERT_TRUE(rig.press("Rewarded video", "Skip"));
  EXPECT_TRUE(rig.logged("RewardedAds Finished")) << "whatever the result";
  ads.DS_InitAdvertisement(StateAdvertisement::VideoAds);
  EXPECT_TRUE(rig.logged("VideoAds Selected."));
  EXPECT_TRUE(rig.logged("chose VideoAds"));
  // A number outside the named platforms ends in the default branch, which logs it.
  ads.DS_InitAdvertisement(static_cast<StateAdvertisement>(7));
  EXPECT_TRUE(rig.logged("Default case"));
  // The list has three entries, so 9 must be turned down by a range check before it is used as an
  // index.
  ads.SwitchAdPlatform(9);  // past the list: nothing is selected
  EXPECT_TRUE(rig.logged("No ad platform at index 9"));
  ads.ShowMessage("Note", "Hello");
  EXPECT_TRUE(rig.press("Note", "Okay"));
}

// ---------------------------------------------------------------- one instance

struct InstanceCase {
  const char* name;
  // Creation and lookup are stored as functions on the common base, so one table can hold glue
  // classes of different types.
  std::function<gf::Behaviour&()> make;
  std::function<gf::Behaviour*()> instance;
  // True when the object is kept across a scene change, false when it goes with its scene.
  bool outlivesScenes;
};
template <class T>
InstanceCase instanceCase(const char* name, bool outlives) {
  // The return type is spelled out because a deduced one would drop the reference and return a
  // copy of the component.
  return {name, []() -> gf::Behaviour& { return make<T>("glue"); },
          []() -> gf::Behaviour* { return T::Instance(); }, outlives};
}
class SingleInstance : public ::testing::TestWithParam<InstanceCase> {};

// First checks that a duplicate gives way, then changes the scene to see which classes keep their
// instance.
TEST_P(SingleInstance, SecondCopyRemovesItselfAndLeavesTheFirst) {
  const InstanceCase& c = GetParam();
  ServicesRig rig;
  rig.engine->registerScene("next", [] {});
  gf::Behaviour& first = c.make();
  // The reference turns false once its object is removed, so it can be tested after the object has
  // gone.
  const gf::ObjRef firstObj(&first.gameObject());
  rig.frames(1);
  gf::Behaviour& second = c.make();
  const gf::ObjRef secondObj(&second.gameObject());
  EXPECT_FALSE(secondObj) << "removed at once";
  EXPECT_TRUE(firstObj);
  // The copy's removal must not clear or take over the shared instance, or later callers would
  // find nothing.
  EXPECT_EQ(c.instance(), &first);
  rig.engine->loadScene("next");
  // The scene change takes effect at the end of a frame, so one has to run before the checks.
  rig.frames(1);
  EXPECT_EQ(static_cast<bool>(firstObj), c.outlivesScenes);
  // A class whose object went with the scene must also have cleared its instance, otherwise
  // callers such as arcade() would pass their null check with a dead pointer.
  EXPECT_EQ(c.instance() != nullptr, c.outlivesScenes);
}

// Only the two classes marked true survive a scene change. A scene that needs one of the others
// has to carry its own object.
INSTANTIATE_TEST_SUITE_P(
    ServicesAds, SingleInstance,
    ::testing::Values(instanceCase<DS_AdMobAdvertisement>("AdMob", true),
                      instanceCase<DS_CrossPlatformAdvertisement>("CrossPlatformAds", true),
                      instanceCase<DS_VideoAdsAdvertisement>("VideoAds", false),
                      instanceCase<DS_VideoAdsBannerAdvertisement>("VideoBanner", false),
                      instanceCase<DS_IntegrationFacebook>("Facebook", false),
                      instanceCase<DS_CrossPlatformGameService>("GameService", false),
                      instanceCase<DS_CrossPlatformDialogs>("Dialogs", false),
                      instanceCase<DS_CrossPlatformCameraAndGallery>("CameraAndGallery", false)),
    [](const auto& info) { return std::string(info.param.name); });
