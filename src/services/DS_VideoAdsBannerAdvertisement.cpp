/*
 * Shows a banner of the video ad network once the network reports it ready. start initialises the
 * network with the settings read by the constructor, and DS_ShowVideoAdsBanner starts a task that
 * polls and then shows the banner once.
 */
#include "services/DS_VideoAdsBannerAdvertisement.hpp"

#include "platform/GameState.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/VideoAdsClient.hpp"

gf::Ref<DS_VideoAdsBannerAdvertisement> DS_VideoAdsBannerAdvertisement::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_VideoAdsBannerAdvertisement::instance);
}  // namespace

DS_VideoAdsBannerAdvertisement::DS_VideoAdsBannerAdvertisement()
    : testMode(gf::ServiceSettings::flag("videoAds.testMode")),
      gameID(gf::ServiceSettings::text("videoAds.gameID")),
      placementIdBanner(gf::ServiceSettings::text("videoAds.placementIdBanner", "banner")) {}

void DS_VideoAdsBannerAdvertisement::awake() {
  // The object already registered stays; a second one destroys itself and must return before the
  // assignment below.
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    return;
  }
  instance = this;
}

void DS_VideoAdsBannerAdvertisement::start() { gf::videoads::initialize(gameID, testMode); }

void DS_VideoAdsBannerAdvertisement::update() { gf::ServiceClock::poll(); }

void DS_VideoAdsBannerAdvertisement::DS_ShowVideoAdsBanner() { startTask(ShowBannerWhenReady()); }

gf::Task DS_VideoAdsBannerAdvertisement::ShowBannerWhenReady() {
  for (;;) {
    // The readiness check asks for the "banner" placement itself, whatever placementIdBanner says.
    if (gf::videoads::isReady("banner")) {
      gf::videoads::showBanner(placementIdBanner);
      co_return;
    }
    // Lets frames run between checks; a banner ready after 0.7 s is seen at the check near 1 s.
    co_await gf::waitSeconds(0.5);
  }
}
