// The fixed step: whatever the display's frames take, the game moves in ticks
// of 1/60 s, a stall runs only a few of them, and input fed on a frame that
// runs no tick waits for the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevices.hpp"
#include "platform/Backend.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"

namespace {

using gf::Engine;

// A window whose frames take the times it is given, in turn.
class UnevenClock final : public gf::Backend {
 public:
  std::vector<double> times{1.0 / 60.0};
  std::size_t next = 0;
  std::vector<gf::Key> keysNextPoll;
  bool closeNextPoll = false;
  int drawn = 0;

  bool pollEvents(gf::InputState& in) override {
    for (gf::Key k : keysNextPoll) {
      in.keyDown(k);
      in.keyUp(k);
    }
    keysNextPoll.clear();
    return !closeNextPoll;
  }
  double frameTime() override { return times[next++ % times.size()]; }
  bool fixedStep() const override { return false; }
  void render(Engine&) override { ++drawn; }
  bool screenshot(const std::string&) override { return false; }
  gf::AudioDevice& audio() override { return *sound_; }
  void openUrl(const std::string&) override {}

 private:
  std::unique_ptr<gf::AudioDevice> sound_ = gf::makeRecorderDevice();
};

// Notes what each update saw.
class Watcher : public gf::Behaviour {
 public:
  std::vector<float> steps;
  std::vector<double> times;
  int confirms = 0;
  bool sawQuit = false;
  void update() override {
    steps.push_back(gf::Time::deltaTime());
    times.push_back(gf::Time::time());
    if (gf::Input::keyPressed(gf::Key::Confirm)) ++confirms;
    sawQuit = sawQuit || gf::Input::quitRequested();
  }
};

struct Rig {
  UnevenClock clock;
  Engine engine{&clock, 1};
  Watcher* watcher = nullptr;
  Rig() {
    engine.registerScene("Watch", [this] { watcher = &engine.createObject("w").addComponent<Watcher>(); });
    engine.startScene("Watch");
  }
};

constexpr double kTick = 1.0 / 60.0;

// Frames of 7, 16, 33 and 50 ms (a busy machine's) and steady ones move the
// game by whole ticks, as many as the real time holds, and draw every frame.
TEST(FixedStep, UnevenFramesMoveTheGameInWholeTicksOfTheRealTime) {
  struct Case {
    const char* name;
    std::vector<double> times;
  };
  const Case cases[] = {
      {"steady 60 Hz", {kTick}},
      {"uneven", {0.007, 0.016, 0.033, 0.050}},
      {"144 Hz", {1.0 / 144.0}},
      {"30 Hz", {1.0 / 30.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.clock.times = c.times;
    constexpr int kFrames = 240;
    double real = 0;
    for (int f = 0; f < kFrames; ++f) {
      real += c.times[static_cast<std::size_t>(f) % c.times.size()];
      rig.engine.step();
    }
    EXPECT_EQ(rig.clock.drawn, kFrames) << "one drawing a frame";
    const auto& steps = rig.watcher->steps;
    for (float s : steps) ASSERT_FLOAT_EQ(s, static_cast<float>(kTick)) << "every tick is 1/60 s";
    // Ticks are taken up to 2 ms early, so at most one more than the time holds.
    const double owed = real / kTick;
    EXPECT_GE(static_cast<double>(steps.size()), std::floor(owed) - 1);
    EXPECT_LE(static_cast<double>(steps.size()), std::ceil(owed) + 1);
    EXPECT_NEAR(rig.engine.time().time, static_cast<double>(steps.size()) * kTick, 1e-3);
  }
}

// A stall (the window dragged, the disk slow) runs at most a few ticks; the
// time beyond them is dropped, so the next frames do not race to catch up.
TEST(FixedStep, ALongStallRunsAtMostAFewTicks) {
  Rig rig;
  rig.engine.step();
  const double before = rig.engine.time().time;
  const std::size_t ticksBefore = rig.watcher->steps.size();
  rig.clock.times = {2.0};
  rig.engine.step();
  EXPECT_LE(rig.watcher->steps.size() - ticksBefore, static_cast<std::size_t>(Engine::kMaxTicksPerFrame));
  EXPECT_LE(rig.engine.time().time - before, Engine::kMaxTicksPerFrame * kTick + 1e-6)
      << "two seconds of stall are not two seconds of game";
  rig.clock.times = {kTick};
  rig.engine.step();
  EXPECT_EQ(rig.engine.lastTicks(), 1) << "the stall's rest is dropped";
}

// A frame shorter than a tick runs none: a key pressed on it is seen by the
// next tick, once; a close on it still runs the last tick.
TEST(FixedStep, InputOnAFrameWithoutATickWaitsForTheNextTick) {
  Rig rig;
  rig.engine.step();
  rig.clock.times = {0.004};
  rig.clock.keysNextPoll = {gf::Key::Confirm};
  rig.engine.step();
  EXPECT_EQ(rig.engine.lastTicks(), 0);
  EXPECT_EQ(rig.watcher->confirms, 0);
  for (int f = 0; f < 12; ++f) rig.engine.step();
  EXPECT_EQ(rig.watcher->confirms, 1) << "seen by one tick, not by every tick after it";

  const std::size_t ticks = rig.watcher->steps.size();
  rig.clock.times = {0.001};
  rig.engine.step();  // owes less than a tick again
  rig.clock.closeNextPoll = true;
  EXPECT_FALSE(rig.engine.step());
  EXPECT_GT(rig.watcher->steps.size(), ticks);
  EXPECT_TRUE(rig.watcher->sawQuit) << "the game keeps what it must on its last tick";
}

}  // namespace

// What a scene's behaviours did, tick by tick, in one list for both scenes.
struct SceneLog {
  std::vector<std::string> lines;
};

class Noter : public gf::Behaviour {
 public:
  SceneLog* log = nullptr;
  std::string name;
  const char* next = nullptr;  // a scene to load on the second update
  int updates = 0;
  void start() override { note("start"); }
  void update() override {
    note("update");
    if (next != nullptr && ++updates == 2) gameObject().engine().loadScene(next);
  }
  void note(const char* what) {
    log->lines.push_back(name + " " + what + " tick " + std::to_string(gameObject().engine().time().frame));
  }
};

// The browser's first frame runs in parts, each in a task of its own
// (beginFrame, continueFrame, endFrame): the parts must make the frame step()
// makes, a scene loaded in a frame of several ticks included; after the scene
// phase the scene is built, not started.
TEST(FixedStep, AFrameInPartsIsTheFrameOfOne) {
  struct Twin {
    UnevenClock clock;
    Engine engine{&clock, 1};
    SceneLog log;
    Twin() {
      clock.times = {kTick, 3 * kTick, 0.004, 2 * kTick};
      auto scene = [this](const char* name, const char* next) {
        engine.registerScene(name, [this, name, next] {
          for (const char* part : {"a", "b"}) {
            auto& n = engine.createObject(part).addComponent<Noter>();
            n.log = &log;
            n.name = std::string(name) + "." + part;
            n.next = next;
          }
        });
      };
      scene("First", "Second");
      scene("Second", "First");
      engine.startScene("First");
    }
  };
  Twin whole, split, parts;
  bool sawBuiltNotStarted = false;
  for (int frame = 0; frame < 12; ++frame) {
    ASSERT_TRUE(whole.engine.step());
    parts.engine.beginFrame(true);
    parts.engine.continueFrame();
    ASSERT_TRUE(parts.engine.endFrame());
    ASSERT_EQ(parts.log.lines, whole.log.lines) << "frame " << frame;
    const std::uint64_t loads = split.engine.sceneLoads();
    split.engine.beginFrame();
    if (split.engine.sceneLoads() != loads) {
      // Built in the last tick begun: its objects are there, their starts wait.
      EXPECT_EQ(split.engine.objects().size(), 2u);
      const std::string& last = split.log.lines.back();
      sawBuiltNotStarted = sawBuiltNotStarted || last.find(" start ") == std::string::npos;
    }
    ASSERT_TRUE(split.engine.endFrame());
    ASSERT_EQ(split.log.lines, whole.log.lines) << "frame " << frame;
    EXPECT_EQ(split.clock.drawn, whole.clock.drawn);
    EXPECT_EQ(split.engine.lastTicks(), whole.engine.lastTicks());
  }
  EXPECT_TRUE(sawBuiltNotStarted);
  EXPECT_GE(whole.engine.sceneLoads(), 4u);
  // A scene loaded in a tick starts in it: in the middle of a frame of three
  // ticks (tick 2) and at its end (tick 4).
  const auto& lines = split.log.lines;
  for (const char* line : {"Second.a start tick 2", "First.a start tick 4"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}
