// The engine: owns every scene object, runs the frame, schedules stepped tasks,
// delayed calls and removals, keeps time and loads scenes by name.
//
// The game moves in fixed ticks of 1/60 s, whatever the display does: a frame
// (Engine::step) adds its real time to what the game owes, reads the backend's
// input, runs as many ticks as are owed (at most kMaxTicksPerFrame) and draws
// once. Each tick, over objects in creation order:
//   1. time      advance game time by one tick times the time scale
//   2. input     apply the input the backend (or a script) fed, one pointer
//                edge a tick; a recorder, when one listens, keeps it
//   3. start     start() of every enabled behaviour that has not started yet,
//                including objects created since the last start phase
//   4. update    update() of every started, enabled, active behaviour
//   5. tasks     resume stepped tasks whose wait is over
//   6. invokes   delayed calls whose time has come
//   7. animate   animators, legacy animation players and tweens advance
//   8. removals  objects whose removal is due are removed; removed objects are
//                freed and the frames of their tasks destroyed
//   9. scene     a requested scene load happens
// then, once a frame:
//  10. render    the backend draws the frame (when it draws at all)
// Nothing is freed while it runs: removal "at once" empties every reference at
// once, but memory and task frames are released in phase 8.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/GameObject.hpp"
#include "platform/Input.hpp"

namespace gf {

class Backend;
class Recorder;

struct TimeState {
  double frameTime = 1.0 / 60.0;  // unscaled seconds of the current tick (always one tick)
  float timeScale = 1.0f;
  float deltaTime = 0;        // scaled frame time
  float smoothDeltaTime = 0;  // smoothed scaled frame time (equals deltaTime when fixed)
  double time = 0;            // scaled game time at the start of this frame
  double unscaledTime = 0;
  std::uint64_t frame = 0;  // ticks run so far
};

class Engine {
 public:
  // `backend` may be null: then nothing draws and frame time is fixed at 1/60 s.
  explicit Engine(Backend* backend = nullptr, std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this program; there is one at a time.
  static Engine& current();
  static bool exists();
  // The number of this engine among those this process has made (1 for the
  // first): what is worked out for one engine is not another's answer.
  std::uint32_t serial() const { return serial_; }

  // ---- objects
  // Creates an empty object (root, or under parent). Its behaviours awake when
  // they are added, unless a scene or template build is in progress.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds a template under a new root named "<name>(Clone)", then awakes it.
  GameObject& instantiate(const Template& t, GameObject* parent = nullptr);
  GameObject& instantiate(const TemplateRef& t, GameObject* parent = nullptr) {
    return instantiate(*t, parent);
  }
  // Removes at once: references read empty from now on; freed at end of frame.
  void destroy(GameObject* obj);
  // Removes after `seconds` of game time.
  void destroy(GameObject* obj, double seconds);
  // Removes at the end of this frame.
  void destroyAtEndOfFrame(GameObject* obj);
  // The first active object with this name, in creation order.
  GameObject* find(std::string_view name) const;
  // Every live object, in creation order.
  std::vector<GameObject*> objects() const;
  GameObject* resolve(ObjectId id) const;
  // Calls f on every live object in creation order, without building a list;
  // objects created meanwhile are visited too.
  template <class F>
  void forEachObject(F&& f) {
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (!objects_[i]->removed()) f(*objects_[i]);
  }
  // The component T of the first object, in creation order, that has one and
  // is active in the hierarchy; null when there is none.
  template <class T>
  T* findActiveComponent() const {
    for (const auto& o : objects_)
      if (!o->removed() && o->activeInHierarchy())
        if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
  }
  void dontDestroyOnLoad(GameObject* obj);
  std::size_t objectCount() const;

  // ---- tasks and delayed calls (normally reached through Behaviour)
  void startTask(GameObject& owner, Task task);
  void invoke(GameObject& owner, std::function<void()> fn, double seconds);
  std::size_t taskCount() const;

  // ---- time and random
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  // Uniform integer in [min, max); min when the range is empty.
  int randomRange(int min, int max);
  // Uniform float in [min, max].
  float randomRange(float min, float max);
  void seed(std::uint64_t s);
  // The generator's whole state as text, and back (false, unchanged, when the
  // text is not such a state): a saved game goes on with the same draws.
  std::string randomState() const;
  bool setRandomState(const std::string& state);
  // Counts every change of the generator: equal counts, equal states.
  std::uint64_t randomDraws() const { return randomDraws_; }

  // ---- input
  InputState& input() { return input_; }
  // A script or test feeds input for the next frame instead of the backend.
  void setInputOverride(bool on) { inputOverride_ = on; }

  // ---- scenes
  void registerScene(std::string name, std::function<void()> build);
  bool hasScene(const std::string& name) const;
  // Loads at the end of this frame (or at once when called between frames by
  // startScene).
  void loadScene(std::string name);
  void startScene(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  // Scenes loaded so far (a scene loaded again counts again).
  std::uint64_t sceneLoads() const { return sceneLoads_; }

  // ---- frame
  // The game's one step: every tick advances it by this much.
  static constexpr double kTick = 1.0 / 60.0;
  // A frame runs at most this many ticks (0.1 s, the longest frame the window
  // and the page ever let the game see): after a stall (a dragged window, a
  // slow disk) the game drops the time it lost instead of racing to catch up,
  // which would make the next frame slower still; down to 10 frames a second
  // the game keeps real time.
  static constexpr int kMaxTicksPerFrame = 6;
  // Runs one frame: the ticks its real time owes (the backend's frame time;
  // without a backend, one tick), then one drawing. Returns false once quit()
  // was called.
  bool step();
  // The same frame in parts, for a backend that gives each a task of its own
  // (the browser's first frame): beginFrame() runs the owed ticks but stops
  // the last one after its scene phase, so a scene loaded in it is built and
  // not yet started, or with `stopAfterStarts` after its start phase;
  // continueFrame() runs such a tick on to the end of its scene phase;
  // endFrame() runs what is left of it and draws. step() is beginFrame() then
  // endFrame().
  void beginFrame(bool stopAfterStarts = false);
  void continueFrame();
  bool endFrame();
  // Ticks the last step ran.
  int lastTicks() const { return lastTicks_; }
  // Keeps the input of every tick from now on (null: nobody listens).
  void setRecorder(Recorder* r) { recorder_ = r; }
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }
  Backend* backend() const { return backend_; }
  // Called at the end of every tick, before the frame is drawn (invariant checks, tools).
  void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

  // Internal: the task machinery asks for the current frame and time.
  void noteSuspend(Task::Handle h, bool frameWait, double seconds);
  // Internal: the object has behaviours that have not started yet.
  void queueStart(GameObject& obj);
  // Internal: a behaviour added to an object wakes now unless a build runs.
  void awakeBehaviourIfReady(GameObject& obj, Behaviour& b);

 private:
  struct Slot {
    GameObject* obj = nullptr;
    std::uint32_t gen = 1;
  };
  struct TaskEntry {
    ObjectId owner;
    Task::Handle handle;
  };
  struct Delayed {
    ObjectId owner;
    double at;
    std::function<void()> fn;
  };
  struct DelayedRemoval {
    ObjectId obj;
    double at;  // < 0: end of this frame
  };

  friend class GameObject;
  void finishBuild();
  void wake(GameObject& obj);
  void fireEnable(GameObject& obj, bool on);
  void markRemoved(GameObject& obj);
  // A tick in parts: phases 1-3; phases 4-9; then what they made starts and
  // the tick's edges go.
  void beginTick();
  void midTick();
  void endTick();
  void finishOpenTick();
  void runStarts();
  void runUpdates();
  void runTasks();
  void runInvokes();
  void runRemovals();
  void unloadScene();
  void resumeTask(TaskEntry& e);

  Backend* backend_;
  std::vector<Slot> slots_;
  // Spawn numbers start at a value of this engine's own, so a reference kept
  // in a static from an earlier engine of the same process never resolves to
  // an object of this one.
  std::uint32_t firstGen_ = 1;
  std::uint32_t serial_ = 0;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<TaskEntry> tasks_;
  std::vector<Delayed> invokes_;
  std::vector<DelayedRemoval> removals_;
  std::map<std::string, std::function<void()>> scenes_;
  std::string sceneName_;
  std::uint64_t sceneLoads_ = 0;
  std::optional<std::string> pendingScene_;
  int building_ = 0;
  std::vector<ObjectId> pendingAwake_;  // objects created during the running build
  // Objects with behaviours still to start: the start phase looks only at these,
  // not at every object. A disabled or hidden behaviour waits here until it can start.
  std::vector<ObjectId> startQueue_;
  TimeState time_;
  // Real time not yet run as ticks; slightly below zero after a tick taken a
  // little early (see Engine::step).
  double owed_ = 0;
  int lastTicks_ = 0;
  enum class TickPart { None, Started, Built };
  TickPart openTick_ = TickPart::None;  // how far the last tick begun has run
  bool frameOpen_ = false;              // beginFrame ran and endFrame has not
  Recorder* recorder_ = nullptr;
  std::mt19937_64 rng_;
  std::uint64_t randomDraws_ = 0;
  InputState input_;
  bool inputOverride_ = false;
  bool quit_ = false;
  // Set when an object was removed or a task finished: only then is there
  // anything for the end-of-frame flush to compact.
  bool flushNeeded_ = false;
  std::function<void()> frameHook_;
};

// Shorthands for game code.
namespace Time {
inline float deltaTime() { return Engine::current().time().deltaTime; }
inline float smoothDeltaTime() { return Engine::current().time().smoothDeltaTime; }
inline float timeScale() { return Engine::current().time().timeScale; }
inline void setTimeScale(float s) { Engine::current().time().timeScale = s; }
inline double time() { return Engine::current().time().time; }
inline double unscaledTime() { return Engine::current().time().unscaledTime; }
inline std::uint64_t frameCount() { return Engine::current().time().frame; }
}  // namespace Time

namespace Random {
inline int range(int min, int max) { return Engine::current().randomRange(min, max); }
inline float range(float min, float max) { return Engine::current().randomRange(min, max); }
}  // namespace Random

inline GameObject& instantiate(const TemplateRef& t, GameObject* parent = nullptr) {
  return Engine::current().instantiate(t, parent);
}
inline void destroy(GameObject* obj) { Engine::current().destroy(obj); }
inline void destroy(GameObject* obj, double seconds) { Engine::current().destroy(obj, seconds); }
inline GameObject* find(std::string_view name) { return Engine::current().find(name); }
inline void loadScene(std::string name) { Engine::current().loadScene(std::move(name)); }

}  // namespace gf
