// gemfall.wasm: the game's entry point in the browser. The page calls the
// exported gf_* functions of the browser backend; this only hands it the scenes.
#include "platform/App.hpp"
#include "scenes/GameScenes.hpp"
#include "scenes/GameScripts.hpp"

namespace gf {
GameHooks webGameHooks() {
  GameHooks hooks;
  hooks.registerScenes = registerGameScenes;
  hooks.firstScene = "Loading";
  return hooks;
}
}  // namespace gf

// The browser has no script runner; its test hook reads the same dumps.
void registerGameScripts() {}
