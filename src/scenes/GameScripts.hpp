// The game's extensions of `gemfall script` (start forms and steps). The
// browser build has no script runner and defines this as nothing.
#pragma once

void registerGameScripts();
