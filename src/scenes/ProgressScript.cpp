// Script extensions for progress and the menus:
//   {"dump": "prefs"}     every preference key with its value
//   {"dump": "progress"}  the game state the menus hand over, the loaded
//                         records that differ from a fresh install, the
//                         switches, and the service hooks reached so far
//   {"force": "win" | "timeout" | "stageup" | "gameover"}  ends the running
//                         level the quick way, through the game's own paths
#include "ProgressScript.hpp"

#include "DataLoader.hpp"
#include "MapLoader.hpp"
#include "Menu.hpp"
#include "Music.hpp"
#include "SelectMapTouch.hpp"
#include "ServiceHooks.hpp"
#include "Sound.hpp"
#include "Touch.hpp"
#include "WorldData.hpp"
#include "WorldTouch.hpp"
#include "platform/Prefs.hpp"
#include "platform/Script.hpp"

namespace {
using gf::script::Json;

Json dumpPrefs(gf::script::Runner&) {
  Json values = Json::object();
  for (const auto& [key, value] : gf::Prefs::all()) {
    if (const auto* s = std::get_if<std::string>(&value))
      values[key] = *s;
    else
      values[key] = std::get<std::int32_t>(value);
  }
  Json j;
  j["values"] = std::move(values);
  return j;
}

Json record(const Player& p) {
  Json r;
  r["level"] = p.Level;
  r["name"] = p.Name ? Json(*p.Name) : Json(nullptr);
  r["unlocked"] = p.UnLocked;
  r["stars"] = p.Stars;
  r["best"] = p.HightScore;
  return r;
}

Json dumpProgress(gf::script::Runner& r) {
  Json j;
  j["scene"] = r.engine().sceneName();
  j["mode"] = static_cast<int>(MapLoader::Mode);
  j["current"] = MapLoader::MapPlayer ? record(*MapLoader::MapPlayer) : Json(nullptr);
  j["score"] = MapLoader::score;
  j["world"] = WorldData::world;
  j["world_page"] = WorldTouch::WorldIndex;
  j["group_page"] = SelectMapTouch::GroupIndex;
  j["sound_on"] = Sound::isSound;
  j["music_muted"] = Music::muted();
  Json unlocked = Json::array();
  for (int w = 0; w < 3; ++w) unlocked.push_back(DataLoader::UnlockCount(DataLoader::DataPlayer, w));
  j["loaded"] = DataLoader::DataPlayer.size();
  j["unlocked"] = std::move(unlocked);
  // Only the records a player has touched; a fresh install lists level 1 alone.
  Json played = Json::array();
  for (const auto& p : DataLoader::DataPlayer)
    if (p && (p->UnLocked || p->Stars != 0 || p->HightScore != 0)) played.push_back(record(*p));
  j["records"] = std::move(played);
  j["services"] = ServiceHooks::calls();
  return j;
}

template <class T>
T* findBehaviour(gf::Engine& e) {
  for (gf::GameObject* o : e.objects())
    if (auto* b = o->getComponent<T>(); b && o->activeInHierarchy()) return b;
  return nullptr;
}

void force(gf::script::Runner& r, const Json& v) {
  if (!v.is_string())
    throw gf::script::Error("force needs \"win\", \"timeout\", \"stageup\" or \"gameover\"");
  const std::string what = v.get<std::string>();
  gf::Engine& e = r.engine();
  if (e.sceneName() != "PlayScene") throw gf::script::Error("force works in the play scene only");
  if (what == "win") {
    auto* menu = findBehaviour<Menu>(e);
    if (menu == nullptr) throw gf::script::Error("no Menu in the scene");
    menu->Win();
  } else if (what == "timeout") {
    MapLoader::time = 0;  // the running clock ends the level on its next frame
  } else if (what == "stageup") {
    Menu::scorebar = Menu::kClassicGoal + 1;  // a full classic bar
  } else if (what == "gameover") {
    auto* touch = findBehaviour<Touch>(e);
    if (touch == nullptr) throw gf::script::Error("no Touch in the scene");
    touch->classiclose();
  } else {
    throw gf::script::Error("force needs \"win\", \"timeout\", \"stageup\" or \"gameover\"");
  }
  r.frames(1);
}

}  // namespace

void registerProgressScript() {
  gf::script::registerDump("prefs", dumpPrefs);
  gf::script::registerDump("progress", dumpProgress);
  gf::script::registerStep("force", force);
}
