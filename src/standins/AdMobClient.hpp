// Stand-in for the AdMob client library: banner, interstitial and rewarded ad
// objects with the library's operations and events. Nothing is fetched from a
// network. A load succeeds after "standIn.loadDelaySeconds" of real time, or
// fails when the failure switch "admob.banner", "admob.interstitial" or
// "admob.rewarded" is on; a shown ad is a placeholder panel that the player
// closes. Events arrive on the main thread, through the service clock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standins/ServiceUi.hpp"

namespace gf::admob {

// The library's marker for "any simulator" in a request's test devices.
inline constexpr const char* kSimulator = "SIMULATOR";

namespace MobileAds {
// iOS: pause the app while an ad covers it (kept, not used on this platform).
void setiOSAppPauseOnBackground(bool pause);
bool iOSAppPauseOnBackground();
// Initialises the library once; `done` runs when it is ready.
void initialize(const std::string& appId, std::function<void()> done = {});
bool initialized();
// Back to the state of a program that has just started: a new run of the game.
void reset();
const std::string& appId();
}  // namespace MobileAds

enum class Gender { Unknown, Male, Female };

struct Birthday {
  int year = 0, month = 0, day = 0;
};

struct AdRequest {
  std::vector<std::string> testDevices;
  std::vector<std::string> keywords;
  Gender gender = Gender::Unknown;
  std::optional<Birthday> birthday;
  std::optional<bool> tagForChildDirectedTreatment;
  std::map<std::string, std::string> extras;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& addTestDevice(std::string id);
  AdRequestBuilder& addKeyword(std::string word);
  AdRequestBuilder& setGender(Gender g);
  AdRequestBuilder& setBirthday(int year, int month, int day);
  AdRequestBuilder& tagForChildDirectedTreatment(bool on);
  AdRequestBuilder& addExtra(std::string key, std::string value);
  AdRequest build() const { return r_; }

 private:
  AdRequest r_;
};

// The request of the last load of any ad (tests look at it).
std::optional<AdRequest> lastRequest();

enum class AdSize { Banner, SmartBanner };
enum class AdPosition { Top, Bottom };

struct Reward {
  std::string type;
  double amount = 0;
};

namespace detail {
struct AdCore;
}

class BannerView {
 public:
  struct Events {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;
  };
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  Events& events();
  const std::string& adUnitId() const;
  // Loads; a loaded banner shows at once unless it was hidden.
  void loadAd(const AdRequest& request);
  void show();
  void hide();
  // Takes the banner off the screen for good; later events are dropped.
  void destroy();
  bool isLoaded() const;
  bool isVisible() const;

 private:
  std::shared_ptr<detail::AdCore> core_;
  std::shared_ptr<Events> events_;
  std::shared_ptr<int> alive_;
};

class InterstitialAd {
 public:
  struct Events {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;
  };
  explicit InterstitialAd(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  Events& events();
  const std::string& adUnitId() const;
  void loadAd(const AdRequest& request);
  // Loaded and not shown yet (an ad is shown once).
  bool isLoaded() const;
  void show();
  // Pending loads end; an ad on the screen stays until the player closes it.
  void destroy();

 private:
  std::shared_ptr<detail::AdCore> core_;
  std::shared_ptr<Events> events_;
  std::shared_ptr<int> alive_;
};

class RewardedAd {
 public:
  struct Events {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void(const std::string& message)> onAdFailedToShow;
    std::function<void()> onAdClosed;
    std::function<void(const Reward& reward)> onUserEarnedReward;
  };
  explicit RewardedAd(std::string adUnitId);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  Events& events();
  const std::string& adUnitId() const;
  void loadAd(const AdRequest& request);
  bool isLoaded() const;
  // Fails to show ("admob.rewardedShow") or opens the panel; "Watch to the
  // end" earns the reward ("admob.reward.type" / "admob.reward.amount").
  void show();

 private:
  std::shared_ptr<detail::AdCore> core_;
  std::shared_ptr<Events> events_;
  std::shared_ptr<int> alive_;
};

}  // namespace gf::admob
