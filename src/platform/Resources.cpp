// Asset roots and name lookup. Every name handed in is relative to a root and
// must stay inside it: a leading '/' or a ".." segment is refused, so a level
// name read from a file can never reach outside the asset folders.
#include "platform/Resources.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Files.hpp"
#include "platform/Log.hpp"

#ifndef GEMFALL_DEFAULT_ROOTS
#define GEMFALL_DEFAULT_ROOTS ""
#endif

namespace gf::Resources {
namespace {

struct State {
  bool resolved = false;
  std::vector<std::string> roots;
  std::uint64_t generation = 0;
};

State& state() {
  static State s;
  return s;
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ':'))
    if (!item.empty()) out.push_back(item);
  return out;
}

bool isDirectory(const std::string& p) { return Files::isDirectory(p); }
bool isRegularFile(const std::string& p) { return Files::isRegularFile(p); }

// Keeps the roots that exist, in order, each once (the build tree's assets
// folder is both "next to the executable" and a compile-time root).
std::vector<std::string> existingRoots(const std::vector<std::string>& candidates) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& c : candidates) {
    if (!isDirectory(c)) continue;
    const std::string key = Files::canonical(c);
    if (seen.insert(key).second) out.push_back(c);
  }
  return out;
}

std::string executableDir() { return Files::executableDir(); }

std::vector<std::string> discoverRoots() {
  if (const char* env = std::getenv("GEMFALL_ASSETS"); env != nullptr && *env != '\0')
    return existingRoots(splitList(env));
  std::vector<std::string> candidates;
  if (std::string dir = executableDir(); !dir.empty()) {
    candidates.push_back(dir + "/assets");
    candidates.push_back(dir + "/../share/gemfall/assets");
  }
  for (auto& r : splitList(GEMFALL_DEFAULT_ROOTS)) candidates.push_back(r);
  return existingRoots(candidates);
}

// A resource name is a relative path that stays under its root.
bool safeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    Log::line("resources: cannot read " + p);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    Log::line("resources: cannot read " + p);
    return std::nullopt;
  }
  return text.str();
}

}  // namespace

void setRoots(std::vector<std::string> roots) {
  state().roots = existingRoots(roots);
  state().resolved = true;
  ++state().generation;
}

void resetRoots() {
  state().roots.clear();
  state().resolved = false;
  ++state().generation;
}

std::uint64_t generation() { return state().generation; }

const std::vector<std::string>& roots() {
  State& s = state();
  if (!s.resolved) {
    s.roots = discoverRoots();
    s.resolved = true;
  }
  return s.roots;
}

std::optional<std::string> loadText(const std::string& name) {
  if (!safeName(name)) return std::nullopt;
  static const char* const kSuffixes[] = {"", ".txt", ".xml"};
  for (const auto& root : roots()) {
    for (const char* suffix : kSuffixes) {
      const std::string p = root + "/" + name + suffix;
      if (!isRegularFile(p)) continue;
      // An unreadable file is logged and the search goes on, as if it were absent.
      if (auto text = readFile(p)) return text;
    }
  }
  return std::nullopt;
}

std::string findFile(const std::string& relative) {
  if (!safeName(relative)) return {};
  for (const auto& root : roots()) {
    const std::string p = root + "/" + relative;
    if (isRegularFile(p)) return p;
  }
  return {};
}

std::vector<std::string> list(const std::string& dir, const std::string& ext) {
  if (!dir.empty() && !safeName(dir)) return {};
  std::set<std::string> names;  // sorted, so every caller sees one order
  for (const auto& root : roots()) {
    const std::string base = dir.empty() ? root : root + "/" + dir;
    for (const std::string& rel : Files::listFilesRecursive(base)) {
      if (rel.size() <= ext.size()) continue;
      if (rel.compare(rel.size() - ext.size(), ext.size(), ext) != 0) continue;
      names.insert(rel.substr(0, rel.size() - ext.size()));
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace gf::Resources
