/*
 * Keeps one AdMob object alive across scene loads and runs three kinds of ad through it. On start
 * it initializes the SDK and loads a rewarded ad and an interstitial, while a banner waits until
 * it is requested. Each request builds a new ad object, connects its events to the Handle methods
 * and then loads it with a request from CreateAdRequest. Full-screen ads are shown only if they
 * have finished loading. Events end in the service log, and an earned reward also switches on an
 * object in the scene.
 */
#include "services/DS_AdMobAdvertisement.hpp"

#include <charconv>

#include "platform/GameState.hpp"
#include "services/ServiceLog.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"

// Empty until the first awake has run, so Instance() can return null and callers have to allow for
// that.
gf::Ref<DS_AdMobAdvertisement> DS_AdMobAdvertisement::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_AdMobAdvertisement::instance);
}  // namespace

namespace {

using Self = gf::Ref<DS_AdMobAdvertisement>;

// An event handler that reaches the glue only while it is alive.
template <class... A>
std::function<void(A...)> handler(Self self, void (DS_AdMobAdvertisement::*fn)(A...)) {
  // A is deduced from the method's own parameters: HandleAdLoaded gives a function without
  // arguments, HandleAdFailedToLoad one taking a const string reference. The captured reference is
  // checked at every event, so an ad reporting after the glue is gone calls nothing.
  return [self, fn](A... a) {
    if (DS_AdMobAdvertisement* p = self.get()) (p->*fn)(a...);
  };
}

// Amounts are written the short way: 10, 2.5.
std::string amountText(double amount) {
  // to_chars without a precision writes the shortest text that reads back as the same double, at
  // most 24 characters, so 32 are enough. It adds no terminating zero, hence the string is built
  // up to end. The fallback would write 2.5 as 2.500000.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, amount);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(amount);
}

}  // namespace

// The ids are read once, when the object is constructed. Since the object lives for the whole run,
// a setting changed later does not reach these fields.
DS_AdMobAdvertisement::DS_AdMobAdvertisement()
    : appIdAndroid(gf::ServiceSettings::text("admob.appIdAndroid")),
      appIdIphone(gf::ServiceSettings::text("admob.appIdIphone")),
      banerIdAndroid(gf::ServiceSettings::text("admob.banerIdAndroid")),
      banerIdIphone(gf::ServiceSettings::text("admob.banerIdIphone")),
      interstitialIdAndroid(gf::ServiceSettings::text("admob.interstitialIdAndroid")),
      interstitialIdIphone(gf::ServiceSettings::text("admob.interstitialIdIphone")),
      rewardVideoIdAndroid(gf::ServiceSettings::text("admob.rewardVideoIdAndroid")),
      rewardVideoIdIphone(gf::ServiceSettings::text("admob.rewardVideoIdIphone")),
      testDeviceId(gf::ServiceSettings::text("admob.testDeviceId")) {}

void DS_AdMobAdvertisement::awake() {
  // The first copy stays for the whole run; later copies remove themselves.
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    // Leaving here keeps the extra copy from overwriting instance, which must go on pointing at
    // the object that holds the loaded ads.
    return;
  }
  instance = this;
  gameObject().engine().dontDestroyOnLoad(&gameObject());
}

// The SDK is set up before the two loads that depend on it. Loading this early gives the ads time
// to arrive before ShowInterstitial or ShowRewardedAd is called.
void DS_AdMobAdvertisement::start() {
  gf::admob::MobileAds::setiOSAppPauseOnBackground(true);
  gf::admob::MobileAds::initialize(appIdAndroid);
  CreateAndLoadRewardedAd();
  RequestInterstitial();
}

void DS_AdMobAdvertisement::update() { gf::ServiceClock::poll(); }

gf::admob::AdRequest DS_AdMobAdvertisement::CreateAdRequest() const {
  // Every load gets a freshly built request, but apart from the configured test device its
  // contents are constants: gender and birthday are not read from the player.
  return gf::admob::AdRequestBuilder()
      .addTestDevice(gf::admob::kSimulator)
      .addTestDevice(testDeviceId)
      .addKeyword("game")
      .setGender(gf::admob::Gender::Male)
      .setBirthday(1985, 1, 1)
      .tagForChildDirectedTreatment(false)
      .addExtra("color_bg", "9B30FF")
      .build();
}

// ---------------------------------------------------------------- banner

void DS_AdMobAdvertisement::RequestBanner() {
  // The previous banner is taken down explicitly before a new one is made, so two banners are not
  // on screen together.
  if (bannerView) bannerView->destroy();
  bannerView = std::make_unique<gf::admob::BannerView>(banerIdAndroid, gf::admob::AdSize::SmartBanner,
                                                       gf::admob::AdPosition::Bottom);
  auto& ev = bannerView->events();
  const Self self(this);
  // All handlers are attached before loadAd, so an event raised during the load call itself still
  // finds its handler.
  ev.onAdLoaded = handler(self, &DS_AdMobAdvertisement::HandleAdLoaded);
  ev.onAdFailedToLoad = handler(self, &DS_AdMobAdvertisement::HandleAdFailedToLoad);
  ev.onAdOpening = handler(self, &DS_AdMobAdvertisement::HandleAdOpened);
  ev.onAdClosed = handler(self, &DS_AdMobAdvertisement::HandleAdClosed);
  ev.onAdLeavingApplication = handler(self, &DS_AdMobAdvertisement::HandleAdLeftApplication);
  bannerView->loadAd(CreateAdRequest());
}

void DS_AdMobAdvertisement::DS_HideBanner() {
  // Hiding keeps the banner object. No method of this class shows it again; RequestBanner replaces
  // it with a new one.
  if (bannerView) bannerView->hide();
}

void DS_AdMobAdvertisement::Ds_DestroyBanner() {
  if (bannerView) bannerView->destroy();
  // Clearing the pointer makes a second destroy, or a hide after it, do nothing.
  bannerView.reset();
}

// ---------------------------------------------------------------- interstitial

void DS_AdMobAdvertisement::RequestInterstitial() {
  // A request discards the interstitial held so far, even one that is loaded and not yet shown.
  // Until the new one has loaded, ShowInterstitial only logs.
  if (interstitial) interstitial->destroy();
  interstitial = std::make_unique<gf::admob::InterstitialAd>(interstitialIdAndroid);
  auto& ev = interstitial->events();
  const Self self(this);
  ev.onAdLoaded = handler(self, &DS_AdMobAdvertisement::HandleInterstitialLoaded);
  ev.onAdFailedToLoad = handler(self, &DS_AdMobAdvertisement::HandleInterstitialFailedToLoad);
  ev.onAdOpening = handler(self, &DS_AdMobAdvertisement::HandleInterstitialOpened);
  ev.onAdClosed = handler(self, &DS_AdMobAdvertisement::HandleInterstitialClosed);
  ev.onAdLeavingApplication = handler(self, &DS_AdMobAdvertisement::HandleInterstitialLeftApplication);
  interstitial->loadAd(CreateAdRequest());
}

void DS_AdMobAdvertisement::ShowInterstitial() {
  // A call that comes too early is not remembered: it logs a line, and the ad does not appear by
  // itself once it has loaded.
  if (interstitial && interstitial->isLoaded())
    interstitial->show();
  else
    ServiceLog::line("Interstitial is not ready yet");
}

void DS_AdMobAdvertisement::DS_DestroyInterstitial() {
  if (interstitial) interstitial->destroy();
  interstitial.reset();
}

// ---------------------------------------------------------------- rewarded

void DS_AdMobAdvertisement::CreateAndLoadRewardedAd() {
  // Assigning the new ad deletes the old one, so no separate destroy call is made as for the other
  // two kinds.
  rewardedAd = std::make_unique<gf::admob::RewardedAd>(rewardVideoIdAndroid);
  auto& ev = rewardedAd->events();
  const Self self(this);
  ev.onAdLoaded = handler(self, &DS_AdMobAdvertisement::HandleRewardedAdLoaded);
  ev.onAdFailedToLoad = handler(self, &DS_AdMobAdvertisement::HandleRewardedAdFailedToLoad);
  ev.onAdOpening = handler(self, &DS_AdMobAdvertisement::HandleRewardedAdOpening);
  // Besides the load, open and close events, a rewarded ad reports a failed show and the reward
  // itself.
  ev.onAdFailedToShow = handler(self, &DS_AdMobAdvertisement::HandleRewardedAdFailedToShow);
  ev.onAdClosed = handler(self, &DS_AdMobAdvertisement::HandleRewardedAdClosed);
  ev.onUserEarnedReward = handler(self, &DS_AdMobAdvertisement::HandleUserEarnedReward);
  rewardedAd->loadAd(CreateAdRequest());
}

void DS_AdMobAdvertisement::ShowRewardedAd() {
  // As with the interstitial, an early call is dropped with a log line, and the caller has to ask
  // again.
  if (rewardedAd && rewardedAd->isLoaded())
    rewardedAd->show();
  else
    ServiceLog::line("Rewarded ad is not ready yet");
}

// ---------------------------------------------------------------- events

void DS_AdMobAdvertisement::HandleAdLoaded() { ServiceLog::line("HandleAdLoaded event received"); }
void DS_AdMobAdvertisement::HandleAdFailedToLoad(const std::string& message) {
  // The logged name differs from the method's, so search the log for HandleFailedToReceiveAd when
  // tracing a banner that failed to load.
  ServiceLog::line("HandleFailedToReceiveAd event received with message: " + message);
}
void DS_AdMobAdvertisement::HandleAdOpened() { ServiceLog::line("HandleAdOpened event received"); }
void DS_AdMobAdvertisement::HandleAdClosed() { ServiceLog::line("HandleAdClosed event received"); }
void DS_AdMobAdvertisement::HandleAdLeftApplication() {
  ServiceLog::line("HandleAdLeftApplication event received");
}

void DS_AdMobAdvertisement::HandleInterstitialLoaded() {
  ServiceLog::line("HandleInterstitialLoaded event received");
}
void DS_AdMobAdvertisement::HandleInterstitialFailedToLoad(const std::string& message) {
  ServiceLog::line("HandleInterstitialFailedToLoad event received with message: " + message);
}
void DS_AdMobAdvertisement::HandleInterstitialOpened() {
  ServiceLog::line("HandleInterstitialOpened event received");
}
void DS_AdMobAdvertisement::HandleInterstitialClosed() {
  // Closing only logs. The next interstitial is loaded when RequestInterstitial is called again.
  ServiceLog::line("HandleInterstitialClosed event received");
}
void DS_AdMobAdvertisement::HandleInterstitialLeftApplication() {
  ServiceLog::line("HandleInterstitialLeftApplication event received");
}

void DS_AdMobAdvertisement::HandleRewardedAdLoaded() {
  ServiceLog::line("HandleRewardedAdLoaded event received");
}
void DS_AdMobAdvertisement::HandleRewardedAdFailedToLoad(const std::string& message) {
  ServiceLog::line("HandleRewardedAdFailedToLoad event received with message: " + message);
}
void DS_AdMobAdvertisement::HandleRewardedAdOpening() {
  ServiceLog::line("HandleRewardedAdOpening event received");
}
void DS_AdMobAdvertisement::HandleRewardedAdFailedToShow(const std::string& message) {
  ServiceLog::line("HandleRewardedAdFailedToShow event received with message: " + message);
}
void DS_AdMobAdvertisement::HandleRewardedAdClosed() {
  // Closing is logged separately from the reward; the reward panel depends on
  // HandleUserEarnedReward alone.
  ServiceLog::line("HandleRewardedAdClosed event received");
}

void DS_AdMobAdvertisement::HandleUserEarnedReward(const gf::admob::Reward& reward) {
  // A reward of 10.0 with type "coins" is logged as "received for 10 coins".
  ServiceLog::line("HandleRewardedAdRewarded event received for " + amountText(reward.amount) + " " +
                   reward.type);
  ServiceLog::line("You are reward admob");
  // Both lookups are checked because this object outlives scenes: in a scene without a Canvas, or
  // without RewardOk under it, the reward is only logged.
  if (gf::GameObject* canvas = gf::find("Canvas"))
    if (gf::GameObject* ok = canvas->findChild("RewardOk")) ok->setActive(true);
}
