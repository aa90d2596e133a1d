// The answers of the upper layers to the hooks of the lower ones: what the
// board tells the level flow and the sound (board/BoardHooks.hpp), and what
// the menus ask of the saved games (progress/LeftGame.hpp). Installed once
// as the scenes register; installing again changes nothing.
#pragma once

void installLayerHooks();
