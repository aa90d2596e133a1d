#include "board/MapLoader.hpp"

#include <algorithm>

#include "board/BoardHooks.hpp"
#include "board/BoardOverride.hpp"
#include "board/CellScript.hpp"
#include "board/GlobalConsts.hpp"
#include "board/JewelSpawn.hpp"
#include "board/Levels.hpp"
#include "board/Process.hpp"
#include "platform/Animation.hpp"
#include "platform/GameState.hpp"
#include "platform/Log.hpp"
#include "platform/Translate.hpp"

std::uint8_t MapLoader::Mode = 1;
PlayerRef MapLoader::MapPlayer;
float MapLoader::TIMEPLAYER = 200;
float MapLoader::time = 200;
std::int64_t MapLoader::score = 0;
std::int32_t MapLoader::CellNotEmpty = 0;
bool MapLoader::Starwin = false;
gf::ObjRef MapLoader::starwin;

namespace {
// The play scene that asked to be left; a new scene's MapLoader clears it.
bool leaving = false;
// The hand-over from the screens stays for the run; a level of level mode
// starts with no score and no star goal, a classic stage goes on with them.
const bool kept =
    gf::GameState::enroll(gf::Keep::Run, MapLoader::Mode, MapLoader::MapPlayer, MapLoader::TIMEPLAYER,
                          MapLoader::time, MapLoader::CellNotEmpty, leaving) &&
    gf::GameState::enroll(gf::Keep::Level, MapLoader::starwin, MapLoader::score, MapLoader::Starwin);
}  // namespace

void MapLoader::awake() {
  time = TIMEPLAYER;
  leaving = false;
}

void MapLoader::start() { startTask(LevelStart()); }

gf::Task MapLoader::LevelStart() {
  gf::Time::setTimeScale(1);
  // The first hint waits longer than the later ones.
  BoardHooks::raise(BoardHooks::levelStarting);
  // Not won, not lost, not paused, the lightning counters at 0; a level of
  // level mode also starts with no score, no star goal and its clock standing
  // until the intro is over (whatever the last scene left behind: a second
  // pause does not stop the clock before a restart, and a classic game keeps
  // it on). A classic stage keeps them as the last stage left them.
  gf::GameState::stageStarts(Mode == 1);
  setbackground();
  setLvlabel();
  // The score label starts with the score the game has now (a classic stage
  // goes on with the score of the last one).
  Scoreupdate();

  // A board handed in by a tool stands in place at once and plays from the
  // first frame (JewelSpawn has put its jewels down).
  if (const BoardOverride* given = BoardOverride::active(); given != nullptr && !given->intro) {
    CellScript::movedone = true;
    BoardHooks::raise(BoardHooks::clockRuns, true);
    if (auto* p = gameObject().getComponent<Process>()) p->setEnabled(true);
    co_return;
  }

  co_await gf::waitSeconds(kSlideDelay);
  CellScript::movedone = false;
  co_await gf::waitSeconds(kFillDelay);
  JewelSpawn::isRespawn = true;
  if (auto* p = gameObject().getComponent<Process>()) p->setEnabled(true);
}

void MapLoader::setbackground() {
  int n = 1;
  if (Mode == 1) {
    const std::string name = MapPlayer && MapPlayer->Name ? *MapPlayer->Name : "";
    if (!name.empty() && name[0] >= '1' && name[0] <= '9') n = name[0] - '0';
  } else {
    n = gf::Random::range(1, 4);
  }
  // A name whose world digit has no background keeps the first one.
  if (n < 1 || n > static_cast<int>(BackGroundSprite.size())) n = 1;
  if (auto* bg = BackGround.get(); bg != nullptr && !BackGroundSprite.empty())
    bg->sprite = BackGroundSprite[n - 1];
}

void MapLoader::setLvlabel() {
  const int level = MapPlayer ? MapPlayer->Level : 1;
  const int d = Levels::inWorld(level);
  if (TextMenu.size() > 1 && TextMenu[1])
    TextMenu[1]->text = gf::i18n::groupDigits(MapPlayer ? MapPlayer->HightScore : 0);
  if (TextMenu.size() > 2 && TextMenu[2]) TextMenu[2]->text = std::to_string(d);
  // A game going on from where it was left is no new level to announce.
  const BoardOverride* given = BoardOverride::active();
  if (lv.size() < 2 || (given != nullptr && !given->banner)) return;

  gf::GameObject& banner = gf::instantiate(lv[0]);
  gf::GameObject& number = gf::instantiate(lv[1]);
  // Two digit sprites hold 0..99; a classic stage past that shows its last two digits.
  const int shown = ((d % 100) + 100) % 100;
  const int digits[2] = {shown / 10, shown % 10};
  for (int i = 0; i < 2; ++i) {
    gf::GameObject* child = number.child(i);
    if (child == nullptr || digits[i] >= static_cast<int>(numbersprite.size())) continue;
    if (auto* sr = child->getComponent<gf::SpriteRenderer>()) sr->sprite = numbersprite[digits[i]];
  }
  gf::destroy(&banner, kIntroLife);
  gf::destroy(&number, kIntroLife);
}

void MapLoader::Scoreupdate() {
  if (!TextMenu.empty() && TextMenu[0]) TextMenu[0]->text = gf::i18n::groupDigits(score);
}

void MapLoader::abandonLevel(const std::string& why) {
  if (leaving) {
    gf::Log::line(why);
    return;
  }
  leaving = true;
  if (Mode == 1) {
    if (MapPlayer) BoardHooks::raise(BoardHooks::leavingLevel, MapPlayer->Level);
    gf::Log::line(why + "; back to the level map");
    gf::loadScene(GlobalConsts::SCENE_MAP_SELECT);
  } else {
    gf::Log::line(why + "; back to the home menu");
    gf::loadScene(GlobalConsts::SCENE_HOME);
  }
}

bool MapLoader::abandoned() { return leaving; }
