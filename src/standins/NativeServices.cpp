// The stand-in native-services package: dialogs, date picker and preloader as
// panels; review prompt and sharing as log lines; no camera or gallery; and
// the package's ads clients.
#include "standins/NativeServices.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "platform/Log.hpp"
#include "platform/Translate.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"

namespace gf::native {

namespace {

// Quick answers use callDelay() and ad loads use loadDelay(). Both are read at each use, so a
// changed setting applies to the next call.
double callDelay() { return ServiceSettings::number("standIn.callDelaySeconds", 0.2); }
double loadDelay() { return ServiceSettings::number("standIn.loadDelaySeconds", 1.0); }
void later(double seconds, std::function<void()> fn) { ServiceClock::after(seconds, std::move(fn)); }

ServiceError standInFailure(const char* sw) {
  return {"StandInFailure", std::string("the stand-in native services were told to fail (\"") + sw + "\")"};
}
const ServiceError kNotSupported{"NotSupported", "not supported on this device"};

// Pads with zeros: year 2000, month 3, day 5 gives "2000-03-05". That is 10 characters and a
// terminator, and snprintf cuts off what would not fit.
std::string dateText(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

Date addDays(const Date& d, int days) {
  using namespace std::chrono;
  const year_month_day ymd{year{d.year}, month{static_cast<unsigned>(d.month)},
                           day{static_cast<unsigned>(d.day)}};
  // sys_days is a plain count of days, so adding to it and converting back handles month ends and
  // leap years: 28 February 2000 plus 1 is 29 February, plus 2 is 1 March.
  const year_month_day next{sys_days{ymd} + std::chrono::days{days}};
  // The chrono month and day types convert to unsigned and not to int, hence the two casts.
  return {static_cast<int>(next.year()), static_cast<int>(static_cast<unsigned>(next.month())),
          static_cast<int>(static_cast<unsigned>(next.day()))};
}

// The panel opened by lockScreen(), 0 for none. The id can outlast its panel, so screenLocked()
// also asks whether that panel is still open.
ServiceUi::PanelId g_preloader = 0;

}  // namespace

// ---------------------------------------------------------------- dialogs

ServiceUi::PanelId showDialog(const std::string& title, const std::string& message,
                              std::vector<DialogButton> buttons) {
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Dialog;
  p.title = title;
  p.message = message;
  for (auto& b : buttons) {
    // The first Negative button names the way back, and a later one does not replace it. With "No"
    // and "Later" both Negative, in that order, the label is "No".
    if (b.style == ServiceUi::Style::Negative && p.backLabel.empty()) p.backLabel = b.label;
    p.buttons.push_back({b.label, b.style, std::move(b.onPress)});
  }
  // A dialog always has a way out.
  if (p.buttons.empty()) p.buttons.push_back({gf::trLater("Okay"), ServiceUi::Style::Positive, {}});
  return ServiceUi::open(std::move(p));
}

void dismissDialog(ServiceUi::PanelId id) { ServiceUi::close(id); }

Date today() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 2 mean March 2000.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void pickDate(Date initial, std::function<void(const std::optional<Date>&, const ServiceResult&)> done) {
  // The date is shared by the button handlers, which run after this function has returned: the two
  // stepping buttons change it and Done reads it.
  auto current = std::make_shared<Date>(initial);
  // The handlers are made before the panel has an id. They hold this pointer, and the last
  // statement fills in the id that open() returns.
  auto id = std::make_shared<ServiceUi::PanelId>(0);
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Dialog;
  p.title = gf::trLater("Pick a date");
  p.message = dateText(*current);
  // Makes the handler for one direction. Stepping changes the date and the message but does not
  // call done; that is left to Cancel and Done.
  auto step = [current, id](int days) {
    return [current, id, days] {
      *current = addDays(*current, days);
      ServiceUi::setMessage(*id, dateText(*current));
    };
  };
  p.buttons.push_back({gf::trLater("Previous day"), ServiceUi::Style::Neutral, step(-1), true});
  p.buttons.push_back({gf::trLater("Next day"), ServiceUi::Style::Neutral, step(1), true});
  p.buttons.push_back({gf::trLater("Cancel"), ServiceUi::Style::Negative, [done] {
                         if (done)
                           done(std::nullopt, ServiceError{"Cancelled", "the player closed the date picker"});
                       }});
  // The date is read when the button is pressed: two presses of "Next day" and one of "Previous
  // day" give the initial date plus 1.
  p.buttons.push_back({gf::trLater("Done"), ServiceUi::Style::Positive, [done, current] {
                         if (done) done(*current, std::nullopt);
                       }});
  p.backLabel = gf::trLater("Cancel");
  *id = ServiceUi::open(std::move(p));
}

// There is no callback, so the caller does not learn which way this went. An empty store page
// leads to a notice for the player, any other value just to a log line.
void requestStoreReview() {
  const std::string page = ServiceSettings::text("store.android");
  if (page.empty()) {
    // A review needs the game's store page; there is none to review on yet.
    Log::line("stand-in native services: no store review prompt: the game has no store page yet");
    ServiceUi::notice(ServiceUi::kNoStorePage,
                      gf::trLater("The game has no store page to review it on yet."));
    return;
  }
  Log::line("stand-in native services: would show the store review prompt for " + page);
}

// ---------------------------------------------------------------- preloader

void lockScreen() {
  // Locks are not counted. A second call while locked opens nothing, and one unlockScreen() ends
  // any number of lockScreen() calls.
  if (screenLocked()) return;
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Preloader;
  p.title = gf::trLater("Please wait");
  g_preloader = ServiceUi::open(std::move(p));
}

void unlockScreen() {
  // Unlocking without a lock is allowed. The id is set back to 0, so a second unlock does not
  // close the same panel again.
  if (g_preloader != 0) ServiceUi::close(g_preloader);
  g_preloader = 0;
}

bool screenLocked() { return g_preloader != 0 && ServiceUi::isOpen(g_preloader); }

// ---------------------------------------------------------------- sharing

ServiceImage makeIcon(int width, int height, Color color) {
  ServiceImage img;
  // A negative size becomes 0, which gives a picture without pixels.
  img.width = std::max(0, width);
  img.height = std::max(0, height);
  // Turns 0..1 into 0..255, rounded to the nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
  // 255.5, cut to 255. Without the clamp, a value outside the range would make the cast undefined.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const std::uint8_t px[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  // Four bytes per pixel in the order red, green, blue, alpha, with no padding between rows: 2 x 3
  // pixels take 24 bytes.
  img.rgba.reserve(static_cast<std::size_t>(img.width) * img.height * 4);
  for (int i = 0; i < img.width * img.height; ++i) img.rgba.insert(img.rgba.end(), px, px + 4);
  return img;
}

// share() puts the result after the word "through" in a log line and in the player's notice, so a
// new target needs a name that reads well there.
const char* toString(ShareTarget t) {
  switch (t) {
    case ShareTarget::SystemSheet:
      return "the system share sheet";
    case ShareTarget::Facebook:
      return "Facebook";
    case ShareTarget::Instagram:
      return "Instagram";
    case ShareTarget::Twitter:
      return "Twitter";
    case ShareTarget::WhatsApp:
      return "WhatsApp";
  }
  return "the system share sheet";
}

namespace {
// For the log line: a picture is given by its size, for example ", a 64 x 64 picture", and not by
// its content.
std::string describe(const ShareItems& items) {
  std::string s = "text \"" + items.text + "\", link " + items.url;
  if (items.image)
    s += ", a " + std::to_string(items.image->width) + " x " + std::to_string(items.image->height) +
         " picture";
  return s;
}
}  // namespace

namespace {
// Nothing leaves this device here: instead of a share sheet or a mail
// composer that would pretend to send, the player is told it is not
// available offline, and the caller hears so once the notice is closed.
void notAvailable(const std::string& what, const std::string& message, const std::string& errorText,
                  std::function<void(const ServiceResult&)> done) {
  // Either way done gets an error. The forced failure skips the notice and answers after one call
  // delay; otherwise the delay starts when the notice is closed.
  if (ServiceSettings::fails("native.share")) {
    later(callDelay(), [done] {
      if (done) done(standInFailure("native.share"));
    });
    return;
  }
  Log::line("stand-in native services: " + what + " (not available offline)");
  // message is for the player and errorText for the caller. Both lambdas copy done and errorText,
  // because each runs after the code around it has returned.
  ServiceUi::notice(gf::trLater("Not available offline"), message, [done, errorText] {
    later(callDelay(), [done, errorText] {
      if (done) done(ServiceError{"NotAvailable", errorText});
    });
  });
}
}  // namespace

void share(ShareTarget target, const ShareItems& items, std::function<void(const ServiceResult&)> done) {
  notAvailable(
      std::string("nothing shared through ") + toString(target) + ": " + describe(items),
      std::string("Sharing through ") + toString(target) + " is not available offline: nothing was shared.",
      "sharing is not available offline", std::move(done));
}

void sendMail(const std::string& subject, const ShareItems& items, const std::vector<std::string>& recipients,
              std::function<void(const ServiceResult&)> done) {
  std::string to;
  // The separator is chosen before the append, so the first recipient gets none: a and b give "a,
  // b". Without recipients the text stays empty.
  for (const auto& r : recipients) to += (to.empty() ? "" : ", ") + r;
  notAvailable("no e-mail sent to " + to + ", subject \"" + subject + "\": " + describe(items),
               gf::trLater("Sending e-mail is not available offline: nothing was sent."),
               "e-mail is not available offline", std::move(done));
}

// ---------------------------------------------------------------- camera and gallery

namespace {
// Answers with no media and NotSupported. The answer still goes through the service clock, but
// with 0 seconds instead of the call delay.
void unsupportedMedia(const MediaDone& done) {
  later(0, [done] {
    if (done) done(std::nullopt, kNotSupported);
  });
}
void unsupported(const std::function<void(const ServiceResult&)>& done) {
  later(0, [done] {
    if (done) done(kNotSupported);
  });
}
}  // namespace

// The number in these four calls is unnamed because it is not used: the answer is the same
// whatever is passed.
void takePicture(int, MediaDone done) { unsupportedMedia(done); }
void takeVideo(int, MediaDone done) { unsupportedMedia(done); }
void pickImage(int, MediaDone done) { unsupportedMedia(done); }
void pickVideo(int, MediaDone done) { unsupportedMedia(done); }
void saveImageToGallery(const ServiceImage&, const std::string&,
                        std::function<void(const ServiceResult&)> done) {
  unsupported(done);
}
void saveScreenshotToGallery(const std::string&, std::function<void(const ServiceResult&)> done) {
  unsupported(done);
}

// ---------------------------------------------------------------- ads

namespace ads {

// The same spellings stand in parsePlatform() and toString(), and parsing compares them exactly,
// case included. A new platform has to be added in all three places.
const std::vector<std::string>& platformNames() {
  static const std::vector<std::string> names = {"VideoAds", "AdMob"};
  return names;
}

std::optional<Platform> parsePlatform(const std::string& name) {
  if (name == "VideoAds") return Platform::VideoAds;
  if (name == "AdMob") return Platform::AdMob;
  return std::nullopt;
}

const char* toString(Platform p) { return p == Platform::AdMob ? "AdMob" : "VideoAds"; }

namespace {

// One ad kind of a client: loaded or not; answers of an older load are stale.
struct Slot {
  // True from a successful load until a new load starts. Showing a full-screen ad or destroying
  // the banner clears it as well.
  bool loaded = false;
  int generation = 0;
};

// One client per platform, with a slot for each ad kind. The order of use is initialize, load,
// show. The three kinds share load() and initialized_, but a load of one kind does not disturb
// another.
class StandInClient : public Client {
 public:
  explicit StandInClient(Platform p) : platform_(p) {}
  Platform platform() const override { return platform_; }
  bool isInitialized() const override { return initialized_; }

  void initialize(std::function<void(bool, const ServiceResult&)> done) override {
    const bool fail = ServiceSettings::fails("nativeAds.init");
    later(callDelay(), [this, done, fail] {
      // A failed attempt does not clear the flag, so an earlier success still stands.
      if (!fail) initialized_ = true;
      // The explicit ServiceResult gives both sides of the ?: a common type; a bare ServiceError
      // and std::nullopt have none.
      if (done) done(!fail, fail ? ServiceResult(standInFailure("nativeAds.init")) : std::nullopt);
    });
  }

  void loadBanner(std::function<void(const ServiceResult&)> done) override {
    load(banner_, "nativeAds.banner", done);
  }
  void showBanner(std::function<void()> appeared) override {
    // Without a loaded banner, or while it is already on screen, nothing happens and appeared is
    // not called. Showing does not use the banner up, so after hideBanner() it can be shown again
    // without a new load.
    if (!banner_.loaded || ServiceUi::isOpen(bannerPanel_)) return;
    ServiceUi::Panel p;
    p.kind = ServiceUi::Kind::Banner;
    p.title = gf::trLater("Advertisement");
    p.message = std::string(toString(platform_)) + " banner through the native services (stand-in)";
    bannerPanel_ = ServiceUi::open(std::move(p));
    if (appeared) appeared();
  }
  void hideBanner() override { ServiceUi::close(bannerPanel_); }
  void destroyBanner() override {
    ServiceUi::close(bannerPanel_);
    banner_.loaded = false;
    // A load still under way becomes stale, so its answer cannot mark the destroyed banner as
    // loaded. The done of that load is then not called.
    ++banner_.generation;
  }

  void loadNonRewarded(std::function<void(const ServiceResult&)> done) override {
    load(nonRewarded_, "nativeAds.nonRewarded", done);
  }
  void showNonRewarded(std::function<void()> closed) override {
    // Without a loaded ad this returns silently and closed is not called, unlike showRewarded(),
    // which reports Failed.
    if (!nonRewarded_.loaded) return;
    // One load is good for one showing. The flag falls before the panel opens, so a second call in
    // the meantime does nothing.
    nonRewarded_.loaded = false;
    ServiceUi::Panel p;
    p.kind = ServiceUi::Kind::Ad;
    p.title = gf::trLater("Advertisement");
    p.message = std::string(toString(platform_)) + " ad through the native services (stand-in).";
    p.buttons.push_back({gf::trLater("Close"), ServiceUi::Style::Positive, std::move(closed)});
    p.backLabel = gf::trLater("Close");
    ServiceUi::open(std::move(p));
  }

  void loadRewarded(std::function<void(const ServiceResult&)> done) override {
    load(rewarded_, "nativeAds.rewarded", done);
  }
  void showRewarded(std::function<void(RewardResult)> finished) override {
    if (!rewarded_.loaded) {
      if (finished) finished(RewardResult::Failed);
      return;
    }
    rewarded_.loaded = false;
    ServiceUi::Panel p;
    p.kind = ServiceUi::Kind::Ad;
    p.title = gf::trLater("Rewarded video");
    p.message = std::string(toString(platform_)) + " rewarded video through the native services (stand-in).";
    // Both buttons need finished, so each handler holds its own copy. Just the button for watching
    // to the end gives Finished.
    p.buttons.push_back({gf::trLater("Skip"), ServiceUi::Style::Negative, [finished] {
                           if (finished) finished(RewardResult::Skipped);
                         }});
    p.buttons.push_back({gf::trLater("Watch to the end"), ServiceUi::Style::Positive, [finished] {
                           if (finished) finished(RewardResult::Finished);
                         }});
    p.backLabel = gf::trLater("Skip");
    ServiceUi::open(std::move(p));
  }

 private:
  void load(Slot& slot, const char* failSwitch, std::function<void(const ServiceResult&)> done) {
    // Example: a first load takes number 1 and a second takes 2 before the first has answered. The
    // first answer then finds 2, not its own 1, and returns without calling its done.
    const int generation = ++slot.generation;
    // The ad loaded before is given up at once, so there is nothing to show while the new load
    // runs, nor if it fails.
    slot.loaded = false;
    const bool fail = ServiceSettings::fails(failSwitch);
    // Copied into a string, because the callback runs after this function has returned and should
    // not depend on the caller's pointer.
    const std::string sw = failSwitch;
    // The slot is captured by reference because the answer has to change the client's own member,
    // not a copy.
    later(loadDelay(), [this, &slot, generation, fail, sw, done] {
      if (generation != slot.generation) return;
      ServiceResult r;
      // Tested when the load ends, so a load requested before initialize() has answered can still
      // succeed. This error takes precedence over a forced failure.
      if (!initialized_)
        r = ServiceError{"NotInitialised", "the ad client is not initialised"};
      else if (fail)
        r = standInFailure(sw.c_str());
      // An empty result means success. The flag is set before done is called, so done may show the
      // ad right away.
      slot.loaded = !r;
      if (done) done(r);
    });
  }

  Platform platform_;
  bool initialized_ = false;
  Slot banner_, nonRewarded_, rewarded_;
  // 0 until the banner is first shown. Closing does not reset it, so showBanner() asks whether
  // that panel is open instead of testing for 0.
  ServiceUi::PanelId bannerPanel_ = 0;
};

}  // namespace

// The clients live for the whole program, like the package's.
std::map<Platform, std::unique_ptr<StandInClient>>& clients() {
  static std::map<Platform, std::unique_ptr<StandInClient>> all;
  return all;
}

// Creates the client on the first request and returns the same one afterwards, so its
// initialisation and loaded ads are kept between calls. The map owns it. With the failure switch
// on the result is null, so callers have to check it.
Client* client(Platform p) {
  if (ServiceSettings::fails("nativeAds.client")) return nullptr;
  // operator[] inserts an empty pointer for a new platform, which the next line fills.
  auto& c = clients()[p];
  if (!c) c = std::make_unique<StandInClient>(p);
  return c.get();
}

// Destroys the clients, so pointers obtained from client() must not be used afterwards. The next
// request creates a new, uninitialised one.
void reset() { clients().clear(); }

}  // namespace ads

}  // namespace gf::native
