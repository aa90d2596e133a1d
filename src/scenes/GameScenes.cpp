// The scene table: each scene name maps to the function that assembles it.
#include "scenes/GameScenes.hpp"

#include "board/BoardInvariants.hpp"
#include "board/GlobalConsts.hpp"
#include "platform/Engine.hpp"
#include "scenes/GameDumps.hpp"
#include "scenes/GameScripts.hpp"
#include "scenes/HomeScene.hpp"
#include "scenes/LayerHooks.hpp"
#include "scenes/LoadingScene.hpp"
#include "scenes/MapSelectScene.hpp"
#include "scenes/PlayScene.hpp"
#include "scenes/ServicePanels.hpp"
#include "scenes/WorldSelectScene.hpp"

void registerGameScenes(gf::Engine& engine) {
  installLayerHooks();  // the board and the menus reach the layers above them
  // The service host comes first in every scene (an open dialog must take the
  // back key before the scene's own behaviours do); each scene then gets the
  // service objects it carries.
  auto withServices = [&engine](const char* name, void (*build)()) {
    engine.registerScene(name, [name, build] {
      ensureServiceHost();
      build();
      placeServiceObjects(name);
    });
  };
  withServices(GlobalConsts::SCENE_LOADING, buildLoadingScene);
  withServices(GlobalConsts::SCENE_HOME, buildHomeScene);
  withServices(GlobalConsts::SCENE_WORD_SELECT, buildWorldSelectScene);
  withServices(GlobalConsts::SCENE_MAP_SELECT, buildMapSelectScene);
  withServices(GlobalConsts::SCENE_PLAY, buildPlayScene);
  registerGameDumps();
  registerGameScripts();
  installBoardInvariantCheck(engine);  // debug and sanitizer builds only
}
