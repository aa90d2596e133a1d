// Ads through the cross-platform native-services package: one ad platform at
// a time, chosen at start. One instance for the whole run.
#pragma once

#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "services/StateAdvertisement.hpp"
#include "standins/NativeServices.hpp"

class DS_CrossPlatformAdvertisement : public gf::Behaviour {
 public:
  static gf::Ref<DS_CrossPlatformAdvertisement> instance;
  static DS_CrossPlatformAdvertisement* Instance() { return instance.get(); }
  static constexpr const char* NONE_CLIENT_OPTION = "None";

  StateAdvertisement state = StateAdvertisement::Admob;
  gf::native::ads::Client* m_adsClient = nullptr;
  // "None", then the package's platforms in its order: 1 the video network, 2 AdMob.
  std::vector<std::string> m_adCleintsList;

  void awake() override;
  void start() override;
  void update() override;

  void DS_InitAdvertisement(StateAdvertisement mstate);
  void SwitchAdPlatform(int index);
  void SwitchAdPlatform(gf::native::ads::Platform platform);
  void DS_LoadBaner();
  void DS_ShowBaner();
  void DS_ShowBanerWhenReady();
  void DS_HideBaner();
  void DS_DestroyBaner();
  void DS_LoadNonRewarded();
  void DS_ShowNonRewarded();
  void DS_ShowNonRewardedWhenReady();
  void DS_LoadRewarded();
  void DS_ShowRewarded();
  void DS_ShowRewardedWhenReady();
  void ShowMessage(const std::string& title, const std::string& message);
};
