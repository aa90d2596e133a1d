// The gemfall executable: options, data directory, backend choice, main loop.
#include "platform/App.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Backend.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Recording.hpp"
#include "platform/Script.hpp"
#include "platform/Translate.hpp"

namespace gf {

namespace {

// Turns the command line into a RunOptions and steps the engine with it until a frame limit, a
// quit or an error. runMain first hands over to script, replay or a game subcommand, and otherwise
// parses options and calls runGame. That takes the data directory lock, opens preferences and the
// log, then builds backend, recorder and engine in that order. FrameStats measures each step and
// FramePacer sleeps after it when the backend runs in real time. Exit codes are 0 for a finished
// run, 1 when the lock, window or screenshot fails, 2 for bad usage.
void printHelp(const GameHooks& hooks) {
  std::printf(
      "%s %s - a match-3 puzzle game\n"
      "\n"
      "usage: gemfall [options]            open the window and play\n"
      "       gemfall script FILE.json     run the game headless, following a script\n"
      "       gemfall replay FILE          play a recorded game headless and print its final board\n"
      "       gemfall sim [options]        autoplayer (see gemfall sim --help)\n"
      "\n"
      "options:\n"
      "  --help              show this text\n"
      "  --version           show the version\n"
      "  --data-dir DIR      keep progress and settings in DIR (also GEMFALL_DATA_DIR)\n"
      "  --seed N            seed the random generator (the game is deterministic per seed headless)\n"
      "  --scene NAME        start in that scene\n"
      "  --headless          run without a window (fixed 1/60 s frames)\n"
      "  --frames N          stop after N frames\n"
      "  --screenshot FILE   draw with a window-less software renderer and write the last frame as PNG\n"
      "  --level N           start level N at once (--classic: a classic game)\n"
      "  --lang CODE         speak that language from now on (de, pt_BR, ja, ...; auto: the system's)\n"
      "  --stats             print the time to the first frame, frame times and CPU use at exit\n"
      "\n"
      "In the window, F8 writes the recording of the game so far to last-game.replay in the data\n"
      "directory; a crash writes it to crash.replay there. gemfall replay plays either.\n",
      hooks.title.c_str(), hooks.version.c_str());
}

// Accepts only text that is a decimal number to its end: "12x" stops at x and "" consumes nothing,
// so both fail. errno is cleared first because strtol sets it on overflow but never resets it. On
// failure `out` keeps its old value.
bool parseLong(const char* s, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (errno != 0 || end == s || *end != '\0') return false;
  out = v;
  return true;
}

// Without vsync the loop would spin; keep it near 60 frames per second.
class FramePacer {
 public:
  void pace() {
    using clock = std::chrono::steady_clock;
    const auto now = clock::now();
    const auto target = last_ + std::chrono::microseconds(16667);
    // Sleeps only when more than 4 ms remain. A frame done after 5 ms waits for the 16.667 ms
    // mark, while one that vsync already held for 14 ms passes straight through.
    if (now < target - std::chrono::milliseconds(4)) std::this_thread::sleep_until(target);
    // Read again after the sleep, so a 40 ms frame leaves no debt that later frames would rush to
    // make up.
    last_ = clock::now();
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Frame-time figures of a run: how long each frame's own work took (input,
// behaviours, tasks, animation and drawing, up to the present call), how long
// presenting took (with vsync, the wait for the display), and how far apart
// frames were, for the performance notes.
class FrameStats {
 public:
  using clock = std::chrono::steady_clock;
  void begin() { start_ = clock::now(); }
  void end(double presentSeconds) {
    const auto now = clock::now();
    const double presentMs = presentSeconds * 1e3;
    const double totalMs = std::chrono::duration<double, std::milli>(now - start_).count();
    // A frame of 16 ms with 12 ms spent presenting counts as 4 ms of work; the clamp keeps a
    // present time above the total from going negative.
    work_.push_back(std::max(0.0, totalMs - presentMs));
    present_.push_back(presentMs);
    // A default time_point means no earlier frame, so interval_ holds one entry fewer than work_.
    if (last_ != clock::time_point{})
      interval_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
    if (work_.size() == 1) firstFrame_ = now;
  }
  void print(clock::time_point programStart, bool vsync) const {
    if (work_.empty()) return;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // User plus system time of the whole process, so several busy threads can bring the share
    // above 100%.
    const double cpu =
        ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    const double wall = std::chrono::duration<double>(last_ - programStart).count();
    std::fprintf(stderr,
                 "stats: first frame %.1f ms after start; frames %zu; work median %.2f ms p99 %.2f ms; "
                 "present median %.2f ms p99 %.2f ms (vsync %s); "
                 "interval median %.2f ms p99 %.2f ms; cpu %.0f%% of one core; peak rss %ld KiB\n",
                 std::chrono::duration<double, std::milli>(firstFrame_ - programStart).count(), work_.size(),
                 pct(work_, 0.5), pct(work_, 0.99), pct(present_, 0.5), pct(present_, 0.99),
                 vsync ? "on" : "off", pct(interval_, 0.5), pct(interval_, 0.99),
                 wall > 0 ? 100.0 * cpu / wall : 0.0, ru.ru_maxrss);
  }

 private:
  // Takes a copy because it sorts. With 200 values, q 0.99 picks index 198; with 4 values, q 0.5
  // picks index 2, the upper of the middle two.
  static double pct(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  }
  clock::time_point start_{}, last_{}, firstFrame_{};
  std::vector<double> work_, present_, interval_;
};

// Set during static initialization, so the time to the first frame also covers option parsing and
// engine setup.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();

}  // namespace

int runGame(const RunOptions& opts, const GameHooks& hooks) {
  const std::string dataDir = opts.dataDir.empty() ? Prefs::defaultDataDir() : opts.dataDir;
  // Taken before anything in the directory is opened, and declared ahead of the engine and
  // recorder so that it is released after they are destroyed.
  const Prefs::DataDirLock lock(dataDir);
  if (!lock.held()) {
    std::fprintf(stderr, "gemfall: %s; close it first (this copy does not start)\n", lock.why().c_str());
    return 1;
  }
  Prefs::open(dataDir);
  Log::setFile(dataDir + "/gemfall.log");
  i18n::choose(opts.lang, i18n::environmentWishes());

  BackendOptions bo;
  std::unique_ptr<Backend> backend;
  // Asking for a screenshot implies headless, and is the one case where the headless backend
  // draws.
  const bool headless = opts.headless || !opts.screenshot.empty();
  if (headless) {
    bo.draw = !opts.screenshot.empty();
    backend = makeHeadlessBackend(bo);
  } else {
    backend = makeSdlBackend(bo);
    if (!backend) {
      std::fprintf(stderr, "gemfall: cannot open a window (try --headless or --screenshot)\n");
      return 1;
    }
  }
  // The `seeded` flag lets --seed 0 count as a seed. Without one, headless runs use 1 and so
  // repeat, while window games differ.
  const std::uint64_t seed = opts.seeded ? opts.seed : (headless ? 1 : std::random_device{}());
  const std::string first = opts.scene.empty() ? hooks.firstScene : opts.scene;
  // The game is kept as it is played, from the preferences it starts from.
  Recorder recorder(seed, first, opts.start, Prefs::serialize(Prefs::all()));
  if (!headless) recorder.writeOnCrash(dataDir + "/crash.replay");
  backend->recordingWanted = [&recorder, path = dataDir + "/last-game.replay"] {
    std::string why;
    if (recorder.write(path, why))
      Log::line("the recording of this game is in " + path);
    else
      Log::line("cannot write the recording " + path + ": " + why);
  };
  // Keeps plain pointers to the backend and recorder; being declared after both, it is destroyed
  // before them.
  Engine engine(backend.get(), seed);
  engine.setRecorder(&recorder);
  if (hooks.registerScenes) hooks.registerScenes(engine);
  // Can be asked only after registerScenes has run. The check also applies when a start form is
  // used below.
  if (!engine.hasScene(first)) {
    std::fprintf(stderr, "gemfall: no scene named \"%s\"\n", first.c_str());
    return 2;
  }
  if (!opts.start.empty()) {
    if (!script::startWith(engine, opts.start)) return 2;
  } else {
    engine.startScene(first);
  }
  FramePacer pacer;
  FrameStats stats;
  // A negative limit runs until step() returns false; 0 runs no frame at all. The step that ends
  // the game is still counted in the statistics.
  for (long n = 0; opts.frames < 0 || n < opts.frames; ++n) {
    stats.begin();
    const bool go = engine.step();
    stats.end(backend->lastPresentSeconds());
    if (!go) break;
    if (!backend->fixedStep()) pacer.pace();
  }
  if (opts.stats) stats.print(g_programStart, backend->vsyncOn());
  if (!opts.screenshot.empty() && !backend->screenshot(opts.screenshot)) {
    std::fprintf(stderr, "gemfall: could not write the screenshot %s\n", opts.screenshot.c_str());
    return 1;
  }
  return 0;
}

int runMain(int argc, char** argv, const GameHooks& hooks) {
  if (argc >= 2 && std::strcmp(argv[1], "script") == 0) {
    if (argc != 3) {
      std::fprintf(stderr, "usage: gemfall script FILE.json\n");
      return 2;
    }
    return script::run(argv[2], hooks, std::cout, std::cerr);
  }
  if (argc >= 2 && std::strcmp(argv[1], "replay") == 0) {
    if (argc != 3) {
      std::fprintf(stderr, "usage: gemfall replay FILE\n");
      return 2;
    }
    return script::replay(argv[2], hooks, std::cout, std::cerr);
  }
  // The hook sees its own name as argv[0]. On a negative result the word falls through to the
  // option loop, which rejects it as unknown.
  if (argc >= 2 && argv[1][0] != '-' && hooks.subcommand) {
    const int rc = hooks.subcommand(argc - 1, argv + 1);
    if (rc >= 0) return rc;
  }
  RunOptions opts;
  // Read before the options, so --data-dir overrides it; an empty variable counts as unset.
  if (const char* env = std::getenv("GEMFALL_DATA_DIR"); env != nullptr && *env) opts.dataDir = env;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves `i` past the value so the loop does not read it as an option. The next word is taken
    // whatever it starts with, which lets --seed -5 through.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "gemfall: %s needs %s\n", a.c_str(), what);
        std::exit(2);
      }
      return argv[++i];
    };
    long n = 0;
    if (a == "--help" || a == "-h") {
      printHelp(hooks);
      return 0;
    } else if (a == "--version") {
      std::printf("gemfall %s\n", hooks.version.c_str());
      return 0;
    } else if (a == "--data-dir") {
      opts.dataDir = value("a directory");
    } else if (a == "--seed") {
      if (!parseLong(value("a number"), n)) {
        std::fprintf(stderr, "gemfall: --seed needs a number\n");
        return 2;
      }
      // A negative number wraps: -5 becomes 2^64 - 5.
      opts.seed = static_cast<std::uint64_t>(n);
      opts.seeded = true;
    } else if (a == "--scene") {
      opts.scene = value("a scene name");
    } else if (a == "--headless") {
      opts.headless = true;
    } else if (a == "--frames") {
      // Negative counts are refused, since below zero means endless in RunOptions.
      if (!parseLong(value("a number"), n) || n < 0) {
        std::fprintf(stderr, "gemfall: --frames needs a number of frames\n");
        return 2;
      }
      opts.frames = n;
    } else if (a == "--screenshot") {
      opts.screenshot = value("a file name");
    } else if (a == "--lang") {
      opts.lang = value("a language such as de or pt_BR");
    } else if (a == "--stats") {
      opts.stats = true;
    } else if (a == "--level") {
      // With hooks.levels at 0 every number is refused. The checked integer can go into the JSON
      // text below without quoting.
      if (!parseLong(value("a level number"), n) || n < 1 || n > hooks.levels) {
        std::fprintf(stderr, "gemfall: --level needs a level from 1 to %d\n", hooks.levels);
        return 2;
      }
      opts.start = "{\"play\": {\"mode\": 1, \"level\": " + std::to_string(n) + "}}";
    } else if (a == "--classic") {
      // Shares `start` with --level, so whichever comes last on the command line wins.
      opts.start = "{\"play\": {\"mode\": 0}}";
    } else {
      std::fprintf(stderr, "gemfall: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  // A headless run has no window to close, so without a limit it might never reach the screenshot.
  // An explicit --frames is kept.
  if (!opts.screenshot.empty() && opts.frames < 0) opts.frames = 1;
  return runGame(opts, hooks);
}

}  // namespace gf
