// The second ad network's banner, shown once the network has it ready. Lives
// with its scene.
#pragma once

#include <string>

#include "platform/Engine.hpp"

class DS_VideoAdsBannerAdvertisement : public gf::Behaviour {
 public:
  static gf::Ref<DS_VideoAdsBannerAdvertisement> instance;
  static DS_VideoAdsBannerAdvertisement* Instance() { return instance.get(); }

  bool testMode = false;
  std::string gameID;
  std::string placementIdBanner = "banner";

  DS_VideoAdsBannerAdvertisement();
  void awake() override;
  void start() override;
  void update() override;

  void DS_ShowVideoAdsBanner();
  // Checks every 0.5 s until the banner placement is ready, then shows it.
  gf::Task ShowBannerWhenReady();
};
