// The process-wide state a test may change (asset roots, the preferences
// store and its data directory, the log, the open service panels and the
// stand-in service clients, the game's statics) put back
// the way a fresh test process has it. Every test gets it from the listener
// in tests/isolation_test.cpp, so the test binary passes run as one process as
// well as one process per test; a fixture that changes one of these may also
// restore it itself with a guard below.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/GameState.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Resources.hpp"
#include "platform/Translate.hpp"
#include "standins/AdMobClient.hpp"
#include "standins/GameServicesClient.hpp"
#include "standins/NativeServices.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/ServiceUi.hpp"
#include "standins/SocialClient.hpp"
#include "standins/VideoAdsClient.hpp"

namespace testsupport {

inline void restoreFreshProcessState() {
  // First: answers a stand-in still owes a finished test must not reach the next.
  gf::ServiceClock::clear();
  // The game's statics, the saves kept in memory and the logs of effects and
  // service calls, as the program starts.
  gf::GameState::startOver();
  gf::Prefs::close();
  gf::i18n::setLanguage("en");  // a fresh process speaks English until it chooses
  gf::ServiceUi::closeAll();
  // The stand-in service clients start over, as in a new run of the game.
  gf::ServiceSettings::reload();
  gf::admob::MobileAds::reset();
  gf::videoads::reset();
  gf::social::reset();
  gf::native::ads::reset();
  gf::games::reload();
  // Last: the settings above are read through the roots, and a fresh process
  // has not looked for its roots yet.
  gf::Resources::resetRoots();
  gf::Log::setFile("");
  gf::Log::setQuiet(false);
  gf::Log::setServicesOnStderr(true);
}

// Points the asset roots elsewhere for its lifetime.
class RootsGuard {
 public:
  explicit RootsGuard(std::vector<std::string> roots) { gf::Resources::setRoots(std::move(roots)); }
  ~RootsGuard() { gf::Resources::resetRoots(); }
  RootsGuard(const RootsGuard&) = delete;
  RootsGuard& operator=(const RootsGuard&) = delete;
};

}  // namespace testsupport
