// `gemfall sim`: plays games headless in the real play scene, through the real
// input path, with a bot that acts at a human pace.
#pragma once

#include <cstdint>
#include <string>

struct SimGame {
  int level = 0;  // 0: classic
  std::uint64_t seed = 1;
  bool continued = false;  // plays on from the saved game given to the sim
};

struct SimResult {
  SimGame game;
  bool won = false;
  bool capped = false;  // stopped at the time cap (classic mode) before an end
  std::int64_t score = 0;
  int stars = 0;
  float timeLeft = 0;
  int moves = 0;
  long frames = 0;
  double wallSeconds = 0;
  int stages = 1;            // classic stages played
  int notices = 0;           // "no more moves" notices shown (each rebuilds the board)
  double noticeSeconds = 0;  // game seconds those notices held play stopped
};

struct SimOptions {
  std::string bot = "greedy";
  double thinkSeconds = 1.0;
  double classicCapSeconds = 600;  // game time after which a classic game stops
};

// Plays one game; the caller owns no engine while it runs.
SimResult playGame(const SimGame& game, const SimOptions& opts);

// The subcommand: returns the exit code.
int simMain(int argc, char** argv);
