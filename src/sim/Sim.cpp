/*
 * Plays complete games in the real play scene with a headless backend, lets a bot make the moves,
 * and reports the results as a table or as JSON lines. simMain turns the arguments into a list of
 * games, runAll plays them in this process or spreads them over forked children, and the print
 * functions write what came back. playGame steps the engine frame by frame and feeds each swap in
 * as pointer input. Much of a game's state is static (Menu, MapLoader, Touch), so it is reset
 * before each game, and parallel games need separate processes. A saved game must be loaded before
 * runAll, because children inherit it through fork.
 */
#include "sim/Sim.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "board/Editor.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/Levels.hpp"
#include "board/MapLoader.hpp"
#include "board/Player.hpp"
#include "board/Process.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/GameState.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "play/GamePause.hpp"
#include "play/Menu.hpp"
#include "play/SavedGame.hpp"
#include "play/Touch.hpp"
#include "play/WinUI.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Menumove.hpp"
#include "scenes/GameScenes.hpp"
#include "sim/Bot.hpp"

namespace {

using Json = nlohmann::ordered_json;

// Keeps the first match in visiting order; the visitor cannot stop the walk, so later objects are
// passed over by the null check. Returns null when no object has a T.
template <class T>
T* findComponent(gf::Engine& e) {
  T* found = nullptr;
  e.forEachObject([&](gf::GameObject& o) {
    if (found == nullptr)
      if (auto* c = o.getComponent<T>()) found = c;
  });
  return found;
}

// A component of the play scene, looked up again only after a scene load.
template <class T>
T* cached(gf::Engine& e, gf::Ref<T>& ref) {
  // An empty or expired reference triggers a full walk over the objects. While the reference
  // holds, a call costs no search, which matters because boardStill runs before nearly every
  // frame.
  if (!ref) ref = gf::Ref<T>(findComponent<T>(e));
  return ref.get();
}

// Nothing moves, nothing is pending: the moment a player would look and act.
bool boardStill(gf::Engine& e, gf::Ref<Process>& procRef) {
  // The environment is read once per process, at the first call.
  static const bool debug = std::getenv("GEMFALL_SIM_DEBUG") != nullptr;
  if (Editor::down || Process::DropTimer > 0) return false;
  Process* proc = cached(e, procRef);
  if (proc == nullptr || !proc->enabled() || !proc->isdroped) return false;
  // Guards against an empty grid: with no jewel in any slot nothing is moving, yet there is
  // nothing to play either, so the board does not count as still.
  bool any = false;
  for (int x = 0; x < JewelSpawn::kW; ++x)
    for (int y = 0; y < JewelSpawn::kH; ++y) {
      Jewel* j = Jewel::inSlot(x, y);
      if (j == nullptr) continue;
      any = true;
      // A swap target equal to where the jewel already is stays set (nothing
      // moves it), so only a target that differs counts as motion.
      const gf::Vec3 p = j->gameObject().transform.localPosition;
      // -1 in X or Y means no target on that axis. The comparison is exact, so a jewel counts as
      // moving until it sits precisely on its target: X = 3 with p.x = 2.99 is still motion.
      const bool toX = j->X != -1 && p.x != j->X, toY = j->Y != -1 && p.y != j->Y;
      if (j->isMove || j->isProcess || j->isDestroy || j->baseY != -1 || toX || toY) {
        // Limits the debug output to frames divisible by 600, since a stuck board would otherwise
        // print on each frame.
        if (debug && gf::Time::frameCount() % 600 == 0)
          std::fprintf(stderr, "busy jewel %d,%d move %d proc %d des %d baseY %g X %g Y %g\n", x, y,
                       j->isMove, j->isProcess, j->isDestroy, j->baseY, j->X, j->Y);
        return false;
      }
    }
  return any;
}

// Sets the pointer state for one frame and then steps, so the scene sees each call as exactly one
// frame of input. Converting from world to screen sends the bot through the same camera mapping as
// a real touch.
void pointerFrame(gf::Engine& e, gf::Vec2 world, bool down, bool up, bool held) {
  e.input().setPointer(gf::Camera::main().worldToScreen(world), down, up, held);
  e.step();
}

// Turns a board slot into the world point of the jewel in it at this moment. An empty slot gives a
// default Vec2 instead of failing.
gf::Vec2 jewelWorld(gf::Vec2 boardPos) {
  Jewel* j = Jewel::inSlot(boardPos);
  return j ? j->gameObject().worldPosition().xy() : gf::Vec2{};
}

// The saved game `--continue` plays on from (read once, before any game runs).
std::optional<SavedGame>& continuedSave() {
  static std::optional<SavedGame> s;
  return s;
}

// Fills the static MapLoader state that the play scene starts from, so this must be done before
// startScene. Mode 0 is classic and mode 1 is a level game.
void startGame(gf::Engine& e, const SimGame& g) {
  if (g.continued && continuedSave()) {
    continuedSave()->prepareContinue();
  } else if (g.level == 0) {
    MapLoader::Mode = 0;
    MapLoader::MapPlayer = Menumove::ClassicRecord(1);
    MapLoader::score = 0;
  } else {
    const auto records = loadProgressRecords();
    MapLoader::Mode = 1;
    // Levels count from 1 and records from 0, so level 1 reads record 0. at() throws if the
    // progress data has no record for the level.
    MapLoader::MapPlayer = records.at(static_cast<std::size_t>(g.level - 1));
  }
  e.startScene("PlayScene");
}

}  // namespace

SimResult playGame(const SimGame& game, const SimOptions& opts) {
  const auto wall0 = std::chrono::steady_clock::now();
  SimResult r;
  r.game = game;
  // Every game starts from the state a fresh run of the program has: nothing
  // an earlier game in this process left behind ends or steers this one.
  gf::GameState::startOver();
  // The engine keeps using this backend, so it is declared first and therefore destroyed last.
  auto backend = gf::makeHeadlessBackend({});
  gf::Engine e(backend.get(), game.seed);
  e.setInputOverride(true);
  registerGameScenes(e);
  auto bot = makeBot(opts.bot);
  startGame(e, game);
  // Converts seconds to frames at 60 per second, rounding to nearest. With the default of 1.0 this
  // gives 60, and since the test below is "greater than", the bot acts on the 61st still frame in
  // a row.
  const long thinkFrames = static_cast<long>(opts.thinkSeconds * 60.0 + 0.5);
  // A level game is capped at 400 seconds, or 24000 frames; classic uses the option, 36000 frames
  // by default. The cap also ends a game in which the bot never finds a way to finish.
  const long capFrames = static_cast<long>((game.level == 0 ? opts.classicCapSeconds : 400.0) * 60.0);
  long stillFor = 0;
  gf::Ref<Process> proc;
  gf::Ref<Touch> touchRef;
  int lastStage = MapLoader::MapPlayer ? MapLoader::MapPlayer->Level : 1;
  while (!Menu::IsWin && !Menu::IsLose && !MapLoader::abandoned()) {
    // Tested before a turn, and a move takes three frames at once, so a capped game can end up to
    // two frames past the limit.
    if (r.frames >= capFrames) {
      r.capped = true;
      break;
    }
    // A continued game opens paused; the bot resumes it as a player would.
    if (game.continued && GamePause::paused() && r.frames > 0) {
      e.input().keyDown(gf::Key::Back);
      e.step();
      e.input().keyUp(gf::Key::Back);
      ++r.frames;
      continue;
    }
    // Any motion restarts the count, so the wait covers consecutive still frames and not their
    // total.
    stillFor = boardStill(e, proc) ? stillFor + 1 : 0;
    if (stillFor > thinkFrames && !GamePause::paused()) {
      // Reset even when the bot finds no move, so it is asked again after another full wait and
      // not on each following frame.
      stillFor = 0;
      Touch* touch = cached(e, touchRef);
      auto move = touch && bot ? bot->choose(*touch) : std::nullopt;
      if (move) {
        ++r.moves;
        // One swap takes three frames: press on the first jewel, drag to the second with the
        // pointer held, then release there. Positions are looked up anew for each frame because
        // the step before may have moved the jewels.
        pointerFrame(e, jewelWorld(move->from), true, false, true);
        pointerFrame(e, jewelWorld(move->to), false, false, true);
        pointerFrame(e, jewelWorld(move->to), false, true, false);
        r.frames += 3;
        continue;
      }
    }
    e.step();
    ++r.frames;
    // Counts changes of Level on the current map record. stages starts at 1, so a game that goes
    // from stage 1 to 3 in two changes reports 3.
    if (MapLoader::MapPlayer && MapLoader::MapPlayer->Level != lastStage) {
      lastStage = MapLoader::MapPlayer->Level;
      ++r.stages;
    }
  }
  r.won = Menu::IsWin;
  r.score = MapLoader::score;
  r.timeLeft = MapLoader::time;
  r.notices = Touch::noMoveNotices;
  r.noticeSeconds = Touch::noMoveSeconds;
  // The time bonus goes in first because the stars are computed from the total. A lost or capped
  // game keeps its raw score and 0 stars.
  if (r.won) {
    r.score += WinUI::TimeBonus(MapLoader::time);
    r.stars = WinUI::StarCount(r.score);
  }
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  return r;
}

namespace {

// Serves both the --json output and the pipe between a worker and its parent, so a key added here
// for the table must also be read in fromJson. Times are rounded to hundredths, which means
// results from workers carry 12.35 where an in-process game keeps 12.3456.
Json toJson(const SimResult& r) {
  Json j;
  j["level"] = r.game.level == 0 ? Json("classic") : Json(r.game.level);
  j["seed"] = r.game.seed;
  j["won"] = r.won;
  j["capped"] = r.capped;
  j["score"] = r.score;
  j["stars"] = r.stars;
  j["time_left"] = std::round(r.timeLeft * 100) / 100;
  j["moves"] = r.moves;
  j["frames"] = r.frames;
  j["stages"] = r.stages;
  j["notices"] = r.notices;
  j["notice_seconds"] = std::round(r.noticeSeconds * 100) / 100;
  j["wall"] = r.wallSeconds;
  return j;
}

// Reverses toJson: a string level means classic and becomes 0. A missing or mistyped field may
// throw, and runAll treats an exception as a failed worker. The continued flag is not carried
// over.
SimResult fromJson(const Json& j) {
  SimResult r;
  r.game.level = j["level"].is_string() ? 0 : j["level"].get<int>();
  r.game.seed = j["seed"].get<std::uint64_t>();
  r.won = j["won"];
  r.capped = j["capped"];
  r.score = j["score"];
  r.stars = j["stars"];
  r.timeLeft = j["time_left"];
  r.moves = j["moves"];
  r.frames = j["frames"];
  r.stages = j["stages"];
  r.notices = j["notices"];
  r.noticeSeconds = j["notice_seconds"];
  r.wallSeconds = j["wall"];
  return r;
}

// Accepts "5" as 5 to 5 and "3-7" as 3 to 7; rejects "7-3", "3-" and "3x". The outputs may be
// written even when it returns false. Limits on the values themselves are left to the caller.
bool parseRange(const char* s, long& a, long& b) {
  char* end = nullptr;
  a = std::strtol(s, &end, 10);
  if (end == s) return false;
  if (*end == '\0') {
    b = a;
    return true;
  }
  if (*end != '-') return false;
  const char* rest = end + 1;
  b = std::strtol(rest, &end, 10);
  return end != rest && *end == '\0' && a <= b;
}

void printHelp() {
  std::printf(
      "usage: gemfall sim [options]\n"
      "  --level N          one level (1-%d)\n"
      "  --levels A-B       a range of levels\n"
      "  --all              every level\n"
      "  --classic          classic mode (with or besides levels)\n"
      "  --seeds A-B        seeds to play each game with (default 1-1)\n"
      "  --bot NAME         hint or greedy (default greedy)\n"
      "  --think S          seconds of game time the bot waits on a still board (default 1.0)\n"
      "  --classic-cap S    game seconds after which a classic game stops (default 600)\n"
      "  --jobs N           games spread over N processes (default 1)\n"
      "  --json             one JSON object per game and per level summary\n"
      "  --continue DIR     play on to its end the game saved in data directory DIR (its level\n"
      "                     game, or with --classic its classic game); the save is left as it is\n",
      Levels::kCount);
}

// Takes a copy so that sorting leaves the caller's order alone. For an even count it picks the
// upper of the two middle values: {1, 2, 3, 4} gives index 2, which is 3.
template <class T>
T median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void printGame(const SimResult& r, bool json) {
  if (json) {
    std::printf("%s\n", toJson(r).dump().c_str());
    return;
  }
  const std::string level = r.game.level == 0 ? "classic" : std::to_string(r.game.level);
  std::printf(
      "level %-7s seed %-4llu %-6s score %-7lld stars %d time_left %6.1f moves %-4d notices %-3d (%.1fs) "
      "frames %-6ld wall %.3fs\n",
      level.c_str(), static_cast<unsigned long long>(r.game.seed),
      r.won ? "won" : (r.capped ? "capped" : "lost"), static_cast<long long>(r.score), r.stars, r.timeLeft,
      r.moves, r.notices, r.noticeSeconds, r.frames, r.wallSeconds);
}

// Groups by level in a sorted map, so classic, stored as 0, comes first. The groups hold pointers
// into the given vector, which must stay unchanged while this runs. Each group has at least one
// game, so the divisions by n are sound.
void printSummary(const std::vector<SimResult>& all, bool json) {
  std::map<int, std::vector<const SimResult*>> byLevel;
  for (const auto& r : all) byLevel[r.game.level].push_back(&r);
  for (const auto& [level, games] : byLevel) {
    int won = 0;
    std::vector<long long> scores;
    std::vector<double> times;
    std::vector<int> stars;
    double wall = 0, gameSeconds = 0, noticeSeconds = 0;
    int notices = 0, mostNotices = 0, starred = 0;
    for (const SimResult* g : games) {
      won += g->won ? 1 : 0;
      starred += g->won && g->stars >= 2 ? 1 : 0;
      notices += g->notices;
      mostNotices = std::max(mostNotices, g->notices);
      noticeSeconds += g->noticeSeconds;
      scores.push_back(g->score);
      times.push_back(g->timeLeft);
      stars.push_back(g->stars);
      wall += g->wallSeconds;
      // Wall times are summed per game, so the speed is that of a single process however many jobs
      // ran: 36000 frames in 2 seconds of wall time is 600 / 2 = 300x.
      gameSeconds += g->frames / 60.0;
    }
    const double n = static_cast<double>(games.size());
    const double rate = static_cast<double>(won) / n;
    const std::string name = level == 0 ? "classic" : std::to_string(level);
    if (json) {
      Json j;
      j["summary"] = level == 0 ? Json("classic") : Json(level);
      j["games"] = games.size();
      j["win_rate"] = rate;
      j["median_score"] = median(scores);
      j["median_time_left"] = std::round(median(times) * 10) / 10;
      j["median_stars"] = median(stars);
      j["wins_two_stars"] = starred;  // wins that earned 2 or 3 stars
      j["mean_notices"] = std::round(notices / n * 100) / 100;
      j["max_notices"] = mostNotices;
      j["mean_notice_seconds"] = std::round(noticeSeconds / n * 10) / 10;
      j["speed"] = wall > 0 ? gameSeconds / wall : 0;
      std::printf("%s\n", j.dump().c_str());
    } else {
      std::printf(
          "summary %-7s games %-3zu win_rate %.2f median_score %-7lld median_time_left %6.1f median_stars %d "
          "wins_two_stars %d notices %.2f (max %d, %.1fs) speed %.0fx\n",
          name.c_str(), games.size(), rate, median(scores), median(times), median(stars), starred,
          notices / n, mostNotices, noticeSeconds / n, wall > 0 ? gameSeconds / wall : 0.0);
    }
  }
}

// Set by runAll and read at the end of simMain, so that a failed worker changes the exit code
// while the results that did arrive are still printed.
bool& simFailed() {
  static bool failed = false;
  return failed;
}

// Runs the games over `jobs` child processes, each writing JSON lines into a pipe.
std::vector<SimResult> runAll(const std::vector<SimGame>& games, const SimOptions& opts, int jobs) {
  std::vector<SimResult> out;
  if (jobs <= 1) {
    for (const auto& g : games) out.push_back(playGame(g, opts));
    return out;
  }
  struct Child {
    pid_t pid;
    FILE* in;
  };
  std::vector<Child> kids;
  for (int k = 0; k < jobs; ++k) {
    int fds[2];
    if (pipe(fds) != 0) break;
    // Empties the buffer before forking; otherwise each child would hold its own copy of the
    // unwritten text.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      FILE* w = fdopen(fds[1], "w");
      // Deals the games out in turn: with 3 jobs and 7 games, worker 0 plays 0, 3 and 6, worker 1
      // plays 1 and 4, and worker 2 plays 2 and 5. This spreads levels of different length over
      // the workers.
      for (std::size_t i = static_cast<std::size_t>(k); i < games.size(); i += static_cast<std::size_t>(jobs))
        std::fprintf(w, "%s\n", toJson(playGame(games[i], opts)).dump().c_str());
      std::fclose(w);
      // Leaves without running the exit handlers and stream flushes inherited from the parent.
      _exit(0);
    }
    // The parent must drop its write end, or getline would never see the end of the stream. Doing
    // so before the next fork also keeps later children from inheriting it.
    close(fds[1]);
    kids.push_back({pid, fdopen(fds[0], "r")});
  }
  bool workersOk = true;
  for (auto& c : kids) {
    char* line = nullptr;
    size_t cap = 0;
    // Workers are drained one after another. A later worker whose pipe fills up merely waits for
    // its turn, since no worker depends on another.
    while (getline(&line, &cap, c.in) > 0) {
      try {
        out.push_back(fromJson(Json::parse(line)));
      } catch (const std::exception&) {
        workersOk = false;  // a worker that died mid-line
      }
    }
    std::free(line);
    std::fclose(c.in);
    int status = 0;
    // Waits only after the pipe has been read to its end; waiting first could hang on a worker
    // blocked by a full pipe.
    waitpid(c.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) workersOk = false;
  }
  // A worker that crashed must not pass for a shorter table.
  if (!workersOk || out.size() != games.size()) {
    std::fprintf(stderr, "gemfall sim: a worker failed: %zu of %zu games came back\n", out.size(),
                 games.size());
    simFailed() = true;
  }
  // Results arrive grouped by worker, so sorting by level and then seed makes the order
  // independent of the number of jobs.
  std::sort(out.begin(), out.end(), [](const SimResult& a, const SimResult& b) {
    return std::pair(a.game.level, a.game.seed) < std::pair(b.game.level, b.game.seed);
  });
  return out;
}

}  // namespace

// Returns 0 on success, 1 when a worker failed and 2 for bad arguments or a missing save. Level
// options add up: "--level 3 --levels 5-6" plays 3, 5 and 6.
int simMain(int argc, char** argv) {
  SimOptions opts;
  std::vector<int> levels;
  bool classic = false, json = false;
  long seedA = 1, seedB = 1, jobs = 1;
  std::string continueDir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Consumes the following argument by advancing i, so it must be called once per option. It
    // ends the program when no value follows.
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "gemfall sim: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    long x = 0, y = 0;
    if (a == "--help" || a == "-h") {
      printHelp();
      return 0;
    } else if (a == "--level" || a == "--levels") {
      if (!parseRange(next(), x, y) || x < 1 || y > Levels::kCount) {
        std::fprintf(stderr, "gemfall sim: %s needs levels from 1 to %d\n", a.c_str(), Levels::kCount);
        return 2;
      }
      for (long l = x; l <= y; ++l) levels.push_back(static_cast<int>(l));
    } else if (a == "--all") {
      for (int l = 1; l <= Levels::kCount; ++l) levels.push_back(l);
    } else if (a == "--classic") {
      classic = true;
    } else if (a == "--seeds") {
      if (!parseRange(next(), seedA, seedB) || seedA < 0) {
        std::fprintf(stderr, "gemfall sim: --seeds needs A-B\n");
        return 2;
      }
    } else if (a == "--bot") {
      opts.bot = next();
      // Builds a bot just to check the name, so a typo is reported before any game starts.
      if (!makeBot(opts.bot)) {
        std::fprintf(stderr, "gemfall sim: unknown bot %s (hint, greedy)\n", opts.bot.c_str());
        return 2;
      }
    } else if (a == "--think") {
      opts.thinkSeconds = std::atof(next());
    } else if (a == "--classic-cap") {
      opts.classicCapSeconds = std::atof(next());
    } else if (a == "--jobs") {
      if (!parseRange(next(), jobs, y) || jobs < 1) {
        std::fprintf(stderr, "gemfall sim: --jobs needs a number\n");
        return 2;
      }
    } else if (a == "--json") {
      json = true;
    } else if (a == "--continue") {
      continueDir = next();
    } else {
      std::fprintf(stderr, "gemfall sim: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  std::vector<SimGame> games;
  // Handled after all arguments are parsed, so --classic may stand before or after --continue.
  if (!continueDir.empty()) {
    // Read from the directory, then played in memory: the sim's own saves
    // never overwrite the player's.
    gf::Prefs::open(continueDir);
    continuedSave() = SavedGame::load(classic ? 0 : 1);
    gf::Prefs::close();
    if (!continuedSave()) {
      std::fprintf(stderr, "gemfall sim: no %s game saved in %s\n", classic ? "classic" : "level",
                   continueDir.c_str());
      return 2;
    }
    // Exactly one game is played, with seed 1. Clearing the levels and the classic flag keeps the
    // loops below from adding more.
    games.push_back({classic ? 0 : continuedSave()->level, 1, true});
    levels.clear();
    classic = false;
  } else if (levels.empty() && !classic) {
    std::fprintf(stderr, "gemfall sim: choose --level, --levels, --all or --classic\n");
    return 2;
  }
  gf::Log::setQuiet(true);  // a game's own log lines would drown the table
  // Each level is paired with each seed, and classic follows: levels 1-2 with seeds 1-3 and
  // --classic make 6 + 3 = 9 games.
  for (int l : levels)
    for (long s = seedA; s <= seedB; ++s) games.push_back({l, static_cast<std::uint64_t>(s)});
  if (classic)
    for (long s = seedA; s <= seedB; ++s) games.push_back({0, static_cast<std::uint64_t>(s)});
  const auto results = runAll(games, opts, static_cast<int>(jobs));
  for (const auto& r : results) printGame(r, json);
  printSummary(results, json);
  return simFailed() ? 1 : 0;
}
