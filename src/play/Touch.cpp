#include "play/Touch.hpp"

#include <cmath>
#include <string>

#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/Jewel.hpp"
#include "board/JewelController.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "platform/Animation.hpp"
#include "platform/Camera.hpp"
#include "platform/GameState.hpp"
#include "platform/Input.hpp"
#include "platform/Physics.hpp"
#include "play/GamePause.hpp"
#include "play/Menu.hpp"
#include "progress/Sound.hpp"

int Touch::BackCount = 0;
bool Touch::isPause = false;
float Touch::supportTime = 3.0f;
float Touch::supportTimeRp = 1.5f;
int Touch::noMoveNotices = 0;
double Touch::noMoveSeconds = 0;
std::vector<std::array<int, 4>> Touch::swapsPlayed;
std::deque<std::array<int, 4>> Touch::swapsToReplay;

namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, Touch::BackCount, Touch::supportTime,
                                        Touch::supportTimeRp, Touch::noMoveNotices, Touch::noMoveSeconds,
                                        Touch::swapsPlayed, Touch::swapsToReplay) &&
                  gf::GameState::enroll(gf::Keep::Stage, Touch::isPause);
}  // namespace

namespace {
constexpr float kClickLock = 0.2f;  // input lock after a swap attempt
constexpr float kIdleBeforeHint = 3.0f;
constexpr float kSearchAfterSwap = 1.5f;
constexpr float kSearchAfterStart = 5.0f;
constexpr double kPauseButtonPress = 0.15;
constexpr double kNoMoveNotice = 2.5;
constexpr double kRebuildSettle = 1.0;
constexpr int kColourBomb = 9;
constexpr int kHintGlow = 101;
constexpr int kRest = 100;
constexpr float kHighlightZ = -1.1f;
const std::string kHighlightName = "vienxanh";

Jewel* jewelOf(gf::GameObject* o) { return o != nullptr ? o->getComponent<Jewel>() : nullptr; }
bool isJewelObject(const gf::GameObject* o) {
  return o != nullptr && o->name().find("Jewel") != std::string::npos;
}
// A position of the board as whole numbers (positions hold whole numbers; the
// truncation only guards the indexing).
int ix(float v) { return static_cast<int>(v); }
bool onBoard(int x, int y) { return x >= 0 && x < JewelSpawn::kW && y >= 0 && y < JewelSpawn::kH; }
gf::GameObject* cellAt(gf::Vec2 p) {
  const int x = ix(p.x), y = ix(p.y);
  return onBoard(x, y) ? CellScript::Cells[x][y].get() : nullptr;
}
void setRenderState(gf::GameObject* jewel, int state) {
  if (jewel == nullptr) return;
  if (gf::GameObject* render = jewel->findChild("Render"))
    if (auto* anim = render->getComponent<gf::Animator>()) anim->setInteger("state", state);
}
// A jewel at rest: not falling, swapping or bursting, and drawn on its grid
// slot. A swap is decided on the slots of two jewels at rest only: a moving
// jewel is drawn away from the slot it holds, and swapping it with what lies
// under its picture would put a diagonal swap in the grid and leave the
// drawing and the grid at odds.
bool atRest(const Jewel* j) {
  if (j == nullptr || j->isMove || j->isDestroy) return false;
  const gf::Vec3& p = j->gameObject().transform.localPosition;
  return p.x == j->PosMap.x && p.y == j->PosMap.y;
}
}  // namespace

void Touch::start() {
  sp = std::make_shared<Supporter>();
  Editor::down = false;
  supportTimeRp = kSearchAfterStart;
}

void Touch::update() {
  if (keyPress_)
    inputStepWithKeyPress();
  else
    inputStep();
}

void Touch::inputStep() {
  if (isMove) {
    if (clicktime > 0) clicktime -= gf::Time::deltaTime();
    if (clicktime <= 0) {
      clicktime = kClickLock;
      isMove = false;
    }
  }
  // A busy or locked board ignores the pointer; the pause controls still work.
  // So does a paused one: the pause screen does not lock the board when it is
  // opened a second time in a scene, and nothing may change behind it.
  if (!Editor::down && !isMove && !GamePause::paused()) {
    replayStep();
    selectStep();
    secondJewelStep();
  }
  pauseStep();
  backKeyStep();
  SupposterTimeCountdown();
  rememberPointer();
}

// Only a held selection needs to know what the pointer was over (the hit test
// is not free: it is skipped on the frames nothing is selected).
void Touch::rememberPointer() {
  lastPointer_ = gf::Input::pointerPosition();
  lastHit_ = ishold && gf::Input::pointerHeld() ? CheckTouch(lastPointer_) : nullptr;
}

// The second jewel is taken only by a new press on it, or by a held press
// dragged onto it. A pointer that is up (a hovering mouse, a lifted finger)
// never picks it, and neither does a jewel that falls in under a pointer that
// stands still: one tap must never play a move by itself.
bool Touch::secondJewelReached(gf::GameObject* other) const {
  if (gf::Input::pointerDown()) return true;
  if (!gf::Input::pointerHeld()) return false;
  const gf::Vec2 p = gf::Input::pointerPosition();
  const bool moved = p.x != lastPointer_.x || p.y != lastPointer_.y;
  return moved && other != lastHit_.get();
}

void Touch::selectStep() {
  if (!gf::Input::pointerDown() || ishold || JewelSelected) return;
  Pointer = CheckTouch(gf::Input::pointerPosition());
  gf::GameObject* p = Pointer.get();
  const Jewel* j = isJewelObject(p) ? jewelOf(p) : nullptr;
  if (j != nullptr && !j->isMove && !j->isDestroy) {
    JewelSelected = Pointer;
    addSelectEffect(JewelSelected.get());
    Pointer = nullptr;
    ishold = true;
  }
  isCheck = false;
}

// Runs in the frame of the selecting press too, and whether or not a press
// began: the latest pointer position counts, so a drag and a second tap both work.
void Touch::secondJewelStep() {
  if (!ishold) return;
  supportTime = kIdleBeforeHint;
  removeSupportEffect(SupportObj);
  // A selected jewel that starts to fall, bursts or is gone has left the cell
  // the player chose: the selection goes with it, highlight included.
  if (!atRest(jewelOf(JewelSelected.get()))) {
    dropSelection();
    return;
  }
  ObjPointer = CheckTouch(gf::Input::pointerPosition());
  gf::GameObject* other = ObjPointer.get();
  if (!isJewelObject(other) || other == JewelSelected.get() || isCheck) return;
  if (!atRest(jewelOf(other)) || !secondJewelReached(other)) return;
  isCheck = true;
  JewelMatch = ObjPointer;
  if (DistanceCheck(JewelSelected.get(), JewelMatch.get()))
    WaitToBack(JewelSelected.get(), JewelMatch.get());
  else
    dropSelection();
  ishold = false;
}

void Touch::dropSelection() {
  RemoveSelectEffect(JewelSelected.get());
  JewelSelected = nullptr;
  JewelMatch = nullptr;
  ishold = false;
  isCheck = false;
}

void Touch::pauseStep() {
  if (!gf::Input::pointerDown()) return;
  gf::GameObject* hit = CheckTouch(gf::Input::pointerPosition());
  if (hit == nullptr || hit->name() != "pause") return;
  if (GamePause::open(GamePause::Reason::Button, PauseUI.get())) startTask(waittodopause(1, 0));
}

// The pause screen reads the same key: the pause keeps a press that closed it
// in this frame from opening it again.
void Touch::backKeyStep() {
  if (gf::Input::backPressed()) GamePause::open(GamePause::Reason::BackKey, PauseUI.get());
}

gf::GameObject* Touch::CheckTouch(gf::Vec2 screen) { return gf::Physics::objectAtScreen(screen); }

void Touch::addSelectEffect(gf::GameObject* obj) {
  const Jewel* j = jewelOf(obj);
  if (j == nullptr || !vienxanh) return;
  gf::GameObject* cell = cellAt(j->PosMap);
  if (cell == nullptr) return;
  gf::GameObject& mark = gf::instantiate(vienxanh, cell);
  mark.setName(vienxanh->name);
  mark.transform.localPosition = {0, 0, kHighlightZ};
  selectMark_ = &mark;
}

// The highlight this controller placed is taken off wherever it is: the jewel
// may have left its cell (or the board) since it was selected. Otherwise it
// is found through the jewel's cell. A cell under a lock or ice carries its
// obstacle as a child too; only the highlight itself is taken off.
void Touch::RemoveSelectEffect(gf::GameObject* obj) {
  if (gf::GameObject* mark = selectMark_.get()) {
    selectMark_ = nullptr;
    gf::destroy(mark);
    return;
  }
  const Jewel* j = jewelOf(obj);
  if (j == nullptr) return;
  gf::GameObject* cell = cellAt(j->PosMap);
  if (cell == nullptr) return;
  const std::string& mark = vienxanh ? vienxanh->name : kHighlightName;
  for (gf::GameObject* c : cell->children())
    if (c->name() == mark) {
      gf::destroy(c);
      return;
    }
}

bool Touch::DistanceCheck(gf::GameObject* obj1, gf::GameObject* obj2) {
  if (obj1 == nullptr || obj2 == nullptr) return false;
  const gf::Vec3 a = obj1->transform.localPosition, b = obj2->transform.localPosition;
  const float dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
  return dx < 2.0f && dy < 2.0f && dx - dy != 0;
}

void Touch::colourBombSwap(gf::GameObject* other, gf::GameObject* obj1, gf::GameObject* obj2) {
  startTask(Editor::DestroyAllType(gf::ObjRef(other)));
  JewelSwap(obj1, obj2);
  if (Jewel* j1 = jewelOf(obj1)) j1->Destroying();
  if (Jewel* j2 = jewelOf(obj2)) j2->Destroying();
}

// The next swap of a continued game, once both its jewels rest; one that no
// longer stands on the board goes back as any swap without a match does.
void Touch::replayStep() {
  if (swapsToReplay.empty() || isMove) return;
  const auto [x1, y1, x2, y2] = swapsToReplay.front();
  Jewel* a = Jewel::inSlot(x1, y1);
  Jewel* b = Jewel::inSlot(x2, y2);
  if (a == nullptr || b == nullptr) {
    swapsToReplay.pop_front();
    return;
  }
  if (!atRest(a) || !atRest(b)) return;
  swapsToReplay.pop_front();
  dropSelection();
  WaitToBack(&a->gameObject(), &b->gameObject());
}

void Touch::WaitToBack(gf::GameObject* obj1, gf::GameObject* obj2) {
  RemoveSelectEffect(obj1);
  supportTimeRp = kSearchAfterSwap;
  isMove = true;
  Jewel* j1 = jewelOf(obj1);
  Jewel* j2 = jewelOf(obj2);
  if (j1 != nullptr && j2 != nullptr) {
    // A swap that stands is kept for the save until the board comes to rest.
    const std::array<int, 4> played{ix(j1->PosMap.x), ix(j1->PosMap.y), ix(j2->PosMap.x), ix(j2->PosMap.y)};
    // The board's swap rule decides.
    const bool stands = JewelController::swapStands(*j1, *j2);
    if (stands) swapsPlayed.push_back(played);
    if (!stands) {
      j1->PlayMoveAnimation(j2->PosMap);
      j2->PlayMoveAnimation(j1->PosMap);
      Sound::unSwap();
    } else if (JewelController::firesAsColourBomb(*j1, *j2)) {
      colourBombSwap(obj2, obj1, obj2);
    } else if (JewelController::firesAsColourBomb(*j2, *j1)) {
      colourBombSwap(obj1, obj1, obj2);
    } else {
      ListSwap(obj1, obj2);
      j1->JewelProcessing();
      j2->JewelProcessing();
      JewelSwap(obj1, obj2);
    }
  }
  ishold = false;
  JewelSelected = nullptr;
  JewelMatch = nullptr;
}

// Would obj1, moved into obj2's cell, complete a line? The board's rule says.
bool Touch::BackChecker(gf::GameObject* obj1, gf::GameObject* obj2) {
  const Jewel* j1 = jewelOf(obj1);
  const Jewel* j2 = jewelOf(obj2);
  return j1 != nullptr && j2 != nullptr && JewelController::completesLine(*j1, *j2);
}

bool Touch::d_cheker(const std::vector<gf::Vec2>& list) { return JewelController::closePair(list); }

void Touch::ListSwap(gf::GameObject* obj1, gf::GameObject* obj2) {
  Jewel* j1 = jewelOf(obj1);
  Jewel* j2 = jewelOf(obj2);
  if (j1 == nullptr || j2 == nullptr) return;
  const int x1 = ix(j1->PosMap.x), y1 = ix(j1->PosMap.y);
  const int x2 = ix(j2->PosMap.x), y2 = ix(j2->PosMap.y);
  if (!onBoard(x1, y1) || !onBoard(x2, y2)) return;
  JewelSpawn::JewelList[x1][y1] = nullptr;
  JewelSpawn::JewelList[x2][y2] = nullptr;
  JewelSpawn::JewelList[x1][y1] = obj2;
  JewelSpawn::JewelList[x2][y2] = obj1;
  j1->PosMap = {float(x2), float(y2)};
  j2->PosMap = {float(x1), float(y1)};
}

void Touch::JewelSwap(gf::GameObject* obj1, gf::GameObject* obj2) {
  Jewel* j1 = jewelOf(obj1);
  Jewel* j2 = jewelOf(obj2);
  if (j1 == nullptr || j2 == nullptr) return;
  postmp = std::trunc(obj1->transform.localPosition.x);
  postmp1 = std::trunc(obj2->transform.localPosition.x);
  postmp3 = std::trunc(obj1->transform.localPosition.y);
  postmp4 = std::trunc(obj2->transform.localPosition.y);
  j1->X = postmp1;
  j2->X = postmp;
  j1->Y = postmp4;
  j2->Y = postmp3;
}

gf::Task Touch::waittodopause(int sprite, int sprite1) {
  Sound::click();
  setPauseSprite(sprite);
  co_await gf::waitSeconds(kPauseButtonPress);
  setPauseSprite(sprite1);
  GamePause::showScreen(PauseUI.get());
}

void Touch::setPauseSprite(int index) {
  gf::GameObject* button = pausebutton.get();
  if (button == nullptr || index < 0 || index >= static_cast<int>(pausesprite.size())) return;
  if (auto* sr = button->getComponent<gf::SpriteRenderer>()) sr->sprite = pausesprite[index];
}

// ---------------------------------------------------------------- keys

void Touch::pressAt(gf::Vec2 world) { keyPress_ = gf::Camera::main().worldToScreen(world); }

// The cursor's press stands in for the pointer for this one input step, then
// the pointer is as the player left it: one path for taps and keys.
void Touch::inputStepWithKeyPress() {
  gf::InputState& in = gameObject().engine().input();
  const gf::Vec2 pointer = in.pointer;
  const bool down = in.pointerDown, up = in.pointerUp, held = in.pointerHeld;
  in.setPointer(*keyPress_, true, false, true);
  keyPress_.reset();
  inputStep();
  in.setPointer(pointer, down, up, held);
}

// ---------------------------------------------------------------- hints

void Touch::SupposterTimeCountdown() {
  const float dt = gf::Time::deltaTime();
  if (Menu::isRun && supportTimeRp <= 0 && JewelSpawn::spawnStart)
    Supposter();
  else if (Menu::isRun)
    supportTimeRp -= dt;
  if (supportTime > 0 && Menu::isRun) {
    isSP = false;
    supportTime -= dt;
  } else if (!isSP && Menu::isRun) {
    isSP = true;
    setRenderState(SupportObj[0].get(), kHintGlow);
    setRenderState(SupportObj[1].get(), kHintGlow);
  }
}

void Touch::Supposter() {
  if (SupportObj[0]) return;  // a hint is held
  // Once the level is over there is nothing left to hint or to lose.
  if (Menu::IsLose || Menu::IsWin) return;
  if (!sp) sp = std::make_shared<Supporter>();
  sp->SetVirtualJewel();
  SupportObj = sp->MoveSupportObject();
  if (SupportObj[0]) return;
  if (MapLoader::Mode != 1) {
    classicNoMove();
    return;
  }
  startTask(waitnomove());
  supportTimeRp = kSearchAfterStart;
}

// Classic mode ends when no move is left. The clock flag stays on (the next
// classic game starts its clock at once), so this must not run again on later
// frames: the level is marked lost first and Supposter stops searching.
// A game that ends this way is a finished game like any other: it goes
// through the classic game over, so the best score is kept and the score
// reaches the leaderboard of a signed-in player.
void Touch::classicNoMove() {
  Menu::IsLose = true;
  classiclose();
}

void Touch::removeSupportEffect(std::array<gf::ObjRef, 2>& pair) {
  for (gf::ObjRef& entry : pair) {
    setRenderState(entry.get(), kRest);
    entry = nullptr;
  }
}

gf::Task Touch::waitnomove() {
  RemoveSelectEffect(JewelSelected.get());
  if (MapLoader::Mode != 1) {
    JewelSpawn::spawnStart = false;
    co_return;
  }
  Editor::down = true;
  Menu::isRun = false;
  ++noMoveNotices;
  const double shown = gf::Time::time();
  if (nomove) gf::destroy(&gf::instantiate(nomove), kNoMoveNotice);
  co_await gf::waitSeconds(kNoMoveNotice);
  JewelSpawn::isRespawn = true;
  co_await gf::waitSeconds(kRebuildSettle);
  Menu::isRun = true;
  Editor::down = false;
  noMoveSeconds += gf::Time::time() - shown;
}

void Touch::autoplay() {
  gf::GameObject* a = SupportObj[0].get();
  gf::GameObject* b = SupportObj[1].get();
  Jewel* ja = jewelOf(a);
  Jewel* jb = jewelOf(b);
  if (ja == nullptr || jb == nullptr) return;
  if (ja->type == kColourBomb) {
    startTask(Editor::DestroyAllType(gf::ObjRef(b)));
    JewelSwap(a, b);
    ja->Destroying();
    jb->Destroying();
  } else {
    // The finder's pair is trusted to make a line.
    ListSwap(a, b);
    ja->JewelProcessing();
    jb->JewelProcessing();
    JewelSwap(a, b);
  }
}

// The end of a game belongs to the level flow on "top", which ends a level on
// time and moves a classic game from stage to stage.
void Touch::classiclose() {
  gf::GameObject* top = gf::find("top");
  if (Menu* flow = top != nullptr ? top->getComponent<Menu>() : nullptr) flow->ClassicOver();
}
