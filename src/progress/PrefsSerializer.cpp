#include "progress/PrefsSerializer.hpp"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>
#include <sstream>

#include "board/Levels.hpp"
#include "platform/Log.hpp"
#include "platform/Prefs.hpp"
#include "platform/Resources.hpp"

namespace {

constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";

PlayerRef readMap(const pugi::xml_node& m) {
  auto p = std::make_shared<Player>();
  p->Level = m.attribute("Level").as_int();
  if (auto n = m.attribute("Name")) p->Name = n.value();
  p->UnLocked = m.attribute("Locked").as_bool();
  p->Stars = m.attribute("Stars").as_int();
  p->HightScore = m.attribute("HightScore").as_llong();
  return p;
}

// A damaged text: every "<Map ...>" start tag is read on its own, so the
// records before and after a bad spot both survive.
std::vector<PlayerRef> scanMaps(const std::string& text) {
  std::vector<PlayerRef> out;
  std::size_t at = 0;
  while ((at = text.find("<Map", at)) != std::string::npos) {
    const std::size_t after = at + 4;
    if (after >= text.size() || !(std::isspace(static_cast<unsigned char>(text[after])) ||
                                  text[after] == '/' || text[after] == '>')) {
      at = after;  // "<Maps" and the like
      continue;
    }
    const std::size_t end = text.find('>', after);
    if (end == std::string::npos) break;
    std::string tag = text.substr(at, end + 1 - at);
    if (tag.size() < 2 || tag[tag.size() - 2] != '/') tag.insert(tag.size() - 1, "/");
    pugi::xml_document one;
    if (one.load_buffer(tag.data(), tag.size(), pugi::parse_default, pugi::encoding_utf8))
      out.push_back(readMap(one.child("Map")));
    at = end + 1;
  }
  return out;
}

bool usable(const PlayerRef& p) { return p && p->Level >= 1 && p->Level <= Levels::kCount; }

bool named(const PlayerRef& p) { return p->Name.has_value() && !p->Name->empty(); }

// A free key to keep a damaged text under, so an earlier one is not replaced.
std::string asideKey(const std::string& key, const std::string& text) {
  std::string k = key + ".bad";
  for (int n = 2; gf::Prefs::hasKey(k) && gf::Prefs::getString(k) != text; ++n)
    k = key + ".bad" + std::to_string(n);
  return k;
}

}  // namespace

std::string PrefsSerializer::Serialize(const std::vector<PlayerRef>& maps, const std::string& key) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-16";
  auto root = doc.append_child("WorldMap");
  root.append_attribute("xmlns:xsd") = kXsd;
  root.append_attribute("xmlns:xsi") = kXsi;
  auto list = root.append_child("Maps");
  for (const auto& p : maps) {
    const Player rec = p ? *p : Player{};
    auto m = list.append_child("Map");
    m.append_attribute("Level") = rec.Level;
    if (rec.Name) m.append_attribute("Name") = rec.Name->c_str();
    m.append_attribute("Locked") = rec.UnLocked ? "true" : "false";
    m.append_attribute("Stars") = rec.Stars;
    m.append_attribute("HightScore") = static_cast<long long>(rec.HightScore);
  }
  root.append_child("key").text() = key.c_str();
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  return out.str();
}

PrefsSerializer::ReadResult PrefsSerializer::Deserialize(const std::string& text) {
  ReadResult r;
  pugi::xml_document doc;
  r.wellFormed =
      static_cast<bool>(doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8));
  if (!r.wellFormed) {
    r.maps = scanMaps(text);
    return r;
  }
  for (auto m : doc.child("WorldMap").child("Maps").children("Map")) r.maps.push_back(readMap(m));
  return r;
}

PlayerRef PrefsSerializer::BuiltInRecord(std::int32_t level) {
  auto p = std::make_shared<Player>();
  p->Level = level;
  const int world = Levels::worldOf(level) + 1;
  const int within = Levels::inWorld(level);
  p->Name = std::to_string(world) + (within < 10 ? "0" : "") + std::to_string(within);
  p->UnLocked = level == 1;
  return p;
}

std::vector<PlayerRef> PrefsSerializer::DefaultRecords() {
  std::vector<PlayerRef> slots(Levels::kCount);
  if (const auto text = gf::Resources::loadText("WorldData")) {
    for (auto& p : Deserialize(*text).maps)
      if (usable(p) && named(p) && !slots[p->Level - 1]) slots[p->Level - 1] = p;
  }
  for (int i = 0; i < Levels::kCount; ++i)
    if (!slots[i]) slots[i] = BuiltInRecord(i + 1);
  return slots;
}

PrefsSerializer::Mend PrefsSerializer::Repair(const std::string& text) {
  Mend m;
  if (text.empty()) {
    m.needed = true;
    m.why = "missing";
    m.maps = DefaultRecords();
    return m;
  }
  ReadResult r = Deserialize(text);
  // Sound: exactly the game's records, in order, each with its map name.
  bool sound = r.wellFormed && r.maps.size() == static_cast<std::size_t>(Levels::kCount);
  for (int i = 0; sound && i < Levels::kCount; ++i) sound = r.maps[i]->Level == i + 1 && named(r.maps[i]);
  if (sound) {
    m.maps = std::move(r.maps);
    m.kept = Levels::kCount;
    return m;
  }
  // Place what can be read by its level (a level found twice keeps the best
  // of both); the rest comes from the default. Records of no level of the game
  // are dropped here, but their text is kept aside by the caller.
  m.needed = true;
  std::vector<PlayerRef> defaults = DefaultRecords();
  m.maps.assign(Levels::kCount, nullptr);
  for (auto& p : r.maps) {
    if (!usable(p)) continue;
    PlayerRef& slot = m.maps[p->Level - 1];
    if (!slot) {
      if (!named(p)) p->Name = defaults[p->Level - 1]->Name;  // the name belongs to the game, not the player
      slot = p;
      ++m.kept;
      continue;
    }
    slot->UnLocked = slot->UnLocked || p->UnLocked;
    slot->Stars = std::max(slot->Stars, p->Stars);
    slot->HightScore = std::max(slot->HightScore, p->HightScore);
  }
  for (int i = 0; i < Levels::kCount; ++i)
    if (!m.maps[i]) m.maps[i] = defaults[i];
  m.why = !r.wellFormed ? "unreadable" : m.kept < Levels::kCount ? "short of records" : "out of order";
  return m;
}

void PrefsSerializer::SavePref() { gf::Prefs::setString(key, Serialize(Maps, key)); }

std::vector<PlayerRef> PrefsSerializer::LoadPref() {
  const std::string text = gf::Prefs::getString(key, "");
  Mend m = Repair(text);
  if (!m.needed) return std::move(m.maps);
  std::string line = "progress: stored document " + m.why;
  if (!text.empty()) {
    const std::string aside = asideKey(key, text);
    gf::Prefs::setString(aside, text);
    line += " (its text is kept under \"" + aside + "\")";
  }
  line += "; " + std::to_string(m.kept) + " of " + std::to_string(Levels::kCount) + " records kept, " +
          std::to_string(Levels::kCount - m.kept) + " taken from the default document";
  gf::Prefs::setString(key, Serialize(m.maps, key));
  gf::Log::line(line);
  return std::move(m.maps);
}

void PrefsSerializer::Update(std::int32_t lv, PlayerRef map) {
  // Outside the list there is nothing to replace, and saving the list as it is
  // could only lose records (an empty list would store an empty document).
  if (lv < 1 || lv > static_cast<std::int32_t>(Maps.size())) return;
  Maps[lv - 1] = std::move(map);
  SavePref();
}
