#include "scenes/PlayScene.hpp"

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "play/BoardCursor.hpp"
#include "play/GameKeeper.hpp"
#include "play/Touch.hpp"
#include "scenes/PlaySceneParts.hpp"

void buildPlayScene() {
  PlaySceneParts parts;
  // The screens come before the interface: the input controller is wired to them.
  buildPlayBoard(parts);
  buildPlayScreens(parts);
  buildPlayHud(parts);
  // The key cursor, after the input controller it presses through.
  gf::Engine& engine = gf::Engine::current();
  gf::GameObject& frame = engine.createObject("KeyCursor", parts.board);
  frame.transform.localScale = {1.98f, 1.945f, 1};
  auto& look = frame.addComponent<gf::SpriteRenderer>();
  look.sprite = gf::Sprites::get("fx/cursor");
  auto& cursor = engine.createObject("BoardCursor").addComponent<BoardCursor>();
  cursor.touch = parts.touch->getComponent<Touch>();
  cursor.board = parts.board;
  cursor.frame = &frame;
  // Last: the keeper sees each frame after the board and its screens.
  auto& keeper = engine.createObject("Keeper").addComponent<GameKeeper>();
  keeper.PauseUI = parts.pauseUI;
}
