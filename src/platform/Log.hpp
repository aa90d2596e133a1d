// Plain log lines: stderr, and the log file in the data directory once one is set.
#pragma once

#include <string>

namespace gf::Log {
void line(const std::string& text);
// Log file path (empty: stderr only).
void setFile(const std::string& path);
// Silences stderr (the file still gets every line); tests use it.
void setQuiet(bool quiet);
}  // namespace gf::Log
