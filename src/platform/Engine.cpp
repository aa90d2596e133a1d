// The engine: object table, frame phases, stepped tasks, delayed calls,
// removals and scene loading. See Engine.hpp for the frame order.
#include "platform/Engine.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>
#include <sstream>

#include "platform/AnimationSystem.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/GameState.hpp"
#include "platform/Recording.hpp"
#include "platform/Tween.hpp"

namespace gf {

namespace {
Engine* g_current = nullptr;
// Game time is summed from float-ish steps; a wait that is due "at" a time must
// not slip a frame because 27 steps of 1/60 add up to 0.44999999.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

GameObject* resolveObject(ObjectId id) { return g_current ? g_current->resolve(id) : nullptr; }

Engine::Engine(Backend* backend, std::uint64_t seed) : backend_(backend), rng_(seed) {
  assert(g_current == nullptr && "only one Engine may exist at a time");
  g_current = this;
  static std::uint32_t engines = 0;
  serial_ = ++engines;
  firstGen_ = (serial_ << 20) | 1;
  slots_.push_back({});  // index 0 is never used
  Camera::main() = Camera{};
  Tween::clearAll();
}

Engine::~Engine() {
  for (auto& t : tasks_) t.handle.destroy();
  tasks_.clear();
  invokes_.clear();
  for (auto& o : objects_)
    if (!o->removed_) markRemoved(*o);
  graveyard_.clear();
  objects_.clear();
  Tween::clearAll();
  g_current = nullptr;
}

Engine& Engine::current() {
  assert(g_current != nullptr && "no Engine exists: create one before touching scene objects");
  return *g_current;
}

bool Engine::exists() { return g_current != nullptr; }

// ---------------------------------------------------------------- objects

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({nullptr, firstGen_});
  }
  auto obj = std::make_unique<GameObject>(*this, std::move(name), ObjectId{index, slots_[index].gen});
  GameObject& ref = *obj;
  slots_[index].obj = obj.get();
  objects_.push_back(std::move(obj));
  if (parent != nullptr) ref.setParent(parent);
  if (building_ > 0) pendingAwake_.push_back(ref.id());
  return ref;
}

GameObject& Engine::instantiate(const Template& t, GameObject* parent) {
  ++building_;
  GameObject& root = createObject(t.name + "(Clone)", parent);
  if (t.build) t.build(root);
  --building_;
  if (building_ == 0) finishBuild();
  return root;
}

void Engine::finishBuild() {
  // Wake in creation order; objects created by an awake() wake at once.
  std::vector<ObjectId> ids;
  ids.swap(pendingAwake_);
  for (ObjectId id : ids)
    if (GameObject* o = resolve(id); o != nullptr && o->activeInHierarchy()) wake(*o);
}

void Engine::queueStart(GameObject& obj) {
  if (obj.queuedForStart_ || obj.removed_) return;
  obj.queuedForStart_ = true;
  startQueue_.push_back(obj.id());
}

void Engine::wake(GameObject& obj) {
  for (std::size_t i = 0; i < obj.behaviours_.size() && !obj.removed_; ++i) {
    Behaviour* b = obj.behaviours_[i];
    if (!b->started_) queueStart(obj);
    if (!b->awoken_) {
      b->awoken_ = true;
      b->awake();
    }
    if (b->enabled_ && !b->enabledFired_ && !obj.removed_ && obj.activeInHierarchy()) {
      b->enabledFired_ = true;
      b->onEnable();
    }
  }
}

void Engine::awakeBehaviourIfReady(GameObject& obj, Behaviour& b) {
  if (building_ > 0 || !obj.activeInHierarchy()) return;
  queueStart(obj);
  if (!b.awoken_) {
    b.awoken_ = true;
    b.awake();
  }
  if (b.enabled_ && !b.enabledFired_ && obj.activeInHierarchy()) {
    b.enabledFired_ = true;
    b.onEnable();
  }
}

void Engine::fireEnable(GameObject& obj, bool on) {
  if (building_ > 0 && on) return;  // the build wakes the tree when it is complete
  if (on) {
    wake(obj);
  } else {
    for (Behaviour* b : obj.behaviours_)
      if (b->enabledFired_) {
        b->enabledFired_ = false;
        b->onDisable();
      }
  }
  // Children whose own flag is set follow the parent; copy, a callback may re-parent.
  const std::vector<GameObject*> kids = obj.children_;
  for (GameObject* ch : kids)
    if (ch->active_ && !ch->removed_) fireEnable(*ch, on);
}

void Engine::markRemoved(GameObject& obj) {
  if (obj.removed_) return;
  for (Behaviour* b : obj.behaviours_)
    if (b->enabledFired_) {
      b->enabledFired_ = false;
      b->onDisable();
    }
  for (Behaviour* b : obj.behaviours_)
    if (b->awoken_) b->onDestroy();
  obj.removed_ = true;
  obj.hierActive_ = false;
  flushNeeded_ = true;
  Slot& s = slots_[obj.id_.index];
  s.obj = nullptr;
  ++s.gen;  // every Ref to it now reads empty
  const std::vector<GameObject*> kids = obj.children_;
  for (GameObject* ch : kids) markRemoved(*ch);
  if (obj.parent_ != nullptr && !obj.parent_->removed_) obj.parent_->removeChild(&obj);
}

void Engine::destroy(GameObject* obj) {
  if (obj != nullptr) markRemoved(*obj);
}

void Engine::destroy(GameObject* obj, double seconds) {
  if (obj == nullptr || obj->removed_) return;
  removals_.push_back({obj->id(), time_.time + seconds});
}

void Engine::destroyAtEndOfFrame(GameObject* obj) {
  if (obj == nullptr || obj->removed_) return;
  removals_.push_back({obj->id(), -1});
}

GameObject* Engine::find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->removed_ && o->name_ == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (!o->removed_) out.push_back(o.get());
  return out;
}

std::size_t Engine::objectCount() const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->removed_; }));
}

GameObject* Engine::resolve(ObjectId id) const {
  if (id.index == 0 || id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  return s.gen == id.gen ? s.obj : nullptr;
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
  if (obj == nullptr) return;
  while (obj->parent_ != nullptr) obj = obj->parent_;
  obj->persistent_ = true;
}

// ---------------------------------------------------------------- tasks

void Engine::startTask(GameObject& owner, Task task) {
  Task::Handle h = task.release();
  if (!h) return;
  if (owner.removed_) {
    h.destroy();
    return;
  }
  tasks_.push_back({owner.id(), h});
  h.resume();  // runs at once up to its first wait
  if (h.done()) flushNeeded_ = true;
}

void Engine::noteSuspend(Task::Handle h, bool frameWait, double seconds) {
  auto& p = h.promise();
  p.suspendFrame = time_.frame;
  p.wait = frameWait ? Task::promise_type::Wait::Frame : Task::promise_type::Wait::Seconds;
  p.wakeAt = time_.time + seconds;
}

std::size_t Engine::taskCount() const {
  return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [this](const TaskEntry& e) {
    return !e.handle.done() && resolve(e.owner) != nullptr;
  }));
}

void Engine::runTasks() {
  // Tasks started during this phase have already run to their first wait in
  // this frame; the suspendFrame test keeps them (and anything that just waited
  // a frame) for the next one.
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    const TaskEntry e = tasks_[i];
    if (e.handle.done() || resolve(e.owner) == nullptr) continue;
    const auto& p = e.handle.promise();
    if (p.suspendFrame >= time_.frame) continue;
    const bool due = p.wait == Task::promise_type::Wait::Frame || time_.time + kTimeEpsilon >= p.wakeAt;
    if (due) {
      e.handle.resume();
      if (e.handle.done()) flushNeeded_ = true;
    }
  }
}

void Engine::invoke(GameObject& owner, std::function<void()> fn, double seconds) {
  if (owner.removed_) return;
  invokes_.push_back({owner.id(), time_.time + seconds, std::move(fn)});
}

void Engine::runInvokes() {
  // The calls that wait stay in a list of their own: compacting in place would
  // move a call onto itself, and libc++ empties a std::function moved onto
  // itself, so a banner call due 30 s later would find nothing to call.
  std::vector<Delayed> due;
  std::vector<Delayed> waiting;
  waiting.reserve(invokes_.size());
  for (Delayed& d : invokes_) {
    if (resolve(d.owner) == nullptr) continue;
    if (time_.time + kTimeEpsilon >= d.at)
      due.push_back(std::move(d));
    else
      waiting.push_back(std::move(d));
  }
  invokes_ = std::move(waiting);
  for (auto& d : due)
    if (resolve(d.owner) != nullptr) d.fn();
}

// ---------------------------------------------------------------- frame

void Engine::runStarts() {
  // Objects made while starting start in this same phase; those that cannot
  // start yet (a disabled behaviour, a hidden object) wait for a later frame.
  std::vector<ObjectId> waiting;
  while (!startQueue_.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(startQueue_);
    for (ObjectId id : batch) {
      GameObject* o = resolve(id);
      if (o == nullptr) continue;
      bool pending = false;
      for (std::size_t k = 0; k < o->behaviours_.size() && !o->removed_; ++k) {
        Behaviour* b = o->behaviours_[k];
        if (b->started_) continue;
        if (!b->enabled_ || !b->awoken_ || !o->activeInHierarchy()) {
          pending = true;
          continue;
        }
        b->started_ = true;
        b->start();
      }
      if (pending && !o->removed_)
        waiting.push_back(id);
      else
        o->queuedForStart_ = false;
    }
  }
  startQueue_.swap(waiting);
}

void Engine::runUpdates() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o->behaviours_.empty() || !o->activeInHierarchy()) continue;
    for (std::size_t k = 0; k < o->behaviours_.size() && !o->removed_; ++k) {
      Behaviour* b = o->behaviours_[k];
      if (b->started_ && b->enabled_ && o->activeInHierarchy()) b->update();
    }
  }
}

void Engine::runRemovals() {
  if (!removals_.empty()) {
    std::vector<ObjectId> now;
    auto keep = removals_.begin();
    for (auto it = removals_.begin(); it != removals_.end(); ++it) {
      if (resolve(it->obj) == nullptr) continue;
      if (it->at < 0 || time_.time + kTimeEpsilon >= it->at)
        now.push_back(it->obj);
      else
        *keep++ = *it;
    }
    removals_.erase(keep, removals_.end());
    for (ObjectId id : now) destroy(resolve(id));
  }
  if (!flushNeeded_) return;
  flushNeeded_ = false;
  // Task frames first: their locals may still point into the objects.
  auto tk = tasks_.begin();
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->handle.done() || resolve(it->owner) == nullptr)
      it->handle.destroy();
    else
      *tk++ = *it;
  }
  tasks_.erase(tk, tasks_.end());
  auto ok = objects_.begin();
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    if ((*it)->removed_) {
      freeSlots_.push_back((*it)->id_.index);
      graveyard_.push_back(std::move(*it));
    } else {
      if (ok != it) *ok = std::move(*it);  // never move a slot onto itself
      ++ok;
    }
  }
  objects_.erase(ok, objects_.end());
  graveyard_.clear();
}

void Engine::unloadScene() {
  for (auto& o : objects_)
    if (!o->removed_ && o->parent_ == nullptr && !o->persistent_) markRemoved(*o);
  removals_.clear();
  runRemovals();
  Camera::main() = Camera{};
}

void Engine::registerScene(std::string name, std::function<void()> build) {
  scenes_[std::move(name)] = std::move(build);
}

bool Engine::hasScene(const std::string& name) const { return scenes_.count(name) != 0; }

void Engine::loadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::startScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    std::fprintf(stderr, "gemfall: no scene named \"%s\"\n", name.c_str());
    return;
  }
  unloadScene();
  // What the last scene kept in the game's statics goes with it.
  GameState::sceneLoads();
  sceneName_ = name;
  ++sceneLoads_;
  ++building_;
  it->second();
  --building_;
  if (building_ == 0) finishBuild();
}

namespace {
// A display of 60 Hz does not deliver exactly 16.667 ms a frame; a tick taken
// up to this much early keeps it at one tick a frame instead of alternating
// zero and two.
constexpr double kTickSlack = 0.002;
}  // namespace

bool Engine::step() {
  beginFrame();
  return endFrame();
}

void Engine::beginFrame(bool stopAfterStarts) {
  frameOpen_ = !quit_;
  if (quit_) return;
  // Time: the frame's real time is owed to the game (headless: exactly one tick).
  const double dt = backend_ ? backend_->frameTime() : kTick;
  owed_ += std::max(0.0, dt);
  // Input: what came since the last frame waits in the input state for the
  // first tick that runs; its edges are cleared after that tick.
  if (backend_ != nullptr && !inputOverride_ && !backend_->pollEvents(input_)) {
    quit_ = true;
    input_.quitRequested = true;  // this last frame still runs: the game keeps what it must
  }
  lastTicks_ = 0;
  while (lastTicks_ < kMaxTicksPerFrame && (owed_ >= kTick - kTickSlack || (lastTicks_ == 0 && quit_))) {
    finishOpenTick();
    beginTick();
    openTick_ = TickPart::Started;
    owed_ -= kTick;
    ++lastTicks_;
    if (!stopAfterStarts) continueFrame();
  }
  if (owed_ >= kTick) owed_ = 0;  // a stall: the rest is dropped
}

void Engine::continueFrame() {
  if (openTick_ != TickPart::Started) return;
  midTick();
  openTick_ = TickPart::Built;
}

void Engine::finishOpenTick() {
  continueFrame();
  if (openTick_ != TickPart::Built) return;
  openTick_ = TickPart::None;
  endTick();
}

bool Engine::endFrame() {
  if (!frameOpen_) return false;
  frameOpen_ = false;
  finishOpenTick();
  // Render: nothing while nobody can see the window (minimised, hidden, a
  // hidden tab); the game itself goes on, and the next frame shown is drawn.
  if (backend_ != nullptr && input_.shown) backend_->render(*this);
  return !quit_;
}

void Engine::beginTick() {
  // 1. time
  time_.frameTime = kTick;
  time_.deltaTime = static_cast<float>(kTick * time_.timeScale);
  // A frozen game moves nothing.
  time_.smoothDeltaTime = time_.timeScale == 0 ? 0 : time_.deltaTime;
  time_.time += time_.deltaTime;
  time_.unscaledTime += kTick;
  ++time_.frame;
  // 2. input
  input_.applyPending();
  if (recorder_ != nullptr) recorder_->tick(time_.frame, input_);
  // 3. start
  runStarts();
}

void Engine::midTick() {
  // 4-7. behaviours, tasks, delayed calls, animation
  runUpdates();
  runTasks();
  runInvokes();
  advanceAnimations(*this, time_.deltaTime);
  Tween::advanceAll(time_.deltaTime);
  // 8. removals
  runRemovals();
  // 9. scene
  if (pendingScene_) {
    const std::string next = *pendingScene_;
    pendingScene_.reset();
    startScene(next);
  }
}

void Engine::endTick() {
  // What is drawn has started: a scene loaded just now, and an object made or
  // shown during the tick, start before the frame is drawn, so no frame ever
  // shows a screen before its start has set it up (a world drawn locked, a
  // level map without buttons, a pause screen in its other layout).
  runStarts();
  if (frameHook_) frameHook_();
  input_.clearEdges();
}

// ---------------------------------------------------------------- random

void Engine::seed(std::uint64_t s) {
  rng_.seed(s);
  ++randomDraws_;
}

std::string Engine::randomState() const {
  std::ostringstream out;
  out << rng_;
  return out.str();
}

bool Engine::setRandomState(const std::string& state) {
  std::istringstream in(state);
  std::mt19937_64 r;
  in >> r;
  if (in.fail()) return false;
  in >> std::ws;
  if (!in.eof()) return false;  // more than one state: not what was saved
  rng_ = r;
  ++randomDraws_;
  return true;
}

int Engine::randomRange(int min, int max) {
  if (max <= min) return min;
  // Rejection sampling keeps every value equally likely and the sequence the
  // same on every platform (std distributions are implementation-defined).
  const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  ++randomDraws_;
  std::uint64_t x = rng_();
  while (x >= limit) x = rng_();
  return static_cast<int>(min + static_cast<std::int64_t>(x % range));
}

float Engine::randomRange(float min, float max) {
  ++randomDraws_;
  const double u = static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0);
  return static_cast<float>(min + (max - min) * u);
}

}  // namespace gf
