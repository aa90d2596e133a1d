// The settle loop: counts down the drop timer that every destruction restarts
// and, when it runs out, lets the board fall, refills it and places the star
// piece when it is due. Lives on "Screen" beside JewelSpawn.
#pragma once

#include "platform/Engine.hpp"

class Process : public gf::Behaviour {
 public:
  static float DropTimer;  // seconds until the next drop pass
  static bool showstar;    // the star piece is due

  bool isdroped = true;     // the pass for the current countdown has run
  bool one = false;         // the star piece has been placed in this scene
  gf::TemplateRef star;     // look of the star piece ("StarWin(Clone)")
  gf::TemplateRef stareff;  // flying star effect (carries StarMove)

  void start() override;
  void update() override;

  // Countdown and, when it runs out, the drop pass, refill and star placement.
  void DropTimerCd();
  // Places the star piece once, when it is due.
  void ShowStar();
  gf::Task AddStarWin();

  // Highest row of column x holding a cell.
  static int MaxCell(int x);
  // True when column x has no cell at all.
  static bool ColumnNull(int x);
};
