#include "play/Menu.hpp"

#include <memory>
#include <string>

#include "board/BoardOverride.hpp"
#include "board/GlobalConsts.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "platform/GameState.hpp"
#include "play/Touch.hpp"
#include "progress/Menumove.hpp"
#include "progress/Sound.hpp"
#include "services/DS_CrossPlatformGameService.hpp"

bool Menu::isRun = false;
bool Menu::IsWin = false;
bool Menu::IsLose = false;
std::int64_t Menu::scorebar = 0;
int Menu::stepsRunning = 0;

namespace {
// A play scene starts unwon, unlost and (in level mode) with its clock
// standing; the steps still running belong to the scene that ran them.
const bool kept = gf::GameState::enroll(gf::Keep::Run, Menu::scorebar) &&
                  gf::GameState::enroll(gf::Keep::Stage, Menu::IsWin, Menu::IsLose) &&
                  gf::GameState::enroll(gf::Keep::Level, Menu::isRun) &&
                  gf::GameState::enroll(gf::Keep::Scene, Menu::stepsRunning);
}  // namespace

namespace {
constexpr float kTimeStep = 0.4f;  // one step of a clock bonus
constexpr double kTimeStepWait = 0.01;
constexpr double kScoreStepWait = 0.02;  // one classic progress point
constexpr double kStageUpWait = 1.5;     // board cleared to the next stage
constexpr float kFillDepth = 0.2f;
}  // namespace

void Menu::setFill(float xScale) {
  if (TimeBar.size() < 2) return;
  if (gf::GameObject* fill = TimeBar[1].get()) fill->transform.localScale = {xScale, 1, kFillDepth};
}

void Menu::start() {
  onetime = false;
  if (MapLoader::Mode == 1) {
    value = kBarFull / MapLoader::time;
  } else {
    setFill(0);
    value = kBarFull / static_cast<float>(kClassicGoal);
    scorebar = 0;
  }
  // A board handed in without an intro has its clock on from the first frame
  // (the level start turns it on); only an intro counts down to it.
  const BoardOverride* given = BoardOverride::active();
  if (given == nullptr || given->intro) startTask(wait());
}

void Menu::update() {
  if (isRun && MapLoader::Mode == 1)
    timeCountdown();
  else if (isRun && MapLoader::Mode == 0)
    ScoreInc();
}

gf::Task Menu::wait() {
  co_await gf::waitSeconds(kClockDelay);
  // A level that ended meanwhile (a forced end, a continued game one move
  // from its end) keeps its clock stopped.
  if (!levelOver()) isRun = true;
}

void Menu::timeCountdown() {
  setFill(value * MapLoader::time);
  MapLoader::time -= gf::Time::deltaTime();
  time = MapLoader::time;
  if (MapLoader::time <= 0 && !IsWin) {
    isRun = false;
    if (LoseUI) LoseUI->setActive(true);
    IsLose = true;
    Sound::fail();
  }
}

void Menu::timeinc(float t) {
  if (IsLose) return;
  startTask(inctimepersecond(t));
}

// The cap is tested before each step: the clock may end up to one step above
// full, and steps that find it full are lost.
gf::Task Menu::inctimepersecond(float t) {
  float remaining = t;
  ++stepsRunning;
  while (remaining > 0) {
    co_await gf::waitSeconds(kTimeStepWait);
    if (MapLoader::time < MapLoader::TIMEPLAYER) MapLoader::time += kTimeStep;
    remaining -= kTimeStep;
  }
  --stepsRunning;
}

void Menu::ScoreInc() {
  if (scorebar <= kClassicGoal) {
    setFill(value * static_cast<float>(scorebar));
  } else if (!onetime) {
    onetime = true;
    startTask(ClassicUplevel());
  }
}

void Menu::scoreinc(std::int64_t n) { startTask(incscorepersecond(n)); }

gf::Task Menu::incscorepersecond(std::int64_t n) {
  std::int64_t remaining = n;
  ++stepsRunning;
  while (remaining > 0) {
    co_await gf::waitSeconds(kScoreStepWait);
    if (scorebar <= kClassicGoal) scorebar += 1;
    remaining -= 1;
  }
  --stepsRunning;
}

gf::Task Menu::ClassicUplevel() {
  JewelSpawn::spawnStart = false;
  Touch::supportTimeRp = 5.0f;
  for (int x = 0; x < JewelSpawn::kW; ++x)
    for (int y = 0; y < JewelSpawn::kH; ++y)
      if (gf::GameObject* o = JewelSpawn::JewelList[x][y].get())
        if (auto* j = o->getComponent<Jewel>()) j->Destroying();
  co_await gf::waitSeconds(kStageUpWait);
  MapLoader::MapPlayer =
      Menumove::ClassicRecord((MapLoader::MapPlayer ? MapLoader::MapPlayer->Level : 0) + 1);
  MapLoader::Mode = 0;
  // The classic score runs on into the next stage.
  gf::loadScene(GlobalConsts::SCENE_PLAY);
}

void Menu::ClassicOver() {
  if (classicOver_) return;
  classicOver_ = true;
  Menumove::RecordClassicBest(MapLoader::score);
  DS_CrossPlatformGameService::SubmitClassicScore(MapLoader::score);
  if (LoseUI) LoseUI->setActive(true);
  if (PlayingUI) PlayingUI->setActive(false);
  Sound::fail();
}

void Menu::Win() {
  if (IsLose) return;
  Sound::pass();
  isRun = false;
  if (WinUI) WinUI->setActive(true);
  IsWin = true;
}
