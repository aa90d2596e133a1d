// Script extensions for progress and the menus:
//   {"force": "win" | "timeout" | "stageup" | "gameover"}  ends the running
//                         level the quick way, through the game's own paths
#include "scenes/ProgressScript.hpp"

#include "board/MapLoader.hpp"
#include "platform/Script.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "scenes/GameDumps.hpp"

namespace {
using gf::script::Json;

void checkForce(const Json& v) {
  for (const char* what : {"win", "timeout", "stageup", "gameover"})
    if (v == what) return;
  throw gf::script::Error("force needs \"win\", \"timeout\", \"stageup\" or \"gameover\"");
}

void force(gf::script::Runner& r, const Json& v) {
  const std::string what = v.get<std::string>();
  gf::Engine& e = r.engine();
  if (e.sceneName() != "PlayScene") throw gf::script::Error("force works in the play scene only");
  if (what == "win") {
    auto* menu = e.findActiveComponent<Menu>();
    if (menu == nullptr) throw gf::script::Error("no Menu in the scene");
    menu->Win();
  } else if (what == "timeout") {
    MapLoader::time = 0;  // the running clock ends the level on its next frame
  } else if (what == "stageup") {
    Menu::scorebar = Menu::kClassicGoal + 1;  // a full classic bar
  } else if (what == "gameover") {
    auto* touch = e.findActiveComponent<Touch>();
    if (touch == nullptr) throw gf::script::Error("no Touch in the scene");
    touch->classiclose();
  }
  r.frames(1);
}

}  // namespace

void registerProgressScript() {
  registerGameDumps();  // the dumps a script prints
  gf::script::registerStep("force", checkForce, force);
}
