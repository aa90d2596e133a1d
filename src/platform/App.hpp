// The executable around the engine: options, backends, the main loop, and the
// script runner that drives the real scenes headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace gf {

class Engine;

struct GameHooks {
  std::string title = "Gemfall";
  std::string version = "0.1.0";
  std::string firstScene = "Loading";
  int levels = 0;  // the levels `--level N` may start, 1..levels
  // Registers every scene (and script extensions) with the engine.
  std::function<void(Engine&)> registerScenes;
  // Registers the game's script starts, steps and dumps (before a script is
  // read: its steps are checked against them).
  std::function<void()> registerScripts;
  // Extra subcommands: returns an exit code, or -1 when the name is not one.
  std::function<int(int argc, char** argv)> subcommand;
};

struct RunOptions {
  std::string dataDir;  // empty: the default data directory
  std::uint64_t seed = 0;
  bool seeded = false;
  std::string scene;  // first scene (empty: hooks.firstScene)
  bool headless = false;
  long frames = -1;  // stop after this many frames (-1: run until quit)
  std::string screenshot;
  std::string lang;    // --lang: the language to speak (kept as the player's choice)
  bool stats = false;  // print frame-time figures at exit
  std::string start;   // a script start form (JSON), e.g. {"play": {"mode": 1, "level": 5}}
};

int runMain(int argc, char** argv, const GameHooks& hooks);
int runGame(const RunOptions& opts, const GameHooks& hooks);

}  // namespace gf
