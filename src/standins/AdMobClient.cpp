// The stand-in AdMob client: timed loads, placeholder panels, events.
#include "standins/AdMobClient.hpp"

#include "platform/Translate.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"

namespace gf::admob {

namespace {

// State of the client as a whole, shared by all ad objects and cleared together by
// MobileAds::reset.
bool g_pauseOnBackground = false;
bool g_initialized = false;
std::string g_appId;
std::optional<AdRequest> g_lastRequest;

// Read at each load, so a changed setting takes effect from the next load; 1 second when the
// setting is absent.
double loadDelay() { return ServiceSettings::number("standIn.loadDelaySeconds", 1.0); }

// Names the switch in the message, so a failure seen in the game can be traced to the setting that
// caused it.
std::string failureText(const char* failSwitch) {
  return std::string("No fill: the stand-in ad client was told to fail (\"") + failSwitch + "\")";
}

// "Visit advertiser": the page an ad links to, through the browser (web links
// only). A stand-in ad has no advertiser but the game itself, so only a page
// configured in the settings opens; without one the player is told there is
// no page yet. True when the page opened (the player left the game for it).
bool visitAdvertiser() { return ServiceUi::openGamePage(ServiceSettings::text("standIn.advertiserUrl")); }

// Calls one event handler, chosen by member pointer, and does nothing when the game left that slot
// empty. The handler runs inside this call, so the caller's state should be settled before firing.
template <class Events>
void fire(const std::shared_ptr<Events>& ev, std::function<void()> Events::*slot) {
  if (ev && ev.get()->*slot) (ev.get()->*slot)();
}

}  // namespace

namespace detail {
// The state of one ad, held through a shared pointer by the ad object and by its pending load
// answers. An answer that comes late can therefore still read destroyed and loadGeneration after
// the ad object itself is gone.
struct AdCore {
  std::string adUnitId;
  bool loaded = false;
  bool hidden = false;  // banners: hidden by the game
  bool destroyed = false;
  int loadGeneration = 0;  // a newer load makes an older answer stale
  // 0 means no panel was opened. The id stays set after the player closes the panel, so a nonzero
  // value alone does not prove that it is on the screen.
  ServiceUi::PanelId panel = 0;
};
}  // namespace detail

using detail::AdCore;

namespace MobileAds {
void setiOSAppPauseOnBackground(bool pause) { g_pauseOnBackground = pause; }
bool iOSAppPauseOnBackground() { return g_pauseOnBackground; }
// The first app id is kept and later calls do not replace it, but each call still gets its done
// callback. The callback goes through the clock with zero delay, so it does not run before
// initialize has returned.
void initialize(const std::string& appId, std::function<void()> done) {
  if (!g_initialized) {
    g_initialized = true;
    g_appId = appId;
  }
  if (done) ServiceClock::after(0, std::move(done));
}
bool initialized() { return g_initialized; }

// Clears the client's own state. Ad objects that exist already, and their pending loads, are not
// touched.
void reset() {
  g_pauseOnBackground = false;
  g_initialized = false;
  g_appId.clear();
  g_lastRequest.reset();
}
const std::string& appId() { return g_appId; }
}  // namespace MobileAds

// Each setter changes the request held in the builder and returns the builder for chaining.
// Devices and keywords accumulate, duplicates included. build() hands out a copy, so the builder
// can go on being used without changing earlier requests.
AdRequestBuilder& AdRequestBuilder::addTestDevice(std::string id) {
  r_.testDevices.push_back(std::move(id));
  return *this;
}
AdRequestBuilder& AdRequestBuilder::addKeyword(std::string word) {
  r_.keywords.push_back(std::move(word));
  return *this;
}
AdRequestBuilder& AdRequestBuilder::setGender(Gender g) {
  r_.gender = g;
  return *this;
}
AdRequestBuilder& AdRequestBuilder::setBirthday(int year, int month, int day) {
  r_.birthday = Birthday{year, month, day};
  return *this;
}
// Stored in an optional, so "false" remains distinct from never having been set.
AdRequestBuilder& AdRequestBuilder::tagForChildDirectedTreatment(bool on) {
  r_.tagForChildDirectedTreatment = on;
  return *this;
}
// A repeated key replaces the earlier value.
AdRequestBuilder& AdRequestBuilder::addExtra(std::string key, std::string value) {
  r_.extras[std::move(key)] = std::move(value);
  return *this;
}

// Returns a copy, or nothing when no ad has been loaded since the start or the last reset.
std::optional<AdRequest> lastRequest() { return g_lastRequest; }

namespace {

// Answers a load after the delay: loaded, or failed when the switch is on.
// The answer is dropped when the ad object is gone or loaded again meanwhile.
template <class Events>
void scheduleLoad(const std::shared_ptr<AdCore>& core, const std::shared_ptr<Events>& ev,
                  const std::shared_ptr<int>& alive, const AdRequest& request, const char* failSwitch,
                  std::function<void()> onLoaded) {
  // Recorded before the outcome is decided, so a load that will fail is remembered as well.
  g_lastRequest = request;
  // Numbers the loads of this ad. If a second load starts before the first is answered, the
  // counter reads 2 when answer 1 arrives, and 1 != 2 drops it; just one answer gets through.
  const int generation = ++core->loadGeneration;
  // A reload makes the ad unavailable at once, even if the previous load had succeeded.
  core->loaded = false;
  // The switch is read when the load starts, so flipping it during the delay does not alter this
  // answer. An empty text stands for success.
  std::string failure = ServiceSettings::fails(failSwitch) ? failureText(failSwitch) : std::string();
  // The callback owns core and ev, so both outlive the ad object if needed. The weak pointer ties
  // it to the ad's lifetime token, which expires once the ad resets alive_.
  ServiceClock::after(
      loadDelay(),
      [core, ev, generation, failure, onLoaded = std::move(onLoaded)] {
        if (core->destroyed || generation != core->loadGeneration) return;
        if (!failure.empty()) {
          if (ev->onAdFailedToLoad) ev->onAdFailedToLoad(failure);
          return;
        }
        // Set before any callback, so a handler for onAdLoaded can call show() straight away. For
        // a banner, onLoaded opens the strip first, and the game hears of the load afterwards.
        core->loaded = true;
        if (onLoaded) onLoaded();
        if (ev->onAdLoaded) ev->onAdLoaded();
      },
      std::weak_ptr<void>(alive));
}

// The page behind an ad: the player goes on to the advertiser or back.
template <class Events>
void openAdvertiserPage(const std::shared_ptr<Events>& ev) {
  // Both buttons hold the events by shared pointer, so this page keeps working if the ad is
  // destroyed while it is open. Leaving the application is reported only when a page really
  // opened.
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Ad;
  p.title = gf::trLater("Advertiser page");
  p.message = gf::trLater("Stand-in for the page an ad opens; nothing was loaded from the network.");
  p.buttons.push_back({gf::trLater("Visit advertiser"), ServiceUi::Style::Neutral,
                       [ev] {
                         if (visitAdvertiser()) fire(ev, &Events::onAdLeavingApplication);
                       },
                       true});
  p.buttons.push_back(
      {gf::trLater("Back to the game"), ServiceUi::Style::Positive, [ev] { fire(ev, &Events::onAdClosed); }});
  p.backLabel = gf::trLater("Back to the game");
  ServiceUi::open(std::move(p));
}

// Reached both from a finished load and from show(), so it returns early when the strip is already
// up; a reload under a visible banner does not stack a second one. A strip that was closed gets a
// new panel.
void openBannerStrip(const std::shared_ptr<AdCore>& core, const std::shared_ptr<BannerView::Events>& ev) {
  if (core->panel != 0 && ServiceUi::isOpen(core->panel)) return;
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Banner;
  p.title = gf::trLater("Advertisement");
  p.message = gf::trLater("AdMob banner (stand-in)");
  p.buttons.push_back({gf::trLater("Ad banner"), ServiceUi::Style::Neutral,
                       [ev] {
                         // The game hears of the opening first, so it can pause before the page
                         // covers it.
                         fire(ev, &BannerView::Events::onAdOpening);
                         openAdvertiserPage(ev);
                       },
                       true});
  core->panel = ServiceUi::open(std::move(p));
}

// Forgetting the id makes a second call harmless, which hide() followed by destroy() relies on.
void closePanel(AdCore& core) {
  if (core.panel != 0) ServiceUi::close(core.panel);
  core.panel = 0;
}

}  // namespace

// ---------------------------------------------------------------- banner

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition)
    : core_(std::make_shared<AdCore>()),
      events_(std::make_shared<Events>()),
      alive_(std::make_shared<int>(0)) {
  core_->adUnitId = std::move(adUnitId);
}
// An explicit destroy() beforehand is fine, as the second run returns at once.
BannerView::~BannerView() { destroy(); }
BannerView::Events& BannerView::events() { return *events_; }
const std::string& BannerView::adUnitId() const { return core_->adUnitId; }

void BannerView::loadAd(const AdRequest& request) {
  if (core_->destroyed) return;
  auto core = core_;
  auto ev = events_;
  // The callback captures core and ev, not the banner itself. It reads hidden when the answer
  // arrives, so hide() during the delay is respected: the banner becomes loaded but stays off the
  // screen until show().
  scheduleLoad(core_, events_, alive_, request, "admob.banner", [core, ev] {
    if (!core->hidden) openBannerStrip(core, ev);
  });
}

// During a load this only lifts the hidden mark, and the strip opens when the answer arrives. With
// a loaded banner it opens at once.
void BannerView::show() {
  if (core_->destroyed) return;
  core_->hidden = false;
  if (core_->loaded) openBannerStrip(core_, events_);
}

// The loaded state is kept, so show() brings the banner back without another load.
void BannerView::hide() {
  core_->hidden = true;
  closePanel(*core_);
}

void BannerView::destroy() {
  if (core_->destroyed) return;
  core_->destroyed = true;
  core_->loaded = false;
  closePanel(*core_);
  // The number behind alive_ means nothing; what counts is that dropping its last owner expires
  // the weak pointer held by a pending load.
  alive_.reset();
}

bool BannerView::isLoaded() const { return core_->loaded; }
// Asks the UI as well, because the stored id can outlast its panel.
bool BannerView::isVisible() const { return core_->panel != 0 && ServiceUi::isOpen(core_->panel); }

// ---------------------------------------------------------------- interstitial

InterstitialAd::InterstitialAd(std::string adUnitId)
    : core_(std::make_shared<AdCore>()),
      events_(std::make_shared<Events>()),
      alive_(std::make_shared<int>(0)) {
  core_->adUnitId = std::move(adUnitId);
}
InterstitialAd::~InterstitialAd() { destroy(); }
InterstitialAd::Events& InterstitialAd::events() { return *events_; }
const std::string& InterstitialAd::adUnitId() const { return core_->adUnitId; }

void InterstitialAd::loadAd(const AdRequest& request) {
  if (core_->destroyed) return;
  // No callback for success: a loaded interstitial waits until the game calls show().
  scheduleLoad(core_, events_, alive_, request, "admob.interstitial", {});
}

bool InterstitialAd::isLoaded() const { return core_->loaded && !core_->destroyed; }

void InterstitialAd::show() {
  if (!isLoaded()) return;
  // Cleared before onAdOpening, so a handler that calls show() again gets nothing, and one that
  // starts a new load does not have its state overwritten here.
  core_->loaded = false;  // an ad is shown once
  // The buttons keep this copy, so onAdClosed still arrives when the game destroys the ad while
  // its panel is open.
  auto ev = events_;
  fire(ev, &Events::onAdOpening);
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Ad;
  p.title = gf::trLater("Advertisement");
  p.message =
      gf::trLater("Interstitial ad. A stand-in for the AdMob client: nothing is loaded from the network.");
  p.buttons.push_back({gf::trLater("Visit advertiser"), ServiceUi::Style::Neutral,
                       [ev] {
                         if (visitAdvertiser()) fire(ev, &Events::onAdLeavingApplication);
                       },
                       true});
  p.buttons.push_back(
      {gf::trLater("Close"), ServiceUi::Style::Positive, [ev] { fire(ev, &Events::onAdClosed); }});
  p.backLabel = gf::trLater("Close");
  core_->panel = ServiceUi::open(std::move(p));
}

// Unlike a banner, the open panel is left alone, and its buttons go on reporting through the
// events they hold.
void InterstitialAd::destroy() {
  if (core_->destroyed) return;
  core_->destroyed = true;
  core_->loaded = false;
  alive_.reset();
}

// ---------------------------------------------------------------- rewarded

RewardedAd::RewardedAd(std::string adUnitId)
    : core_(std::make_shared<AdCore>()),
      events_(std::make_shared<Events>()),
      alive_(std::make_shared<int>(0)) {
  core_->adUnitId = std::move(adUnitId);
}
// Ends a pending load through both the destroyed mark and the expired token. A panel already open
// keeps its own hold on the events, so the reward can still be earned.
RewardedAd::~RewardedAd() {
  core_->destroyed = true;
  alive_.reset();
}
RewardedAd::Events& RewardedAd::events() { return *events_; }
const std::string& RewardedAd::adUnitId() const { return core_->adUnitId; }

void RewardedAd::loadAd(const AdRequest& request) {
  scheduleLoad(core_, events_, alive_, request, "admob.rewarded", {});
}

bool RewardedAd::isLoaded() const { return core_->loaded; }

// Each refusal is reported through onAdFailedToShow, whereas an interstitial that is not loaded
// ignores show() silently. The failure switch is tested first and leaves loaded as it was, so the
// same ad can be shown once the switch is off.
void RewardedAd::show() {
  auto ev = events_;
  if (ServiceSettings::fails("admob.rewardedShow")) {
    if (ev->onAdFailedToShow)
      ev->onAdFailedToShow(
          "Internal error: the stand-in ad client was told to fail (\"admob.rewardedShow\")");
    return;
  }
  if (!core_->loaded) {
    if (ev->onAdFailedToShow) ev->onAdFailedToShow("Ad not loaded");
    return;
  }
  core_->loaded = false;
  // Fixed when the video opens and copied into the button, so changing the settings while the
  // panel is up does not alter what is paid out. The default is 1 coin.
  const Reward reward{ServiceSettings::text("admob.reward.type", "coins"),
                      ServiceSettings::number("admob.reward.amount", 1)};
  if (ev->onAdOpening) ev->onAdOpening();
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Ad;
  p.title = gf::trLater("Rewarded video");
  p.message = gf::trLater("A stand-in for the AdMob rewarded video: watch to the end to earn the reward.");
  // What the video earns, as the player reads it ("Reward: 3 coins").
  if (reward.type == "coins")
    p.lines.push_back(
        gf::trn("Reward: {n} coin", "Reward: {n} coins", static_cast<long long>(reward.amount)));
  // The reward is reported before the close, so a handler for onAdClosed already knows whether it
  // was earned.
  p.buttons.push_back({gf::trLater("Watch to the end"), ServiceUi::Style::Positive, [ev, reward] {
                         if (ev->onUserEarnedReward) ev->onUserEarnedReward(reward);
                         if (ev->onAdClosed) ev->onAdClosed();
                       }});
  // Closing early reports the close alone; the absence of onUserEarnedReward is how the game
  // learns that nothing was earned.
  p.buttons.push_back({gf::trLater("Close"), ServiceUi::Style::Negative, [ev] {
                         if (ev->onAdClosed) ev->onAdClosed();
                       }});
  p.backLabel = gf::trLater("Close");
  core_->panel = ServiceUi::open(std::move(p));
}

}  // namespace gf::admob
