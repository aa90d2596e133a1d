// Native dialogs: a date picker, the store review prompt, the preloader and
// message, question and confirmation dialogs. Lives with its scene.
#pragma once

#include <string>

#include "platform/Engine.hpp"

class DS_CrossPlatformDialogs : public gf::Behaviour {
 public:
  static gf::Ref<DS_CrossPlatformDialogs> instance;
  static DS_CrossPlatformDialogs* Instance() { return instance.get(); }

  void awake() override;
  void update() override;

  void PickDate();
  void RateUsDialog();
  void Preloader();
  void Message(const std::string& titlevalue, const std::string& messagevalue);
  void Dialog();
  void DestructiveDialog();
  void ComplexDialog();
};
