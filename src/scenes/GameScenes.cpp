// The scene table: each scene name maps to the function that assembles it.
#include "GameScenes.hpp"

#include "BoardInvariants.hpp"
#include "GameDumps.hpp"
#include "GameScripts.hpp"
#include "GlobalConsts.hpp"
#include "HomeScene.hpp"
#include "LoadingScene.hpp"
#include "MapSelectScene.hpp"
#include "PlayScene.hpp"
#include "ServicePanels.hpp"
#include "WorldSelectScene.hpp"
#include "platform/Engine.hpp"

void registerGameScenes(gf::Engine& engine) {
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
