// A game in progress, kept on disk so it survives the program closing: the
// board (cells with their layers, locks and ice, every jewel with its type and
// power-up in its slot, the star piece), score, combo, time left, classic stage
// and bar, the lightning counters and the random generator's state. One save
// for level mode and one for classic mode, each a small JSON file in the data
// directory, replaced whole (a program killed while writing leaves the old
// save or the new one). A save is only ever taken of a board at rest.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/CellScript.hpp"

class SavedGame {
 public:
  static constexpr int kVersion = 1;
  static constexpr int kNoCell = -1000;  // where the board has no cell object

  int mode = 1;   // 1 level mode, 0 classic mode
  int level = 1;  // the level, or the classic stage
  std::string name;
  std::uint64_t mapDigest = 0;                   // of the level map file the game was started from
  CellMap map{};                                 // cell codes as they stand (locks and ice taken off)
  std::array<std::array<int, 9>, 7> cells{};     // each cell's code or layers left; kNoCell: none
  std::array<std::array<bool, 9>, 7> cleared{};  // counted off (level mode)
  std::array<std::array<int, 9>, 7> jewels{};    // jewel type per slot; -1: none
  std::array<std::array<int, 9>, 7> powerups{};  // power-up code per slot
  std::int64_t score = 0;
  float time = 200;
  int combo = 0;
  std::int64_t scorebar = 0;
  int cellsLeft = 0;
  bool starGoal = false;  // every cell cleared, the star piece is on its way down
  int setCount = 0, bonusLighting = 0;
  std::string random;  // the generator's state
  // The swaps played since the board above last rested (a save taken while a
  // swap still plays out): played again, in order, as the game goes on.
  using Move = std::array<int, 4>;  // x1, y1, x2, y2
  std::vector<Move> moves;
  static constexpr std::size_t kMostMoves = 32;
  static constexpr std::size_t kMostBytes = 1 << 20;  // a save is a few kB; a larger file is none

  // ---- the running play scene
  // Whether the board is at rest: nothing moves, falls, bursts or waits to.
  // `busy` says whether a board operation holds the input lock (the caller
  // knows whether the lock is the pause screen's own).
  static bool boardAtRest(bool busy);
  // The game of the running play scene.
  static SavedGame capture();
  // Of the running play scene again, for a board that has rested since it was
  // taken: what changes while nothing moves (clock, score, counters, generator).
  void takeCounters();
  // After the play scene has started with the board of this save: puts back
  // what the board build does not (layers, score, clock, counters, generator).
  void applyToScene() const;

  // ---- storage
  std::string toText() const;
  // False (and the reason) when the text is not a save of this game.
  static bool fromText(const std::string& text, SavedGame& out, std::string& why);
  // Writes the save of its mode; false (one log line) when the disk refuses.
  bool store() const;
  // The save of a mode; a damaged one, or one that no longer matches the level
  // files, is dropped with one log line.
  static std::optional<SavedGame> load(int mode);
  static void remove(int mode);
  // load, read once per frame however many buttons ask (a level map asks for
  // each of its buttons).
  static std::optional<SavedGame> peek(int mode);
  static std::string fileName(int mode);

  // ---- continuing
  // Hands the saved game to the play scene and loads it; it opens paused.
  void continueGame() const;
  // The same without the scene load (a tool that starts scenes itself).
  void prepareContinue() const;
  // The save the play scene being built continues, taken up by its keeper.
  static std::optional<SavedGame> continuing;

  // The digest of the level map the named level is played from now (0 when unreadable).
  static std::uint64_t digestOfMap(const std::string& name);

 private:
  std::uint64_t randomDraws_ = 0;  // the generator's draw count when `random` was taken
};
