// Level map screen input: a tap starts an unlocked level (or goes back to the
// world selection), a sideways drag of more than 20 pixels turns the page of
// 20 levels; the back key returns to the world selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "progress/ModalPointer.hpp"
#include "progress/PageTurns.hpp"

class SelectMapTouch : public gf::Behaviour {
 public:
  bool isHold = false;
  gf::Vec3 previuosPosition{};
  bool isMove = false;
  gf::ObjRef worldparent;                      // holder of the five pages (GroupMove)
  std::vector<gf::ObjRef> botButton;           // five page dots
  std::vector<gf::SpriteRef> botButtonSprite;  // 0 inactive, 1 active

  static std::int32_t GroupIndex;  // page in view, 0..4
  static std::int32_t world;       // world shown, 1..3 (page key)

  void start() override;
  void update() override;

  void TouchProcess();
  void ClickProcess(gf::GameObject* obj);
  // One page on (1) or back (-1), as a drag turns it; nothing past the ends.
  bool TurnPage(int step);  // false when there is no page that way
  // A key's page turn: at once, or as soon as the page on its way has arrived.
  void AskTurn(int step);
  gf::GameObject* TouchChecker(gf::Vec2 screen);
  void ButtonBotSetting(int index);
  void worldsetposistion(int index);
  gf::Task waitback(gf::ObjRef obj);
  gf::Task waitToloadlevel(gf::ObjRef obj);
  static void startLevel(const PlayerRef& map);  // the level afresh
  gf::Task refreshPreMousePosition();

  // "WORLD" + world + "GROUPMAP": the page key of a world (1..3).
  static std::string PageKey(int world);

  static constexpr float kDragPixels = 20;
  static constexpr float kPageWidth = 5.5f;
  static constexpr int kLastPage = 4;

 private:
  bool moverIdle() const;
  ModalPointer modal_;  // an open ad or dialog takes the pointer
  PageTurns turns_;
  std::uint32_t press_ = 0;  // presses so far; a press's reference task ends with it
};
