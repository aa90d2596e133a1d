// The play scene's input controller: selection, the swap attempt (the board's
// swap rule, JewelController::swapStands, decides it), the pause button and
// back key (through GamePause), the hint timers and the no-move reactions.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "board/Supporter.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

class Touch : public gf::Behaviour {
 public:
  static int BackCount;
  static bool isPause;         // the pause screen is up
  static float supportTime;    // idle seconds before a held hint glows
  static float supportTimeRp;  // seconds until the next hint search
  // No-move notices shown in level mode and the game seconds they held play
  // stopped (notice and rebuild), since the caller last set them to 0: the
  // autoplayer reports them per game.
  static int noMoveNotices;
  static double noMoveSeconds;
  // Swaps that stood (a run or a colour bomb), as slots x1, y1, x2, y2, in the
  // order played; the keeper takes them to keep a game left mid-swap.
  static std::vector<std::array<int, 4>> swapsPlayed;
  // Swaps of a continued game still to play, each as soon as the board takes
  // input and both its jewels rest, as the player played them.
  static std::deque<std::array<int, 4>> swapsToReplay;

  gf::ObjRef Pointer;
  gf::ObjRef ObjPointer;
  gf::ObjRef JewelSelected;
  gf::ObjRef JewelMatch;
  std::array<gf::ObjRef, 2> SupportObj;
  float postmp = -1.0f;
  float postmp1 = -1.0f;
  float postmp3 = -1.0f;
  float postmp4 = -1.0f;
  bool isMove = false;   // input lock after a swap attempt
  bool ishold = false;   // a jewel is selected, looking for the second one
  bool isCheck = false;  // the second jewel of this selection has been taken
  bool isSP = false;     // the glow of the held hint has started
  gf::ObjRef pausebutton;
  std::vector<gf::SpriteRef> pausesprite;  // 0 normal, 1 pressed
  gf::ObjRef PlayingUI;
  gf::ObjRef PauseUI;
  gf::ObjRef LoseUI;
  gf::ObjRef br;
  gf::TemplateRef nomove;
  std::shared_ptr<Supporter> sp;
  gf::TemplateRef vienxanh;
  float clicktime = 0.2f;

  void start() override;
  void update() override;

  gf::GameObject* CheckTouch(gf::Vec2 screen);
  void addSelectEffect(gf::GameObject* obj);
  void RemoveSelectEffect(gf::GameObject* obj);
  bool DistanceCheck(gf::GameObject* obj1, gf::GameObject* obj2);
  void WaitToBack(gf::GameObject* obj1, gf::GameObject* obj2);
  void replayStep();
  // Whether obj1 and obj2 are jewels and obj1 completes a line in obj2's
  // cell, and the closeness test of such a line: the board's swap rule
  // (JewelController::swapStands) decides every swap attempt.
  bool BackChecker(gf::GameObject* obj1, gf::GameObject* obj2);
  static bool d_cheker(const std::vector<gf::Vec2>& list);
  void ListSwap(gf::GameObject* obj1, gf::GameObject* obj2);
  void JewelSwap(gf::GameObject* obj1, gf::GameObject* obj2);
  gf::Task waittodopause(int sprite, int sprite1);

  // Hints and no-move reactions.
  void SupposterTimeCountdown();
  void Supposter();
  void removeSupportEffect(std::array<gf::ObjRef, 2>& pair);
  gf::Task waitnomove();
  void autoplay();

  // A press on the board at a world point, made by the key and controller
  // cursor: the next input step takes it as a new press there, through the
  // very steps a tap takes (selection, swap rule, input lock).
  void pressAt(gf::Vec2 world);

  // Classic game over, as the level flow ends it (Menu::ClassicOver); also
  // the end of a classic game that ran out of moves.
  void classiclose();

 private:
  void inputStep();
  void selectStep();
  void secondJewelStep();
  void pauseStep();
  void backKeyStep();
  void colourBombSwap(gf::GameObject* other, gf::GameObject* obj1, gf::GameObject* obj2);
  void dropSelection();
  void classicNoMove();
  void setPauseSprite(int index);
  bool secondJewelReached(gf::GameObject* other) const;
  void rememberPointer();
  gf::ObjRef selectMark_;             // the highlight this controller placed
  gf::ObjRef lastHit_;                // the object under the pointer in the last frame
  gf::Vec2 lastPointer_{-1, -1};      // the pointer position in the last frame
  std::optional<gf::Vec2> keyPress_;  // screen point of a cursor press for the next input step
  void inputStepWithKeyPress();
};
