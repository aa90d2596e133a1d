// The outside services on screen: the service host (one object for the whole
// run) draws the stand-in clients' panels over every scene and takes the taps
// and the back key while one holds the screen; and each scene gets the glue
// objects and buttons it carries from placeServiceObjects.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Engine.hpp"

class ServiceHost : public gf::Behaviour {
 public:
  static gf::Ref<ServiceHost> host;
  // Depth of the panels: in front of every screen of the game.
  static constexpr float kPanelZ = -20.0f;

  void awake() override;
  void update() override;

 private:
  void follow();
  void rebuild();
  std::uint64_t shown_ = ~std::uint64_t{0};
};

// Makes the service host if there is none yet (it outlives scene loads).
ServiceHost& ensureServiceHost();

// Places the service objects of a scene (call once at the end of its build):
//   every scene   "Services" (host), "AdMob" (DS_AdMobAdvertisement, outlives loads)
//   "Loading", "HomeScene"   "CrossPlatformAds" (DS_CrossPlatformAdvertisement, outlives loads)
//   "HomeScene"   "LoadAdvertement" (UILoadAdvertement), "Facebook glue" (DS_IntegrationFacebook),
//                 "GameService" (DS_CrossPlatformGameService), "UIAdvertement" with the
//                 "leaderboard" button, the sign-in strip "SignIn"
//                 (DS_UICrossPlatformGameServiceAuth), "Dialogs", "Sharing", "CameraAndGallery"
//   "WorldSelect", "MapSelect"   "LoadAdvertement"
//   "PlayScene"   "VideoAds" (DS_VideoAdsAdvertisement), "GameService"
void placeServiceObjects(const std::string& sceneName);
