// The progress document: the 297 level records as one XML text kept in the
// preferences store. Writing gives exactly the layout of the shipped default
// document; reading is lenient (unknown elements and attributes are skipped, a
// missing attribute keeps its default) and mends a damaged store instead of
// failing: see LoadPref.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/Levels.hpp"
#include "board/Player.hpp"

class PrefsSerializer {
 public:
  std::vector<PlayerRef> Maps;  // created empty
  std::string key = "DATA";

  PrefsSerializer() = default;

  // Stores this object's document under `key`.
  void SavePref();
  // Reads the document under `key` into new records. A stored document that is
  // missing, not well-formed or short of records is mended: its text is kept
  // aside under `key` + ".bad", every readable record is kept, the rest comes
  // from the default document, the mended document is stored, and one line
  // says so. The result then always holds Levels::kCount records. Does not change
  // `Maps`.
  std::vector<PlayerRef> LoadPref();
  // Replaces the record of level `lv` (index lv - 1) by `map`, then SavePref.
  void Update(std::int32_t lv, PlayerRef map);

  // ---- the document text, shared with the file store
  // The document of `maps` with `key` as its key element, byte for byte the
  // layout of the default document ("\n" line ends, two-space indentation).
  static std::string Serialize(const std::vector<PlayerRef>& maps, const std::string& key);
  struct ReadResult {
    std::vector<PlayerRef> maps;  // every Map element read, in document order
    bool wellFormed = false;      // the whole text parsed as XML
  };
  // Reads every Map record it can find. A text that is not well-formed is
  // still searched element by element, so one bad byte costs at most the
  // record it sits in.
  static ReadResult Deserialize(const std::string& text);
  // The 297 records of the shipped default document ("WorldData"); records it
  // lacks (or all of them, when it cannot be read) are built from the naming
  // rule: world digit + two-digit level number, only level 1 unlocked.
  static std::vector<PlayerRef> DefaultRecords();
  // The record of level `level` as a fresh install has it (from the naming rule).
  static PlayerRef BuiltInRecord(std::int32_t level);

  // What the mend of a stored document found (for the log line and tests).
  struct Mend {
    std::vector<PlayerRef> maps;  // Levels::kCount records, index = Level - 1
    bool needed = false;          // the stored text was not a sound document
    int kept = 0;                 // records taken from the stored text
    std::string why;              // "missing", "unreadable", "short", ...
  };
  // Pure part of LoadPref: the records for a stored text.
  static Mend Repair(const std::string& text);
};
