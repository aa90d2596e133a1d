#include "services/UILoadAdvertement.hpp"

#include "services/DS_AdMobAdvertisement.hpp"

// The call belongs to this object: leaving the scene sooner drops it.
void UILoadAdvertement::start() {
  invoke([this] { UpdateAdvertement(); }, kBannerDelay);
}

void UILoadAdvertement::UpdateAdvertement() {
  if (DS_AdMobAdvertisement* ads = DS_AdMobAdvertisement::Instance()) ads->DS_RequestBanner();
}
