/*
 * Lets a script start the play scene, on a stored level or on a board spelled out in JSON, and
 * then act on it. The two starts check their JSON, fill the static fields of `MapLoader` (and
 * `BoardOverride::pending` for a custom board) and start the scene. The steps look up live jewels
 * by board position; swaps and hint moves go through simulated presses, while "destroy" calls the
 * jewel directly. Bad input and unmet conditions are reported by throwing `Error`. Board positions
 * count x from the left and y from the bottom.
 */
#include "scenes/BoardScript.hpp"

#include <string>

#include "board/BoardOverride.hpp"
#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/Script.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Menumove.hpp"
#include "scenes/GameDumps.hpp"

namespace {

using gf::script::Error;
using gf::script::Json;
using gf::script::Runner;

constexpr int kW = 7, kH = 9;

// Searches by the `Level` field rather than by list position, and skips null records.
PlayerRef levelRecord(int level) {
  for (const PlayerRef& p : loadProgressRecords())
    if (p && p->Level == level) return p;
  throw Error("no level record " + std::to_string(level));
}

// Only an absent key yields the default; a key that is present with null or another type is an
// error.
int intField(const Json& o, const char* key, int def) {
  if (!o.contains(key)) return def;
  if (!o[key].is_number_integer()) throw Error(std::string(key) + " needs a whole number");
  return o[key].get<int>();
}

bool boolField(const Json& o, const char* key, bool def) {
  if (!o.contains(key)) return def;
  if (!o[key].is_boolean()) throw Error(std::string(key) + " needs true or false");
  return o[key].get<bool>();
}

int modeField(const Json& o) {
  const int mode = intField(o, "mode", 1);
  if (mode != 0 && mode != 1) throw Error("mode is 0 (classic) or 1 (levels)");
  return mode;
}

// Hands the game over to the play scene the way the screens do.
void enterPlay(Runner& r, int mode, PlayerRef record) {
  // Set before the scene is started, so that the values are in place when it loads.
  MapLoader::Mode = static_cast<std::uint8_t>(mode);
  MapLoader::MapPlayer = std::move(record);
  // Only classic mode resets the score here.
  if (mode == 0) MapLoader::score = 0;
  r.engine().startScene(GlobalConsts::SCENE_PLAY);
}

void startPlay(Runner& r, const Json& v) {
  if (!v.is_object()) throw Error("play needs an object");
  const int mode = modeField(v);
  // Classic mode uses its own record and ignores any "level" given.
  if (mode == 0) return enterPlay(r, 0, Menumove::ClassicRecord(1));
  if (!v.contains("level")) throw Error("play in mode 1 needs a level");
  enterPlay(r, 1, levelRecord(intField(v, "level", 1)));
}

// A grid of 9 rows of 7 entries, top row first; `cell` reads one entry.
template <class F>
void readRows(const Json& rows, const char* what, F cell) {
  if (!rows.is_array() || rows.size() != kH) throw Error(std::string(what) + " needs 9 rows, top row first");
  for (int k = 0; k < kH; ++k) {
    const Json& row = rows[k];
    if (!row.is_array() || row.size() != kW)
      throw Error(std::string(what) + " row " + std::to_string(k) + " needs 7 entries");
    // Rows arrive top first but y grows upwards, so row 0 becomes y 8 and row 8 becomes y 0.
    for (int x = 0; x < kW; ++x) cell(x, kH - 1 - k, row[x]);
  }
}

bool validType(int t) { return (t >= 0 && t <= 6) || t == Jewel::kColourBomb || t == Jewel::kStar; }
bool validPower(int p) { return (p >= 0 && p <= 4) || p == Jewel::kColourBomb || p == Jewel::kStar; }

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The grids are read in the order map, jewels, powerups, because each is checked against the one
// before: a jewel needs a cell and a power-up needs a jewel. A null jewel or power-up leaves that
// entry of the override as it was constructed.
void startBoard(Runner& r, const Json& v) {
  if (!v.is_object()) throw Error("board needs an object");
  BoardOverride o;
  const int mode = modeField(v);
  if (!v.contains("map") || !v.contains("jewels")) throw Error("board needs map and jewels");
  readRows(v["map"], "map", [&](int x, int y, const Json& c) {
    if (!c.is_number_integer() || !CellScript::validCode(c.get<int>()))
      throw Error("map " + at(x, y) + ": not a cell code");
    o.map[x][y] = c.get<int>();
  });
  readRows(v["jewels"], "jewels", [&](int x, int y, const Json& c) {
    if (c.is_null()) return;
    if (!c.is_number_integer() || !validType(c.get<int>()))
      throw Error("jewels " + at(x, y) + ": not a jewel type");
    if (o.map[x][y] < 1) throw Error("jewels " + at(x, y) + ": no cell there");
    o.types[x][y] = c.get<int>();
  });
  if (v.contains("powerups"))
    readRows(v["powerups"], "powerups", [&](int x, int y, const Json& c) {
      if (c.is_null()) return;
      if (!c.is_number_integer() || !validPower(c.get<int>()))
        throw Error("powerups " + at(x, y) + ": not a power-up");
      // A 0 is accepted on a place without a jewel, so a full grid of zeros passes.
      if (c.get<int>() != 0 && !o.types[x][y]) throw Error("powerups " + at(x, y) + ": no jewel there");
      o.powerups[x][y] = c.get<int>();
    });
  o.refill = boolField(v, "refill", true);
  o.intro = boolField(v, "intro", false);
  // Stored before `enterPlay`, so that the board is waiting when the play scene starts.
  BoardOverride::pending = o;
  // Unlike "play", a board in mode 1 may omit its level and then uses level 1.
  enterPlay(r, mode, mode == 0 ? Menumove::ClassicRecord(1) : levelRecord(intField(v, "level", 1)));
}

// Serves both as a parser and, with its result dropped, as the check for "swap" and "destroy". [6,
// 8] is the last valid corner; [7, 0] is off the board.
gf::Vec2 boardPos(const Json& v, const char* what) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
    throw Error(std::string(what) + " needs [x, y]");
  const int x = v[0].get<int>(), y = v[1].get<int>();
  if (x < 0 || x >= kW || y < 0 || y >= kH)
    throw Error(std::string(what) + " " + at(x, y) + " is off the board");
  return {static_cast<float>(x), static_cast<float>(y)};
}

Jewel& jewelAt(gf::Vec2 p) {
  Jewel* j = Jewel::inSlot(p);
  if (j == nullptr) throw Error("no jewel at " + at(static_cast<int>(p.x), static_cast<int>(p.y)));
  return *j;
}

// Where a press lands on the jewel: the centre of its hit area.
gf::Vec2 aim(Jewel& j) {
  gf::GameObject& o = j.gameObject();
  const auto* box = o.getComponent<gf::BoxCollider2D>();
  // The offset is local to the jewel, so the world matrix is applied to include its position and
  // scale. Without a box the object's origin is used.
  return o.worldMatrix().apply(box ? box->offset : gf::Vec2{});
}

// Before the first frame nothing has started yet: the board is not on the scene.
void firstFrame(Runner& r) {
  if (r.engine().time().frame == 0) r.frames(1);
}

// Looks only at the JSON: two positions on the board. Whether jewels are there is found out when
// the step runs, and whether they are neighbours is not tested here.
void checkSwap(const Json& v) {
  if (!v.is_array() || v.size() != 2) throw Error("swap needs [[x1, y1], [x2, y2]]");
  boardPos(v[0], "swap");
  boardPos(v[1], "swap");
}

void swapStep(Runner& r, const Json& v) {
  firstFrame(r);
  Jewel& a = jewelAt(boardPos(v[0], "swap"));
  Jewel& b = jewelAt(boardPos(v[1], "swap"));
  // Both points are taken before the press, so nothing the press sets off can shift the drag's
  // target.
  const gf::Vec2 from = aim(a), to = aim(b);
  r.press(from);
  r.move(to);
  r.release(to);
}

// {"hintmoves": N}: plays N moves the game's own hint shows, each as a press
// dragged onto the neighbour, waiting (up to 20 s each) for the hint to come.
void checkHintMoves(const Json& v) {
  if (!v.is_number_integer() || v.get<int>() < 0) throw Error("hintmoves needs a number of moves");
}

void hintMovesStep(Runner& r, const Json& v) {
  firstFrame(r);
  for (int n = v.get<int>(); n > 0; --n) {
    Touch* t = nullptr;
    // 20 * 60 single frames make up the 20 seconds at 60 frames per second. The count starts
    // afresh for each move.
    for (int wait = 0; wait < 20 * 60; ++wait) {
      t = r.engine().findActiveComponent<Touch>();
      // Besides both hint jewels being set, `Editor::down` and `isMove` must be false before the
      // move is played.
      if (t != nullptr && t->SupportObj[0] && t->SupportObj[1] && !Editor::down && !t->isMove) break;
      // Cleared on each failed try, so a null `t` after the loop means the wait ran out.
      t = nullptr;
      r.frames(1);
    }
    if (t == nullptr) throw Error("no hint came to play");
    Jewel* a = t->SupportObj[0]->getComponent<Jewel>();
    Jewel* b = t->SupportObj[1]->getComponent<Jewel>();
    if (a == nullptr || b == nullptr) throw Error("the hint is not two jewels");
    const gf::Vec2 from = aim(*a), to = aim(*b);
    r.press(from);
    r.move(to);
    r.release(to);
  }
}

void destroyStep(Runner& r, const Json& v) {
  firstFrame(r);
  // Calls the jewel's own method without a press, so no input handling is involved.
  jewelAt(boardPos(v, "destroy")).Destroying();
}

}  // namespace

// Steps are registered with a check that sees only the JSON and an action that gets the runner.
// The starts have no separate check and validate within their own functions.
void registerBoardScript() {
  registerGameDumps();  // the dumps a script prints
  gf::script::registerStart("play", startPlay);
  gf::script::registerStart("board", startBoard);
  gf::script::registerStep("swap", checkSwap, swapStep);
  gf::script::registerStep(
      "destroy", [](const Json& v) { boardPos(v, "destroy"); }, destroyStep);
  gf::script::registerStep("hintmoves", checkHintMoves, hintMovesStep);
}
