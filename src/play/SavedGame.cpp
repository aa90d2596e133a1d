#include "SavedGame.hpp"

#include <charconv>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "EffectTimer.hpp"
#include "Menu.hpp"
#include "board/BoardOverride.hpp"
#include "board/Cell.hpp"
#include "board/Effect.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Process.hpp"
#include "platform/AtomicFile.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "progress/Menumove.hpp"
#include "progress/Player.hpp"

std::optional<SavedGame> SavedGame::continuing;

namespace {

using Json = nlohmann::json;
constexpr int kW = CellScript::kW, kH = CellScript::kH;

// Without a data directory (tests) the saves live in memory.
std::map<int, std::string>& memoryStore() {
  static std::map<int, std::string> m;
  return m;
}

std::uint64_t fnv(std::uint64_t h, std::int64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xff;
    h *= 1099511628211ull;
  }
  return h;
}

// The member of an object, or null when it has none (or is no object).
const Json& member(const Json& j, const char* key) {
  static const Json none;
  if (!j.is_object()) return none;
  auto it = j.find(key);
  return it == j.end() ? none : *it;
}

// Whether a JSON value can be read as a T without losing anything.
template <class T>
bool holds(const Json& v) {
  if constexpr (std::is_same_v<T, bool>)
    return v.is_boolean();
  else if constexpr (std::is_same_v<T, std::string>)
    return v.is_string();
  else if constexpr (std::is_floating_point_v<T>)
    return v.is_number();
  else if constexpr (std::is_same_v<T, int>)
    return v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
           v.get<std::int64_t>() <= std::numeric_limits<int>::max();
  else
    return v.is_number_integer();
}

// A typed read of one member: false when it is missing or of another kind.
template <class T>
bool read(const Json& j, const char* key, T& out) {
  const Json& v = member(j, key);
  if (!holds<T>(v)) return false;
  out = v.get<T>();
  return true;
}

// A whole decimal number with nothing around it.
bool decimal(const std::string& s, std::uint64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

template <class T, class F>
Json rows(const std::array<std::array<T, 9>, 7>& grid, F entry) {
  Json out = Json::array();
  for (int y = kH - 1; y >= 0; --y) {
    Json row = Json::array();
    for (int x = 0; x < kW; ++x) row.push_back(entry(grid[x][y]));
    out.push_back(std::move(row));
  }
  return out;
}

// Reads 9 rows of 7 (top row first) into grid; false when the shape is wrong
// or an entry is refused.
template <class T, class F>
bool readRows(const Json& j, std::array<std::array<T, 9>, 7>& grid, F entry) {
  if (!j.is_array() || j.size() != kH) return false;
  for (int k = 0; k < kH; ++k) {
    const Json& row = j[k];
    if (!row.is_array() || row.size() != kW) return false;
    for (int x = 0; x < kW; ++x)
      if (!entry(row[x], grid[x][kH - 1 - k])) return false;
  }
  return true;
}

bool validType(int t) { return (t >= 0 && t <= 6) || t == Jewel::kColourBomb || t == Jewel::kStar; }
bool validPower(int p) { return (p >= 0 && p <= 4) || p == Jewel::kColourBomb || p == Jewel::kStar; }

// A jewel at rest: in its slot, nothing to do.
bool still(const Jewel& j) {
  const gf::Vec3 p = j.gameObject().transform.localPosition;
  const bool toX = j.X != -1 && p.x != j.X, toY = j.Y != -1 && p.y != j.Y;
  return !j.isMove && !j.isProcess && !j.isDestroy && !j.iswaitdes && j.baseY == -1 && !toX && !toY;
}

PlayerRef recordOfLevel(int level) {
  for (const PlayerRef& p : loadProgressRecords())
    if (p && p->Level == level) return p;
  return nullptr;
}

std::string pathOf(int mode) {
  const std::string& dir = gf::Prefs::dataDir();
  return dir.empty() ? std::string() : dir + "/" + SavedGame::fileName(mode);
}

std::optional<std::string> readWhole(int mode) {
  const std::string path = pathOf(mode);
  if (path.empty()) {
    const auto it = memoryStore().find(mode);
    if (it == memoryStore().end()) return std::nullopt;
    return it->second;
  }
  // A writer killed mid-save leaves its temporary file; the save itself is whole.
  gf::removeLeftoverTemporaries(gf::Prefs::dataDir(), SavedGame::fileName(mode));
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether the save still fits the level files: the same map file, and every
// cell and jewel where that map has cells.
bool matchesLevelFiles(const SavedGame& g, std::string& why) {
  if (g.mode == 1) {
    const PlayerRef rec = recordOfLevel(g.level);
    if (!rec || !rec->Name || *rec->Name != g.name) {
      why = "level " + std::to_string(g.level) + " is not played from " + g.name + " any more";
      return false;
    }
  }
  if (SavedGame::digestOfMap(g.name) != g.mapDigest) {
    why = "the level map Maps/" + g.name + " has changed";
    return false;
  }
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      const bool cell = g.cells[x][y] != SavedGame::kNoCell;
      if (g.jewels[x][y] >= 0 && !cell) {
        why = "a jewel lies outside the board";
        return false;
      }
      if (g.mode == 1 && cell != (g.map[x][y] >= 1)) {
        why = "the cells do not match the map";
        return false;
      }
    }
  return true;
}

}  // namespace

std::string SavedGame::fileName(int mode) { return mode == 0 ? "game-classic.json" : "game-level.json"; }

// The level files do not change while the game runs: each map is read once.
std::uint64_t SavedGame::digestOfMap(const std::string& name) {
  static std::map<std::string, std::uint64_t> known;
  if (const auto it = known.find(name); it != known.end()) return it->second;
  std::string why;
  const auto m = CellScript::readMap(name, why);
  std::uint64_t h = 0;
  if (m) {
    h = 1469598103934665603ull;
    for (const auto& column : *m)
      for (int code : column) h = fnv(h, code);
  }
  known[name] = h;
  return h;
}

bool SavedGame::boardAtRest(bool busy) {
  // Bonus time and classic progress still being counted in belong to the
  // board's moment too.
  if (busy || Process::DropTimer > 0 || Process::showstar || Menu::stepsRunning > 0) return false;
  if (gf::GameObject* screen = gf::find("Screen"))
    if (auto* p = screen->getComponent<Process>(); p != nullptr && (!p->enabled() || !p->isdroped))
      return false;
  bool any = false;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y)
      if (const Jewel* j = Jewel::inSlot(x, y)) {
        if (!still(*j)) return false;
        any = true;
      }
  return any;
}

SavedGame SavedGame::capture() {
  SavedGame g;
  g.mode = MapLoader::Mode;
  g.level = MapLoader::MapPlayer ? MapLoader::MapPlayer->Level : 1;
  g.name = MapLoader::MapPlayer && MapLoader::MapPlayer->Name ? *MapLoader::MapPlayer->Name : "";
  g.mapDigest = digestOfMap(g.name);
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      g.map[x][y] = CellScript::map[x][y];
      gf::GameObject* o = CellScript::Cells[x][y].get();
      const Cell* c = o ? o->getComponent<Cell>() : nullptr;
      g.cells[x][y] = c ? c->Type : kNoCell;
      g.cleared[x][y] = c && c->isEmpty;
      const Jewel* j = Jewel::inSlot(x, y);
      g.jewels[x][y] = j ? j->type : -1;
      g.powerups[x][y] = j ? j->PowerUp : 0;
    }
  g.score = MapLoader::score;
  g.time = MapLoader::time;
  g.combo = EffectTimer::Combo;
  g.scorebar = Menu::scorebar;
  g.cellsLeft = MapLoader::CellNotEmpty;
  g.starGoal = MapLoader::Starwin;
  g.setCount = Effect::SetCount;
  g.bonusLighting = Effect::bonusLighting;
  g.random = gf::Engine::current().randomState();
  return g;
}

void SavedGame::applyToScene() const {
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      gf::GameObject* o = CellScript::Cells[x][y].get();
      Cell* c = o ? o->getComponent<Cell>() : nullptr;
      if (c == nullptr || cells[x][y] == kNoCell) continue;
      c->isEmpty = cleared[x][y];
      // The obstacle is put on by the cell itself from the map code; only the
      // layers worn since it went are put back here.
      if (cells[x][y] <= 9 && cells[x][y] != c->Type) {
        c->Type = cells[x][y];
        if (MapLoader::Mode == 1 && c->Type >= 1) c->setSprite(c->Type);
        if (MapLoader::Mode == 1 && c->Type <= 0) c->showCleared();
      }
    }
  MapLoader::score = score;
  MapLoader::time = time;
  MapLoader::CellNotEmpty = cellsLeft;
  MapLoader::Starwin = starGoal;
  EffectTimer::Combo = combo;
  Menu::scorebar = scorebar;
  Effect::SetCount = setCount;
  Effect::bonusLighting = bonusLighting;
  // The star piece came with the board: no second one is placed.
  if (MapLoader::starwin)
    if (gf::GameObject* screen = gf::find("Screen"))
      if (auto* p = screen->getComponent<Process>()) p->one = true;
  gf::Engine::current().setRandomState(random);
}

std::string SavedGame::toText() const {
  Json j;
  j["version"] = kVersion;
  j["mode"] = mode;
  j["level"] = level;
  j["name"] = name;
  j["map_digest"] = std::to_string(mapDigest);
  j["map"] = rows(map, [](int v) { return Json(v); });
  j["cells"] = rows(cells, [](int v) { return v == kNoCell ? Json() : Json(v); });
  j["cleared"] = rows(cleared, [](bool v) { return Json(v ? 1 : 0); });
  j["jewels"] = rows(jewels, [](int v) { return v < 0 ? Json() : Json(v); });
  j["powerups"] = rows(powerups, [](int v) { return Json(v); });
  j["score"] = score;
  j["time"] = time;
  j["combo"] = combo;
  j["scorebar"] = scorebar;
  j["cells_left"] = cellsLeft;
  j["star_goal"] = starGoal;
  j["lightning"] = {{"set_count", setCount}, {"bonus", bonusLighting}};
  j["random"] = random;
  return j.dump();
}

bool SavedGame::fromText(const std::string& text, SavedGame& out, std::string& why) {
  // Every read says no instead of throwing: a damaged save is dropped with a
  // reason, and the browser build has no exceptions at all.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    why = "not valid JSON (a write cut short?)";
    return false;
  }
  if (!j.is_object() || !j.contains("version") || !j["version"].is_number_integer() ||
      j["version"].get<int>() != kVersion) {
    why = "not a save of this version of the game";
    return false;
  }
  SavedGame g;
  const Json& light = member(j, "lightning");
  std::string digest;
  const bool fields = read(j, "mode", g.mode) && read(j, "level", g.level) && read(j, "name", g.name) &&
                      read(j, "map_digest", digest) && decimal(digest, g.mapDigest) &&
                      read(j, "score", g.score) && read(j, "time", g.time) && read(j, "combo", g.combo) &&
                      read(j, "scorebar", g.scorebar) && read(j, "cells_left", g.cellsLeft) &&
                      read(j, "star_goal", g.starGoal) && read(light, "set_count", g.setCount) &&
                      read(light, "bonus", g.bonusLighting) && read(j, "random", g.random);
  if (!fields) {
    why = "a field is missing or of the wrong kind";
    return false;
  }
  const bool shape = readRows(member(j, "map"), g.map,
                              [](const Json& v, int& out) {
                                if (!v.is_number_integer() || !CellScript::validCode(v.get<int>()))
                                  return false;
                                out = v.get<int>();
                                return true;
                              }) &&
                     readRows(member(j, "cells"), g.cells,
                              [](const Json& v, int& out) {
                                if (v.is_null()) return (out = kNoCell, true);
                                if (!v.is_number_integer() || !CellScript::validCode(v.get<int>()))
                                  return false;
                                out = v.get<int>();
                                return true;
                              }) &&
                     readRows(member(j, "cleared"), g.cleared,
                              [](const Json& v, bool& out) {
                                if (!v.is_number_integer()) return false;
                                out = v.get<int>() != 0;
                                return true;
                              }) &&
                     readRows(member(j, "jewels"), g.jewels,
                              [](const Json& v, int& out) {
                                if (v.is_null()) return (out = -1, true);
                                if (!v.is_number_integer() || !validType(v.get<int>())) return false;
                                out = v.get<int>();
                                return true;
                              }) &&
                     readRows(member(j, "powerups"), g.powerups, [](const Json& v, int& out) {
                       if (!v.is_number_integer() || !validPower(v.get<int>())) return false;
                       out = v.get<int>();
                       return true;
                     });
  if (!shape) {
    why = "the board is not a board of 9 rows of 7 cells";
    return false;
  }
  if (g.mode != 0 && g.mode != 1) {
    why = "unknown mode " + std::to_string(g.mode);
    return false;
  }
  if (g.level < 1 || (g.mode == 1 && g.level > 297) || !(g.time > -1 && g.time < 1000) || g.score < 0) {
    why = "a value is out of range";
    return false;
  }
  std::mt19937_64 probe;
  std::istringstream rs(g.random);
  if (!(rs >> probe)) {
    why = "the random generator state is not one";
    return false;
  }
  out = std::move(g);
  return true;
}

bool SavedGame::store() const {
  const std::string text = toText();
  const std::string path = pathOf(mode);
  if (path.empty()) {
    memoryStore()[mode] = text;
    return true;
  }
  std::string why;
  // Killed at any moment, the old save or the new one is there, whole; a
  // power cut may lose the newest (the next save is due in 10 s), which keeps
  // the write well inside a frame.
  if (gf::writeFileAtomically(gf::Prefs::dataDir(), fileName(mode), text, gf::Durability::KillProof, why))
    return true;
  gf::Log::line("game not saved: " + why);
  return false;
}

std::optional<SavedGame> SavedGame::load(int mode) {
  const auto text = readWhole(mode);
  if (!text) return std::nullopt;
  std::string why;
  SavedGame g;
  bool ok = fromText(*text, g, why);
  if (ok && g.mode != mode) {
    why = "a save of the other mode";
    ok = false;
  }
  if (ok && !matchesLevelFiles(g, why)) ok = false;
  if (ok) return g;
  gf::Log::line("saved game " + fileName(mode) + " dropped: " + why);
  remove(mode);
  return std::nullopt;
}

std::optional<SavedGame> SavedGame::peek(int mode) {
  struct Cached {
    std::uint64_t frame = ~std::uint64_t{0};
    std::optional<SavedGame> game;
  };
  static Cached cache[2];
  Cached& c = cache[mode == 0 ? 0 : 1];
  const std::uint64_t frame = gf::Time::frameCount();
  if (c.frame != frame) {
    c.frame = frame;
    c.game = load(mode);
  }
  return c.game;
}

void SavedGame::remove(int mode) {
  const std::string path = pathOf(mode);
  if (path.empty()) {
    memoryStore().erase(mode);
    return;
  }
  gf::Files::remove(path);
}

void SavedGame::continueGame() const {
  prepareContinue();
  gf::loadScene(GlobalConsts::SCENE_PLAY);
}

void SavedGame::prepareContinue() const {
  BoardOverride o;
  o.map = map;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      if (jewels[x][y] >= 0) o.types[x][y] = jewels[x][y];
      o.powerups[x][y] = powerups[x][y];
    }
  o.refill = true;
  o.intro = false;
  BoardOverride::pending = o;
  MapLoader::Mode = static_cast<std::uint8_t>(mode);
  MapLoader::MapPlayer = mode == 1 ? recordOfLevel(level) : Menumove::ClassicRecord(level);
  MapLoader::score = score;
  continuing = *this;
}
