// The win screen: final score with its time bonus, one to three stars, and the
// buttons "menu", "restart" and "next". The won level is recorded (best score,
// stars, the next level unlocked) as the screen opens; the buttons only choose
// where to go ("next" starts the level it unlocked).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

class WinUI : public gf::Behaviour {
 public:
  std::vector<gf::ObjRef> Button;            // 0 "menu", 1 "restart", 2 "next"
  std::vector<gf::SpriteRef> ButtonSprite;   // button b: 2b normal, 2b + 1 pressed
  std::vector<gf::Ref<gf::TextLabel>> text;  // 0 final score, 1 best score, 2 time bonus
  std::vector<gf::ObjRef> star;              // star slots
  std::vector<gf::SpriteRef> StarSprite;     // declared; not used
  gf::TemplateRef goldStar;                  // one earned star
  gf::ObjRef StarParent;                     // parent of the earned stars
  std::string _name = "null";                // button of the current press
  bool isHold = false;
  bool isSelect = false;
  std::int64_t score = 0;  // final score of the won level

  void start() override;
  void update() override;

  gf::GameObject* TouchChecker(gf::Vec2 screen);
  void ButtonAction(const std::string& name);
  void holdeffect(const std::string& name);
  void unSelect();
  gf::Task waittodo(int render, int sprite, int sprite1);
  int setStar(std::int64_t s);
  void spawnStar(gf::Vec3 p);
  void SavePlayer();

  // Stars for a final score: 1 up to 60000, 2 up to 80000, 3 above.
  static int StarCount(std::int64_t s);
  // Whole seconds left, 500 points each.
  static std::int64_t TimeBonus(float timeLeft);
  // Records the won level `p` with final score `s` in the shared list and the
  // stored document and unlocks the next level. Returns that next record, or
  // null for the last level (its best and stars are kept, nothing to unlock).
  static PlayerRef RecordWin(const PlayerRef& p, std::int64_t s);

 private:
  PlayerRef next_;  // the level the win unlocked; null after the last level
};
