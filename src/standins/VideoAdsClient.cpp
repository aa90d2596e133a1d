// The stand-in video-ad network: placements that get ready after a delay,
// placeholder videos and a banner strip.
#include "standins/VideoAdsClient.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/Translate.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/ServiceUi.hpp"

namespace gf::videoads {

namespace {

// One instance serves the whole namespace. A panel id of 0 stands for no panel opened yet.
struct State {
  bool initialized = false;
  std::string gameId;
  bool testMode = false;
  std::map<std::string, double> readyAt;  // placement -> time it is ready
  ServiceUi::PanelId banner = 0;
  ServiceUi::PanelId video = 0;
};

State& st() {
  static State s;
  return s;
}

double loadDelay() { return ServiceSettings::number("standIn.loadDelaySeconds", 1.0); }

// Reads the settings anew on each call. A missing or non-array node gives an empty list, and
// entries that are not strings are skipped.
std::vector<std::string> placements() {
  std::vector<std::string> out;
  if (const auto* n = ServiceSettings::node("videoAds.placements"); n && n->is_array())
    for (const auto& p : *n)
      if (p.is_string()) out.push_back(p.get<std::string>());
  return out;
}

bool known(const std::string& placement) {
  const auto all = placements();
  return std::find(all.begin(), all.end(), placement) != all.end();
}

// Calling an empty std::function throws, and show() has an empty one as its default argument.
void finish(const std::function<void(ShowResult)>& done, ShowResult r) {
  if (done) done(r);
}

}  // namespace

bool isSupported() { return !ServiceSettings::fails("videoAds.supported"); }

void initialize(const std::string& gameId, bool testMode) {
  State& s = st();
  if (s.initialized) return;
  s.initialized = true;
  s.gameId = gameId;
  s.testMode = testMode;
  // One time is taken for the whole list: with the clock at 10 and the default delay of 1, each
  // listed placement gets 11.
  const double at = ServiceClock::now() + loadDelay();
  for (const auto& p : placements()) s.readyAt[p] = at;
}

bool isInitialized() { return st().initialized; }

void reset() { st() = State{}; }
// The reference points into the shared state, so its text changes with initialize() and reset().
const std::string& gameId() { return st().gameId; }
bool testMode() { return st().testMode; }

bool isReady(const std::string& placementId) {
  const State& s = st();
  if (!s.initialized || ServiceSettings::fails("videoAds.fill")) return false;
  auto it = s.readyAt.find(placementId);
  // The bound is inclusive: a placement due at 11 is ready at exactly 11. An id without an entry
  // is never ready.
  return it != s.readyAt.end() && ServiceClock::now() >= it->second;
}

// Looks only at the settings list, so it is true even while the placement is still loading.
bool PlacementContent::isShowable() const { return known(placementId_); }
// The qualifier is needed because the member's name hides the free function.
bool PlacementContent::isReady() const { return videoads::isReady(placementId_); }

void PlacementContent::show(std::function<void(ShowResult)> done) {
  State& s = st();
  // These checks come before any change, so a failed show does not restart the loading delay.
  // `done` then runs before show() returns.
  if (ServiceSettings::fails("videoAds.show") || !isReady() || ServiceUi::isOpen(s.video)) {
    finish(done, ShowResult::Failed);
    return;
  }
  // The network loads the next video of this placement after this one.
  s.readyAt[placementId_] = ServiceClock::now() + loadDelay();
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Ad;
  p.title = gf::trLater("Video ad");
  p.message = "A stand-in for the video-ad network (placement \"" + placementId_ +
              "\"): nothing is loaded from the network.";
  // Each button holds its own copy of `done`, as the panel outlives this call.
  p.buttons.push_back(
      {gf::trLater("Skip"), ServiceUi::Style::Negative, [done] { finish(done, ShowResult::Skipped); }});
  p.buttons.push_back(
      {"Watch to the end", ServiceUi::Style::Positive, [done] { finish(done, ShowResult::Finished); }});
  p.backLabel = gf::trLater("Skip");
  s.video = ServiceUi::open(std::move(p));
}

PlacementContent getPlacementContent(const std::string& placementId) { return PlacementContent(placementId); }

void showBanner(const std::string& placementId) {
  State& s = st();
  // Unlike show(), a banner leaves readyAt alone, so the placement's video stays ready.
  if (!isReady(placementId) || ServiceUi::isOpen(s.banner)) return;
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Banner;
  p.title = gf::trLater("Advertisement");
  p.message = gf::trLater("Video-ad network banner (stand-in)");
  s.banner = ServiceUi::open(std::move(p));
}

void hideBanner() {
  State& s = st();
  if (s.banner != 0) ServiceUi::close(s.banner);
  // Forgetting the id makes a second hide do nothing.
  s.banner = 0;
}

bool bannerVisible() { return ServiceUi::isOpen(st().banner); }

}  // namespace gf::videoads
