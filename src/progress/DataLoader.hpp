// World selection screen: loads the progress document into the shared list of
// level records (copying the default document on the first run) and prepares
// the three world buttons (lock marker, unlocked count, touchable or not).
#pragma once

#include <cstdint>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"

class DataLoader : public gf::Behaviour {
 public:
  // Buttons of world 1, 2, 3: child 0 the lock marker, child 1 the count label,
  // a point collider.
  std::vector<gf::ObjRef> worlds;

  // The 297 records; rebuilt at every start of the world selection screen.
  static std::vector<PlayerRef> DataPlayer;

  void start() override;

  // First run: the default document becomes the stored one.
  void DataDefaultLoader();
  // Stored document -> DataPlayer (exactly 297 records), then setWorldUnlock.
  void SaveDataToList();
  void setWorldUnlock();
  // Unlocked records among l[99 w .. 99 w + 98].
  static std::int32_t UnlockCount(const std::vector<PlayerRef>& l, std::int32_t worldindex);

  // Whether "FIRSTTIME" asks for the first-run copy. It reads "True"/"False" in
  // any letter case; any other value counts as a first run only while no
  // document is stored, so a damaged flag never overwrites progress.
  static bool IsFirstTime();
  // Fills DataPlayer from the stored document when it does not hold the 297
  // records yet (a screen entered without passing the world selection).
  static void EnsureLoaded();
};

// The 297 level records as the level map would hand them over: the loaded
// progress list when there is one, else the stored (or default) document.
std::vector<PlayerRef> loadProgressRecords();
