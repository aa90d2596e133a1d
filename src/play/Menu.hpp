// The heads-up controller on "top": the level clock and its bar, bonus time,
// the classic progress bar and stage-up, and the end of a level.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Engine.hpp"

class Menu : public gf::Behaviour {
 public:
  std::vector<gf::ObjRef> TimeBar;  // bar parts; entry 1 is the fill (x scale 28.2 = full)
  float value = 0;                  // bar scale per second (level) or per progress point (classic)
  float time = 0;                   // copy of the clock, level mode
  gf::ObjRef WinUI;
  gf::ObjRef LoseUI;
  gf::ObjRef PlayingUI;
  bool onetime = false;  // the classic stage-up has started in this scene

  static bool isRun;             // the level clock and the hint timers run
  static bool IsWin;             // the level is won
  static bool IsLose;            // the level is lost
  static std::int64_t scorebar;  // classic progress, 0..5001
  static int stepsRunning;       // clock bonus and classic progress still being added step by step

  // The level is won or lost: it stays over, whatever board operation ends
  // behind its result screen.
  static bool levelOver() { return IsWin || IsLose; }

  static constexpr double kClockDelay = 5.0;  // seconds from the scene start to the clock
  static constexpr float kBarFull = 28.2f;
  static constexpr std::int64_t kClassicGoal = 5000;

  void start() override;
  void update() override;

  void timeCountdown();
  void ScoreInc();
  void Win();
  void timeinc(float t);
  void scoreinc(std::int64_t n);

  gf::Task wait();
  gf::Task ClassicUplevel();
  // Classic game over: the best score kept, the score submitted to the
  // leaderboard for a signed-in player (the game-services glue of the scene
  // checks), the lose screen over the play interface, the fail sound. Runs
  // once a scene, however the game ends.
  void ClassicOver();
  gf::Task inctimepersecond(float t);
  gf::Task incscorepersecond(std::int64_t n);

 private:
  void setFill(float xScale);
  bool classicOver_ = false;  // ClassicOver has run in this scene
};
