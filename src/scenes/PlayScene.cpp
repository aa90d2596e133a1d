#include "PlayScene.hpp"

#include "PlaySceneParts.hpp"

void buildPlayScene() {
  PlaySceneParts parts;
  // The screens come before the interface: the input controller is wired to them.
  buildPlayBoard(parts);
  buildPlayScreens(parts);
  buildPlayHud(parts);
}
