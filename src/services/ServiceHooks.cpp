/*
 * Passes events of the game flow on to the service glue objects and keeps an ordered list of the
 * hooks reached. Each hook notes its name before it looks for the glue object, so the record does
 * not depend on one being there.
 */
#include "services/ServiceHooks.hpp"

#include "platform/GameState.hpp"
#include "services/DS_AdMobAdvertisement.hpp"
#include "services/DS_IntegrationFacebook.hpp"
#include "services/DS_VideoAdsAdvertisement.hpp"

namespace ServiceHooks {

namespace {
// A local static is built on first use, so the list exists however early it is asked for.
std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  return calls;
}
const bool kept = gf::GameState::enrollReset(gf::Keep::Run, [] { log().clear(); });
void note(const char* name) { log().emplace_back(name); }
}  // namespace

void arcadeShowInterstitial() {
  note("arcadeShowInterstitial");
  if (auto* a = DS_AdMobAdvertisement::Instance()) {
    a->DS_ShowInterstitial();
    a->Ds_RequestInterstitial();
  }
}
void homeRequestBanner() {
  note("homeRequestBanner");
  if (auto* a = DS_AdMobAdvertisement::Instance()) a->DS_RequestBanner();
}
void facebookGameRequest() {
  note("facebookGameRequest");
  if (auto* f = DS_IntegrationFacebook::Instance()) f->DS_FacebookGameRequest();
}
void pauseMenuShowVideoAd() {
  note("pauseMenuShowVideoAd");
  if (auto* v = DS_VideoAdsAdvertisement::Instance()) v->DS_ShowVideoAdsVideo();
}
void pauseMenuHideBanner() {
  note("pauseMenuHideBanner");
  if (auto* a = DS_AdMobAdvertisement::Instance()) a->DS_HideBanner();
}

std::vector<std::string> takeCalls() {
  std::vector<std::string> out;
  // The swap hands the names over and leaves the log empty, so a second call straight after
  // returns nothing.
  out.swap(log());
  return out;
}

const std::vector<std::string>& calls() { return log(); }

}  // namespace ServiceHooks
