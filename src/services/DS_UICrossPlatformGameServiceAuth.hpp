// The sign-in panel: who is signed in, and a button that signs in or out.
#pragma once

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "platform/UiButton.hpp"

class DS_UICrossPlatformGameServiceAuth : public gf::Behaviour {
 public:
  gf::Ref<gf::TextLabel> m_userId;
  gf::Ref<gf::TextLabel> m_userName;
  gf::Ref<gf::TextLabel> m_userAlias;
  gf::Ref<gf::SpriteRenderer> m_userAvatar;
  gf::ObjRef m_userAvatarLoader;    // shown while the picture loads
  gf::Ref<gf::UiButton> m_connect;  // its child text shows the action

  void awake() override;
  void onDestroy() override;

  void Refresh();

 private:
  void setConnectText(const char* text);
  void showLoader(bool on);
  int playerUpdatedToken_ = 0;
};
