// What the board tells the layers above it, and the one thing it asks them.
// The board sits under the level flow (play) and the sound (progress), so it
// never calls them: it calls these hooks, which the scenes install as they
// register (scenes/LayerHooks.cpp). An empty hook does nothing (a board built
// alone plays silent, with no clock and no level to end). The hooks are plain
// function pointers, set before any code runs, so no static constructor can
// empty them once installed (the browser build lost hooks held in
// std::function: a level's score stayed 0).
#pragma once

// The board's sound effects.
enum class BoardSound { JewelClear, Boom, Lightning, Blizzard, IceBreak, LockBreak };

struct BoardHooks {
  // ---- told
  static void (*sound)(BoardSound);
  // The level start puts the level flow's flags back: not won, not lost, not
  // paused, the hint's first idle time, and in level mode a stopped clock.
  static void (*levelStarting)();
  // The level clock and the hint timers stop (false) or run again (true):
  // the colour-bomb sweep holds them, a board handed in plays at once.
  static void (*clockRuns)(bool);
  // A jewel started to fall or was destroyed: the hints wait again.
  static void (*boardMoved)();
  // The star piece came to rest on its column's lowest cell.
  static void (*starLanded)();
  // A clock jewel was destroyed: seconds of bonus time.
  static void (*bonusTime)(float);
  // A score popup came up: the level flow counts it (combo, score, classic
  // bar) and answers the step of the popup's picture.
  static int (*popupScored)();
  // The player leaves the level (a map that cannot be read): the world to
  // show on the level map is that level's.
  static void (*leavingLevel)(int level);

  // ---- asked
  // The level is won or lost.
  static bool (*levelOver)();

  // Calls a hook that is installed.
  template <class Hook, class... Args>
  static void raise(const Hook& hook, Args... args) {
    if (hook) hook(args...);
  }
  static bool isLevelOver() { return levelOver && levelOver(); }
};
