// Social network glue: login, link sharing, game requests and the friends
// list. Lives with its scene.
#pragma once

#include <string>

#include "platform/Engine.hpp"
#include "platform/Text.hpp"
#include "standins/SocialClient.hpp"

class DS_IntegrationFacebook : public gf::Behaviour {
 public:
  static gf::Ref<DS_IntegrationFacebook> instance;
  static DS_IntegrationFacebook* Instance() { return instance.get(); }

  // Store page addresses (settings).
  std::string linkAppAndroid;
  std::string linkAppIos;
  // What a shared link points at: the game's social page and a picture on it (settings).
  std::string contentURL;
  std::string photoURL;
  // Receives the friends list (optional).
  gf::Ref<gf::TextLabel> FriendsText;

  DS_IntegrationFacebook();
  void awake() override;
  void update() override;

  void DS_FacebookLogin();
  void DS_FacebookLogout();
  void DS_OnloginLogout();
  void DS_FacebookShare();
  void DS_FacebookGameRequest();
  void DS_FacebookInvite();
  void DS_GetFriendsPlayingThisGame();

  // SDK callbacks. They touch no glue object: the SDK keeps them after the
  // scene that registered them is gone.
  static void InitCallback();
  // While an overlay hides the game the time scale is 0; afterwards it is
  // what it was before the overlay.
  static void OnHideUnity(bool isGameShown);
  static void AuthCallback(const gf::social::LoginResult& result);
  static void ShareCallback(const gf::social::ShareResult& result);
  static void GameRequestCallback(const gf::social::AppRequestResult& result);
  void FriendsCallback(const gf::social::GraphResult& result);
};
