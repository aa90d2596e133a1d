// What the game's readers promise for any input at all, shared by the fuzz
// targets (which abort on a broken promise, so libFuzzer keeps the input) and
// by the regression tests (which run every kept input through the same checks).
// Each check returns "" when every promise holds, else the promise it broke.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "board/CellScript.hpp"
#include "board/Levels.hpp"
#include "platform/Prefs.hpp"
#include "platform/Script.hpp"
#include "progress/PrefsSerializer.hpp"

namespace readercheck {

// ---- the preferences file: a store or a reason; a refused file changes
// nothing; a store that was read writes out to a text that reads back the same.
inline std::string prefs(const std::string& text) {
  using Values = std::map<std::string, gf::Prefs::Value>;
  Values values{{"untouched", 1}};
  std::string why;
  if (!gf::Prefs::parse(text, values, why)) {
    if (why.empty()) return "a refused file gives a reason";
    if (values != Values{{"untouched", 1}}) return "a refused file changes nothing";
    return "";
  }
  const std::string written = gf::Prefs::serialize(values);
  Values back;
  if (!gf::Prefs::parse(written, back, why)) return "what serialize writes reads back: " + why;
  if (back != values) return "a round trip keeps every key and value";
  if (gf::Prefs::serialize(back) != written) return "writing is stable";
  return "";
}

// ---- a script: a plan or a reason; each step of a plan is taken or refused
// with a script error and a reason, never with anything else. The game's steps
// must be registered first (registerBoardScript, registerProgressScript).
inline std::string script(const std::string& text) {
  namespace script = gf::script;
  script::Plan plan;
  std::string why;
  if (!script::parse(text, plan, why)) return why.empty() ? "a refused script gives a reason" : "";
  if (!plan.steps.is_array()) return "the steps are a list";
  for (const auto& step : plan.steps) {
    try {
      script::checkStep(step);
    } catch (const script::Error& ex) {
      if (*ex.what() == '\0') return "a refused step gives a reason";
    }
  }
  return "";
}

// ---- a level map: a board of cell codes or a reason naming line and field; a
// board written out the way the shipped files are laid out reads back the same.
inline std::string layout(const CellMap& m) {
  std::string s;
  for (int row = CellScript::kH - 1; row >= 0; --row)
    for (int x = 0; x < CellScript::kW; ++x)
      s += std::to_string(m[x][row]) + (x + 1 < CellScript::kW ? "\t" : "\n");
  return s;
}

inline std::string levelmap(std::string_view text) {
  CellMap m{};
  std::string why;
  if (!CellScript::parseMap(text, m, why))
    return why.rfind("line ", 0) == 0 ? "" : "a refused map names the line and field: " + why;
  for (const auto& column : m)
    for (int code : column)
      if (!CellScript::validCode(code)) return "every code read is a cell code: " + std::to_string(code);
  CellMap back{};
  if (!CellScript::parseMap(layout(m), back, why)) return "a board written out reads back: " + why;
  if (back != m) return "a board written out reads back the same";
  return "";
}

// ---- the progress document: any text gives the 297 records in order, each
// naming its level map; a sound text is kept whole; the mend is final (stored
// and read again it is sound and holds the same records). Needs the asset
// roots (the default document).
inline bool sameRecord(const Player& a, const Player& b) {
  return a.Level == b.Level && a.Name == b.Name && a.UnLocked == b.UnLocked && a.Stars == b.Stars &&
         a.HightScore == b.HightScore;
}

inline std::string completeRecords(const PrefsSerializer::Mend& m) {
  if (m.maps.size() != static_cast<std::size_t>(Levels::kCount)) return "297 records";
  for (int i = 0; i < Levels::kCount; ++i) {
    const PlayerRef& p = m.maps[i];
    if (!p) return "no empty record";
    if (p->Level != i + 1) return "record " + std::to_string(i) + " is level " + std::to_string(i + 1);
    if (!p->Name || p->Name->empty()) return "every record names its level map";
  }
  if (m.kept < 0 || m.kept > Levels::kCount) return "kept counts records";
  return "";
}

inline std::string progress(const std::string& text) {
  const PrefsSerializer::Mend m = PrefsSerializer::Repair(text);
  if (std::string broken = completeRecords(m); !broken.empty()) return broken;
  if (!m.needed && m.kept != Levels::kCount) return "a sound document is kept whole";
  if (m.needed && m.why.empty()) return "a mend says why";
  const PrefsSerializer::Mend again = PrefsSerializer::Repair(PrefsSerializer::Serialize(m.maps, "DATA"));
  if (again.needed) return "a mended document stored again is sound (" + again.why + ")";
  for (int i = 0; i < Levels::kCount; ++i)
    if (!sameRecord(*again.maps[i], *m.maps[i])) return "storing keeps record " + std::to_string(i + 1);
  return "";
}

}  // namespace readercheck
