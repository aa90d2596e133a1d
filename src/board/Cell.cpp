#include "board/Cell.hpp"

#include <cmath>

#include "board/BoardHooks.hpp"
#include "board/CellScript.hpp"
#include "board/Jewel.hpp"
#include "board/JewelSpawn.hpp"
#include "board/MapLoader.hpp"
#include "board/Process.hpp"

namespace {
// The look a cell shows once its last layer is gone.
constexpr const char* kClearedLook = "cell/clear";
}  // namespace

gf::SpriteRenderer* Cell::render() {
  if (!render_) render_ = gameObject().getComponent<gf::SpriteRenderer>();
  return render_.get();
}

gf::AnimationPlayer* Cell::player() {
  if (!player_) player_ = gameObject().getComponent<gf::AnimationPlayer>();
  return player_.get();
}

void Cell::start() {
  render();
  player();
  transform_ = &gameObject();
  x = static_cast<std::int32_t>(std::lround(transform_->transform.localPosition.x));
  y = static_cast<std::int32_t>(std::lround(transform_->transform.localPosition.y));
  CellEffectAdd();
}

void Cell::CellEffectAdd() {
  if (Type <= 10) return;
  const int look = Type % 10;
  const int index = look - 4;
  // A code that names no obstacle look (the level map reader refuses them) gets none.
  if (index < 0 || index >= static_cast<int>(CellEffect.size()) || !CellEffect[index]) return;
  gf::GameObject& obstacle = gf::instantiate(CellEffect[index], &gameObject());
  obstacle.transform.localPosition = {0, 0, -1.2f};
  if (look == 5) obstacle.transform.localScale = {0.4f, 0.41f, 1.0f};
}

bool Cell::checkmap() {
  for (int row = y + 1; row < CellScript::kH; ++row)
    if (CellScript::map[x][row] % 10 == 4) return false;
  return true;
}

void Cell::RemoveCellEffect() {
  const int old = Type;
  if (old % 10 == 4 && checkmap()) JewelSpawn::QuaX[x] += 1;
  if (old < 11) return;

  Type = old / 10;
  CellScript::map[x][y] = Type;
  if (Jewel* j = Jewel::inSlot(x, y)) j->JewelProcessing();

  if (gf::GameObject* obstacle = gameObject().child(0)) {
    if (auto* a = obstacle->getComponent<gf::Animator>()) a->enabled = true;
    // The breaking obstacle plays on beside the cell, no longer as its child:
    // the cell's first child is the selection highlight again at once.
    if (gf::GameObject* board = gameObject().parent()) {
      const gf::Transform& c = gameObject().transform;
      gf::Transform& o = obstacle->transform;
      o.localPosition = {c.localPosition.x + o.localPosition.x * c.localScale.x,
                         c.localPosition.y + o.localPosition.y * c.localScale.y,
                         c.localPosition.z + o.localPosition.z * c.localScale.z};
      o.localScale = {o.localScale.x * c.localScale.x, o.localScale.y * c.localScale.y,
                      o.localScale.z * c.localScale.z};
      obstacle->setParent(board);
    }
    gf::destroy(obstacle, kObstacleLife);
  }
  BoardHooks::raise(BoardHooks::sound, old % 10 == 4 ? BoardSound::LockBreak : BoardSound::IceBreak);
}

void Cell::playAnimation() {
  // A hit on a cell that still carries its obstacle breaks the obstacle, as a
  // hit next to it does; the layers under it stay.
  if (Type >= 11) {
    RemoveCellEffect();
    return;
  }
  if (gf::GameObject* first = gameObject().child(0)) gf::destroy(first);
  if (MapLoader::Mode != 1) return;

  if (Type < 0) {
    Type = 0;
  } else if (Type > 0) {
    Animationplayer();
    Type -= 1;
    if (Type > 0) return;
  }
  if (isEmpty) return;
  isEmpty = true;
  MapLoader::CellNotEmpty -= 1;
  if (MapLoader::CellNotEmpty < 1 && !MapLoader::Starwin) {
    MapLoader::Starwin = true;
    Process::showstar = true;
  }
}

void Cell::Animationplayer() {
  const char* clip = nullptr;
  switch (Type) {
    case 3:
      clip = "redtoblue";
      break;
    case 2:
      clip = "bluetogray";
      break;
    case 1:
      clip = "graytotranf";
      break;
    default:
      return;
  }
  // The next look is set at once; the clip (when the art has it) flashes over it.
  if (Type > 1) {
    setSprite(Type - 1);
  } else {
    showCleared();
  }
  if (auto* p = player()) p->play(clip);
}

void Cell::setSprite(int idx) {
  if (idx < 0 || idx >= static_cast<int>(cellsprite.size())) return;
  if (auto* sr = render()) sr->sprite = cellsprite[idx];
}

void Cell::showCleared() {
  if (auto* sr = render()) sr->sprite = gf::Sprites::get(kClearedLook);
}
