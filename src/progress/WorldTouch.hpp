// World selection screen input: a tap opens a world (or goes back home), a
// sideways drag of more than 20 pixels turns the world page; the back key
// returns to the home menu.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "progress/ModalPointer.hpp"
#include "progress/PageTurns.hpp"

class WorldTouch : public gf::Behaviour {
 public:
  bool isHold = false;                         // pointer held
  gf::Vec3 previuosPosition{};                 // reference pointer position, screen px
  bool isMove = false;                         // a drag turned the page in this press
  gf::ObjRef worldparent;                      // holder of the three world pages (WorldMove)
  std::vector<gf::ObjRef> botButton;           // three page dots
  std::vector<gf::SpriteRef> botButtonSprite;  // 0 inactive dot, 1 active dot
  gf::ObjRef title;                            // world title picture
  std::vector<gf::SpriteRef> titlesprite;      // one per world

  static std::int32_t WorldIndex;  // world page in view, 0..2

  void start() override;
  void update() override;

  void TouchProcess();
  void ClickProcess(gf::GameObject* obj);
  // One world on (1) or back (-1), as a drag turns it; nothing past the ends.
  bool TurnPage(int step);  // false when there is no page that way
  // A key's page turn: at once, or as soon as the page on its way has arrived.
  void AskTurn(int step);
  gf::GameObject* TouchChecker(gf::Vec2 screen);
  void ButtonBotSetting(int index);
  void worldsetposistion(int index);
  gf::Task waitback(gf::ObjRef obj);
  gf::Task refreshPreMousePosition();

  static constexpr float kDragPixels = 20;
  static constexpr float kPageWidth = 5;
  static constexpr int kLastPage = 2;

 private:
  bool moverIdle() const;
  ModalPointer modal_;  // an open ad or dialog takes the pointer
  PageTurns turns_;
  std::uint32_t press_ = 0;  // presses so far; a press's reference task ends with it
};
