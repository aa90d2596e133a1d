// The script runner's game extensions, registered with the scenes.
#include "scenes/GameScripts.hpp"

#include "scenes/BoardScript.hpp"
#include "scenes/ProgressScript.hpp"
#include "services/ServiceScript.hpp"

void registerGameScripts() {
  registerProgressScript();
  registerBoardScript();
  registerServiceScript();
}
