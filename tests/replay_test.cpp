// A game played the way the window plays it (frames of uneven length, the
// pointer fed as events between frames) is recorded, and `gemfall replay`
// plays the recording to the same board; a crash leaves the recording so far.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/Editor.hpp"
#include "board/Jewel.hpp"
#include "platform/AudioDevices.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/Dumps.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"
#include "platform/Recording.hpp"
#include "platform/ScratchDir.hpp"
#include "platform/Script.hpp"
#include "play/Touch.hpp"
#include "progress/Sound.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/GameScripts.hpp"

namespace {

using Json = gf::script::Json;

// The window's way: each frame takes the next of its frame times, and what
// the player did since the last frame arrives as events when it polls.
class PlayersWindow final : public gf::Backend {
 public:
  std::vector<double> times;
  std::size_t next = 0;
  std::vector<std::function<void(gf::InputState&)>> events;

  bool pollEvents(gf::InputState& in) override {
    in.setScreen(gf::Screen::kWidth, gf::Screen::kHeight);
    for (auto& e : events) e(in);
    events.clear();
    return true;
  }
  double frameTime() override { return times[next++ % times.size()]; }
  bool fixedStep() const override { return false; }
  void render(gf::Engine&) override {}
  bool screenshot(const std::string&) override { return false; }
  gf::AudioDevice& audio() override { return *sound_; }
  void openUrl(const std::string&) override {}

 private:
  std::unique_ptr<gf::AudioDevice> sound_ = gf::makeRecorderDevice();
};

// Where a press lands on a jewel, in screen pixels.
gf::Vec2 screenAt(Jewel& j) {
  gf::GameObject& o = j.gameObject();
  const auto* box = o.getComponent<gf::BoxCollider2D>();
  return gf::Camera::main().worldToScreen(o.worldMatrix().apply(box ? box->offset : gf::Vec2{}));
}

// The last line of a run's output that is a JSON object.
Json lastDump(const std::string& text) {
  std::istringstream in(text);
  Json last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '{') last = Json::parse(line);
  return last;
}

struct ReplayRun {
  int code = -1;
  std::string text;
};

ReplayRun replayBinary(const std::string& file) {
  ReplayRun r;
  FILE* p = popen((std::string(GEMFALL_BIN) + " replay " + file + " 2>&1").c_str(), "r");
  std::array<char, 1 << 16> buf;
  while (std::fgets(buf.data(), buf.size(), p)) r.text += buf.data();
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Plays level 3 with the game's own hints: some moves as a press, a drag
// and a release a frame apart, some as all three before one frame (a fast
// flick), a tap on nothing between them. Returns the live board dump and
// leaves the recording in `file`.
Json playRecorded(const std::vector<double>& frameTimes, std::uint64_t seed, const std::string& file) {
  const gf::ScratchDir data("replay_");
  gf::Prefs::open(data.path());
  gf::Log::setQuiet(true);
  Sound::takeCalls();
  registerGameScripts();
  const std::string start = R"({"play": {"mode": 1, "level": 3}})";
  gf::Recorder recorder(seed, "Loading", start, gf::Prefs::serialize(gf::Prefs::all()));
  PlayersWindow window;
  window.times = frameTimes;
  gf::Engine engine(&window, seed);
  engine.setRecorder(&recorder);
  registerGameScenes(engine);
  EXPECT_TRUE(gf::script::startWith(engine, start));
  int moves = 0;
  for (int frame = 0; frame < 60 * 60 && moves < 6; ++frame) {
    engine.step();
    Touch* t = engine.findActiveComponent<Touch>();
    if (t == nullptr || !t->SupportObj[0] || !t->SupportObj[1] || Editor::down || t->isMove) continue;
    const gf::Vec2 from = screenAt(*t->SupportObj[0]->getComponent<Jewel>());
    const gf::Vec2 to = screenAt(*t->SupportObj[1]->getComponent<Jewel>());
    if (moves % 2 == 0) {
      window.events.push_back([=](gf::InputState& in) { in.pointerPress(from); });
      engine.step();
      window.events.push_back([=](gf::InputState& in) { in.pointerMove(to); });
      engine.step();
      window.events.push_back([=](gf::InputState& in) { in.pointerRelease(to); });
    } else {
      window.events.push_back([=](gf::InputState& in) {
        in.pointerPress(from);
        in.pointerMove(to);
        in.pointerRelease(to);
      });
    }
    engine.step();
    window.events.push_back([](gf::InputState& in) {
      in.pointerPress({5, 5});
      in.pointerRelease({5, 5});
    });
    ++moves;
  }
  EXPECT_EQ(moves, 6) << "the hint showed six moves";
  for (int f = 0; f < 120; ++f) engine.step();
  std::string why;
  EXPECT_TRUE(recorder.write(file, why)) << why;
  Json live = gf::dumps::make(engine, "board");
  gf::Prefs::close();
  return live;
}

// Played with the frame times a window gives, the recorded game replays
// headless, tick for tick, to the board taken live.
TEST(Replay, AGamePlayedInUnevenFramesReplaysToTheSameBoard) {
  struct Case {
    const char* name;
    std::vector<double> times;
    std::uint64_t seed;
  };
  const Case cases[] = {
      {"frames of 7, 16, 33 and 50 ms", {0.007, 0.016, 0.033, 0.050}, 11},
      {"a busy machine's 50 ms and an idle 7 ms", {0.050, 0.007, 0.007, 0.050, 0.033}, 12},
      {"steady 60 Hz", {1.0 / 60.0}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gf::ScratchDir scratch("replay_");
    const std::string file = scratch.path() + "/game.replay";
    const Json live = playRecorded(c.times, c.seed, file);
    ASSERT_EQ(live["scene"], "PlayScene");
    EXPECT_GT(live["score"].get<int>(), 0) << "the moves scored";
    const ReplayRun r = replayBinary(file);
    ASSERT_EQ(r.code, 0) << r.text;
    const Json replayed = lastDump(r.text);
    EXPECT_EQ(replayed, live) << "replayed: " << replayed.dump().substr(0, 600)
                              << "\nlive:     " << live.dump().substr(0, 600);
  }
}

// A crash writes the recording so far, whole, and the program still dies of
// the signal that ended it.
TEST(Replay, ACrashLeavesTheRecordingSoFar) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(sig);
    const gf::ScratchDir scratch("replay_");
    const std::string file = scratch.path() + "/crash.replay";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gf::Recorder rec(5, "Loading", "", "{}");
      rec.writeOnCrash(file);
      gf::InputState in;
      for (std::uint64_t t = 1; t <= 5000; ++t) {
        in.pointer = {static_cast<float>(t % 480), 100};  // a line each tick: the buffer grows
        rec.tick(t, in);
      }
      if (sig == SIGABRT) std::abort();
      std::raise(sig);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    std::ifstream f(file);
    ASSERT_TRUE(f.good()) << "no recording at " << file;
    std::stringstream ss;
    ss << f.rdbuf();
    gf::Recording rec;
    std::string why;
    ASSERT_TRUE(gf::parseRecording(ss.str(), rec, why)) << why;
    EXPECT_EQ(rec.seed, 5u);
    EXPECT_EQ(rec.ticks, 5000u);
    ASSERT_EQ(rec.changes.size(), 5000u);
    EXPECT_FLOAT_EQ(rec.changes.back().input.pointer.x, 5000 % 480);
  }
}

// What is not a recording is refused with the line that is wrong.
TEST(Replay, ATextThatIsNoRecordingIsRefused) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"{\"seed\": 1}", "not a gemfall recording"},
      {"gemfall-replay 1\nseed x\n", "line 2"},
      {"gemfall-replay 1\nseed 1\nscene \"Loading\"\nt 5 1 2\n", "line 4"},
      {"gemfall-replay 1\nseed 1\nscene \"Loading\"\nt 5 1 2 0 0 0 0 480 854 0 0 0 0\n"
       "t 5 1 2 0 0 0 0 480 854 0 0 0 0\n",
       "line 5"},
      {"gemfall-replay 1\nseed 1\n", "no first scene"},
  };
  for (const Case& c : cases) {
    gf::Recording r;
    std::string why;
    EXPECT_FALSE(gf::parseRecording(c.text, r, why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

}  // namespace
