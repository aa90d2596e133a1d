#include "board/Jewel.hpp"

#include <cmath>

#include "board/BoardHooks.hpp"
#include "board/Cell.hpp"
#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/Effect.hpp"
#include "board/JewelController.hpp"
#include "board/JewelSpawn.hpp"
#include "board/Process.hpp"
#include "platform/Animation.hpp"

namespace {

constexpr float kSwapSpeed = 8;   // units per second of a swap move
constexpr float kFallSpeed = 10;  // units per second of a fall
constexpr float kSnap = 0.15f;    // movers snap onto a target this close

bool isLock(int code) { return code % 10 == 4; }

bool onBoard(int x, int y) { return x >= 0 && x < JewelSpawn::kW && y >= 0 && y < JewelSpawn::kH; }

// One step of a mover: never farther than what is left, so a long frame lands
// on the target instead of past it.
float stepToward(float from, float to, float speed) {
  const float step = std::fmin(speed * gf::Time::smoothDeltaTime(), std::fabs(to - from));
  return from < to ? from + step : from - step;
}

// One hit on the cell under a destroyed jewel (skipped where there is no cell
// object). On a cell still under its obstacle the hit breaks the obstacle.
void hitCell(int x, int y) {
  if (!onBoard(x, y)) return;
  gf::GameObject* obj = CellScript::Cells[x][y].get();
  if (Cell* cell = obj ? obj->getComponent<Cell>() : nullptr) cell->playAnimation();
}

void restartHintTimers() { BoardHooks::raise(BoardHooks::boardMoved); }

}  // namespace

Jewel* Jewel::inSlot(int x, int y) {
  if (!onBoard(x, y)) return nullptr;
  gf::GameObject* obj = JewelSpawn::JewelList[x][y].get();
  return obj ? obj->getComponent<Jewel>() : nullptr;
}

void Jewel::start() { box_ = gameObject().getComponent<gf::BoxCollider2D>(); }

gf::TemplateRef Jewel::fx(int slot) const {
  return slot >= 0 && slot < static_cast<int>(effect.size()) ? effect[static_cast<std::size_t>(slot)]
                                                             : nullptr;
}

gf::BoxCollider2D* Jewel::box() {
  if (box_ == nullptr) box_ = gameObject().getComponent<gf::BoxCollider2D>();
  return box_;
}

void Jewel::setCollider(bool on) {
  if (auto* b = box()) b->enabled = on;
}

void Jewel::setState(int state) {
  gf::GameObject* render = gameObject().findChild("Render");
  if (render == nullptr) return;
  if (auto* anim = render->getComponent<gf::Animator>()) anim->setInteger("state", state);
}

void Jewel::update() {
  // A resting jewel only makes the three comparisons.
  const gf::Vec3& p = gameObject().transform.localPosition;
  if (baseY != -1) MoveToStart();
  if (X != -1 && p.x != X) MoveToX(X);
  if (Y != -1 && p.y != Y) MoveToY(Y);
  if (iswaitdes) {
    iswaitdes = false;
    Destroying();
  }
}

// ---------------------------------------------------------------- movers

void Jewel::starArrived() {
  if (type != kStar || !WinChecker()) return;
  BoardHooks::raise(BoardHooks::starLanded);
}

// One frame of a swap move along one axis; true once the jewel is on target.
// A step that lands exactly on the target (a long frame, clamped) arrives in
// the same frame: the next frame would see no distance left and never run the
// arrival, leaving the jewel "moving" and untouchable for good.
bool Jewel::swapStep(float& v, float target) {
  isMove = true;
  if (std::fabs(target - v) > kSnap) {
    setCollider(false);
    v = stepToward(v, target, kSwapSpeed);
    if (v != target) return false;
  }
  v = target;
  isMove = false;
  setCollider(!isDestroy);  // a jewel on its way out is never touchable again
  return true;
}

void Jewel::MoveToX(float tx) {
  if (!swapStep(gameObject().transform.localPosition.x, tx)) return;
  X = -1;
  starArrived();
}

void Jewel::MoveToY(float ty) {
  if (!swapStep(gameObject().transform.localPosition.y, ty)) return;
  Y = -1;
  starArrived();
}

void Jewel::MoveToStart() {
  // A fall cancels a pending vertical move; anything falling restarts the hints.
  Y = -1;
  isMove = true;
  restartHintTimers();
  gf::Vec3& p = gameObject().transform.localPosition;
  if (std::fabs(baseY - p.y) > kSnap && baseY < p.y) {
    setCollider(false);
    p.y = stepToward(p.y, baseY, kFallSpeed);
    return;
  }
  // Landed (a target above snaps up at once).
  p.y = baseY;
  isDrop = false;
  baseY = -1;
  isMove = false;
  x = static_cast<int>(std::lround(p.x));
  PowerUpPosition = {-1, -1};
  const int px = static_cast<int>(PosMap.x), py = static_cast<int>(PosMap.y);
  // A locked jewel waits for its lock to break before it looks for runs.
  if (!onBoard(px, py) || !isLock(CellScript::map[px][py])) JewelProcessing();
  starArrived();
  // A jewel destroyed during its fall keeps its burst and stays untouchable.
  if (isDestroy) return;
  setState(103);
  setCollider(true);
}

// ---------------------------------------------------------------- falling

void Jewel::JewelDrop() { drop(); }

void Jewel::drop() {
  const int px = static_cast<int>(PosMap.x), py = static_cast<int>(PosMap.y);
  if (!onBoard(px, py)) return;
  const int t = PosChecker(px, py);
  indexinlist = t;
  if (t == -1 || t == py) return;
  isMove = true;
  // The grid entry moves at once; the picture follows over the next frames.
  if (JewelSpawn::JewelList[px][py] == &gameObject()) JewelSpawn::JewelList[px][py] = nullptr;
  JewelSpawn::JewelList[px][t] = gf::ObjRef(&gameObject());
  PosMap = {static_cast<float>(px), static_cast<float>(t)};
  baseY = static_cast<float>(t);
}

int Jewel::PosChecker(int cx, int cy) {
  lowList.clear();
  if (!onBoard(cx, cy) || isLock(CellScript::map[cx][cy])) return -1;  // a locked jewel never falls
  int result = cy;
  for (int i = cy - 1; i >= 0; --i) {
    const int code = CellScript::map[cx][i];
    if (isLock(code)) return result;             // nothing falls through a lock
    if (JewelSpawn::JewelList[cx][i]) continue;  // jump over a jewel
    if (code >= 1) result = i;                   // an empty cell; a hole is passed through
  }
  return result;
}

// ---------------------------------------------------------------- match check

void Jewel::JewelProcessing() { startTask(JewelProcess()); }

gf::Task Jewel::JewelProcess() {
  isProcess = true;
  co_await gf::nextFrame();
  // A jewel that has left the grid meanwhile matches nothing: its old slot
  // would otherwise still pull its former neighbours into a run.
  if (!isDestroy) {
    x = static_cast<int>(PosMap.x);
    y = static_cast<int>(PosMap.y);
    listX.clear();
    listY.clear();
    listX = JewelController::RowChecker(type, y, x);
    listY = JewelController::ColumnChecker(type, x, y);
    resolveMatch();
  }
  isProcess = false;
}

void Jewel::resolveMatch() {
  const std::size_t n = listX.size() + listY.size();
  const gf::Vec2 self{static_cast<float>(x), static_cast<float>(y)};
  if (n == 3) {
    CallDestroy({-1, -1});
  } else if (n == 4) {
    const gf::Vec2 p = Editor::powerUp1(listX, listY);
    if (!(p == self)) {
      CallDestroy(p);
      return;
    }
    const int old = PowerUp;
    CallDestroy(p);
    if (old == kNoPower) {
      PowerUp = kBomb;
      Effect::SpawnEnchan(fx(kBombLook), &gameObject());
    } else {
      Destroying();  // an existing power-up fires instead
    }
  } else if (n >= 5) {
    const gf::Vec2 p = Editor::PowerUpType(listX, listY);
    if (p == self) {
      CallDestroy(p);
      makeColourBomb();
      return;
    }
    // Found from an end of a long straight run: the colour bomb still lands on
    // the chosen jewel and the rest of the run goes, as with a run of four.
    // With no position (a cross jewel in the run) the run goes as a plain match.
    Jewel* g = Jewel::inSlot(p);
    const bool lands = g != nullptr && !g->isDestroy && g->type == type;
    CallDestroy(lands ? p : gf::Vec2{-1, -1});
    if (lands) g->makeColourBomb();
  }
}

void Jewel::makeColourBomb() {
  if (gf::GameObject* render = gameObject().findChild("Render"))
    if (auto* sr = render->getComponent<gf::SpriteRenderer>()) sr->visible = false;
  PowerUp = kColourBomb;
  type = kColourBomb;
  Effect::SpawnType9(fx(kColourBombLook), &gameObject());
  Editor::LightingRandomPoint();
}

// ---------------------------------------------------------------- destruction

void Jewel::CallDestroy(gf::Vec2 UnDestroyPosition) {
  std::vector<gf::Vec2> l = listX;
  l.push_back({static_cast<float>(x), static_cast<float>(y)});
  l.insert(l.end(), listY.begin(), listY.end());
  const gf::Vec2 first = l.front();
  const int t = type;
  for (const gf::Vec2& v : l) {
    Jewel* g = Jewel::inSlot(v);
    if (v == UnDestroyPosition) {
      if (g != nullptr && !g->isDestroy && g->type == t) g->DoPowerUp(1);
      continue;
    }
    // One jewel per match plays the clear sound.
    if (v == first && g != nullptr && g->PowerUp == kNoPower) g->isSound = true;
    if (g != nullptr && !g->isDestroy && g->type == t && !g->isCross()) g->Destroying();
  }
}

void Jewel::DoPowerUp(int pow) {
  if (pow != 1 || PowerUp != kNoPower) return;
  PowerUp = kBomb;
  Effect::SpawnEnchan(fx(kBombLook), &gameObject());
  Editor::LightingRandomPoint();
  hitCell(static_cast<int>(PosMap.x), static_cast<int>(PosMap.y));
}

void Jewel::PowerProcess(int power) {
  const gf::Vec3 w = gameObject().worldPosition();
  switch (power) {
    case kBomb:
      Effect::SpawnBoom(w.xy(), fx(kBlast), 0.5f);
      Editor::DestroyAround(PosMap);
      break;
    case kRowLightning:
      Effect::RowLighting(w.y, fx(kRowBolt));
      Editor::RowLighting(PosMap);
      break;
    case kColumnLightning:
      Effect::ColumnLighting(w.x, fx(kColumnBolt));
      Editor::ColumnLighting(PosMap);
      break;
    case kClock:
      BoardHooks::raise(BoardHooks::bonusTime, BonusTime);
      break;
    default:
      break;
  }
}

void Jewel::Destroying() { startTask(destroy()); }

gf::Task Jewel::destroy() {
  restartHintTimers();
  // The star piece is never destroyed; a jewel already on its way out is not
  // destroyed twice (no second blast, score or cell hit).
  if (type >= kStar || isDestroy) {
    co_await gf::nextFrame();
    co_return;
  }
  setCollider(false);
  Process::DropTimer = droptime;
  const int px = static_cast<int>(PosMap.x), py = static_cast<int>(PosMap.y);
  // Leave the grid at once, so later checks in this frame see the slot empty.
  if (onBoard(px, py) && JewelSpawn::JewelList[px][py] == &gameObject())
    JewelSpawn::JewelList[px][py] = nullptr;
  isDestroy = true;
  hitCell(px, py);
  co_await gf::waitSeconds(0.2);
  setState(type);
  // The power-up fires before the neighbours' obstacles wear: a blast that
  // meets an obstacle wears it and spares the jewel under it, and the wear of
  // this destruction must not strip that obstacle first and so expose the jewel
  // to the same blast.
  PowerProcess(PowerUp);
  Editor::cellprocess(px, py);
  Effect::SpawnNumber(gameObject().worldPosition().xy(), Number, NumberSprite, 0.5f);
  if (isSound) BoardHooks::raise(BoardHooks::sound, BoardSound::JewelClear);
  gf::destroy(&gameObject(), 0.5);
  co_await gf::nextFrame();
}

// ---------------------------------------------------------------- nudge and win

void Jewel::PlayMoveAnimation(gf::Vec2 posmap2) { startTask(MoveAnimation(posmap2)); }

gf::Task Jewel::MoveAnimation(gf::Vec2 posmap2) {
  int state = 100;
  if (PosMap.x < posmap2.x)
    state = 13;
  else if (PosMap.x > posmap2.x)
    state = 12;
  else if (PosMap.y < posmap2.y)
    state = 10;
  else if (PosMap.y > posmap2.y)
    state = 11;
  setState(state);
  co_await gf::waitSeconds(0.2);
  setState(100);
}

bool Jewel::WinChecker() {
  const int row = static_cast<int>(std::lround(gameObject().transform.localPosition.y));
  return row == Editor::MinCell(static_cast<int>(PosMap.x));
}
