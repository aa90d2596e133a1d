/*
 * Sends a leaderboard click to the leaderboards or to sign-in by the current state, and does
 * nothing without a live game service object.
 */
#include "services/UIAdvertement.hpp"

#include "services/DS_CrossPlatformGameService.hpp"

void UIAdvertement::OnclickAdmobFullScreen() {}

void UIAdvertement::OnclickLeadeboard() {
  DS_CrossPlatformGameService* services = DS_CrossPlatformGameService::Instance();
  if (services == nullptr) return;
  if (DS_CrossPlatformGameService::IsSignedIn())
    services->DS_Showleaderboard();
  else
    services->DS_Conect();
}
