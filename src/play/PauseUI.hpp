// The pause screen: "menu", "resume" and "restart" (classic mode: "menu" and
// "resume" only), and the back key to resume.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

class PauseUI : public gf::Behaviour {
 public:
  std::vector<gf::ObjRef> Button;           // 0 "menu", 1 "resume", 2 "restart"
  std::vector<gf::SpriteRef> ButtonSprite;  // button b: 2b normal, 2b + 1 pressed
  gf::ObjRef pauseUI;                       // the screen's root, hidden on resume
  gf::ObjRef PlayingUI;                     // declared; not used
  gf::ObjRef br;                            // put back at the origin when the back key resumes
  bool isHold = false;
  bool isSelect = false;
  std::string _name = "null";

  void onEnable() override;
  void start() override;
  void update() override;

  gf::GameObject* TouchChecker(gf::Vec2 screen);
  void ButtonAction(const std::string& name);
  void holdeffect(const std::string& name);
  void unSelect();
  gf::Task waittodo(int render, int sprite, int sprite1);
  gf::Task waittoresume(int render, int sprite, int sprite1);

 private:
  void backKey();
  void resume();
  bool downBeforePause_ = false;  // Editor::down when the screen was shown
  bool runBeforePause_ = true;    // Menu::isRun when the screen was shown
};
