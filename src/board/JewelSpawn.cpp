/*
 * Builds the board of jewels and refills it. A rebuild is asked for through a static flag: the
 * next update notes where the star piece stands, destroys the old jewels and fills random boards
 * until the move finder accepts one. Refills take a shorter path, with one new jewel for each free
 * cell above the topmost lock of a column. On both paths a jewel is entered in the shared grid
 * under its final cell at once, while its object still hangs above the board and has that row as
 * its fall target. A board handed in by a tool replaces the random fill once.
 */
#include "board/JewelSpawn.hpp"

#include "board/BoardOverride.hpp"
#include "board/CellScript.hpp"
#include "board/Effect.hpp"
#include "board/Jewel.hpp"
#include "board/MapLoader.hpp"
#include "board/Supporter.hpp"
#include "platform/Animation.hpp"
#include "platform/GameState.hpp"
#include "platform/Log.hpp"

gf::ObjRef JewelSpawn::JewelList[kW][kH];
int JewelSpawn::posX[kW] = {};
int JewelSpawn::QuaX[kW] = {};
bool JewelSpawn::spawnStart = true;
bool JewelSpawn::isRespawn = false;
namespace {
// These outlive a scene, so start() itself has to empty the grid, zero the counters and set the
// refill switch.
const bool kept = gf::GameState::enroll(gf::Keep::Run, JewelSpawn::JewelList, JewelSpawn::posX,
                                        JewelSpawn::QuaX, JewelSpawn::spawnStart, JewelSpawn::isRespawn);
}  // namespace

namespace {

// Looks at the last digit alone, so 14 and 24 both count as locks.
bool isLock(int code) { return code % 10 == 4; }

std::string levelName() {
  return MapLoader::MapPlayer && MapLoader::MapPlayer->Name ? *MapLoader::MapPlayer->Name : "?";
}

}  // namespace

void JewelSpawn::clearGrid() {
  for (auto& column : JewelList)
    for (auto& slot : column) slot = nullptr;
}

void JewelSpawn::start() {
  spawnStart = true;
  clearGrid();
  for (int x = 0; x < kW; ++x) posX[x] = QuaX[x] = 0;
  sp = std::make_shared<Supporter>();
  brokenReported_ = false;
  // Runs after the grid is cleared, or the placed jewels would be lost from it. A board with an
  // intro is left for StartGameSpawn, which drops it in.
  if (BoardOverride* given = BoardOverride::active()) {
    spawnStart = given->refill;
    if (!given->intro) placeGiven(*given, false);
  }
}

void JewelSpawn::update() {
  if (!isRespawn) return;
  // Lowered before the rebuild, so one request gives one rebuild.
  isRespawn = false;
  Respawn();
}

int JewelSpawn::RandomJewel() {
  return MapLoader::Mode == 1 ? gf::Random::range(0, 6) : gf::Random::range(0, 7);
}

// Returns null without a prefab or when the prefab carries no Jewel; callers then stop. A type
// beyond the sprite list keeps the prefab's own sprite, which is why the star and colour bomb are
// hidden and get their look from an effect.
Jewel* JewelSpawn::makeJewel(int type, bool showSprite) {
  if (!JewelPrefab) return nullptr;
  gf::GameObject& obj = gf::instantiate(JewelPrefab, parent.get());
  if (gf::GameObject* render = obj.findChild("Render"))
    if (auto* sr = render->getComponent<gf::SpriteRenderer>()) {
      if (type >= 0 && type < static_cast<int>(JewelSprites.size())) sr->sprite = JewelSprites[type];
      sr->visible = showSprite;
    }
  Jewel* j = obj.getComponent<Jewel>();
  if (j == nullptr) {
    gf::destroy(&obj);
    return nullptr;
  }
  j->type = type;
  return j;
}

// Unlike clearGrid, this destroys the objects as well as dropping the references.
void JewelSpawn::removeAll() {
  for (auto& column : JewelList)
    for (auto& slot : column) {
      if (gf::GameObject* o = slot.get()) gf::destroy(o);
      slot = nullptr;
    }
}

bool JewelSpawn::hasMove() {
  if (!sp) sp = std::make_shared<Supporter>();
  sp->SetVirtualJewel();
  const auto m = sp->MoveSupportObject();
  return static_cast<bool>(m[0]);
}

void JewelSpawn::Respawn() {
  // The position must be read before removeAll destroys the star piece. With no star, -1 matches
  // no cell and fill makes none.
  starX_ = starY_ = -1;
  if (gf::GameObject* s = MapLoader::starwin.get())
    if (Jewel* j = s->getComponent<Jewel>(); j != nullptr && j->type == Jewel::kStar) {
      starX_ = static_cast<int>(j->PosMap.x);
      starY_ = static_cast<int>(j->PosMap.y);
    }
  removeAll();
  StartGameSpawn(CellScript::map);
}

void JewelSpawn::StartGameSpawn(const int (&map)[kW][kH]) {
  // A board handed in by a tool drops in as given, once.
  if (BoardOverride* given = BoardOverride::active(); given != nullptr && !given->jewelsPlaced) {
    placeGiven(*given, true);
    return;
  }
  if (MapLoader::abandoned()) return;
  // Rebuild until the board offers a move, but not forever: a layout that can
  // never hold one is reported and its last board kept.
  for (fills_ = 1;; ++fills_) {
    fill(map, starX_, starY_);
    if (hasMove()) return;
    if (fills_ >= kMaxRebuilds) break;
    removeAll();
  }
  if (!brokenReported_) {
    brokenReported_ = true;
    gf::Log::line(std::string("level map Maps/") + levelName() + ": no possible move after " +
                  std::to_string(kMaxRebuilds) + " rebuilds; the layout is broken (keeping the last board)");
  }
}

// Goes down from the top row, skipping cells with a code below 1. With a lock at row 5, rows 8 to
// 5 get jewels and rows 4 to 0 stay empty.
void JewelSpawn::fill(const int (&map)[kW][kH], int sx, int sy) {
  for (int x = 0; x < kW; ++x) {
    for (int y = kH - 1; y >= 0; --y) {
      if (map[x][y] < 1) continue;
      const int t = RandomJewel();  // drawn at the star's position too
      const bool isStar = x == sx && y == sy;
      Jewel* j = makeJewel(t, !isStar);
      if (j == nullptr) return;
      gf::GameObject& obj = j->gameObject();
      // The same offset for the whole column keeps its spacing during the fall: row 0 starts at 11
      // and row 8 at 19.
      obj.transform.localPosition = {static_cast<float>(x), static_cast<float>(y + kDropHeight), -1};
      j->PosMap = {static_cast<float>(x), static_cast<float>(y)};
      j->baseY = static_cast<float>(y);
      if (isStar) makeStar(*j, true);
      JewelList[x][y] = &obj;
      // The cells below a lock stay empty until the lock is gone.
      if (map[x][y] >= 11 && isLock(map[x][y])) break;
    }
  }
}

// Turns an ordinary jewel into the star piece, overwriting its drawn type. The reference stored in
// MapLoader is what the next Respawn uses to find its position.
void JewelSpawn::makeStar(Jewel& j, bool animate) {
  j.type = Jewel::kStar;
  j.PowerUp = Jewel::kStar;
  if (gf::GameObject* render = j.gameObject().findChild("Render"))
    if (auto* sr = render->getComponent<gf::SpriteRenderer>()) sr->visible = false;
  Effect::SpawnStarWin(&j.gameObject(), star, animate);
  if (animate)
    if (gf::GameObject* look = gf::find("StarWin(Clone)"))
      if (gf::GameObject* first = look->child(0))
        if (auto* a = first->getComponent<gf::Animator>()) a->enabled = true;
  MapLoader::starwin = &j.gameObject();
}

void JewelSpawn::SpawnJe() {
  if (!spawnStart) return;
  const int(&map)[kW][kH] = CellScript::map;
  for (int x = 0; x < kW; ++x) {
    posX[x] = 0;
    int top = 0;
    for (int y = 0; y < kH; ++y)
      if (isLock(map[x][y])) top = y;
    // A top of 0 can mean no lock or a lock in row 0, so row 0 is tested again. A topmost lock at
    // row 4 starts the refill at 5, one at row 0 starts it at 1, and no lock starts it at 0.
    const int from = top == 0 ? (isLock(map[x][0]) ? 1 : 0) : top + 1;
    for (int y = from; y < kH; ++y) {
      if (map[x][y] < 1) continue;
      gf::GameObject* o = JewelList[x][y].get();
      Jewel* j = o ? o->getComponent<Jewel>() : nullptr;
      // A jewel already in its destroy sequence counts as gone, and its slot is handed to the new
      // one.
      if (j == nullptr || j->isDestroy) Spawn(x, y);
    }
  }
}

void JewelSpawn::Spawn(int x, int y) {
  const int t = RandomJewel();
  Jewel* j = makeJewel(t, true);
  if (j == nullptr) return;
  gf::GameObject& obj = j->gameObject();
  // Keeps the new jewel out of runs while it falls, since the run check skips moving jewels.
  j->isMove = true;
  JewelList[x][y] = &obj;
  // posX stacks the new jewels of a column: the first appears at row 11, the second at 12. SpawnJe
  // fills from the bottom up and zeroes the count per column, so they fall in order.
  obj.transform.localPosition = {static_cast<float>(x), static_cast<float>(posX[x] + kDropHeight), -1};
  j->type = t;
  // Drawn in classic mode too, though only level mode makes clocks; there the chance is 1 in 100.
  const int roll = gf::Random::range(0, 100);
  if (roll == kClockRoll && MapLoader::Mode == 1) {
    Effect::SpawnClock(clock, &obj, {0, 0, 0});
    j->PowerUp = Jewel::kClock;
  }
  posX[x] += 1;
  j->PosMap = {static_cast<float>(x), static_cast<float>(y)};
  j->baseY = static_cast<float>(y);
}

void JewelSpawn::placeGiven(BoardOverride& given, bool falling) {
  // Marks the board as used, so a later rebuild makes a random one instead.
  given.jewelsPlaced = true;
  for (int x = 0; x < kW; ++x) {
    for (int y = kH - 1; y >= 0; --y) {
      if (!given.types[x][y]) continue;
      const int type = *given.types[x][y];
      const int power = given.powerups[x][y];
      Jewel* j = makeJewel(type, type != Jewel::kColourBomb && type != Jewel::kStar);
      if (j == nullptr) return;
      gf::GameObject& obj = j->gameObject();
      const float fy = static_cast<float>(falling ? y + kDropHeight : y);
      obj.transform.localPosition = {static_cast<float>(x), fy, -1};
      j->PosMap = {static_cast<float>(x), static_cast<float>(y)};
      // At rest, baseY keeps its -1 and the jewel does not fall.
      if (falling) j->baseY = static_cast<float>(y);
      JewelList[x][y] = &obj;
      dressGiven(*j, power);
    }
  }
}

// Star is tested first, then colour bomb, and either the type or the power is enough to make one.
// The other powers leave the jewel its colour, so it still joins runs.
void JewelSpawn::dressGiven(Jewel& j, int power) {
  gf::GameObject* obj = &j.gameObject();
  const auto slot = [&j](int i) { return i < static_cast<int>(j.effect.size()) ? j.effect[i] : nullptr; };
  if (j.type == Jewel::kStar || power == Jewel::kStar) {
    makeStar(j, true);
    return;
  }
  if (j.type == Jewel::kColourBomb || power == Jewel::kColourBomb) {
    j.type = j.PowerUp = Jewel::kColourBomb;
    if (gf::GameObject* render = obj->findChild("Render"))
      if (auto* sr = render->getComponent<gf::SpriteRenderer>()) sr->visible = false;
    Effect::SpawnType9(slot(Jewel::kColourBombLook), obj);
    return;
  }
  j.PowerUp = power;
  switch (power) {
    case Jewel::kBomb:
      Effect::SpawnEnchan(slot(Jewel::kBombLook), obj);
      break;
    case Jewel::kRowLightning:
    case Jewel::kColumnLightning:
      Effect::SpawnSet(obj, slot(Jewel::kLineLook), power);
      break;
    case Jewel::kClock:
      Effect::SpawnClock(clock, obj, {0, 0, 0});
      break;
    default:
      break;
  }
}
