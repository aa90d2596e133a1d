// AdMob glue: owns the banner, the interstitial and the rewarded ad, requests
// and shows them, and logs every ad event. One instance for the whole run.
#pragma once

#include <memory>
#include <string>

#include "platform/Engine.hpp"
#include "standins/AdMobClient.hpp"

class DS_AdMobAdvertisement : public gf::Behaviour {
 public:
  static gf::Ref<DS_AdMobAdvertisement> instance;
  static DS_AdMobAdvertisement* Instance() { return instance.get(); }

  // Ids configured per build (the settings file); the game uses the Android ones.
  std::string appIdAndroid;
  std::string appIdIphone;
  std::string banerIdAndroid;
  std::string banerIdIphone;
  std::string interstitialIdAndroid;
  std::string interstitialIdIphone;
  std::string rewardVideoIdAndroid;
  std::string rewardVideoIdIphone;
  std::string testDeviceId;  // 32 hexadecimal characters

  // Held ad objects; none until first requested.
  std::unique_ptr<gf::admob::BannerView> bannerView;
  std::unique_ptr<gf::admob::InterstitialAd> interstitial;
  std::unique_ptr<gf::admob::RewardedAd> rewardedAd;

  DS_AdMobAdvertisement();
  void awake() override;
  void start() override;
  void update() override;

  void DS_RequestBanner() { RequestBanner(); }
  void DS_HideBanner();
  void Ds_DestroyBanner();
  void Ds_RequestInterstitial() { RequestInterstitial(); }
  void DS_ShowInterstitial() { ShowInterstitial(); }
  void DS_DestroyInterstitial();
  void DS_RequestRewardBasedVideo() { CreateAndLoadRewardedAd(); }
  void DS_ShowRewardBasedVideo() { ShowRewardedAd(); }

  void RequestBanner();
  void RequestInterstitial();
  void ShowInterstitial();
  void CreateAndLoadRewardedAd();
  void ShowRewardedAd();
  // A new request: test devices, keyword, gender, birthday, not child-directed, background colour.
  gf::admob::AdRequest CreateAdRequest() const;

  // Banner events.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial events.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  // Rewarded ad events.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const gf::admob::Reward& reward);
};
