#include "ServiceHooks.hpp"

namespace ServiceHooks {

namespace {
std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  return calls;
}
void note(const char* name) { log().emplace_back(name); }
}  // namespace

void arcadeShowInterstitial() { note("arcadeShowInterstitial"); }
void homeRequestBanner() { note("homeRequestBanner"); }
void facebookGameRequest() { note("facebookGameRequest"); }
void pauseMenuShowVideoAd() { note("pauseMenuShowVideoAd"); }
void pauseMenuHideBanner() { note("pauseMenuHideBanner"); }

std::vector<std::string> takeCalls() {
  std::vector<std::string> out;
  out.swap(log());
  return out;
}

const std::vector<std::string>& calls() { return log(); }

}  // namespace ServiceHooks
