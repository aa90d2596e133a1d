/*
 * Keeps the PrefsSerializer document in a file; Update changes Maps and saves it, while load
 * returns new records and leaves Maps alone.
 */
#include "progress/PlayerUtils.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "progress/PrefsSerializer.hpp"

bool PlayerUtils::Save() {
  if (path.empty()) return false;
  // Write beside the file and rename over it, so a crash never leaves half a document.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << PrefsSerializer::Serialize(Maps, "DATA");
    // Pushes buffered text out so that a failed write shows in the next check, before the old file
    // is replaced.
    f.flush();
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::vector<PlayerRef> PlayerUtils::load() {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  std::stringstream ss;
  ss << f.rdbuf();
  return PrefsSerializer::Deserialize(ss.str()).maps;
}

bool PlayerUtils::Update(PlayerRef map) {
  if (map) {
    for (auto& p : Maps) {
      if (p && p->Level == map->Level) {
        p = map;
        break;
      }
    }
  }
  // Saves even when no record matched.
  return Save();
}
