// A tappable interface button: it fires when a press that began over its own
// hit area ends over it, and nothing nearer the viewer covers it. While held it
// can show a pressed picture. Needs a Collider2D on the same object.
#pragma once

#include <functional>

#include "platform/GameObject.hpp"
#include "platform/Sprite.hpp"

namespace gf {

class UiButton : public Behaviour {
 public:
  std::function<void()> onClick;
  SpriteRef normalSprite;  // optional looks (the object's SpriteRenderer)
  SpriteRef pressedSprite;
  bool interactable = true;

  void update() override;
  void onDisable() override;
  bool held() const { return held_; }

 private:
  bool underPointer() const;
  void showPressed(bool on);
  bool held_ = false;
};

}  // namespace gf
