// The game's static fields (shared across scenes) back at the values they
// have when the program starts. Statics keep their values across scene loads
// by design; between tests they are put back so that no test depends on what
// an earlier one in the same process left behind.
#pragma once

#include "board/BoardOverride.hpp"
#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/Effect.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Process.hpp"
#include "play/EffectTimer.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Music.hpp"
#include "progress/SelectMapTouch.hpp"
#include "progress/Sound.hpp"
#include "progress/WorldData.hpp"
#include "progress/WorldTouch.hpp"
#include "services/ServiceHooks.hpp"

namespace testsupport {

inline void resetGameStatics() {
  BoardOverride::pending.reset();
  BoardOverride::takeUp();  // with nothing pending: no override is active
  for (int x = 0; x < JewelSpawn::kW; ++x) {
    for (int y = 0; y < JewelSpawn::kH; ++y) {
      CellScript::map[x][y] = 0;
      CellScript::Cells[x][y] = nullptr;
      JewelSpawn::JewelList[x][y] = nullptr;
    }
    JewelSpawn::posX[x] = 0;
    JewelSpawn::QuaX[x] = 0;
  }
  CellScript::isCellMove = false;
  CellScript::movedone = true;
  JewelSpawn::spawnStart = true;
  JewelSpawn::isRespawn = false;
  Process::DropTimer = 0;
  Process::showstar = false;
  Effect::bonusLighting = 0;
  Effect::SetCount = 0;
  MapLoader::Mode = 1;
  MapLoader::MapPlayer = nullptr;
  MapLoader::TIMEPLAYER = 200;
  MapLoader::time = 200;
  MapLoader::score = 0;
  MapLoader::CellNotEmpty = 0;
  MapLoader::Starwin = false;
  MapLoader::starwin = nullptr;
  Editor::down = false;
  EffectTimer::Combo = 0;
  EffectTimer::isResetCombo = true;
  Touch::BackCount = 0;
  Touch::isPause = false;
  Touch::supportTime = 3.0f;
  Touch::supportTimeRp = 1.5f;
  Menu::isRun = false;
  Menu::IsWin = false;
  Menu::IsLose = false;
  Menu::scorebar = 0;
  WorldTouch::WorldIndex = 0;
  WorldData::Maps.clear();
  WorldData::world = 0;
  SelectMapTouch::GroupIndex = 0;
  SelectMapTouch::world = 1;
  DataLoader::DataPlayer.clear();
  Music::music = nullptr;
  Sound::sound = nullptr;
  Sound::isSound = false;
  Sound::takeCalls();
  ServiceHooks::takeCalls();
}

}  // namespace testsupport
