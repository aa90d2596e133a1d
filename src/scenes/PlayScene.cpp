#include "PlayScene.hpp"

#include "PlaySceneParts.hpp"
#include "platform/Engine.hpp"
#include "play/GameKeeper.hpp"

void buildPlayScene() {
  PlaySceneParts parts;
  // The screens come before the interface: the input controller is wired to them.
  buildPlayBoard(parts);
  buildPlayScreens(parts);
  buildPlayHud(parts);
  // Last: the keeper sees each frame after the board and its screens.
  auto& keeper = gf::Engine::current().createObject("Keeper").addComponent<GameKeeper>();
  keeper.PauseUI = parts.pauseUI;
}
