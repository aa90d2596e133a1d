/*
 * Adds three steps to the script runner: switching service failures on or off, pressing a button
 * on a service panel, and calling a glue operation by name. Each step is a pair of functions: the
 * check tests the shape of the JSON value, and the action then relies on that shape. A service
 * step goes through the table in operations() to a live glue object and then runs one frame.
 * Anything that cannot be done is thrown as a script Error.
 */
#include "services/ServiceScript.hpp"

#include <functional>
#include <map>

#include "platform/Engine.hpp"
#include "platform/Script.hpp"
#include "services/DS_AdMobAdvertisement.hpp"
#include "services/DS_CrossPlatformAdvertisement.hpp"
#include "services/DS_CrossPlatformCameraAndGallery.hpp"
#include "services/DS_CrossPlatformDialogs.hpp"
#include "services/DS_CrossPlatformGameService.hpp"
#include "services/DS_CrossPlatformSocial.hpp"
#include "services/DS_IntegrationFacebook.hpp"
#include "services/DS_VideoAdsAdvertisement.hpp"
#include "standins/ServiceSettings.hpp"
#include "standins/ServiceUi.hpp"

namespace {

using gf::script::Error;
using gf::script::Json;
namespace ui = gf::ServiceUi;

// Turns a missing glue object into a script error, where the hooks of the game flow skip the call
// quietly, so a script learns that its operation reached nothing.
template <class T>
T& live() {
  T* t = T::Instance();
  if (t == nullptr) throw Error("no live glue object for this operation");
  return *t;
}

// Searches the engine for an active component instead of asking T::Instance(), and fails with the
// same text as live().
template <class T>
T& liveInScene(gf::Engine& e) {
  if (T* b = e.findActiveComponent<T>()) return *b;
  throw Error("no live glue object for this operation");
}

// The index counts from 0 but the message counts from 1: a bad textArg(args, 1) reports "argument
// 2 is a text". A missing argument and one of the wrong type give the same error.
std::string textArg(const Json& args, std::size_t i) {
  if (i >= args.size() || !args[i].is_string())
    throw Error("argument " + std::to_string(i + 1) + " is a text");
  return args[i].get<std::string>();
}

// Takes whole numbers only: 12 passes, while 12.5 and the text "12" throw.
std::int64_t numberArg(const Json& args, std::size_t i) {
  if (i >= args.size() || !args[i].is_number_integer())
    throw Error("argument " + std::to_string(i + 1) + " is a whole number");
  return args[i].get<std::int64_t>();
}

using Operation = std::function<void(gf::script::Runner&, const Json& args)>;

// The keys are the exact texts scripts write, odd spellings included, so changing a key breaks the
// scripts that use it. Each entry looks its object up when called and not when the table is built,
// so the table stays valid while glue objects come and go. Entries that ignore their arguments
// accept extra ones without an error.
const std::map<std::string, Operation>& operations() {
  using R = gf::script::Runner;
  static const std::map<std::string, Operation> ops = {
      {"DS_AdMobAdvertisement.DS_RequestBanner",
       [](R&, const Json&) { live<DS_AdMobAdvertisement>().DS_RequestBanner(); }},
      {"DS_AdMobAdvertisement.DS_HideBanner",
       [](R&, const Json&) { live<DS_AdMobAdvertisement>().DS_HideBanner(); }},
      {"DS_AdMobAdvertisement.Ds_RequestInterstitial",
       [](R&, const Json&) { live<DS_AdMobAdvertisement>().Ds_RequestInterstitial(); }},
      {"DS_AdMobAdvertisement.DS_ShowInterstitial",
       [](R&, const Json&) { live<DS_AdMobAdvertisement>().DS_ShowInterstitial(); }},
      {"DS_AdMobAdvertisement.DS_RequestRewardBasedVideo",
       [](R&, const Json&) { live<DS_AdMobAdvertisement>().DS_RequestRewardBasedVideo(); }},
      {"DS_AdMobAdvertisement.DS_ShowRewardBasedVideo",
       [](R&, const Json&) { live<DS_AdMobAdvertisement>().DS_ShowRewardBasedVideo(); }},
      {"DS_VideoAdsAdvertisement.DS_ShowVideoAdsVideo",
       [](R&, const Json&) { live<DS_VideoAdsAdvertisement>().DS_ShowVideoAdsVideo(); }},
      {"DS_VideoAdsAdvertisement.DS_ShowVideoAdsRewardVideo",
       [](R&, const Json&) { live<DS_VideoAdsAdvertisement>().DS_ShowVideoAdsRewardVideo(); }},
      {"DS_CrossPlatformAdvertisement.DS_ShowBaner",
       [](R&, const Json&) { live<DS_CrossPlatformAdvertisement>().DS_ShowBaner(); }},
      {"DS_CrossPlatformAdvertisement.DS_ShowNonRewarded",
       [](R&, const Json&) { live<DS_CrossPlatformAdvertisement>().DS_ShowNonRewarded(); }},
      {"DS_CrossPlatformAdvertisement.DS_ShowRewarded",
       [](R&, const Json&) { live<DS_CrossPlatformAdvertisement>().DS_ShowRewarded(); }},
      {"DS_IntegrationFacebook.DS_FacebookLogin",
       [](R&, const Json&) { live<DS_IntegrationFacebook>().DS_FacebookLogin(); }},
      {"DS_IntegrationFacebook.DS_FacebookLogout",
       [](R&, const Json&) { live<DS_IntegrationFacebook>().DS_FacebookLogout(); }},
      {"DS_IntegrationFacebook.DS_FacebookShare",
       [](R&, const Json&) { live<DS_IntegrationFacebook>().DS_FacebookShare(); }},
      {"DS_IntegrationFacebook.DS_FacebookGameRequest",
       [](R&, const Json&) { live<DS_IntegrationFacebook>().DS_FacebookGameRequest(); }},
      {"DS_IntegrationFacebook.DS_GetFriendsPlayingThisGame",
       [](R&, const Json&) { live<DS_IntegrationFacebook>().DS_GetFriendsPlayingThisGame(); }},
      {"DS_CrossPlatformGameService.DS_Conect",
       [](R&, const Json&) { live<DS_CrossPlatformGameService>().DS_Conect(); }},
      {"DS_CrossPlatformGameService.DS_Showleaderboard",
       [](R&, const Json&) { live<DS_CrossPlatformGameService>().DS_Showleaderboard(); }},
      {"DS_CrossPlatformGameService.DS_ShowAchievements",
       [](R&, const Json&) { live<DS_CrossPlatformGameService>().DS_ShowAchievements(); }},
      {"DS_CrossPlatformGameService.DS_LoadAchievements",
       [](R&, const Json&) { live<DS_CrossPlatformGameService>().DS_LoadAchievements(); }},
      {"DS_CrossPlatformGameService.DS_LoadMeta",
       [](R&, const Json&) { live<DS_CrossPlatformGameService>().DS_LoadMeta(); }},
      {"DS_CrossPlatformGameService.DS_UnlockAchievements",
       [](R&, const Json& a) { live<DS_CrossPlatformGameService>().DS_UnlockAchievements(textArg(a, 0)); }},
      {"DS_CrossPlatformGameService.DS_SubmitScore",
       [](R&, const Json& a) {
         // The script gives only the score; the board comes from the object's own
         // leaderBordBestScoreID. An argument of 1200 therefore submits 1200 to that board.
         auto& g = live<DS_CrossPlatformGameService>();
         g.DS_SubmitScore(g.leaderBordBestScoreID, numberArg(a, 0));
       }},
      {"DS_CrossPlatformGameService.DS_LoadCienPlayerScore",
       [](R&, const Json&) {
         // Reads the same field as the submit entry above, so both work on one board as long as
         // the field is unchanged.
         auto& g = live<DS_CrossPlatformGameService>();
         g.DS_LoadCienPlayerScore(g.leaderBordBestScoreID);
       }},
      {"DS_CrossPlatformGameService.DS_FetchSavedGames",
       [](R&, const Json&) { live<DS_CrossPlatformGameService>().DS_FetchSavedGames(); }},
      {"DS_CrossPlatformDialogs.PickDate",
       [](R&, const Json&) { live<DS_CrossPlatformDialogs>().PickDate(); }},
      {"DS_CrossPlatformDialogs.RateUsDialog",
       [](R&, const Json&) { live<DS_CrossPlatformDialogs>().RateUsDialog(); }},
      {"DS_CrossPlatformDialogs.Preloader",
       [](R&, const Json&) { live<DS_CrossPlatformDialogs>().Preloader(); }},
      {"DS_CrossPlatformDialogs.Message",
       [](R&, const Json& a) { live<DS_CrossPlatformDialogs>().Message(textArg(a, 0), textArg(a, 1)); }},
      {"DS_CrossPlatformDialogs.Dialog", [](R&, const Json&) { live<DS_CrossPlatformDialogs>().Dialog(); }},
      {"DS_CrossPlatformDialogs.DestructiveDialog",
       [](R&, const Json&) { live<DS_CrossPlatformDialogs>().DestructiveDialog(); }},
      {"DS_CrossPlatformDialogs.ComplexDialog",
       [](R&, const Json&) { live<DS_CrossPlatformDialogs>().ComplexDialog(); }},
      {"DS_CrossPlatformSocial.DS_SystemSharingDialog",
       [](R& r, const Json&) { liveInScene<DS_CrossPlatformSocial>(r.engine()).DS_SystemSharingDialog(); }},
      {"DS_CrossPlatformSocial.DS_SendMailDialog",
       [](R& r, const Json&) { liveInScene<DS_CrossPlatformSocial>(r.engine()).DS_SendMailDialog(); }},
      {"DS_CrossPlatformCameraAndGallery.Capture",
       [](R&, const Json&) { live<DS_CrossPlatformCameraAndGallery>().Capture(); }},
      {"DS_CrossPlatformCameraAndGallery.PickImage",
       [](R&, const Json&) { live<DS_CrossPlatformCameraAndGallery>().PickImage(); }},
  };
  return ops;
}

// Tests the form of the names, not whether such a switch exists. An empty text is refused because
// failStep looks at the first character. An empty list passes and changes nothing.
void checkFail(const Json& v) {
  if (!v.is_array()) throw Error("services_fail needs a list of switch names");
  for (const auto& n : v)
    if (!n.is_string() || n.get<std::string>().empty()) throw Error("a switch name is a text");
}

void failStep(gf::script::Runner&, const Json& v) {
  for (const auto& n : v) {
    const std::string name = n.get<std::string>();
    // The sign is cut off before the name is used: "-games.signIn" sets games.signIn to false.
    // Entries are applied in order, so when a name is listed both with and without the sign, the
    // last one counts.
    if (name[0] == '-')
      gf::ServiceSettings::setFailure(name.substr(1), false);
    else
      gf::ServiceSettings::setFailure(name, true);
  }
}

// Only the type can be tested here; which panels are open is known when the step runs.
void checkPanel(const Json& v) {
  if (!v.is_string()) throw Error("panel needs a button label");
}

void panelStep(gf::script::Runner& r, const Json& v) {
  const std::string label = v.get<std::string>();
  const auto ids = ui::openIds();
  // Goes from the last id to the first, so the topmost panel wins: with panels 1 and 2 open in
  // that order and both showing "OK", the button of panel 2 is pressed.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    const ui::Panel* p = ui::get(*it);
    for (const auto& b : p->buttons)
      if (b.label == label) {
        // The press can close the panel, so p and b must not be used after it; the return leaves
        // both loops at once.
        ui::press(*it, label);
        // Gives the game one frame to act on the press before the next step.
        r.frames(1);
        return;
      }
  }
  throw Error("no open service panel has a button " + v.dump());
}

// A service step as a call: the operation's name first, then its arguments.
Json serviceCall(const Json& v) { return v.is_string() ? Json::array({v}) : v; }

void checkService(const Json& v) {
  const Json call = serviceCall(v);
  // A bare text has become a list of one by now, so "A.B" and ["A.B"] are treated alike; a number
  // or an object is left as it was and fails here.
  if (!call.is_array() || call.empty() || !call[0].is_string())
    throw Error("service needs \"CLASS.OPERATION\" or [\"CLASS.OPERATION\", ARG...]");
  // Refusing unknown names here lets serviceStep use at() without a test of its own. Arguments are
  // not looked at yet: a wrong one throws from textArg or numberArg when the operation runs.
  if (operations().count(call[0].get<std::string>()) == 0)
    throw Error("unknown service operation " + call[0].dump());
}

void serviceStep(gf::script::Runner& r, const Json& v) {
  const Json call = serviceCall(v);
  // Cuts the name off so that arguments count from 0: ["X", "a", 5] passes on ["a", 5]. A bare
  // name passes an empty list, and an operation that needs a text then reports argument 1.
  operations().at(call[0].get<std::string>())(r, Json(call.begin() + 1, call.end()));
  r.frames(1);
}

}  // namespace

// The check comes before the action in each call. The actions read their value without testing it
// again, so a check that is loosened needs its action changed too.
void registerServiceScript() {
  gf::script::registerStep("services_fail", checkFail, failStep);
  gf::script::registerStep("panel", checkPanel, panelStep);
  gf::script::registerStep("service", checkService, serviceStep);
}
