// The game's snapshot kinds for script dumps and the browser's test hook.
#pragma once

void registerGameDumps();
