// Videos of the second ad network: a video shown as soon as the network has
// one ready, and a rewarded video. Lives with its scene.
#pragma once

#include <string>

#include "platform/Engine.hpp"
#include "standins/VideoAdsClient.hpp"

class DS_VideoAdsAdvertisement : public gf::Behaviour {
 public:
  static gf::Ref<DS_VideoAdsAdvertisement> instance;
  static DS_VideoAdsAdvertisement* Instance() { return instance.get(); }

  bool testMode = false;
  std::string gameID;  // the game's id on the network
  std::string placementIdVideo = "video";
  std::string placementIdRewardedVideo = "rewardedVideo";

  DS_VideoAdsAdvertisement();
  void awake() override;
  void start() override;
  void update() override;

  void DS_ShowVideoAdsVideo();
  void DS_ShowVideoAdsRewardVideo();
  void HandleShowResult(gf::videoads::ShowResult result);
  // Checks every 0.25 s until the video placement is ready, then shows it.
  gf::Task ShowAdWhenReady();
};
