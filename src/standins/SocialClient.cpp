// The stand-in social-network SDK: a local profile, overlay panels for login,
// sharing and game requests, and a friends list from a local file.
#include "SocialClient.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "ServiceClock.hpp"
#include "ServiceSettings.hpp"
#include "ServiceUi.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"

using nlohmann::json;

namespace gf::social {

namespace {

struct State {
  bool initialized = false;
  bool initStarted = false;
  std::function<void(bool)> onHide;
  std::optional<AccessToken> token;
  int activations = 0;
  int requests = 0;
  int posts = 0;
  ServiceUi::PanelId overlay = 0;
};

State& st() {
  static State s;
  return s;
}

double callDelay() { return ServiceSettings::number("standIn.callDelaySeconds", 0.2); }
void later(std::function<void()> fn) { ServiceClock::after(callDelay(), std::move(fn)); }

std::string failureText(const char* sw) {
  return std::string("the stand-in social network was told to fail (\"") + sw + "\")";
}

std::string profileName() { return ServiceSettings::text("social.profile.name", "Player"); }
std::string profileId() { return ServiceSettings::text("social.profile.id", "0"); }

// A fresh token each login; it is a secret and goes nowhere but the token itself.
std::string newTokenString() {
  static std::mt19937_64 gen{std::random_device{}()};
  static const char* hex = "0123456789abcdef";
  std::string out = "EAAG";
  for (int i = 0; i < 40; ++i) out += hex[gen() % 16];
  return out;
}

bool overlayUp() { return st().overlay != 0 && ServiceUi::isOpen(st().overlay); }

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
                           st().overlay = 0;
                           hideGame(true);
                           if (then) then();
                         }});
  p.backLabel = backLabel;
  st().overlay = ServiceUi::open(std::move(p));
  hideGame(false);
}

std::string readFriendsFile() {
  if (Prefs::dataDir().empty()) return R"({"data":[]})";
  const std::string path =
      Prefs::dataDir() + "/" + ServiceSettings::text("social.friendsFile", "friends.json");
  std::ifstream in(path, std::ios::binary);
  if (!in) return R"({"data":[]})";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> friendIds() {
  std::vector<std::string> out;
  json j = json::parse(readFriendsFile(), nullptr, false);
  if (!j.is_object() || !j.contains("data") || !j["data"].is_array()) return out;
  for (const auto& f : j["data"])
    if (f.is_object() && f.contains("id") && f["id"].is_string()) out.push_back(f["id"].get<std::string>());
  return out;
}

}  // namespace

bool isInitialized() { return st().initialized; }

void init(std::function<void()> onInit, std::function<void(bool)> onHideUnity) {
  State& s = st();
  s.onHide = std::move(onHideUnity);
  s.initStarted = true;
  const bool fail = ServiceSettings::fails("social.init");
  later([onInit = std::move(onInit), fail] {
    if (!fail) st().initialized = true;
    if (onInit) onInit();
  });
}

void activateApp() {
  if (!st().initialized) return;
  ++st().activations;
  Log::line("stand-in social network: app activation recorded");
}

int activations() { return st().activations; }

bool isLoggedIn() { return st().token.has_value(); }
std::optional<AccessToken> currentAccessToken() { return st().token; }

void logInWithReadPermissions(const std::vector<std::string>& permissions,
                              std::function<void(const LoginResult&)> done) {
  auto answer = [done](LoginResult r) {
    later([done, r] {
      if (done) done(r);
    });
  };
  if (ServiceSettings::fails("social.login") || !st().initialized || overlayUp()) {
    LoginResult r;
    r.error = !st().initialized ? "the SDK is not initialised"
              : overlayUp()     ? "another dialog is open"
                                : failureText("social.login");
    r.rawResult = json{{"error", r.error}}.dump();
    answer(r);
    return;
  }
  if (st().token) {
    answer({false, "", json{{"user_id", st().token->userId}}.dump()});
    return;
  }
  std::string asked;
  for (const auto& p : permissions) asked += (asked.empty() ? "" : ", ") + p;
  openOverlay("Log in",
              "Gemfall asks for: " + asked + ".\nStand-in: the local profile " + profileName() + ".",
              {{"Continue as " + profileName(), ServiceUi::Style::Positive,
                [done, permissions] {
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
                  if (done) done({true, "cancelled by the player", json{{"cancelled", true}}.dump()});
                }}},
              "Cancel");
}

void logOut() { st().token.reset(); }

void shareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
               const std::string& photoUrl, std::function<void(const ShareResult&)> done) {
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
  openOverlay(
      "Share a link", title + "\n" + description + "\n" + contentUrl,
      {{"Post", ServiceUi::Style::Positive,
        [done, contentUrl, title, description, photoUrl] {
          Log::line("stand-in social network: shared the link " + contentUrl + " (\"" + title + "\", \"" +
                    description + "\", picture " + photoUrl + ")");
          ShareResult r;
          if (st().token) r.postId = st().token->userId + "_" + std::to_string(++st().posts);
          r.rawResult = r.postId.empty() ? json{{"posted", true}}.dump() : json{{"postId", r.postId}}.dump();
          if (done) done(r);
        }},
       {"Cancel", ServiceUi::Style::Negative,
        [done] {
          if (done) done({true, "cancelled by the player", "", json{{"cancelled", true}}.dump()});
        }}},
      "Cancel");
}

void appRequest(const std::string& message, const std::vector<std::string>& to,
                const std::vector<std::string>&, const std::vector<std::string>& excludeIds,
                std::optional<int> maxRecipients, const std::string& data, const std::string& title,
                std::function<void(const AppRequestResult&)> done) {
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
  openOverlay(title, message + "\nStand-in: sent to the friends of the local friends list.",
              {{"Send", ServiceUi::Style::Positive,
                [done, message, to, excludeIds, maxRecipients, data, title] {
                  std::vector<std::string> recipients = to.empty() ? friendIds() : to;
                  std::erase_if(recipients, [&](const std::string& id) {
                    return std::find(excludeIds.begin(), excludeIds.end(), id) != excludeIds.end();
                  });
                  if (maxRecipients && *maxRecipients >= 0 &&
                      recipients.size() > static_cast<std::size_t>(*maxRecipients))
                    recipients.resize(static_cast<std::size_t>(*maxRecipients));
                  const std::string id = "request-" + std::to_string(++st().requests);
                  Log::line("stand-in social network: game request \"" + title + "\" (\"" + message +
                            "\", data \"" + data + "\") sent to " + std::to_string(recipients.size()) +
                            " friends");
                  if (done) done({false, "", json{{"request", id}, {"to", recipients}}.dump()});
                }},
               {"Cancel", ServiceUi::Style::Negative,
                [done] {
                  if (done) done({true, "cancelled by the player", json{{"cancelled", true}}.dump()});
                }}},
              "Cancel");
}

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
  if (!r.error.empty()) r.rawResult = json{{"error", {{"message", r.error}}}}.dump();
  later([done, r] {
    if (done) done(r);
  });
}

}  // namespace gf::social
