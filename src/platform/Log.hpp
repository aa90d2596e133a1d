// Plain log lines: stderr, and the log file in the data directory once one is set.
#pragma once

#include <string>

namespace gf::Log {
void line(const std::string& text);
// Log file path (empty: stderr only).
void setFile(const std::string& path);
// Silences stderr (the file still gets every line); tests use it.
void setQuiet(bool quiet);
// A line of the service glue (ads, social, game services): the log file always,
// stderr unless service lines are kept off it.
void service(const std::string& text);
// Scripts keep service lines off stderr, which tools read for the game's own
// messages; the log file still has them.
void setServicesOnStderr(bool on);
}  // namespace gf::Log
