// Files replaced whole: the text goes to a temporary file beside the target,
// which is then renamed over it, so a program killed at any moment leaves the
// old file or the new one, never a mix. Depends on POSIX only.
#pragma once

#include <string>

namespace gf {

enum class Durability {
  Synced,     // flushed to the disk before and after the rename: survives a power cut
  KillProof,  // survives the program being killed (the system keeps the written pages);
              // fast enough to write within a frame
};

// Writes `text` as dir/name. False, with the reason in `why`, when the disk refuses it
// (the old file is then untouched).
bool writeFileAtomically(const std::string& dir, const std::string& name, const std::string& text,
                         Durability durability, std::string& why);

// The temporary files of `name` that a killed writer left in `dir` are removed.
void removeLeftoverTemporaries(const std::string& dir, const std::string& name);

}  // namespace gf
