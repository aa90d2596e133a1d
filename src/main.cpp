// gemfall: the game's entry point.
#include <cstring>

#include "board/Levels.hpp"
#include "platform/App.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/GameScripts.hpp"
#include "sim/Sim.hpp"

int main(int argc, char** argv) {
  gf::GameHooks hooks;
  hooks.levels = Levels::kCount;
  hooks.registerScenes = registerGameScenes;
  hooks.registerScripts = registerGameScripts;
  // Reads av[0] at once, so it must be called with at least one word; any word other than "sim"
  // yields -1 without running simMain.
  hooks.subcommand = [](int ac, char** av) { return std::strcmp(av[0], "sim") == 0 ? simMain(ac, av) : -1; };
  return gf::runMain(argc, argv, hooks);
}
