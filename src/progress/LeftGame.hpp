// What the menus know of a game left unfinished. The saves belong to the play
// scene above (play/SavedGame), so the menus reach them through these hooks,
// which the scenes install as they register (scenes/LayerHooks.cpp). With no
// hook installed no game waits. Plain function pointers, like the board's hooks:
// set before any code runs, so no static constructor empties them later.
#pragma once

#include <functional>
#include <optional>

struct LeftGame {
  // The save of a mode (1 level, 0 classic): its level (or classic stage) and
  // what continues it (hands it to the play scene and loads that).
  struct Waiting {
    int level = 1;
    std::function<void()> resume;
  };

  // The save of a mode, read afresh (a damaged one is dropped).
  static std::optional<Waiting> (*load)(int mode);
  // The level of the save of a mode, read once per frame however many
  // buttons ask (a level map asks for each of its buttons).
  static std::optional<int> (*peek)(int mode);
  static void (*remove)(int mode);

  static std::optional<Waiting> loadOf(int mode) { return load ? load(mode) : std::nullopt; }
  static std::optional<int> peekOf(int mode) { return peek ? peek(mode) : std::nullopt; }
  static void removeOf(int mode) {
    if (remove) remove(mode);
  }
};
