// World selection screen input: a tap opens a world (or goes back home), a
// sideways drag of more than 20 pixels turns the world page; the back key
// returns to the home menu.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"
#include "progress/PagedStrip.hpp"

// The pages are the three worlds (worldparent's WorldMove slides them), with
// three page dots.
class WorldTouch : public PagedStrip {
 public:
  gf::ObjRef title;                        // world title picture
  std::vector<gf::SpriteRef> titlesprite;  // one per world

  static std::int32_t WorldIndex;  // world page in view, 0..2

  void start() override;

  void ClickProcess(gf::GameObject* obj) override;
  bool TurnPage(int step) override;  // one world on or back
  void ButtonBotSetting(int index);
  void worldsetposistion(int index);
  gf::Task waitback(gf::ObjRef obj);

  static constexpr float kPageWidth = 5;
  static constexpr int kLastPage = 2;

 protected:
  bool moverIdle() const override;
  const char* backScene() const override;
};
