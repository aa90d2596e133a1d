// The state of one game and the start of the play scene. The statics live for
// the whole run of the program: the screens that start a game hand the mode and
// the level record over through them, and classic mode carries its score from
// one stage to the next. The level-start task resets the per-level state, shows
// the level number, slides the board in and then has the board filled.
//
// Sits on the scene object "Screen", beside JewelSpawn and Process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"

class MapLoader : public gf::Behaviour {
 public:
  static std::uint8_t Mode;          // 1 level mode, 0 classic mode
  static PlayerRef MapPlayer;        // the record of the level being played
  static float TIMEPLAYER;           // full length of the time bar, seconds
  static float time;                 // seconds left on the time bar
  static std::int64_t score;         // score of the game
  static std::int32_t CellNotEmpty;  // uncleared cells of the level
  static bool Starwin;               // the star goal has begun
  static gf::ObjRef starwin;         // the star piece on the board

  gf::Ref<gf::SpriteRenderer> BackGround;        // board background
  std::vector<gf::SpriteRef> BackGroundSprite;   // by world number - 1
  std::vector<gf::Ref<gf::TextLabel>> TextMenu;  // [0] score, [1] best score, [2] level number
  std::vector<gf::TemplateRef> lv;               // intro: [0] banner, [1] number (two digit children)
  std::vector<gf::SpriteRef> numbersprite;       // digits 0..9

  void awake() override;
  void start() override;

  // Level start: resets, background, intro; board slides in at 1.5 s, jewels
  // drop in at 3.3 s.
  gf::Task LevelStart();
  void setbackground();
  void setLvlabel();
  void Scoreupdate();

  // A play scene that cannot be built (an unreadable level map, a board that
  // never offers a move): one log line, then back to the level map (level
  // mode) or the home menu (classic mode). Later calls in the same scene only
  // log.
  static void abandonLevel(const std::string& why);
  // Whether the running play scene has been abandoned.
  static bool abandoned();

  static constexpr float kSlideDelay = 1.5f;  // scene start to board slide-in
  static constexpr float kFillDelay = 1.8f;   // slide-in to jewel fill
  static constexpr float kIntroLife = 2.0f;   // life of the intro objects
};
