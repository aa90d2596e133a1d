#include "board/Process.hpp"

#include "board/BoardHooks.hpp"
#include "board/CellScript.hpp"
#include "board/Editor.hpp"
#include "board/Effect.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "platform/GameState.hpp"

float Process::DropTimer = 0;
bool Process::showstar = false;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, Process::DropTimer, Process::showstar);
}  // namespace

void Process::start() {
  // No pass runs until the first destruction sets the countdown.
  isdroped = true;
  // A star still due from a level that ended before its pass (lost, left,
  // restarted) belongs to that level, not to this one: no star piece may
  // appear before this board's own cells are cleared.
  showstar = false;
}

void Process::update() { DropTimerCd(); }

void Process::DropTimerCd() {
  if (DropTimer > 0) {
    isdroped = false;
    DropTimer -= gf::Time::smoothDeltaTime();
    return;
  }
  if (isdroped) return;
  // The burst of destructions is over: one pass for all of it.
  isdroped = true;
  Editor::DropAll();
  if (auto* spawn = gameObject().getComponent<JewelSpawn>()) spawn->SpawnJe();
  ShowStar();
}

void Process::ShowStar() {
  if (!showstar || one) return;
  one = true;
  showstar = false;
  startTask(AddStarWin());
}

gf::Task Process::AddStarWin() {
  Editor::down = true;
  bool anyCell = false;
  for (int c = 0; c < CellScript::kW; ++c) anyCell = anyCell || !ColumnNull(c);
  if (!anyCell) {
    // A board without cells has no place for the star piece.
    Editor::down = false;
    co_return;
  }
  int c = 0;
  do {
    c = gf::Random::range(0, CellScript::kW);
  } while (ColumnNull(c));
  const int y = MaxCell(c);
  co_await gf::nextFrame();
  Jewel* g = Jewel::inSlot(c, y);
  if (g == nullptr) {
    // The top cell was empty by now: try again on another column; input stays
    // locked until a placement succeeds.
    startTask(AddStarWin());
    co_return;
  }
  g->type = Jewel::kStar;
  g->PowerUp = Jewel::kStar;
  gf::GameObject& obj = g->gameObject();
  if (star) Effect::SpawnStarWin(&obj, star, false);
  if (gf::GameObject* render = obj.findChild("Render"))
    if (auto* sr = render->getComponent<gf::SpriteRenderer>()) sr->visible = false;
  MapLoader::starwin = gf::ObjRef(&obj);
  if (stareff) gf::instantiate(stareff);
  // The clock may have run out while a placement was retried.
  if (!BoardHooks::isLevelOver()) Editor::down = false;
}

int Process::MaxCell(int x) {
  if (x < 0 || x >= CellScript::kW) return -1;
  for (int y = CellScript::kH - 1; y >= 0; --y)
    if (CellScript::map[x][y] >= 1) return y;
  return -1;
}

bool Process::ColumnNull(int x) { return MaxCell(x) < 0; }
