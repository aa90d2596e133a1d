/*
 * Spawns the board's visuals from templates and drives the lightning bonuses. Blasts, bolts and
 * strikes go through spawnAt and are destroyed after a set delay, while a jewel's looks go through
 * replaceLook and stay until another look takes their place. SpawnNumber is also a game step:
 * Jewel::destroy calls it, and its two counters set off strikes and awards in Editor, whose
 * destroyed jewels come back here as further popups. A missing template costs only the picture,
 * since sounds, scoring and counters still run.
 */
#include "board/Effect.hpp"

#include "board/BoardHooks.hpp"
#include "board/Editor.hpp"
#include "board/MapLoader.hpp"
#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/GameState.hpp"

int Effect::bonusLighting = 0;
int Effect::SetCount = 0;
namespace {
// The lightning counters start over with every play scene.
const bool kept = gf::GameState::enroll(gf::Keep::Stage, Effect::bonusLighting, Effect::SetCount);
}  // namespace

namespace {
constexpr float kLookZ = -1.1f;    // bomb, colour-bomb and clock looks
constexpr float kEffectZ = -1.2f;  // popups, blasts, bolts, strikes, line and star looks
constexpr float kBoltLife = 0.4f;
constexpr float kStrikeLife = 0.5f;
constexpr int kTopStep = 12;  // the last of the 13 popup values
}  // namespace

// The cap starts where the division would first give 13: combo 38 gives 38 / 3 = 12, and 39 is
// held at 12.
int Effect::scoreStep(int combo) { return combo >= 3 * kTopStep + 3 ? kTopStep : combo / 3; }

gf::GameObject* Effect::spawnAt(const gf::TemplateRef& obj, gf::Vec3 pos) {
  if (!obj) return nullptr;
  gf::GameObject& o = gf::instantiate(obj);
  o.transform.localPosition = pos;
  return &o;
}

void Effect::SpawnNumber(gf::Vec2 pos, const gf::TemplateRef& obj, const std::vector<gf::SpriteRef>& s,
                         float time) {
  gf::GameObject* popup = obj ? &gf::instantiate(obj) : nullptr;
  // The hook runs even without a popup object, because scoring must not depend on the template.
  // Its result picks the sprite; an index past the end of the list keeps the template's own
  // sprite.
  const int i = BoardHooks::popupScored ? BoardHooks::popupScored() : 0;
  if (popup != nullptr) {
    if (gf::GameObject* render = popup->findChild("Render"))
      if (auto* sr = render->getComponent<gf::SpriteRenderer>(); sr && i < static_cast<int>(s.size()))
        sr->sprite = s[i];
    popup->transform.localPosition = {pos.x, pos.y, kEffectZ};
  }
  if (gf::GameObject* screen = gf::find("Screen"))
    if (auto* loader = screen->getComponent<MapLoader>()) loader->Scoreupdate();
  ++bonusLighting;
  ++SetCount;
  // A struck jewel reaches this method only after the 0.2 s wait in Jewel::destroy, so its popup
  // comes after the reset and counts towards the next 21. A strike that finds no target still uses
  // up the count.
  if (bonusLighting == kStrikeEvery) {
    Editor::LightingRandomPoint();
    bonusLighting = 0;
  }
  // Counted apart from the strikes, so popup 210 of a scene sets off both, the strike first. The
  // count restarts even if addLighting finds no plain jewel in its tries.
  if (SetCount == kAwardEvery) {
    SetCount = 0;
    Editor::addLighting();
  }
  if (popup != nullptr) gf::destroy(popup, time);
}

void Effect::SpawnBoom(gf::Vec2 pos, const gf::TemplateRef& obj, float time) {
  if (gf::GameObject* o = spawnAt(obj, {pos.x, pos.y, kEffectZ})) gf::destroy(o, time);
  BoardHooks::raise(BoardHooks::sound, BoardSound::Boom);
}

void Effect::RowLighting(float y, const gf::TemplateRef& obj) {
  // The bolt belongs to the whole row, so only the height comes from the jewel and x stays 0.
  if (gf::GameObject* o = spawnAt(obj, {0, y, kEffectZ})) gf::destroy(o, kBoltLife);
  BoardHooks::raise(BoardHooks::sound, BoardSound::Lightning);
}

void Effect::ColumnLighting(float x, const gf::TemplateRef& obj) {
  if (gf::GameObject* o = spawnAt(obj, {x, 0, kEffectZ})) gf::destroy(o, kBoltLife);
  BoardHooks::raise(BoardHooks::sound, BoardSound::Lightning);
}

void Effect::LightingPoint(gf::Vec3 pos, const gf::TemplateRef& obj) {
  if (gf::GameObject* o = spawnAt(obj, {pos.x, pos.y, kEffectZ})) gf::destroy(o, kStrikeLife);
  BoardHooks::raise(BoardHooks::sound, BoardSound::Blizzard);
}

// A jewel shows one look at a time: whatever hangs under its "Render" goes first.
gf::GameObject* Effect::replaceLook(gf::GameObject* jewel, const gf::TemplateRef& obj) {
  if (jewel == nullptr) return nullptr;
  gf::GameObject* render = jewel->findChild("Render");
  // Without a "Render" child the jewel itself holds the look, and then all its children are
  // cleared.
  if (render == nullptr) render = jewel;
  while (render->childCount() > 0) gf::destroy(render->child(0));
  // The old look is already gone here, so an empty template leaves the jewel bare.
  if (!obj) return nullptr;
  return &gf::instantiate(obj, render);
}

void Effect::SpawnEnchan(const gf::TemplateRef& obj, gf::GameObject* parent) {
  if (gf::GameObject* o = replaceLook(parent, obj)) {
    o->transform.localPosition = {0.13f, 0.13f, kLookZ};
    o->transform.localScale = {2, 2, 1};
  }
}

void Effect::SpawnType9(const gf::TemplateRef& obj, gf::GameObject* parent) {
  if (gf::GameObject* o = replaceLook(parent, obj)) {
    o->transform.localPosition = {0, 0, kLookZ};
    o->transform.localScale = {1.44f, 1.44f, 1};
  }
}

void Effect::SpawnClock(const gf::TemplateRef& obj, gf::GameObject* parent, gf::Vec3 q) {
  if (gf::GameObject* o = replaceLook(parent, obj)) {
    o->transform.localRotation = q;
    o->transform.localPosition = {0, 0, kLookZ};
    o->transform.localScale = {1, 1, 1};
  }
}

// The angle is added to the template's own rotation, so one template serves both directions, 90
// degrees apart.
void Effect::SpawnSet(gf::GameObject* obj, const gf::TemplateRef& SetPref, int power) {
  if (gf::GameObject* o = replaceLook(obj, SetPref)) {
    o->transform.localPosition = {0, 0, kEffectZ};
    // Row lightning lies across the jewel, column lightning stands up.
    o->transform.localRotation.z += power == 2 ? 110.0f : 20.0f;
  }
}

void Effect::SpawnStarWin(gf::GameObject* obj, const gf::TemplateRef& StarPref, bool isshow) {
  if (gf::GameObject* o = replaceLook(obj, StarPref)) {
    // Set before the first animate phase, so a held star never moves a frame.
    if (gf::GameObject* first = o->child(0))
      if (auto* anim = first->getComponent<gf::Animator>()) anim->enabled = isshow;
    o->transform.localPosition = {0, 0, kEffectZ};
  }
}
