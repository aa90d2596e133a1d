// Short-lived board effects (blasts, bolts, strikes, score popups) and the
// long-lived looks a jewel wears (bomb, colour bomb, clock, lightning, star).
// Each operation makes one object from the template it is handed; short effects
// remove themselves, looks live under the jewel's "Render" child.
#pragma once

#include <vector>

#include "platform/GameObject.hpp"
#include "platform/Sprite.hpp"

class Effect {
 public:
  // Lightning bonus counters: popups since the last strike / the last award.
  static int bonusLighting;
  static constexpr int kStrikeEvery = 21;  // destroyed jewels per lightning strike
  static constexpr int kAwardEvery = 30;   // destroyed jewels per lightning award
  static int SetCount;

  // Score popup for one destroyed jewel: adds its score (by combo), feeds the
  // classic bar, advances the combo and the lightning counters.
  static void SpawnNumber(gf::Vec2 pos, const gf::TemplateRef& obj, const std::vector<gf::SpriteRef>& s,
                          float time);
  static void SpawnBoom(gf::Vec2 pos, const gf::TemplateRef& obj, float time);
  static void RowLighting(float y, const gf::TemplateRef& obj);
  static void ColumnLighting(float x, const gf::TemplateRef& obj);
  static void LightingPoint(gf::Vec3 pos, const gf::TemplateRef& obj);

  // Looks: each replaces whatever look the jewel wore before.
  static void SpawnEnchan(const gf::TemplateRef& obj, gf::GameObject* parent);
  static void SpawnType9(const gf::TemplateRef& obj, gf::GameObject* parent);
  static void SpawnClock(const gf::TemplateRef& obj, gf::GameObject* parent, gf::Vec3 q);
  static void SpawnSet(gf::GameObject* obj, const gf::TemplateRef& SetPref, int power);
  static void SpawnStarWin(gf::GameObject* obj, const gf::TemplateRef& StarPref, bool isshow);

  // Score step of a popup for a combo count: 0..12, one step per 3 combo.
  static int scoreStep(int combo);

 private:
  static gf::GameObject* spawnAt(const gf::TemplateRef& obj, gf::Vec3 pos);
  static gf::GameObject* replaceLook(gf::GameObject* jewel, const gf::TemplateRef& obj);
};
