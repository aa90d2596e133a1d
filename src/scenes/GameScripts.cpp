// The script runner's game extensions, registered with the scenes.
#include "GameScripts.hpp"

#include "BoardScript.hpp"
#include "ProgressScript.hpp"
#include "ServiceScript.hpp"

void registerGameScripts() {
  registerProgressScript();
  registerBoardScript();
  registerServiceScript();
}
