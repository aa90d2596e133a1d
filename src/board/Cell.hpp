// One cell of the board: adds its obstacle (lock or ice) on top when it starts,
// loses the obstacle to a destruction next to it, and wears one layer off with
// every jewel destroyed on it. The last layer of the last cell starts the star
// goal (level mode).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Animation.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

class Cell : public gf::Behaviour {
 public:
  std::int32_t Type = 0;                    // cell code; remaining layers once the obstacle is gone
  std::vector<gf::SpriteRef> cellsprite;    // [0] classic cell, [1..3] one to three layers
  std::vector<gf::TemplateRef> CellEffect;  // obstacle looks by units digit - 4: [0] lock, [1] ice, [2] ice
  gf::ObjRef star, stareff;                 // not used by the cell's code
  std::int32_t x = 0, y = 0;                // board position
  bool isEmpty = false;                     // cleared and counted off (level mode)

  void start() override;

  void CellEffectAdd();
  // One hit next to the cell: the obstacle goes, the layers stay.
  void RemoveCellEffect();
  // One hit on the cell itself: one layer worn off.
  void playAnimation();
  // The wear clip for the current layer count.
  void Animationplayer();
  // True when no lock lies above this cell in its column.
  bool checkmap();
  void setSprite(int idx);
  // The look of a cell whose last layer is gone.
  void showCleared();

  static constexpr float kObstacleLife = 0.5f;  // seconds the break plays before the obstacle goes

 private:
  gf::SpriteRenderer* render();
  gf::AnimationPlayer* player();

  gf::Ref<gf::SpriteRenderer> render_;
  gf::Ref<gf::AnimationPlayer> player_;
  gf::GameObject* transform_ = nullptr;
};
