#include "play/SavedGame.hpp"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <type_traits>

#include "board/BoardOverride.hpp"
#include "board/Cell.hpp"
#include "board/Effect.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/Levels.hpp"
#include "board/MapLoader.hpp"
#include "board/Player.hpp"
#include "board/Process.hpp"
#include "platform/AtomicFile.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/GameState.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "play/EffectTimer.hpp"
#include "play/Menu.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Menumove.hpp"
#include "standins/ServiceUi.hpp"

std::optional<SavedGame> SavedGame::continuing;

namespace {

using Json = nlohmann::json;
constexpr int kW = CellScript::kW, kH = CellScript::kH;

// Without a data directory (tests) the saves live in memory.
std::map<int, std::string>& memoryStore() {
  static std::map<int, std::string> m;
  return m;
}
const bool keptStore = gf::GameState::enroll(gf::Keep::Run, SavedGame::continuing) &&
                       gf::GameState::enrollReset(gf::Keep::Run, [] { memoryStore().clear(); });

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

// Reads 9 rows of 7 (top row first) into grid; false (and why) when the shape
// is wrong or an entry is refused. `entry` says what is wrong with an entry,
// or nothing.
template <class T, class F>
bool readRows(const Json& j, const char* what, std::array<std::array<T, 9>, 7>& grid, F entry,
              std::string& why) {
  if (!j.is_array() || j.size() != kH) {
    why = std::string("the ") + what + " are not 9 rows of 7";
    return false;
  }
  for (int k = 0; k < kH; ++k) {
    const Json& row = j[k];
    if (!row.is_array() || row.size() != kW) {
      why = std::string("the ") + what + " are not 9 rows of 7";
      return false;
    }
    for (int x = 0; x < kW; ++x) {
      const int y = kH - 1 - k;
      const std::string wrong = entry(row[x], grid[x][y]);
      if (!wrong.empty()) {
        why = wrong + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return false;
      }
    }
  }
  return true;
}

// An integer entry of a grid, checked by `valid`; "" when it is one.
template <class V>
std::string intEntry(const Json& v, int& out, const char* what, V valid) {
  if (!v.is_number_integer()) return std::string("a ") + what + " that is no whole number";
  const std::int64_t n = v.get<std::int64_t>();
  if (n < -1000000 || n > 1000000 || !valid(static_cast<int>(n)))
    return std::string(what) + " " + std::to_string(n);
  out = static_cast<int>(n);
  return {};
}

bool validType(int t) { return (t >= 0 && t <= 6) || t == Jewel::kColourBomb || t == Jewel::kStar; }
bool validPower(int p) { return (p >= 0 && p <= 4) || p == Jewel::kColourBomb || p == Jewel::kStar; }

// The swaps played since the board last rested: each [x1, y1, x2, y2], two
// neighbouring slots. None when the save has no such list.
bool readMoves(const Json& j, std::vector<SavedGame::Move>& out, std::string& why) {
  out.clear();
  if (j.is_null()) return true;
  if (!j.is_array() || j.size() > SavedGame::kMostMoves) {
    why = "the moves are not a list of at most " + std::to_string(SavedGame::kMostMoves);
    return false;
  }
  for (const Json& m : j) {
    SavedGame::Move move{};
    bool ok = m.is_array() && m.size() == 4;
    for (std::size_t i = 0; ok && i < 4; ++i) {
      ok = m[i].is_number_integer() && m[i].get<std::int64_t>() >= 0 &&
           m[i].get<std::int64_t>() < (i % 2 == 0 ? kW : kH);
      if (ok) move[i] = m[i].get<int>();
    }
    if (ok) ok = std::abs(move[0] - move[2]) + std::abs(move[1] - move[3]) == 1;
    if (!ok) {
      why = "a move that is not a swap of two neighbours";
      return false;
    }
    out.push_back(move);
  }
  return true;
}

// What a game reaches: a level's clock runs from 200 s down and a bonus may
// leave it one step above full; no score of a few hours of play comes near a
// billion; a combo is the destructions of one chain.
constexpr float kMostTime = 200.4f;
constexpr std::int64_t kMostScore = 999999999;
constexpr int kMostCombo = 10000;
constexpr int kMostStage = 1000000;
constexpr std::size_t kMostName = 64;
constexpr std::size_t kMostRandom = 16 * 1024;  // the generator's state as text is about 6 kB

// A run of three or more colour jewels in a row or a column: a board at rest
// has none, they would have burst.
bool unresolvedRun(const SavedGame& g, std::string& why) {
  auto colour = [&](int x, int y) {
    const int t = x < kW && y < kH ? g.jewels[x][y] : -1;
    return t >= 0 && t <= 6 ? t : -1;
  };
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      const int t = colour(x, y);
      if (t < 0) continue;
      for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        if (x >= dx && y >= dy && colour(x - dx, y - dy) == t) continue;  // not where the run begins
        int n = 1;
        while (colour(x + n * dx, y + n * dy) == t) ++n;
        if (n >= 3) {
          why = "an unresolved run of " + std::to_string(n) + " at (" + std::to_string(x) + ", " +
                std::to_string(y) + ")";
          return true;
        }
      }
    }
  return false;
}

// Every value within what play can reach; false and the first one that is not.
bool withinReach(const SavedGame& g, std::string& why) {
  const bool level = g.mode == 1;
  if (g.level < 1 || g.level > (level ? Levels::kCount : kMostStage)) {
    why = (level ? "level " : "classic stage ") + std::to_string(g.level);
    return false;
  }
  if (!(g.time > 0 && g.time <= kMostTime)) {
    why = "time left " + std::to_string(g.time) + " s, not above 0 and up to " + std::to_string(kMostTime) +
          " s";
    return false;
  }
  if (g.score < 0 || g.score > kMostScore) {
    why = "a score of " + std::to_string(g.score);
    return false;
  }
  if (g.combo < 0 || g.combo > kMostCombo) {
    why = "a combo of " + std::to_string(g.combo);
    return false;
  }
  if (g.scorebar < 0 || g.scorebar > Menu::kClassicGoal + 1) {
    why = "a classic bar at " + std::to_string(g.scorebar) + ", not 0 to " +
          std::to_string(Menu::kClassicGoal + 1);
    return false;
  }
  if (g.setCount < 0 || g.setCount >= Effect::kAwardEvery || g.bonusLighting < 0 ||
      g.bonusLighting >= Effect::kStrikeEvery) {
    why = "lightning counters " + std::to_string(g.setCount) + " and " + std::to_string(g.bonusLighting);
    return false;
  }
  int cells = 0, uncleared = 0, stars = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) {
      if (g.cells[x][y] != SavedGame::kNoCell) {
        ++cells;
        if (!g.cleared[x][y]) ++uncleared;
      }
      if (g.jewels[x][y] == Jewel::kStar) ++stars;
    }
  if (level && g.cellsLeft != uncleared) {
    why = std::to_string(g.cellsLeft) + " cells left, but " + std::to_string(uncleared) + " of the board's " +
          std::to_string(cells) + " cells are not cleared";
    return false;
  }
  if (stars > (level && g.starGoal ? 1 : 0)) {
    why = std::to_string(stars) + " star piece" + (stars == 1 ? "" : "s") +
          (!level       ? " in a classic game"
           : g.starGoal ? ", one at most"
                        : " before every cell is cleared");
    return false;
  }
  return !unresolvedRun(g, why);
}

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

// The save's text; none when there is no save, and none with the reason in
// `why` when something stands in its place that is no save.
std::optional<std::string> readWhole(int mode, std::string& why) {
  const std::string path = pathOf(mode);
  if (path.empty()) {
    const auto it = memoryStore().find(mode);
    if (it == memoryStore().end()) return std::nullopt;
    return it->second;
  }
  // A writer killed mid-save leaves its temporary file; the save itself is whole.
  gf::removeLeftoverTemporaries(gf::Prefs::dataDir(), SavedGame::fileName(mode));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) {
    why = "a directory stands in its place";
    return std::nullopt;
  }
  // Refused before it is read: memory for a file of any size is not ours to take.
  if (static_cast<std::uint64_t>(st.st_size) > SavedGame::kMostBytes) {
    why = std::to_string(st.st_size) + " bytes, far more than a save holds";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "it cannot be read";
    return std::nullopt;
  }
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
  g.takeCounters();
  return g;
}

void SavedGame::takeCounters() {
  score = MapLoader::score;
  time = MapLoader::time;
  combo = EffectTimer::Combo;
  scorebar = Menu::scorebar;
  cellsLeft = MapLoader::CellNotEmpty;
  starGoal = MapLoader::Starwin;
  setCount = Effect::SetCount;
  bonusLighting = Effect::bonusLighting;
  // Written out only when it moved: the board rests most frames of a game.
  const std::uint64_t draws = gf::Engine::current().randomDraws();
  if (random.empty() || draws != randomDraws_) random = gf::Engine::current().randomState();
  randomDraws_ = draws;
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
  j["moves"] = Json::array();
  for (const Move& m : moves) j["moves"].push_back({m[0], m[1], m[2], m[3]});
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
  const char* bad = nullptr;  // the first field missing or of the wrong kind
  const auto take = [&bad](const Json& obj, const char* key, auto& v) {
    if (bad == nullptr && !read(obj, key, v)) bad = key;
  };
  take(j, "mode", g.mode);
  take(j, "level", g.level);
  take(j, "name", g.name);
  take(j, "map_digest", digest);
  if (bad == nullptr && !decimal(digest, g.mapDigest)) bad = "map_digest";
  take(j, "score", g.score);
  take(j, "time", g.time);
  take(j, "combo", g.combo);
  take(j, "scorebar", g.scorebar);
  take(j, "cells_left", g.cellsLeft);
  take(j, "star_goal", g.starGoal);
  take(light, "set_count", g.setCount);
  take(light, "bonus", g.bonusLighting);
  take(j, "random", g.random);
  if (bad != nullptr) {
    why = std::string("the field ") + bad + " is missing or of the wrong kind";
    return false;
  }
  if (g.mode != 0 && g.mode != 1) {
    why = "unknown mode " + std::to_string(g.mode);
    return false;
  }
  // Long texts would make long log lines; no level name or generator state is long.
  if (g.name.size() > kMostName) {
    why = "a level name of " + std::to_string(g.name.size()) + " characters";
    return false;
  }
  if (g.random.size() > kMostRandom) {
    why = "a generator state of " + std::to_string(g.random.size()) + " characters";
    return false;
  }
  const auto cellCode = [](const char* what) {
    return [what](const Json& v, int& out) -> std::string {
      if (what[0] == 'c' && v.is_null()) return (out = kNoCell, std::string());
      return intEntry(v, out, what, CellScript::validCode);
    };
  };
  const int mode = g.mode;
  const bool grids =
      readRows(member(j, "map"), "map codes", g.map, cellCode("map code"), why) &&
      readRows(member(j, "cells"), "cells", g.cells, cellCode("cell code"), why) &&
      readRows(
          member(j, "cleared"), "cleared marks", g.cleared,
          [](const Json& v, bool& out) -> std::string {
            if (!v.is_number_integer() || (v.get<std::int64_t>() != 0 && v.get<std::int64_t>() != 1))
              return "a cleared mark that is not 0 or 1";
            out = v.get<int>() != 0;
            return {};
          },
          why) &&
      readRows(
          member(j, "jewels"), "jewels", g.jewels,
          [mode](const Json& v, int& out) -> std::string {
            if (v.is_null()) return (out = -1, std::string());
            return intEntry(v, out, "jewel type",
                            [mode](int t) { return validType(t) && (mode == 0 || t != 6); });
          },
          why) &&
      readRows(
          member(j, "powerups"), "power-ups", g.powerups,
          [](const Json& v, int& out) { return intEntry(v, out, "power-up", validPower); }, why);
  if (!grids) return false;
  if (!readMoves(member(j, "moves"), g.moves, why)) return false;
  if (!withinReach(g, why)) return false;
  std::mt19937_64 probe;
  std::istringstream rs(g.random);
  if (!(rs >> probe)) {
    why = "the random generator state is not one";
    return false;
  }
  out = std::move(g);
  return true;
}

namespace {
// Modes whose dropped save could not be removed (a directory in its place):
// dropped and told once a run, not once a frame.
std::set<int>& stuck() {
  static std::set<int> s;
  return s;
}
const bool keptStuck = gf::GameState::enrollReset(gf::Keep::Run, [] { stuck().clear(); });
}  // namespace

bool SavedGame::store() const {
  stuck().erase(mode);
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
  std::string why;
  const auto text = readWhole(mode, why);
  if (!text && stuck().count(mode) != 0) return std::nullopt;
  SavedGame g;
  bool ok = text && fromText(*text, g, why);
  if (!text && why.empty()) return std::nullopt;  // no save
  if (ok && g.mode != mode) {
    why = "a save of the other mode";
    ok = false;
  }
  if (ok && !matchesLevelFiles(g, why)) ok = false;
  if (ok) return g;
  gf::Log::line("saved game " + fileName(mode) + " dropped: " + why);
  remove(mode);
  if (!pathOf(mode).empty() && gf::Files::exists(pathOf(mode))) stuck().insert(mode);
  // Dropped once, told once: the file goes with it.
  gf::ServiceUi::notice("Game not continued", "The game you left unfinished could not be continued.");
  return std::nullopt;
}

// One read a frame, however many screens ask; the answer belongs to the frame
// of one engine, so a later engine of the same process (a test, the next
// autoplayer game) reads the store again even in a frame of the same number.
std::optional<SavedGame> SavedGame::peek(int mode) {
  struct Cached {
    std::uint32_t engine = 0;
    std::uint64_t frame = ~std::uint64_t{0};
    std::optional<SavedGame> game;
  };
  static Cached cache[2];
  Cached& c = cache[mode == 0 ? 0 : 1];
  const std::uint32_t engine = gf::Engine::current().serial();
  const std::uint64_t frame = gf::Time::frameCount();
  if (c.engine != engine || c.frame != frame) {
    c.engine = engine;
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
  o.banner = false;
  BoardOverride::pending = o;
  MapLoader::Mode = static_cast<std::uint8_t>(mode);
  MapLoader::MapPlayer = mode == 1 ? recordOfLevel(level) : Menumove::ClassicRecord(level);
  MapLoader::score = score;
  continuing = *this;
}
