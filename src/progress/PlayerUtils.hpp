// The same progress document kept in a file instead of the preferences store.
// No screen of the game uses it; tools may.
#pragma once

#include <string>
#include <vector>

#include "board/Player.hpp"

class PlayerUtils {
 public:
  std::vector<PlayerRef> Maps;  // created empty
  std::string path;             // "" after construction

  PlayerUtils() = default;

  // Writes this object's document to `path` (replacing the file as a whole:
  // a crash leaves the old file or the new one). False when it cannot be written.
  bool Save();
  // The records of the document in the file at `path`; empty when the file is
  // missing or holds no record.
  std::vector<PlayerRef> load();
  // Replaces the first record with map's Level by `map` (if any), then Save.
  bool Update(PlayerRef map);
};
