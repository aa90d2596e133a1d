// The scene table: each scene name maps to the function that assembles it.
#include "GameScenes.hpp"

#include "BoardScript.hpp"
#include "GlobalConsts.hpp"
#include "HomeScene.hpp"
#include "LoadingScene.hpp"
#include "MapSelectScene.hpp"
#include "PlayScene.hpp"
#include "ProgressScript.hpp"
#include "ServiceScript.hpp"
#include "WorldSelectScene.hpp"
#include "platform/Engine.hpp"

void registerGameScenes(gf::Engine& engine) {
  engine.registerScene(GlobalConsts::SCENE_LOADING, buildLoadingScene);
  engine.registerScene(GlobalConsts::SCENE_HOME, buildHomeScene);
  engine.registerScene(GlobalConsts::SCENE_WORD_SELECT, buildWorldSelectScene);
  engine.registerScene(GlobalConsts::SCENE_MAP_SELECT, buildMapSelectScene);
  engine.registerScene(GlobalConsts::SCENE_PLAY, buildPlayScene);
  registerProgressScript();
  registerBoardScript();
  registerServiceScript();
}
