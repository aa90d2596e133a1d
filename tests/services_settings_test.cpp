// Service settings: the committed file, the data directory's file over it,
// and the failure switches' environment override.
#include <gtest/gtest.h>

#include <cstdlib>

#include "services/DS_AdMobAdvertisement.hpp"
#include "standins/ServiceSettings.hpp"
#include "support/ServicesRig.hpp"

using servicestest::ServicesRig;
namespace settings = gf::ServiceSettings;

TEST(ServicesSettings, IdsComeFromTheCommittedFile) {
  ServicesRig rig;
  auto& ads = rig.engine->createObject("AdMob").addComponent<DS_AdMobAdvertisement>();
  EXPECT_EQ(ads.interstitialIdAndroid, settings::text("admob.interstitialIdAndroid"));
  EXPECT_FALSE(ads.interstitialIdAndroid.empty());
  EXPECT_EQ(ads.testDeviceId.size(), 32u);
  EXPECT_FALSE(settings::fails("admob.interstitial"));
  // Every switch of the file is off in the committed settings.
  for (const std::string& name : settings::failureNames()) EXPECT_FALSE(settings::fails(name)) << name;
}

TEST(ServicesSettings, DataDirectoryFileIsMergedOverTheCommittedOne) {
  nlohmann::json local;
  // Only appIdAndroid is given here, so banerIdAndroid in the same "admob" object must still come
  // from the committed file: the merge goes key by key and does not replace whole objects.
  local["admob"]["appIdAndroid"] = "ca-app-pub-local";
  local["standIn"]["fail"]["games.signIn"] = true;
  ServicesRig rig(local);
  EXPECT_EQ(settings::text("admob.appIdAndroid"), "ca-app-pub-local");
  EXPECT_FALSE(settings::text("admob.banerIdAndroid").empty()) << "the rest stays";
  EXPECT_TRUE(settings::fails("games.signIn"));
  EXPECT_FALSE(settings::fails("games.signOut"));
}

TEST(ServicesSettings, UnreadableDataDirectoryFileIsLeftOut) {
  ServicesRig rig;
  // The rig has already loaded its settings, so the broken file counts only after reload(). The
  // unnamed stream closes at the end of this statement, which puts the text on disk before it is
  // read.
  std::ofstream(rig.data / "services.json") << "{ not json";
  settings::reload();
  EXPECT_FALSE(settings::text("admob.appIdAndroid").empty());
  EXPECT_TRUE(rig.loggedStartingWith("service settings left out (not a JSON object): "));
}

TEST(ServicesSettings, EnvironmentOverridesTheFailureSwitches) {
  nlohmann::json local;
  local["standIn"]["fail"]["social.init"] = true;
  ServicesRig rig(local);
  // The list is split at commas and the spaces around a name are dropped. The rig's file turns
  // social.init on, so its being off below shows that the environment is applied after the file.
  setenv("GEMFALL_SERVICES_FAIL", " admob.banner , -social.init", 1);
  settings::reload();
  EXPECT_TRUE(settings::fails("admob.banner"));
  EXPECT_FALSE(settings::fails("social.init")) << "\"-name\" turns one off";
  EXPECT_FALSE(settings::fails("admob.rewarded"));
  // "all" switches on even names not listed, such as admob.rewarded, and the minus entry then
  // takes games.signIn out again.
  setenv("GEMFALL_SERVICES_FAIL", "all,-games.signIn", 1);
  settings::reload();
  EXPECT_TRUE(settings::fails("admob.rewarded"));
  EXPECT_FALSE(settings::fails("games.signIn"));
  settings::setFailure("admob.rewarded", false);
  EXPECT_FALSE(settings::fails("admob.rewarded")) << "a script's override wins";
  // The variable belongs to the whole process, not to the rig, so leaving it set would switch on
  // failures in later tests.
  unsetenv("GEMFALL_SERVICES_FAIL");
}
