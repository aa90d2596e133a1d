// Level map screen input: a tap starts an unlocked level (or goes back to the
// world selection), a sideways drag of more than 20 pixels turns the page of
// 20 levels; the back key returns to the world selection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "progress/PagedStrip.hpp"

// The pages are five groups of 20 levels (worldparent's GroupMove slides
// them), with five page dots.
class SelectMapTouch : public PagedStrip {
 public:
  static std::int32_t GroupIndex;  // page in view, 0..4
  static std::int32_t world;       // world shown, 1..3 (page key)

  void start() override;

  void ClickProcess(gf::GameObject* obj) override;
  bool TurnPage(int step) override;  // one page on or back
  void ButtonBotSetting(int index);
  void worldsetposistion(int index);
  gf::Task waitback(gf::ObjRef obj);
  gf::Task waitToloadlevel(gf::ObjRef obj);
  static void startLevel(const PlayerRef& map);  // the level afresh

  // "WORLD" + world + "GROUPMAP": the page key of a world (1..3).
  static std::string PageKey(int world);

  static constexpr float kPageWidth = 5.5f;
  static constexpr int kLastPage = 4;

 protected:
  bool moverIdle() const override;
  const char* backScene() const override;
};
