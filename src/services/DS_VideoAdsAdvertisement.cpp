/*
 * Shows videos of an ad network and logs how the rewarded ones ended. The constructor reads the
 * settings, awake claims the static instance, and start initialises the network where it is
 * supported. The plain video waits in a task until its placement is ready, while the rewarded one
 * is shown at once with a result callback.
 */
#include "services/DS_VideoAdsAdvertisement.hpp"

#include "platform/GameState.hpp"
#include "services/ServiceLog.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"

gf::Ref<DS_VideoAdsAdvertisement> DS_VideoAdsAdvertisement::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_VideoAdsAdvertisement::instance);
}  // namespace

namespace {
// The result is logged even when the video outlives the scene that showed it.
void logShowResult(gf::videoads::ShowResult result) {
  switch (result) {
    case gf::videoads::ShowResult::Failed:
      ServiceLog::line("Video failed to show");
      break;
    case gf::videoads::ShowResult::Skipped:
      ServiceLog::line("The player skipped the video - DO NOT REWARD!");
      break;
    case gf::videoads::ShowResult::Finished:
      break;  // no reward is granted anywhere
  }
}
}  // namespace

// These values replace the defaults written in the class.
DS_VideoAdsAdvertisement::DS_VideoAdsAdvertisement()
    : testMode(gf::ServiceSettings::flag("videoAds.testMode")),
      gameID(gf::ServiceSettings::text("videoAds.gameID")),
      placementIdVideo(gf::ServiceSettings::text("videoAds.placementIdVideo", "video")),
      placementIdRewardedVideo(
          gf::ServiceSettings::text("videoAds.placementIdRewardedVideo", "rewardedVideo")) {}

void DS_VideoAdsAdvertisement::awake() {
  // While another object holds the instance, this one removes its whole game object; the return
  // keeps it from taking the instance over.
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    return;
  }
  instance = this;
}

void DS_VideoAdsAdvertisement::start() {
  if (gf::videoads::isSupported()) gf::videoads::initialize(gameID, testMode);
}

void DS_VideoAdsAdvertisement::update() { gf::ServiceClock::poll(); }

// Returns at once; the task goes on waiting across frames.
void DS_VideoAdsAdvertisement::DS_ShowVideoAdsVideo() { startTask(ShowAdWhenReady()); }

gf::Task DS_VideoAdsAdvertisement::ShowAdWhenReady() {
  for (;;) {
    // A video that becomes ready after 0.6 s is noticed at the check near 0.75 s.
    if (gf::videoads::isReady(placementIdVideo)) {
      gf::videoads::PlacementContent content = gf::videoads::getPlacementContent(placementIdVideo);
      // Content that is not showable also ends the task, without another try.
      if (content.isShowable()) content.show();
      co_return;
    }
    co_await gf::waitSeconds(0.25);
  }
}

void DS_VideoAdsAdvertisement::DS_ShowVideoAdsRewardVideo() {
  gf::videoads::PlacementContent content = gf::videoads::getPlacementContent(placementIdRewardedVideo);
  const gf::Ref<DS_VideoAdsAdvertisement> self(this);
  // The callback can outlive this object, so it looks the reference up when it runs; both branches
  // end in logShowResult.
  content.show([self](gf::videoads::ShowResult r) {
    if (DS_VideoAdsAdvertisement* p = self.get())
      p->HandleShowResult(r);
    else
      logShowResult(r);
  });
}

void DS_VideoAdsAdvertisement::HandleShowResult(gf::videoads::ShowResult result) { logShowResult(result); }
