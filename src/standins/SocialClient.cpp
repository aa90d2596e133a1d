// The stand-in social-network SDK: a local profile, an overlay panel for
// login, a notice that there is no network to post or send to for sharing and
// game requests, and a friends list from a local file.
#include "standins/SocialClient.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Translate.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/ServiceUi.hpp"

using nlohmann::json;

namespace gf::social {

namespace {

// Acts out a social-network session on this device. Login, sharing and game requests are refused
// until the delayed answer to init() has set the initialized flag. Login opens an overlay whose
// first choice stores a token, and api() needs that token before it answers a query. Answers
// arrive through callbacks, either deferred on the service clock or run from an overlay button.
// The shared State ties this together, and its overlay id keeps a second overlay from opening over
// the first.
struct State {
  bool initialized = false;
  bool initStarted = false;
  std::function<void(bool)> onHide;
  std::optional<AccessToken> token;
  int activations = 0;
  ServiceUi::PanelId overlay = 0;
};

State& st() {
  static State s;
  return s;
}

double callDelay() { return ServiceSettings::number("standIn.callDelaySeconds", 0.2); }
// No owner token is passed, so the call is not dropped when its requester goes away; whatever the
// callback captures must live until it runs.
void later(std::function<void()> fn) { ServiceClock::after(callDelay(), std::move(fn)); }

std::string failureText(const char* sw) {
  return std::string("the stand-in social network was told to fail (\"") + sw + "\")";
}

std::string profileName() { return ServiceSettings::text("social.profile.name", "Player"); }
std::string profileId() { return ServiceSettings::text("social.profile.id", "0"); }

// A fresh token each login; it is a secret and goes nowhere but the token itself.
std::string newTokenString() {
  // The generator is seeded once and then advances with each digit. The result is the 4-character
  // prefix plus 40 hex digits, 44 characters in all.
  static std::mt19937_64 gen{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string out = "EAAG";
  for (int i = 0; i < 40; ++i) out += hex[gen() % 16];
  return out;
}

// The id alone is not enough: ServiceUi::close() and closeAll() run no button action, so the id
// can outlast its panel. Panel ids are not reused, so a stale one cannot match a newer panel.
bool overlayUp() { return st().overlay != 0 && ServiceUi::isOpen(st().overlay); }

// The argument says whether the game is visible: false when an overlay goes up, true when it has
// been answered.
void hideGame(bool isGameShown) {
  if (st().onHide) st().onHide(isGameShown);
}

// The SDK's dialogs cover the game: it is hidden while one is up.
struct OverlayChoice {
  std::string label;
  ServiceUi::Style style;
  std::function<void()> then;
};
void openOverlay(const std::string& title, const std::string& message, std::vector<OverlayChoice> choices,
                 const std::string& backLabel) {
  ServiceUi::Panel p;
  p.kind = ServiceUi::Kind::Dialog;
  p.title = title;
  p.message = message;
  for (auto& c : choices)
    p.buttons.push_back({c.label, c.style, [then = c.then] {
                           // The overlay is cleared and the game shown again before the choice's
                           // own action runs, so that action may start another call that opens an
                           // overlay without being refused.
                           st().overlay = 0;
                           hideGame(true);
                           if (then) then();
                         }});
  // Has to equal the label of one of the choices; otherwise the back key would press nothing while
  // the panel still holds the screen.
  p.backLabel = backLabel;
  // The id is stored before the game is told it is hidden, so a hide callback that makes another
  // call already finds this overlay up.
  st().overlay = ServiceUi::open(std::move(p));
  hideGame(false);
}

// What needs a real social network: this stand-in has none, online or not.
// The overlay tells the player so, and once it is closed the answer is that
// error, with the error as its raw result.
template <class Result>
void noNetworkOverlay(const std::string& message, const std::string& error,
                      std::function<void(const Result&)> done) {
  // Result can be any type with string-like error and rawResult members. The answer is given
  // directly from the button press, without a further delay.
  openOverlay(gf::trLater("No social network"), message,
              {{"Okay", ServiceUi::Style::Positive,
                [done, error] {
                  Result r;
                  r.error = error;
                  r.rawResult = json{{"error", error}}.dump();
                  if (done) done(r);
                }}},
              "Okay");
}

std::string readFriendsFile() {
  // A missing data directory or an unreadable file gives an empty friends list, not an error. The
  // contents of a file that opens are returned as they are, without being parsed.
  if (Prefs::dataDir().empty()) return R"({"data":[]})";
  const std::string path =
      Prefs::dataDir() + "/" + ServiceSettings::text("social.friendsFile", "friends.json");
  std::ifstream in(path, std::ios::binary);
  if (!in) return R"({"data":[]})";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

bool isInitialized() { return st().initialized; }

// Replaces only this client's state; open panels and waiting calls are held by ServiceUi and
// ServiceClock and have to be cleared there.
void reset() { st() = State{}; }

void init(std::function<void()> onInit, std::function<void(bool)> onHideUnity) {
  State& s = st();
  s.onHide = std::move(onHideUnity);
  s.initStarted = true;
  // The switch is read now, so changing it during the delay does not alter this call's outcome.
  const bool fail = ServiceSettings::fails("social.init");
  later([onInit = std::move(onInit), fail] {
    if (!fail) st().initialized = true;
    // Runs after a failed start too, so the caller has to ask isInitialized() to learn how it
    // went.
    if (onInit) onInit();
  });
}

void activateApp() {
  // An activation before initialisation is ignored, not saved up for later.
  if (!st().initialized) return;
  ++st().activations;
  Log::line("stand-in social network: app activation recorded");
}

int activations() { return st().activations; }

bool isLoggedIn() { return st().token.has_value(); }
std::optional<AccessToken> currentAccessToken() { return st().token; }

void logInWithReadPermissions(const std::vector<std::string>& permissions,
                              std::function<void(const LoginResult&)> done) {
  // Answers that need no overlay are still deferred, so done does not run inside the login call
  // itself.
  auto answer = [done](LoginResult r) {
    later([done, r] {
      if (done) done(r);
    });
  };
  if (ServiceSettings::fails("social.login") || !st().initialized || overlayUp()) {
    LoginResult r;
    // The reasons are ranked: not initialised comes first, then an open overlay, and the failure
    // switch is named only when neither applies.
    r.error = !st().initialized ? "the SDK is not initialised"
              : overlayUp()     ? "another dialog is open"
                                : failureText("social.login");
    r.rawResult = json{{"error", r.error}}.dump();
    answer(r);
    return;
  }
  // An existing login succeeds at once without an overlay. The token keeps the permissions it was
  // granted earlier; those asked for now are not added.
  if (st().token) {
    answer({false, "", json{{"user_id", st().token->userId}}.dump()});
    return;
  }
  std::string asked;
  // Joins the names with commas: "a" and "b" become "a, b", with no separator before the first.
  for (const auto& p : permissions) asked += (asked.empty() ? "" : ", ") + p;
  openOverlay(
      "Log in",
      "Gemfall asks for: " + asked + ".\nStand-in: " + profileName() + " is a profile of this device only.",
      {{"Continue as " + profileName(), ServiceUi::Style::Positive,
        [done, permissions] {
          // The token is stored before done runs, so the callback can query api() straight away.
          // All the permissions asked for are granted.
          st().token = AccessToken{profileId(), permissions, newTokenString()};
          LoginResult r;
          r.rawResult = json{{"user_id", st().token->userId},
                             {"granted_permissions", permissions},
                             {"access_token", st().token->tokenString}}
                            .dump();
          if (done) done(r);
        }},
       {"Cancel", ServiceUi::Style::Negative,
        [done] {
          // The back key ends up here as well, and the token stays unset.
          if (done) done({true, "cancelled by the player", json{{"cancelled", true}}.dump()});
        }}},
      "Cancel");
}

// Drops only the token; the client stays initialised, so a new login needs no second init().
void logOut() { st().token.reset(); }

void shareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
               const std::string& photoUrl, std::function<void(const ShareResult&)> done) {
  // No token is checked here, so sharing gets as far as the overlay without a login.
  if (ServiceSettings::fails("social.share") || !st().initialized || overlayUp()) {
    ShareResult r;
    r.error = !st().initialized ? "the SDK is not initialised"
              : overlayUp()     ? "another dialog is open"
                                : failureText("social.share");
    later([done, r] {
      if (done) done(r);
    });
    return;
  }
  // There is no network to post to: the overlay says so, and the answer is
  // that error (never a made-up post id).
  Log::line("stand-in social network: nothing posted, link " + contentUrl + " (\"" + title + "\", \"" +
            description + "\", picture " + photoUrl + "): no social network to post to");
  noNetworkOverlay(
      "Posts go out through a social network, and there is no social network behind this copy of "
      "Gemfall: nothing was posted.",
      "there is no social network to post to", done);
}

// The unnamed parameters have no effect; message, data and title are used only for the log line.
void appRequest(const std::string& message, const std::vector<std::string>&, const std::vector<std::string>&,
                const std::vector<std::string>&, std::optional<int>, const std::string& data,
                const std::string& title, std::function<void(const AppRequestResult&)> done) {
  if (ServiceSettings::fails("social.request") || !st().initialized || overlayUp()) {
    AppRequestResult r;
    r.error = !st().initialized ? "the SDK is not initialised"
              : overlayUp()     ? "another dialog is open"
                                : failureText("social.request");
    r.rawResult = json{{"error", r.error}}.dump();
    later([done, r] {
      if (done) done(r);
    });
    return;
  }
  // A request reaches no friend from here: the overlay says so, and the
  // answer is that error (never "sent" to a list nobody received).
  Log::line("stand-in social network: nothing sent, game request \"" + title + "\" (\"" + message +
            "\", data \"" + data + "\"): no social network to send to");
  noNetworkOverlay(
      "Game requests go out through a social network, and there is no social network behind this "
      "copy of Gemfall: no request was sent.",
      "there is no social network to send game requests to", done);
}

// The checks run in order and the first that applies sets the error. Queries are compared whole,
// so "/me" is answered while "/me?fields=name" is unsupported. The answer is worked out now and
// delivered later, so logging out during the delay does not change it.
void api(const std::string& query, HttpMethod method, std::function<void(const GraphResult&)> done) {
  GraphResult r;
  if (ServiceSettings::fails("social.graph"))
    r.error = failureText("social.graph");
  else if (!st().token)
    r.error = "An active access token must be used to query information about the current user.";
  else if (method != HttpMethod::Get || (query != "/me" && query != "/me/friends"))
    r.error = "Unsupported request: " + query;
  else if (query == "/me")
    r.rawResult = json{{"id", profileId()}, {"name", profileName()}}.dump();
  else
    r.rawResult = readFriendsFile();
  // Here the error is an object holding a message, unlike the plain error string in the login and
  // request answers.
  if (!r.error.empty()) r.rawResult = json{{"error", {{"message", r.error}}}}.dump();
  later([done, r] {
    if (done) done(r);
  });
}

}  // namespace gf::social
