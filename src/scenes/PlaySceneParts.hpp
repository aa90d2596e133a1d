// The play scene is assembled in three steps that wire into each other: the
// board ("Screen", the board object, cells, jewels and their templates), the
// result and pause screens, and the in-play interface ("top", the input
// controller, the time bar, the pause button). Each step fills in what it made.
#pragma once

#include "platform/GameObject.hpp"

struct PlaySceneParts {
  gf::GameObject* screen = nullptr;     // "Screen": MapLoader, JewelSpawn, Process
  gf::GameObject* board = nullptr;      // the board object every cell and jewel sits under
  gf::GameObject* top = nullptr;        // "top": Menu
  gf::GameObject* touch = nullptr;      // the object carrying Touch
  gf::GameObject* playingUI = nullptr;  // the in-play interface group
  gf::GameObject* winUI = nullptr;
  gf::GameObject* loseUI = nullptr;
  gf::GameObject* pauseUI = nullptr;
};

// Board part: "Screen", the board, the templates of cells, jewels and effects.
void buildPlayBoard(PlaySceneParts& parts);
// Result and pause screens (hidden at start).
void buildPlayScreens(PlaySceneParts& parts);
// "top", the time bar and score labels, the pause button, the input controller.
void buildPlayHud(PlaySceneParts& parts);
