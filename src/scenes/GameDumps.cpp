// The game's dumps (gf::dumps): what `gemfall script` prints for
//   {"dump": "board"}     the board grids, score, clock, flags and hint
//   {"dump": "prefs"}     every preference key with its value
//   {"dump": "progress"}  the game state the menus hand over, the loaded
//                         records that differ from a fresh install, the
//                         switches, and the service hooks reached so far
//   {"dump": "saves"}     which games wait to be continued
//   {"dump": "services"}  the stand-in services' open panels and sign-in state
// and what the browser build's test hook returns.
#include "scenes/GameDumps.hpp"

#include <cstdio>

#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/Effect.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Player.hpp"
#include "platform/Dumps.hpp"
#include "platform/Engine.hpp"
#include "platform/Prefs.hpp"
#include "play/EffectTimer.hpp"
#include "play/Menu.hpp"
#include "play/SavedGame.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Music.hpp"
#include "progress/SelectMapTouch.hpp"
#include "progress/Sound.hpp"
#include "progress/WorldData.hpp"
#include "progress/WorldTouch.hpp"
#include "services/ServiceHooks.hpp"
#include "standins/GameServicesClient.hpp"
#include "standins/ServiceUi.hpp"
#include "standins/SocialClient.hpp"

namespace {

using Json = gf::dumps::Json;
namespace ui = gf::ServiceUi;

constexpr int kW = 7, kH = 9;

// A grid as 9 rows of 7, top row first.
template <class F>
Json rows(F entry) {
  Json out = Json::array();
  for (int y = kH - 1; y >= 0; --y) {
    Json row = Json::array();
    for (int x = 0; x < kW; ++x) row.push_back(entry(x, y));
    out.push_back(std::move(row));
  }
  return out;
}

Json pos(gf::Vec2 p) { return Json::array({static_cast<int>(p.x), static_cast<int>(p.y)}); }

// The generator's state in a few characters: equal states, equal digests.
std::string randomDigest(const gf::Engine& e) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : e.randomState()) h = (h ^ c) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Which games wait to be continued.
Json dumpSaves(gf::Engine&) {
  Json j;
  for (int mode : {1, 0}) {
    const auto g = SavedGame::load(mode);
    j[mode == 1 ? "level" : "classic"] = g ? Json(g->level) : Json();
  }
  return j;
}

Json hint(gf::Engine& e) {
  Touch* t = e.findActiveComponent<Touch>();
  if (t == nullptr || !t->SupportObj[0]) return nullptr;
  Json out = Json::array();
  for (const gf::ObjRef& ref : t->SupportObj) {
    const Jewel* j = ref ? ref->getComponent<Jewel>() : nullptr;
    out.push_back(j ? pos(j->PosMap) : Json());
  }
  return out;
}

Json dumpBoard(gf::Engine& e) {
  Json j;
  j["scene"] = e.sceneName();
  j["mode"] = MapLoader::Mode;
  j["level"] = MapLoader::MapPlayer ? Json(MapLoader::MapPlayer->Level) : Json();
  j["score"] = MapLoader::score;
  j["time_left"] = MapLoader::time;
  j["cells_left"] = MapLoader::CellNotEmpty;
  j["starwin"] = MapLoader::Starwin;
  j["map"] = rows([](int x, int y) { return Json(CellScript::map[x][y]); });
  j["cell_types"] = rows([](int x, int y) {
    gf::GameObject* o = CellScript::Cells[x][y].get();
    const Cell* c = o ? o->getComponent<Cell>() : nullptr;
    return c ? Json(c->Type) : Json();
  });
  j["types"] = rows([](int x, int y) {
    const Jewel* g = Jewel::inSlot(x, y);
    return g ? Json(g->type) : Json();
  });
  j["powerups"] = rows([](int x, int y) {
    const Jewel* g = Jewel::inSlot(x, y);
    return g ? Json(g->PowerUp) : Json();
  });
  j["moving"] = rows([](int x, int y) {
    const Jewel* g = Jewel::inSlot(x, y);
    return g ? Json(g->isMove) : Json();
  });
  Json sounds = Json::array();
  for (const std::string& s : Sound::takeCalls()) sounds.push_back(s);
  j["sounds"] = std::move(sounds);
  j["combo"] = EffectTimer::Combo;
  j["flags"] = {
      {"down", Editor::down},
      {"isRun", Menu::isRun},
      {"IsWin", Menu::IsWin},
      {"IsLose", Menu::IsLose},
      {"isPause", Touch::isPause},
      // At rest as the keeper of saved games sees it: a save taken
      // now holds this board whole, with no swap still to replay.
      {"at_rest", JewelSpawn::spawnStart && !Touch::isPause && SavedGame::boardAtRest(Editor::down)}};
  j["hint"] = hint(e);
  const gf::GameObject* star = MapLoader::starwin.get();
  const Jewel* sj = star ? star->getComponent<Jewel>() : nullptr;
  j["starwin_pos"] = sj ? pos(sj->PosMap) : Json();
  j["scorebar"] = Menu::scorebar;
  j["stage"] = MapLoader::MapPlayer ? Json(MapLoader::MapPlayer->Level) : Json();
  j["counters"] = {{"set_count", Effect::SetCount}, {"bonus_lighting", Effect::bonusLighting}};
  j["cleared"] = rows([](int x, int y) {
    gf::GameObject* o = CellScript::Cells[x][y].get();
    const Cell* c = o ? o->getComponent<Cell>() : nullptr;
    return c ? Json(c->isEmpty) : Json();
  });
  j["random"] = randomDigest(e);
  j["time_scale"] = e.time().timeScale;
  // Where the board object stands (it slides in to -2.87).
  const gf::GameObject* board = e.find("Board");
  j["board_x"] = board ? Json(board->transform.localPosition.x) : Json();
  return j;
}

Json dumpPrefs(gf::Engine&) {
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

Json dumpProgress(gf::Engine& e) {
  Json j;
  j["scene"] = e.sceneName();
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

Json dumpServices(gf::Engine&) {
  Json panels = Json::array();
  for (ui::PanelId id : ui::openIds()) {
    const ui::Panel* p = ui::get(id);
    Json buttons = Json::array();
    for (const auto& b : p->buttons) buttons.push_back(b.label);
    static const char* kinds[] = {"dialog", "ad", "banner", "list", "preloader"};
    panels.push_back({{"kind", kinds[static_cast<int>(p->kind)]},
                      {"title", p->title},
                      {"message", p->message},
                      {"lines", p->lines},
                      {"buttons", buttons}});
  }
  Json j;
  j["panels"] = std::move(panels);
  j["signed_in"] = gf::games::signedIn();
  j["logged_in"] = gf::social::isLoggedIn();
  j["time_scale"] = gf::Time::timeScale();
  return j;
}

}  // namespace

void registerGameDumps() {
  gf::dumps::add("board", dumpBoard);
  gf::dumps::add("prefs", dumpPrefs);
  gf::dumps::add("progress", dumpProgress);
  gf::dumps::add("services", dumpServices);
  gf::dumps::add("saves", dumpSaves);
}
