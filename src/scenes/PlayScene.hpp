// The "PlayScene": the board, the result and pause screens, the in-play interface.
#pragma once

void buildPlayScene();
