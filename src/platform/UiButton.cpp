// A button fires on a release over the hit area its press began on.
#include "platform/UiButton.hpp"

#include "platform/Input.hpp"
#include "platform/Physics.hpp"

namespace gf {

bool UiButton::underPointer() const {
  return Physics::objectAtScreen(Input::pointerPosition()) == &gameObject();
}

void UiButton::showPressed(bool on) {
  auto* sr = gameObject().getComponent<SpriteRenderer>();
  if (sr == nullptr) return;
  if (on && pressedSprite) sr->sprite = pressedSprite;
  if (!on && normalSprite) sr->sprite = normalSprite;
}

void UiButton::update() {
  if (Input::pointerDown() && interactable && underPointer()) {
    held_ = true;
    showPressed(true);
  }
  if (Input::pointerCancelled() && held_) {
    held_ = false;  // taken away, not released: no click
    showPressed(false);
    return;
  }
  if (!Input::pointerUp() || !held_) return;
  held_ = false;
  showPressed(false);
  // The action may remove this object; nothing of it is touched afterwards.
  if (interactable && underPointer() && onClick) {
    auto action = onClick;
    action();
  }
}

void UiButton::onDisable() {
  if (held_) showPressed(false);
  held_ = false;
}

}  // namespace gf
