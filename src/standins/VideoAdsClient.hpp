// Stand-in for the second ad network's client: full-screen videos by placement
// and a banner. Nothing is fetched from a network. After `initialize` every
// placement the settings list ("videoAds.placements") becomes ready
// "standIn.loadDelaySeconds" later, and again that long after each show. A
// shown video is a placeholder panel: "Skip" finishes it as Skipped, "Watch to
// the end" as Finished. Failure switches: "videoAds.supported" (the device is
// not supported), "videoAds.fill" (no placement ever gets ready),
// "videoAds.show" (a show ends as Failed at once).
#pragma once

#include <functional>
#include <string>

namespace gf::videoads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Whether the monetisation client supports this device.
bool isSupported();
// Starts the client (once; later calls change nothing).
void initialize(const std::string& gameId, bool testMode);
bool isInitialized();
// Back to the state of a program that has just started: a new run of the game.
void reset();
const std::string& gameId();
bool testMode();
bool isReady(const std::string& placementId);

// The content of a placement.
class PlacementContent {
 public:
  explicit PlacementContent(std::string placementId) : placementId_(std::move(placementId)) {}
  const std::string& placementId() const { return placementId_; }
  // A placement that holds a video that can be shown now.
  bool isShowable() const;
  bool isReady() const;
  // Shows it; `done` (optional) gets the result when the video is over. A
  // placement that is not ready ends as Failed at once.
  void show(std::function<void(ShowResult)> done = {});

 private:
  std::string placementId_;
};

PlacementContent getPlacementContent(const std::string& placementId);

// The network's banner: a strip at the bottom of the screen.
void showBanner(const std::string& placementId);
void hideBanner();
bool bannerVisible();

}  // namespace gf::videoads
