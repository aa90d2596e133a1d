// The progress record of one level (or of one classic stage). Records are
// shared objects: the progress list, the level buttons and the play scene hold
// the same record, so a change through one is seen through all.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Player {
 public:
  std::int32_t Level = 0;
  std::optional<std::string> Name;  // null when the document has no name
  bool UnLocked = false;
  std::int32_t Stars = 0;
  std::int64_t HightScore = 0;
};

using PlayerRef = std::shared_ptr<Player>;

// The 297 level records as the level map would hand them over: the loaded
// progress list when there is one, else the stored (or default) document.
std::vector<PlayerRef> loadProgressRecords();
