// Log lines to stderr and, once set, to the log file in the data directory.
#include "platform/Log.hpp"

#include <cstdio>
#include <fstream>

namespace gf::Log {

namespace {
std::string g_file;
bool g_quiet = false;
bool g_servicesOnStderr = true;

void toFile(const std::string& text) {
  if (g_file.empty()) return;
  std::ofstream f(g_file, std::ios::app);
  if (f) f << text << '\n';
}
}  // namespace

void setFile(const std::string& path) { g_file = path; }
void setQuiet(bool quiet) { g_quiet = quiet; }

void line(const std::string& text) {
  if (!g_quiet) std::fprintf(stderr, "%s\n", text.c_str());
  toFile(text);
}

void service(const std::string& text) {
  if (!g_quiet && g_servicesOnStderr) std::fprintf(stderr, "%s\n", text.c_str());
  toFile(text);
}

void setServicesOnStderr(bool on) { g_servicesOnStderr = on; }

}  // namespace gf::Log
