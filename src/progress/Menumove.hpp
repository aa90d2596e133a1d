// Home menu: "Arcade" (world selection), "classic" (a classic game), the music
// and sound switches, the social request and the store page. A button acts
// only when released over the button it was pressed on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

class Menumove : public gf::Behaviour {
 public:
  // 0 sound on, 1 sound off, 4 music on, 5 music off, 8/9 "Arcade" normal /
  // pressed, 10/11 "classic" normal / pressed, 12 normal look of object 6.
  std::vector<gf::SpriteRef> ButtonSprite;
  // 0 sound button, 2 music button, 4 "Arcade", 5 "classic", 6 one more button.
  std::vector<gf::ObjRef> Movebutton;
  bool isHold = false;
  bool isSelect = false;
  std::string _name = "null";

  // Scene references the menu logic itself does not use.
  gf::ObjRef parentrender;
  gf::ObjRef bg;
  gf::ObjRef bg1;
  gf::ObjRef help;
  gf::ObjRef main;
  bool isMove = false;

  // Store page opened by "rate" when the settings name none ("store.android");
  // empty: the game has no store page yet.
  std::string rateUrl;

  void start() override;
  void update() override;

  void ButtonAction(const std::string& buttonname);
  void holdeffect(const std::string& nameobj);
  void unSelect();
  void OnStartMusic();
  void OnStartSound();
  void classicmode();
  gf::Task waittodo(int render, int sprite, int sprite1);
  void UpdateAdvertement();
  gf::GameObject* TouchChecker(gf::Vec2 screen);

  // "music" / "sound" read as on (the stored text is exactly "ON"; default "ON").
  static bool MusicIsOn();
  static bool SoundIsOn();
  // The record of classic stage `level`: "classic", unlocked, no stars, the
  // stored classic best as its best score.
  static PlayerRef ClassicRecord(std::int32_t level = 1);
  // "ClassicHightScore" as a number (default "0"; text that is not a whole
  // number reads as 0).
  static std::int64_t StoredClassicBest();
  // Stores `score` as the classic best when it beats the stored one.
  static void RecordClassicBest(std::int64_t score);
};
