// gemfall: the game's entry point.
#include "platform/App.hpp"
#include "scenes/GameScenes.hpp"

int main(int argc, char** argv) {
  gf::GameHooks hooks;
  hooks.registerScenes = registerGameScenes;
  return gf::runMain(argc, argv, hooks);
}
