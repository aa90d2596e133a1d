// Stand-in for the social network's SDK. The user is a local profile of this
// device from the settings ("social.profile"); logging in shows the SDK's
// overlay as a panel (the game is hidden while it is up, and the SDK's hide
// callback says so). There is no social network behind it, online or not:
// sharing a link and sending a game request show an overlay that says so,
// and answer with that error once it is closed. The friends list is read from a local file,
// <data dir>/<"social.friendsFile">, in the network's answer format
// ({"data": [{"id": ..., "name": ...}]}); a missing file is an empty list.
// Answers arrive through the service clock. Failure switches: "social.init",
// "social.login", "social.share", "social.request", "social.graph".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gf::social {

struct AccessToken {
  std::string userId;
  std::vector<std::string> permissions;
  std::string tokenString;  // a secret: never written anywhere
};

struct LoginResult {
  bool cancelled = false;
  std::string error;  // empty on success
  std::string rawResult;
};

struct ShareResult {
  bool cancelled = false;
  std::string error;
  std::string postId;  // may be empty on success
  std::string rawResult;
};

struct AppRequestResult {
  bool cancelled = false;
  std::string error;
  std::string rawResult;
};

struct GraphResult {
  std::string error;
  std::string rawResult;
};

bool isInitialized();
// Back to the state of a program that has just started (nothing initialised,
// nobody logged in, no counts): a new run of the game.
void reset();
// `onInit` runs when initialisation is over (check isInitialized);
// `onHideUnity` gets false when an overlay hides the game and true when the
// game shows again.
void init(std::function<void()> onInit, std::function<void(bool isGameShown)> onHideUnity);
void activateApp();
// Times activateApp was called since the program started.
int activations();

bool isLoggedIn();
// The current token, or none while logged out.
std::optional<AccessToken> currentAccessToken();
void logInWithReadPermissions(const std::vector<std::string>& permissions,
                              std::function<void(const LoginResult&)> done);
void logOut();

void shareLink(const std::string& contentUrl, const std::string& title, const std::string& description,
               const std::string& photoUrl, std::function<void(const ShareResult&)> done);
// `to`, `filters`, `excludeIds` empty and `maxRecipients` none mean "no preset".
void appRequest(const std::string& message, const std::vector<std::string>& to,
                const std::vector<std::string>& filters, const std::vector<std::string>& excludeIds,
                std::optional<int> maxRecipients, const std::string& data, const std::string& title,
                std::function<void(const AppRequestResult&)> done);

enum class HttpMethod { Get, Post };
// Graph queries: "/me" and "/me/friends" (GET, logged in).
void api(const std::string& query, HttpMethod method, std::function<void(const GraphResult&)> done);

}  // namespace gf::social
