// The input of a strip of pages, the world selection and the level map alike:
// a tap on a button acts on it, a sideways drag of more than 20 pixels turns
// the page (PageTurns says when), keys turn pages in turn, and the back key
// leaves the screen. Each screen says what its buttons do, how its pages
// slide and where back leads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "progress/ModalPointer.hpp"
#include "progress/PageTurns.hpp"

class PagedStrip : public gf::Behaviour {
 public:
  bool isHold = false;                         // pointer held
  gf::Vec3 previuosPosition{};                 // reference pointer position, screen px
  bool isMove = false;                         // a drag turned the page in this press
  gf::ObjRef worldparent;                      // holder of the pages (its mover slides them)
  std::vector<gf::ObjRef> botButton;           // the page dots
  std::vector<gf::SpriteRef> botButtonSprite;  // 0 inactive dot, 1 active dot

  void update() override { TouchProcess(); }

  void TouchProcess();
  virtual void ClickProcess(gf::GameObject* obj) = 0;
  // One page on (1) or back (-1), as a drag turns it; nothing past the ends.
  virtual bool TurnPage(int step) = 0;  // false when there is no page that way
  // A key's page turn: at once, or as soon as the page on its way has arrived.
  void AskTurn(int step);
  gf::GameObject* TouchChecker(gf::Vec2 screen);
  gf::Task refreshPreMousePosition();

  static constexpr float kDragPixels = 20;

 protected:
  // The page one step from `index` among pages 0..last, or -1 past an end.
  static int pageAfter(int index, int step, int last);
  // Lights the dot of page `index`, the others dark.
  void showDot(int index);
  static void setSprite(gf::GameObject* obj, const gf::SpriteRef& sprite);
  // Page keys are written on every frame of a drag; only a change reaches the store.
  static void storePage(const std::string& key, int index);

  virtual bool moverIdle() const = 0;  // no page on its way
  // moverIdle of a screen whose pages slide by a `Mover` on worldparent (its
  // X the target, kIdle when it has none).
  template <class Mover>
  bool idle() const {
    const auto* mover = worldparent ? worldparent->getComponent<Mover>() : nullptr;
    return mover == nullptr || mover->X == Mover::kIdle ||
           static_cast<float>(mover->X) == mover->transform().localPosition.x;
  }
  virtual const char* backScene() const = 0;

 private:
  ModalPointer modal_;  // an open ad or dialog takes the pointer
  PageTurns turns_;
  std::uint32_t press_ = 0;  // presses so far; a press's reference task ends with it
};
