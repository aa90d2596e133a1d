// Stand-in for the cross-platform native-services package: dialogs with
// positive, negative, neutral and destructive buttons, the date picker and the
// preloader are real in-game panels; the store review prompt writes what it
// would do to the log (a notice where the game has no store page yet); the
// sharing clients (system sheet, apps, e-mail) cannot reach anyone offline:
// a notice tells the player so and they report "NotAvailable" once it is
// closed (or fail with "native.share"); the camera and the
// gallery are not available here and report "not supported on this device"
// through their failure paths. The package's ads client is here too: per ad
// platform, with the same placeholder panels as the other stand-in ads.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.hpp"
#include "standins/ServiceTypes.hpp"
#include "standins/ServiceUi.hpp"

namespace gf::native {

// ---- dialogs
struct DialogButton {
  std::string label;
  ServiceUi::Style style = ServiceUi::Style::Positive;
  std::function<void()> onPress;
};
// Shows a dialog; its buttons close it. The back key presses the negative
// button when there is one.
ServiceUi::PanelId showDialog(const std::string& title, const std::string& message,
                              std::vector<DialogButton> buttons);
void dismissDialog(ServiceUi::PanelId id);

struct Date {
  int year = 0, month = 0, day = 0;
};
// Today in local time.
Date today();
// A picker starting at `initial`; "Cancel" (or the back key) reports an error.
void pickDate(Date initial, std::function<void(const std::optional<Date>&, const ServiceResult&)> done);

// The store's review prompt (logged).
void requestStoreReview();

// ---- preloader: holds the whole screen while locked
void lockScreen();
void unlockScreen();
bool screenLocked();

// ---- sharing
// A plain picture of one colour.
ServiceImage makeIcon(int width, int height, Color color);

struct ShareItems {
  std::string text;
  std::string url;
  std::optional<ServiceImage> image;
};
enum class ShareTarget { SystemSheet, Facebook, Instagram, Twitter, WhatsApp };
const char* toString(ShareTarget t);
void share(ShareTarget target, const ShareItems& items, std::function<void(const ServiceResult&)> done);
void sendMail(const std::string& subject, const ShareItems& items, const std::vector<std::string>& recipients,
              std::function<void(const ServiceResult&)> done);

// ---- camera and gallery (not available: every call fails)
struct Media {
  std::string type;  // "image" or "video"
  std::string path;
  ServiceImage thumbnail;
};
using MediaDone = std::function<void(const std::optional<Media>&, const ServiceResult&)>;
void takePicture(int maxSize, MediaDone done);
void takeVideo(int maxSize, MediaDone done);
void pickImage(int maxSize, MediaDone done);
void pickVideo(int maxSize, MediaDone done);
void saveImageToGallery(const ServiceImage& image, const std::string& name,
                        std::function<void(const ServiceResult&)> done);
void saveScreenshotToGallery(const std::string& name, std::function<void(const ServiceResult&)> done);

// ---- ads through the package. Failure switches: "nativeAds.client" (no
// client is configured), "nativeAds.init", "nativeAds.banner",
// "nativeAds.nonRewarded", "nativeAds.rewarded".
namespace ads {

enum class Platform { VideoAds, AdMob };
// Names in the package's order.
const std::vector<std::string>& platformNames();
std::optional<Platform> parsePlatform(const std::string& name);
const char* toString(Platform p);

enum class RewardResult { Finished, Skipped, Failed };

class Client {
 public:
  virtual ~Client() = default;
  virtual Platform platform() const = 0;
  virtual bool isInitialized() const = 0;
  virtual void initialize(std::function<void(bool ok, const ServiceResult&)> done) = 0;
  virtual void loadBanner(std::function<void(const ServiceResult&)> done) = 0;
  // Shows a loaded banner; `appeared` runs when it is on the screen.
  virtual void showBanner(std::function<void()> appeared) = 0;
  virtual void hideBanner() = 0;
  virtual void destroyBanner() = 0;
  virtual void loadNonRewarded(std::function<void(const ServiceResult&)> done) = 0;
  virtual void showNonRewarded(std::function<void()> closed) = 0;
  virtual void loadRewarded(std::function<void(const ServiceResult&)> done) = 0;
  virtual void showRewarded(std::function<void(RewardResult)> finished) = 0;
};

// The client of that platform, or null when none is configured.
Client* client(Platform p);
// Back to the state of a program that has just started (no client made yet):
// a new run of the game. Pointers from client() before it are no longer valid.
void reset();

}  // namespace ads

}  // namespace gf::native
