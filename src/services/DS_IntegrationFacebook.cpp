/*
 * Drives the social SDK through start-up, login, link sharing, game requests and the friends
 * query. awake initializes the SDK or, when that has already happened in this run, only activates
 * the app. Login, share and game-request answers go to static functions that just write to the
 * log. The friends query differs: its answer fills FriendsText, so its callback must first check
 * that the component still exists.
 */
#include "services/DS_IntegrationFacebook.hpp"

#include <nlohmann/json.hpp>

#include "platform/GameState.hpp"
#include "services/ServiceLog.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceSettings.hpp"

namespace social = gf::social;

gf::Ref<DS_IntegrationFacebook> DS_IntegrationFacebook::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_IntegrationFacebook::instance);
}  // namespace

namespace {
// The time scale the overlay found, given back when the game shows again.
bool g_hidden = false;
// Kept at file level because OnHideUnity is static and may run when no component exists. The value
// counts only while g_hidden is true.
float g_scaleBeforeOverlay = 1.0f;
}  // namespace

DS_IntegrationFacebook::DS_IntegrationFacebook()
    : linkAppAndroid(gf::ServiceSettings::text("facebook.linkAppAndroid")),
      linkAppIos(gf::ServiceSettings::text("facebook.linkAppIos")),
      contentURL(gf::ServiceSettings::text("facebook.contentURL")),
      photoURL(gf::ServiceSettings::text("facebook.photoURL")) {}

void DS_IntegrationFacebook::awake() {
  // A duplicate returns before the SDK code below, so it neither initializes nor activates
  // anything.
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    return;
  }
  instance = this;
  if (social::isInitialized())
    social::activateApp();
  else
    social::init(&DS_IntegrationFacebook::InitCallback, &DS_IntegrationFacebook::OnHideUnity);
}

void DS_IntegrationFacebook::update() { gf::ServiceClock::poll(); }

// Being called back does not prove that start-up worked, so the state is tested again before the
// app is activated.
void DS_IntegrationFacebook::InitCallback() {
  if (social::isInitialized())
    social::activateApp();
  else
    ServiceLog::line("Couldn't initialize");
}

// With a scale of 0.5, the first hide stores 0.5 and sets 0. A second hide must not store again,
// or it would save the 0 and the game would stay frozen. Showing the game restores 0.5 and clears
// g_hidden, so a further show, or one without a hide before it, changes nothing.
void DS_IntegrationFacebook::OnHideUnity(bool isGameShown) {
  if (!isGameShown) {
    // A game that was paused before the overlay stays paused after it.
    if (!g_hidden) g_scaleBeforeOverlay = gf::Time::timeScale();
    g_hidden = true;
    gf::Time::setTimeScale(0);
  } else if (g_hidden) {
    g_hidden = false;
    gf::Time::setTimeScale(g_scaleBeforeOverlay);
  }
}

// ---------------------------------------------------------------- login

void DS_IntegrationFacebook::DS_FacebookLogin() {
  social::logInWithReadPermissions({"public_profile", "email", "user_friends"},
                                   &DS_IntegrationFacebook::AuthCallback);
}

void DS_IntegrationFacebook::AuthCallback(const social::LoginResult&) {
  // The passed result is ignored; the SDK's current state decides. Every case without a login or a
  // token ends in the same log line.
  auto token = social::currentAccessToken();
  if (!social::isLoggedIn() || !token) {
    ServiceLog::line("User cancelled login");
    return;
  }
  // The user id and the permissions; the token itself is a secret and is never written.
  ServiceLog::line(token->userId);
  for (const auto& perm : token->permissions) ServiceLog::line(perm);
}

void DS_IntegrationFacebook::DS_FacebookLogout() { social::logOut(); }

void DS_IntegrationFacebook::DS_OnloginLogout() {
  if (social::isLoggedIn())
    social::logOut();
  else
    DS_FacebookLogin();
}

// ---------------------------------------------------------------- sharing and requests

void DS_IntegrationFacebook::DS_FacebookShare() {
  social::shareLink(contentURL, "Check it out!", "Game Free!", photoURL,
                    &DS_IntegrationFacebook::ShareCallback);
}

void DS_IntegrationFacebook::ShareCallback(const social::ShareResult& result) {
  // Cancelling and failing share one branch, and the error text may be empty after a cancel. An
  // empty postId is not an error, so it gets a success line of its own.
  if (result.cancelled || !result.error.empty())
    ServiceLog::line("ShareLink Error: " + result.error);
  else if (result.postId.empty())
    ServiceLog::line("ShareLink success!");
  else
    ServiceLog::line(result.postId);
}

void DS_IntegrationFacebook::DS_FacebookGameRequest() {
  social::appRequest("Come play this great game!", {}, {}, {}, std::nullopt, " Friend Smash Challenge!",
                     "Game Best", &DS_IntegrationFacebook::GameRequestCallback);
}

void DS_IntegrationFacebook::GameRequestCallback(const social::AppRequestResult& result) {
  ServiceLog::line(result.rawResult);
}

void DS_IntegrationFacebook::DS_FacebookInvite() {}

// ---------------------------------------------------------------- friends

void DS_IntegrationFacebook::DS_GetFriendsPlayingThisGame() {
  // The answer may come after the scene has gone; the callback then finds no object and drops it
  // without a log line.
  const gf::Ref<DS_IntegrationFacebook> self(this);
  social::api("/me/friends", social::HttpMethod::Get, [self](const social::GraphResult& r) {
    if (DS_IntegrationFacebook* p = self.get()) p->FriendsCallback(r);
  });
}

void DS_IntegrationFacebook::FriendsCallback(const social::GraphResult& result) {
  // A failed query or an answer of another shape leaves the text as it is.
  if (!result.error.empty()) {
    ServiceLog::line("GetFriends failed: " + result.error);
    return;
  }
  // The last argument, false, turns exceptions off: malformed text yields a discarded value, which
  // fails the is_object test below and is logged, where a throw would leave through the SDK's
  // callback.
  const nlohmann::json answer = nlohmann::json::parse(result.rawResult, nullptr, false);
  if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array()) {
    ServiceLog::line("GetFriends failed: the answer holds no friends list");
    return;
  }
  // The label is optional. Testing it only here means that a bad answer is logged even when there
  // is no label to fill.
  if (!FriendsText) return;
  FriendsText->text.clear();
  // Entries without a string name are skipped, and names are appended with nothing between them:
  // "Ann", an entry with only an id, and "Bob" give "AnnBob". An empty array leaves the label
  // empty, since the old text is already cleared.
  for (const auto& entry : answer["data"])
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
      FriendsText->text += entry["name"].get<std::string>();
}
