// Handlers bound to ad and leaderboard buttons in a scene.
#pragma once

#include "platform/Engine.hpp"

class UIAdvertement : public gf::Behaviour {
 public:
  void OnclickAdmobFullScreen();
  // Signed in: the leaderboards; signed out: sign-in (and no leaderboard).
  void OnclickLeadeboard();
};
