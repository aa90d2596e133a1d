// The engine's frame machinery: tasks, references, lifecycle, hit test, scenes.
#include "platform/Engine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Physics.hpp"

namespace {

using gf::Engine;
using gf::GameObject;

// Records the frame in which a task resumed after its wait.
class Waiter : public gf::Behaviour {
 public:
  // Holds -1 until the task resumes; the tests' loops and checks read any negative value as "still
  // waiting".
  long resumedAt = -1;
  gf::Task waitFor(double seconds) {
    co_await gf::waitSeconds(seconds);
    resumedAt = static_cast<long>(gf::Time::frameCount());
  }
};

// One row of the timing table. expectFrame is counted from a new engine, whose steps without a
// backend are 1/60 s, so 0.45 s is 27 frames, while 0.451 s is 27.06 and has to round up to 28.
struct WaitCase {
  const char* rule;
  double seconds;
  long expectFrame;  // first frame whose game time is at or past the wait
};

TEST(Tasks, ResumeOnFirstFrameAtOrPastTheirWait) {
  const WaitCase cases[] = {
      {"a zero wait resumes on the next frame", 0.0, 1},
      {"a one-frame wait resumes one frame later", 1.0 / 60.0, 1},
      {"0.45 s resumes exactly at frame 27 despite float sums", 0.45, 27},
      {"just past a frame boundary waits one more frame", 0.451, 28},
      {"two seconds is 120 frames", 2.0, 120},
  };
  for (const auto& c : cases) {
    // A new engine for each row puts the frame count back to zero, so expectFrame can be compared
    // directly.
    Engine e;
    auto& w = e.createObject("w").addComponent<Waiter>();
    w.startTask(w.waitFor(c.seconds));
    // The cap of 200 steps lies above the longest wait in the table (120 frames), so a task that
    // never resumes fails the check with -1 instead of hanging the test.
    for (int i = 0; i < 200 && w.resumedAt < 0; ++i) e.step();
    EXPECT_EQ(w.resumedAt, c.expectFrame) << c.rule;
  }
}

// The wait needs 27 frames of game time. Ten pass before the freeze and 17 after it, while the 100
// frozen frames between still raise the frame count: 10 + 100 + 17 = 127.
TEST(Tasks, TimeScaleZeroFreezesWaitsButNotFrames) {
  Engine e;
  auto& w = e.createObject("w").addComponent<Waiter>();
  w.startTask(w.waitFor(0.45));
  for (int i = 0; i < 10; ++i) e.step();
  e.time().timeScale = 0;
  for (int i = 0; i < 100; ++i) e.step();
  EXPECT_EQ(w.resumedAt, -1) << "no game time passes while the time scale is 0";
  e.time().timeScale = 1;
  for (int i = 0; i < 17; ++i) e.step();
  EXPECT_EQ(w.resumedAt, 127) << "the 17 frames left of the wait run once time flows again";
}

// Sets a flag when destroyed: stands for a task's local variable.
struct Canary {
  // Written from the destructor, so the bool has to outlive the task that holds the canary; the
  // tests declare it outside the object.
  bool* flag;
  explicit Canary(bool* f) : flag(f) {}
  ~Canary() { *flag = true; }
};

class Looper : public gf::Behaviour {
 public:
  int ticks = 0;
  // The loop has no exit, so the canary can only be destroyed when the engine frees the suspended
  // coroutine itself, which is what the test watches for.
  gf::Task loop(bool* localGone) {
    Canary c(localGone);
    for (;;) {
      co_await gf::nextFrame();
      ++ticks;
    }
  }
  gf::Task removeSelfAfter(int frames, bool* localGone) {
    Canary c(localGone);
    for (int i = 0; i < frames; ++i) co_await gf::nextFrame();
    // This runs inside the coroutine that belongs to the object being destroyed. Freeing the
    // coroutine here would pull its locals away while it still executes, so the engine has to put
    // that off until the task is suspended again.
    gf::destroy(&gameObject());
    ++ticks;  // the task goes on to its next wait, then ends with its object
    co_await gf::nextFrame();
    ++ticks;
  }
};

TEST(Tasks, EndWithTheirObjectAndReleaseTheirLocals) {
  Engine e;
  bool gone = false;
  auto& obj = e.createObject("o");
  auto& l = obj.addComponent<Looper>();
  l.startTask(l.loop(&gone));
  for (int i = 0; i < 5; ++i) e.step();
  // Five ticks for five steps: startTask has already run the task to its first wait, so the first
  // step resumes it.
  EXPECT_EQ(l.ticks, 5);
  e.destroy(&obj);
  // Destroying between steps only marks the object; the coroutine and its canary go during the
  // step that follows.
  EXPECT_FALSE(gone) << "the frame is freed at the end of the frame, not inside a call";
  e.step();
  EXPECT_TRUE(gone);
  EXPECT_EQ(e.taskCount(), 0u);
}

TEST(Tasks, ATaskMayRemoveItsOwnObject) {
  Engine e;
  bool gone = false;
  auto& obj = e.createObject("o");
  auto& l = obj.addComponent<Looper>();
  int* ticks = &l.ticks;
  l.startTask(l.removeSelfAfter(3, &gone));
  // The task resumes once per step. The third resume ends its loop and destroys the object, so
  // object and canary must both be gone when this loop ends, without a fourth step.
  for (int i = 0; i < 3; ++i) e.step();
  EXPECT_TRUE(gone);
  (void)ticks;
  EXPECT_EQ(e.objectCount(), 0u);
}

// Scene A starts 50 objects with two tasks each, and all 100 waits of 0.1 s come due on frame 6,
// so the task list has to cope with many tasks finishing in one pass. The second half unloads the
// scene while 100 new waits are still pending.
TEST(Tasks, EndWithTheirSceneAndManyFinishInOneFrame) {
  Engine e;
  int finished = 0;
  struct Counter : gf::Behaviour {
    // Has no default: the scene's build sets it before starting the tasks, which use it once their
    // wait is over.
    int* finished;
    gf::Task once() {
      co_await gf::waitSeconds(0.1);
      ++*finished;
    }
  };
  e.registerScene("A", [&] {
    for (int i = 0; i < 50; ++i) {
      auto& c = e.createObject("c").addComponent<Counter>();
      c.finished = &finished;
      c.startTask(c.once());
      c.startTask(c.once());
    }
  });
  e.registerScene("B", [] {});
  e.startScene("A");
  for (int i = 0; i < 6; ++i) e.step();
  EXPECT_EQ(finished, 100);
  e.startScene("A");
  e.step();
  e.loadScene("B");
  e.step();
  EXPECT_EQ(e.taskCount(), 0u) << "unloading a scene ends its tasks";
  // Ten steps go well past the six frames the dropped waits had needed, so a task that survived
  // the unload would push the count above 100.
  for (int i = 0; i < 10; ++i) e.step();
  EXPECT_EQ(finished, 100);
}

TEST(Refs, ReadEmptyOnceTheObjectIsRemoved) {
  Engine e;
  auto& a = e.createObject("a");
  auto& child = e.createObject("child", &a);
  auto& w = child.addComponent<Waiter>();
  gf::ObjRef ra(a), rc(child);
  gf::Ref<Waiter> rw(w);
  // Checked while everything is alive, so that the empty reads below show a change and not
  // references that never worked.
  ASSERT_TRUE(ra && rc && rw);
  e.destroy(&a);
  EXPECT_FALSE(ra) << "at once, not at the end of the frame";
  EXPECT_FALSE(rc) << "children go with their parent";
  EXPECT_FALSE(rw) << "component references too";
  // The step lets the engine really release the removed objects, so that the next object created
  // can take over a freed slot.
  e.step();
  // A new object in the freed slot must not revive the old references.
  auto& b = e.createObject("b");
  EXPECT_FALSE(ra);
  EXPECT_TRUE(gf::ObjRef(b));
}

// Half a second is 30 frames: the object is still there after 29 steps and gone after the
// thirtieth.
TEST(Refs, DelayedRemovalHappensInGameTime) {
  Engine e;
  auto& a = e.createObject("a");
  gf::ObjRef r(a);
  e.destroy(&a, 0.5);
  for (int i = 0; i < 29; ++i) e.step();
  EXPECT_TRUE(r);
  e.step();
  EXPECT_FALSE(r);
}

// Logs lifecycle calls into a shared list.
class Logger : public gf::Behaviour {
 public:
  // Outside a build a behaviour wakes as it is added, so its wiring comes in
  // through the constructor.
  Logger(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  std::vector<std::string>* log;
  std::string tag;
  bool spawnInUpdate = false;
  void awake() override { log->push_back(tag + ".awake"); }
  void onEnable() override { log->push_back(tag + ".enable"); }
  void onDisable() override { log->push_back(tag + ".disable"); }
  void start() override { log->push_back(tag + ".start"); }
  void update() override {
    log->push_back(tag + ".update");
    if (spawnInUpdate) {
      // Cleared before the child is made, so the object spawns just once. The child keeps the
      // default false and so starts no chain of its own.
      spawnInUpdate = false;
      auto& child = gf::Engine::current().createObject("late");
      // Added outside a scene build, the child wakes inside this call. That is why its awake and
      // enable stand between a's update and b's in the expected log, while its start waits for the
      // next frame.
      child.addComponent<Logger>(log, "late");
    }
  }
};

// The expected list fixes the order across objects, not only within one: both wake before either
// starts, and both start before either updates.
TEST(Lifecycle, AwakeBeforeAnyStartAndStartOnceBeforeUpdate) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  e.registerScene("S", [&] {
    for (const char* t : {"a", "b"}) {
      auto& l = e.createObject(t).addComponent<Logger>(&log, t);
      l.spawnInUpdate = std::string(t) == "a";
    }
  });
  e.startScene("S");
  e.step();
  e.step();
  const std::vector<std::string> want = {
      "a.awake",    "a.enable",   "b.awake",     "b.enable",  // scene built, then woken
      "a.start",    "b.start",                                // frame 1: starts
      "a.update",   "late.awake", "late.enable", "b.update",  // frame 1: updates
      "late.start",                                           // frame 2: the late object starts
      "a.update",   "b.update",   "late.update"};
  EXPECT_EQ(log, want);
}

TEST(Lifecycle, ActivationFiresEnableAndDisableAndInactiveObjectsSleep) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still logs
  Engine e;
  auto& parent = e.createObject("p");
  parent.setActive(false);
  auto& child = e.createObject("c", &parent);
  child.addComponent<Logger>(&log, "c");
  e.step();
  EXPECT_TRUE(log.empty()) << "an object under an inactive parent neither wakes nor runs";
  parent.setActive(true);
  e.step();
  parent.setActive(false);
  // No step runs between the last setActive and this comparison, so the disable call has to come
  // from setActive itself.
  EXPECT_EQ(log, (std::vector<std::string>{"c.awake", "c.enable", "c.start", "c.update", "c.disable"}));
  EXPECT_EQ(e.find("c"), nullptr) << "find skips inactive objects";
  EXPECT_EQ(parent.findChild("c"), &child) << "a child by name is found even when inactive";
}

TEST(Templates, InstancesAreNamedCloneAndWakeAfterTheirBuild) {
  Engine e;
  struct Wired : gf::Behaviour {
    int value = 0, seenInAwake = -1;
    void awake() override { seenInAwake = value; }
  };
  auto t = gf::makeTemplate("StarWin", [](GameObject& root) {
    // The value is set after addComponent has returned, so awake can only see 7 if waking is held
    // back until the whole build is done.
    root.addComponent<Wired>().value = 7;
    gf::Engine::current().createObject("Render", &root);
  });
  auto& inst = e.instantiate(t);
  EXPECT_EQ(inst.name(), "StarWin(Clone)");
  EXPECT_EQ(inst.getComponent<Wired>()->seenInAwake, 7) << "fields set by the build are in place at awake";
  EXPECT_NE(inst.findChild("Render"), nullptr);
  EXPECT_EQ(e.find("StarWin(Clone)"), &inst);
}

// A smaller z is nearer. Of the four areas over the point, the two in front (-2 inactive, -3 with
// its collider off) must be passed over, which leaves -1 to win against 0.
TEST(HitTest, NearestOfOverlappingAreasWins) {
  Engine e;
  auto make = [&](const char* name, float z, bool enabled) -> GameObject& {
    auto& o = e.createObject(name);
    o.transform.localPosition = {0, 0, z};
    auto& c = o.addComponent<gf::BoxCollider2D>();
    c.size = {2, 2};
    c.enabled = enabled;
    return o;
  };
  make("far", 0, true);
  make("near", -1, true);
  make("nearest-but-off", -2, true).setActive(false);
  make("disabled", -3, false);
  auto* hit = gf::Physics::overlapPoint({0.5f, 0.5f});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject().name(), "near");
  EXPECT_EQ(gf::Physics::overlapPoint({5, 5}), nullptr);

  // A scaled, moved parent carries its children's hit areas with it.
  auto& board = e.createObject("board");
  // With the parent at x 10 and scale 0.5, the child's centre is at 10 + 2 * 0.5 = 11 and its
  // radius is 0.4 * 0.5 = 0.2. So 11.1 hits and 11.3 misses; an unscaled radius of 0.4 would still
  // reach 11.3.
  board.transform.localPosition = {10, 0, 0};
  board.transform.localScale = {0.5f, 0.5f, 1};
  auto& cell = e.createObject("cell", &board);
  cell.transform.localPosition = {2, 0, -5};
  cell.addComponent<gf::CircleCollider2D>().radius = 0.4f;
  auto* c = gf::Physics::overlapPoint({11.1f, 0});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->gameObject().name(), "cell");
  EXPECT_EQ(gf::Physics::overlapPoint({11.3f, 0}), nullptr);
}

struct Shared {
  static int counter;
};
int Shared::counter = 0;

TEST(Scenes, LoadKeepsStaticsAndPersistentObjects) {
  Engine e;
  gf::ObjRef music, local;
  e.registerScene("Home", [&] {
    ++Shared::counter;
    // Home is built twice in this test. The reference still reads as set the second time, so the
    // persistent object is not created again beside the surviving one.
    if (!music) {
      music = e.createObject("Music").ref();
      e.dontDestroyOnLoad(music.get());
      e.createObject("child", music.get());
    }
    local = e.createObject("Label").ref();
  });
  e.registerScene("Play", [&] { local = e.createObject("Board").ref(); });
  e.startScene("Home");
  // A copy is needed because building Play points local at its own object.
  gf::ObjRef firstLabel = local;
  e.loadScene("Play");
  e.step();
  EXPECT_EQ(e.sceneName(), "Play");
  EXPECT_FALSE(firstLabel) << "scene objects go with their scene";
  EXPECT_TRUE(music) << "objects marked to outlive loads survive them";
  EXPECT_NE(music->findChild("child"), nullptr);
  e.loadScene("Home");
  e.step();
  EXPECT_EQ(Shared::counter, 2) << "static fields keep their values";
  EXPECT_NE(e.find("Music"), nullptr);
}

TEST(DelayedCalls, RunInGameTimeAndDropWithTheirObject) {
  Engine e;
  int calls = 0;
  auto& a = e.createObject("a");
  auto& b = e.createObject("b");
  auto& wa = a.addComponent<Waiter>();
  auto& wb = b.addComponent<Waiter>();
  wa.invoke([&] { ++calls; }, 0.5);
  // Adds 100 instead of 1, so a call that outlived its object would show up as 101 and could not
  // be mistaken for the expected one.
  wb.invoke([&] { calls += 100; }, 0.5);
  e.destroy(&b);
  for (int i = 0; i < 29; ++i) e.step();
  EXPECT_EQ(calls, 0);
  e.step();
  EXPECT_EQ(calls, 1);
}

// Calls that wait are kept while others come due or drop. The first one in
// the list waits longest here, as the menu's 30 s banner call does, so keeping
// it must not move it onto itself (libc++ empties a function moved so).
TEST(DelayedCalls, ACallThatWaitsSurvivesTheFramesBeforeItComesDue) {
  Engine e;
  std::vector<std::string> ran;
  auto& menu = e.createObject("menu");
  auto& gone = e.createObject("gone");
  auto& wm = menu.addComponent<Waiter>();
  auto& wg = gone.addComponent<Waiter>();
  wm.invoke([&] { ran.push_back("banner at 30 s"); }, 30.0);
  wm.invoke([&] { ran.push_back("intro at 0.5 s"); }, 0.5);
  wg.invoke([&] { ran.push_back("dropped with its object"); }, 1.0);
  wm.invoke([&] { ran.push_back("tip at 2 s"); }, 2.0);
  e.destroy(&gone);
  // 31 s of frames, one second past the longest wait. The calls come due at frames 30, 120 and
  // 1800, in another order than they were queued.
  for (int i = 0; i < 31 * 60; ++i) e.step();
  EXPECT_EQ(ran, (std::vector<std::string>{"intro at 0.5 s", "tip at 2 s", "banner at 30 s"}));
}

TEST(Random, SameSeedSameSequenceAndRangeIsHalfOpen) {
  std::vector<int> first;
  {
    // Scoped so that this engine is gone before the second one with the same seed is made.
    Engine e(nullptr, 42);
    for (int i = 0; i < 1000; ++i) first.push_back(e.randomRange(0, 7));
  }
  Engine e(nullptr, 42);
  int counts[7] = {};
  for (int i = 0; i < 1000; ++i) {
    const int v = e.randomRange(0, 7);
    ASSERT_EQ(v, first[i]);
    // The range checks have to be ASSERTs: they leave the test before a bad value could index
    // outside counts.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++counts[v];
  }
  // An even spread gives about 143 of each value in 1000 draws; 90 leaves room for chance.
  for (int c : counts) EXPECT_GT(c, 90) << "every value turns up";
  EXPECT_EQ(e.randomRange(3, 3), 3) << "an empty range gives its minimum";
}

}  // namespace
