// Call points of the ad and social services in the game flow. Each one calls
// the service glue object standing in the scene (the AdMob, video-ad or social
// glue), and does nothing when that object is not there (a bare test scene);
// every call is recorded either way, so tools and tests can see that the game
// reached it.
#pragma once

#include <string>
#include <vector>

namespace ServiceHooks {

// Home menu "Arcade": show the interstitial held from the last request, then
// request the next one.
void arcadeShowInterstitial();
// Home menu, 30 s after "Arcade" if the menu still stands: request a banner.
void homeRequestBanner();
// Home menu "Facebook": send the social game request.
void facebookGameRequest();
// Pause screen "menu": show a video ad of the second network.
void pauseMenuShowVideoAd();
// Pause screen "menu": hide the banner.
void pauseMenuHideBanner();

// Names of the hooks called since the last takeCalls, in order.
std::vector<std::string> takeCalls();
const std::vector<std::string>& calls();

}  // namespace ServiceHooks
