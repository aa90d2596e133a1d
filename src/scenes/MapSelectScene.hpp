// The "MapSelect" scene: the five pages of level buttons of one world.
#pragma once

void buildMapSelectScene();
