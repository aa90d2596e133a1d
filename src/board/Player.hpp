// The progress record of one level (or of one classic stage). Records are
// shared objects: the progress list, the level buttons and the play scene hold
// the same record, so a change through one is seen through all. The record sits
// with the board, the lowest layer that holds one (`MapLoader::MapPlayer`);
// the progress document reads and writes it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Player {
 public:
  std::int32_t Level = 0;
  std::optional<std::string> Name;  // null when the document has no name
  bool UnLocked = false;
  std::int32_t Stars = 0;
  std::int64_t HightScore = 0;
};

using PlayerRef = std::shared_ptr<Player>;
