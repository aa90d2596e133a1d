// The lose screen: the score and the best score (classic mode keeps its best
// score here), with "menu" and "restart". A button acts as soon as it is pressed.
#pragma once

#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

class LoseUI : public gf::Behaviour {
 public:
  std::vector<gf::ObjRef> Button;            // 0 "menu", 1 "restart"
  std::vector<gf::SpriteRef> ButtonSprite;   // button b: 2b normal, 2b + 1 pressed
  std::vector<gf::Ref<gf::TextLabel>> text;  // 0 score, 1 best score

  void start() override;
  void update() override;

  gf::GameObject* TouchChecker(gf::Vec2 screen);
  void ButtonAction(const std::string& name);
  gf::Task waittodo(int render, int sprite, int sprite1);
  void classicmode();
};
