/*
 * Offers banner, non-rewarded and rewarded ads through one client interface, whichever ad platform
 * is selected. On start it lists the platforms, selects Admob and sends one load for each kind of
 * ad. All later calls go to the client held in m_adsClient, and do nothing while that is null.
 * Each kind can be loaded and shown in separate steps, or loaded and shown in one call by the
 * WhenReady methods. Results come back through callbacks, most of which just write to the service
 * log.
 */
#include "services/DS_CrossPlatformAdvertisement.hpp"

#include "platform/GameState.hpp"
#include "services/ServiceLog.hpp"
#include "standins/ServiceClock.hpp"

namespace ads = gf::native::ads;

// Set by the first awake and empty before it.
gf::Ref<DS_CrossPlatformAdvertisement> DS_CrossPlatformAdvertisement::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_CrossPlatformAdvertisement::instance);
}  // namespace

namespace {
// A ServiceResult that holds a value is an error and an empty one means success, so every callback
// below tests r for failure.
std::string failure(const gf::ServiceResult& r) { return r ? r->fullMessage() : std::string(); }
}  // namespace

void DS_CrossPlatformAdvertisement::awake() {
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    // The extra copy stops here so that instance keeps pointing at the object that survives scene
    // loads.
    return;
  }
  instance = this;
  gameObject().engine().dontDestroyOnLoad(&gameObject());
}

void DS_CrossPlatformAdvertisement::start() {
  m_adCleintsList.clear();
  // The "none" entry takes index 0, which moves the platform names to 1 and up.
  // DS_InitAdvertisement relies on this offset.
  m_adCleintsList.push_back(NONE_CLIENT_OPTION);
  for (const auto& name : ads::platformNames()) m_adCleintsList.push_back(name);
  state = StateAdvertisement::Admob;
  // A platform must be selected before the three loads, because each of them returns at once while
  // m_adsClient is null.
  DS_InitAdvertisement(state);
  DS_LoadBaner();
  DS_LoadNonRewarded();
  DS_LoadRewarded();
}

void DS_CrossPlatformAdvertisement::update() { gf::ServiceClock::poll(); }

void DS_CrossPlatformAdvertisement::DS_InitAdvertisement(StateAdvertisement mstate) {
  switch (mstate) {
    case StateAdvertisement::Admob:
      // Index 2 is the second name from platformNames() and index 1 the first. A change in the
      // order of that list changes which platform these cases select.
      SwitchAdPlatform(2);
      ServiceLog::line("chose Admob");
      break;
    case StateAdvertisement::VideoAds:
      SwitchAdPlatform(1);
      ServiceLog::line("chose VideoAds");
      break;
    default:
      ServiceLog::line("Default case");
      break;
  }
}

void DS_CrossPlatformAdvertisement::SwitchAdPlatform(int index) {
  // An index past the list, or a name the package does not know, selects nothing.
  if (index < 0 || index >= static_cast<int>(m_adCleintsList.size())) {
    ServiceLog::line("No ad platform at index " + std::to_string(index));
    return;
  }
  const std::string& name = m_adCleintsList[index];
  // Choosing "none" leaves the current client in place; it does not switch ads off. An index out
  // of range or an unknown name also keeps the previous client.
  if (name == NONE_CLIENT_OPTION) return;
  if (auto platform = ads::parsePlatform(name))
    SwitchAdPlatform(*platform);
  else
    ServiceLog::line("Unknown ad platform: " + name);
}

void DS_CrossPlatformAdvertisement::SwitchAdPlatform(ads::Platform platform) {
  const std::string name = ads::toString(platform);
  ServiceLog::line(name + " Selected.");
  // The member is replaced before the check, so a platform without a client leaves it null and
  // later load, show and hide calls do nothing.
  m_adsClient = ads::client(platform);
  if (m_adsClient == nullptr) {
    ServiceLog::line("ErrorCleint not configured");
    return;
  }
  if (!m_adsClient->isInitialized()) {
    // name is captured by value because the callback may run after this function has returned. A
    // client that is already initialized is not initialized again when selected a second time.
    m_adsClient->initialize([name](bool ok, const gf::ServiceResult&) {
      ServiceLog::line(ok ? name + " advertesment platfrom is ready to be used." : name + " failed to init");
    });
  } else {
    ServiceLog::line(name + " advertesment platfrom is ready to be used.");
  }
}

// ---------------------------------------------------------------- banner

void DS_CrossPlatformAdvertisement::DS_LoadBaner() {
  if (m_adsClient == nullptr) return;
  ServiceLog::line("Banner ad load request sent");
  m_adsClient->loadBanner([](const gf::ServiceResult& r) {
    ServiceLog::line(r ? "Failed to load banner ads: " + failure(r) : std::string("Banner ad loaded"));
  });
}

void DS_CrossPlatformAdvertisement::DS_ShowBaner() {
  // Whether a banner has loaded is not checked here; DS_ShowBanerWhenReady waits for the load
  // result first.
  if (m_adsClient) m_adsClient->showBanner([] { ServiceLog::line("Banner Appeared"); });
}

void DS_CrossPlatformAdvertisement::DS_ShowBanerWhenReady() {
  if (m_adsClient == nullptr) return;
  // The callback keeps the client that started the load, so switching platform in the meantime
  // does not send the show to another client.
  ads::Client* c = m_adsClient;
  c->loadBanner([c](const gf::ServiceResult& r) {
    // A failed load ends here without a log line. The empty callback means "Banner Appeared" is
    // not logged on this path either.
    if (!r) c->showBanner({});
  });
}

void DS_CrossPlatformAdvertisement::DS_HideBaner() {
  if (m_adsClient) m_adsClient->hideBanner();
}

void DS_CrossPlatformAdvertisement::DS_DestroyBaner() {
  if (m_adsClient) m_adsClient->destroyBanner();
}

// ---------------------------------------------------------------- non-rewarded

void DS_CrossPlatformAdvertisement::DS_LoadNonRewarded() {
  if (m_adsClient == nullptr) return;
  m_adsClient->loadNonRewarded([](const gf::ServiceResult& r) {
    ServiceLog::line(r ? "Failed to load NonRewardedAds: " + failure(r)
                       : std::string("NonRewardedAds loaded"));
  });
}

void DS_CrossPlatformAdvertisement::DS_ShowNonRewarded() {
  if (m_adsClient) m_adsClient->showNonRewarded([] { ServiceLog::line("Non Rewarded Ads closed"); });
}

void DS_CrossPlatformAdvertisement::DS_ShowNonRewardedWhenReady() {
  if (m_adsClient == nullptr) return;
  ads::Client* c = m_adsClient;
  // Sends a new load even if DS_LoadNonRewarded was called before, and shows the ad only when that
  // load succeeds.
  c->loadNonRewarded([c](const gf::ServiceResult& r) {
    if (!r) c->showNonRewarded([] { ServiceLog::line("Non Rewarded Ads closed"); });
  });
}

// ---------------------------------------------------------------- rewarded

void DS_CrossPlatformAdvertisement::DS_LoadRewarded() {
  if (m_adsClient == nullptr) return;
  ServiceLog::line("Rewarded Ads load request sent");
  m_adsClient->loadRewarded([](const gf::ServiceResult& r) {
    ServiceLog::line(r ? "Failed to load RewardedAds: " + failure(r) : std::string("RewardedAds loaded"));
  });
}

void DS_CrossPlatformAdvertisement::DS_ShowRewarded() {
  // The RewardResult is not looked at, so the same line is logged whatever the outcome.
  if (m_adsClient)
    m_adsClient->showRewarded([](ads::RewardResult) { ServiceLog::line("RewardedAds Finished"); });
}

void DS_CrossPlatformAdvertisement::DS_ShowRewardedWhenReady() {
  if (m_adsClient == nullptr) return;
  ads::Client* c = m_adsClient;
  // Same pattern as the banner: the show is sent from the load callback, to the client that did
  // the loading.
  c->loadRewarded([c](const gf::ServiceResult& r) {
    if (!r) c->showRewarded([](ads::RewardResult) { ServiceLog::line("RewardedAds Finished"); });
  });
}

void DS_CrossPlatformAdvertisement::ShowMessage(const std::string& title, const std::string& message) {
  // The single button has an empty last field, so pressing it runs no code of this class.
  gf::native::showDialog(title, message, {{"Okay", gf::ServiceUi::Style::Positive, {}}});
}
