/*
 * Turns the stored progress document into the shared DataPlayer list and sets up the world buttons
 * from it. On a first run the default document is stored before anything is read, so both entry
 * paths then load the same way. start() rebuilds the list and updates the buttons, while
 * EnsureLoaded reloads only a list that is too short and leaves the buttons alone.
 */
#include "progress/DataLoader.hpp"

#include <algorithm>
#include <cctype>

#include "board/Levels.hpp"
#include "platform/GameState.hpp"
#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"
#include "platform/Resources.hpp"
#include "platform/Text.hpp"
#include "progress/PrefsSerializer.hpp"

std::vector<PlayerRef> DataLoader::DataPlayer;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, DataLoader::DataPlayer);
}  // namespace

namespace {

constexpr const char* kFirstTime = "FIRSTTIME";
constexpr const char* kData = "DATA";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The first-run copy: the shipped default document becomes the stored one.
void copyDefaultDocument() {
  const auto text = gf::Resources::loadText("WorldData");
  gf::Prefs::setString(kData,
                       text ? *text : PrefsSerializer::Serialize(PrefsSerializer::DefaultRecords(), kData));
  // Written after the document: a missing flag reads as "True", so a copy cut short before this
  // line is made again.
  gf::Prefs::setString(kFirstTime, "False");
}

void loadStored() {
  PrefsSerializer ps;
  std::vector<PlayerRef> all = ps.LoadPref();
  DataLoader::DataPlayer.clear();
  // Records past kCount are dropped; a shorter document leaves the list short, and EnsureLoaded
  // then reads the store again on its next call.
  const std::size_t n = std::min<std::size_t>(all.size(), Levels::kCount);
  DataLoader::DataPlayer.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

bool DataLoader::IsFirstTime() {
  const std::string v = lower(gf::Prefs::getString(kFirstTime, "True"));
  if (v == "true") return true;
  if (v == "false") return false;
  return gf::Prefs::getString(kData, "").empty();
}

void DataLoader::start() {
  DataPlayer.clear();
  if (IsFirstTime()) DataDefaultLoader();
  SaveDataToList();
}

void DataLoader::DataDefaultLoader() { copyDefaultDocument(); }

void DataLoader::SaveDataToList() {
  loadStored();
  setWorldUnlock();
}

void DataLoader::EnsureLoaded() {
  if (DataPlayer.size() >= static_cast<std::size_t>(Levels::kCount)) return;
  if (IsFirstTime()) copyDefaultDocument();
  loadStored();
}

void DataLoader::setWorldUnlock() {
  for (int w = 0; w < 3 && w < static_cast<int>(worlds.size()); ++w) {
    gf::GameObject* button = worlds[w].get();
    const std::size_t first = static_cast<std::size_t>(w) * Levels::kPerWorld;
    if (button == nullptr || first >= DataPlayer.size()) continue;
    gf::GameObject* lock = button->child(0);
    gf::GameObject* count = button->child(1);
    // The first level stands for the whole world: for w = 1 that is index 99. Both branches only
    // switch things off, so the buttons must arrive with lock, count and collider on.
    if (DataPlayer[first] && DataPlayer[first]->UnLocked) {
      if (lock) lock->setActive(false);
      if (auto* label = count ? count->getComponent<gf::TextLabel>() : nullptr)
        label->text = std::to_string(UnlockCount(DataPlayer, w)) + "/" + std::to_string(Levels::kPerWorld);
    } else {
      if (auto* hit = button->getComponent<gf::Collider2D>()) hit->enabled = false;
      if (count) count->setActive(false);
    }
  }
}

std::int32_t DataLoader::UnlockCount(const std::vector<PlayerRef>& l, std::int32_t worldindex) {
  std::int32_t n = 0;
  const std::int64_t first = static_cast<std::int64_t>(worldindex) * Levels::kPerWorld;
  // With worldindex -1, first is -99 and the end is 0, so the loop never runs and the count is 0.
  for (std::int64_t i = std::max<std::int64_t>(first, 0);
       i < first + Levels::kPerWorld && i < static_cast<std::int64_t>(l.size()); ++i)
    if (l[i] && l[i]->UnLocked) ++n;
  return n;
}

std::vector<PlayerRef> loadProgressRecords() {
  DataLoader::EnsureLoaded();
  return DataLoader::DataPlayer;
}
