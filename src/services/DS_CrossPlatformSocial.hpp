// System sharing: the share sheet, sharing to single apps and e-mail, all
// with the same text, link and picture.
#pragma once

#include "platform/Engine.hpp"
#include "standins/NativeServices.hpp"

class DS_CrossPlatformSocial : public gf::Behaviour {
 public:
  void update() override;

  void DS_SystemSharingDialog();
  void DS_Facebook();
  void DS_Instagram();
  void DS_Twitter();
  void DS_Whatsapp();
  void DS_SendMailDialog();
  static void PrintSharingResult(const gf::ServiceResult& result);
  // Text "hello everyone good day!", the game's social page, a 32 x 32 red icon.
  static gf::native::ShareItems ShareContent();
};
