// POSIX file helpers shared by the desktop and the browser build.
#include "platform/Files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gf::Files {

// Wraps POSIX calls so that failure comes back as false, an empty result or the unchanged path.
// The two type tests use stat and judge a link by its target, while this one uses lstat and sees
// the link itself. createDirectories climbs by parent(), which works on text alone, and
// listFilesRecursive gathers files through walk and listDirectory.
bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool createDirectories(const std::string& path, std::string& why) {
  if (path.empty() || isDirectory(path)) return true;
  const std::string up = parent(path);
  // With only "a" present, "a/b/c" first recurses to make "a/b". The root is its own parent, so up
  // != path ends the climb there.
  if (!up.empty() && up != path && !createDirectories(up, why)) return false;
  // EEXIST counts as success only if a folder is there, as when another process made it after the
  // first check; a plain file fails.
  if (::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && isDirectory(path))) return true;
  why = std::strerror(errno);
  return false;
}

bool remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool rename(const std::string& from, const std::string& to, std::string& why) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  why = std::strerror(errno);
  return false;
}

std::vector<std::string> listDirectory(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") out.push_back(name);
  }
  ::closedir(d);
  return out;
}

namespace {
void walk(const std::string& base, const std::string& rel, std::vector<std::string>& out, int depth) {
  if (depth > 32) return;  // a loop of links is not followed for ever
  const std::string dir = rel.empty() ? base : base + "/" + rel;
  for (const std::string& name : listDirectory(dir)) {
    const std::string r = rel.empty() ? name : rel + "/" + name;
    const std::string full = base + "/" + r;
    // Links are followed here, so linked folders are entered too; sockets, pipes and dangling
    // links match neither test and are left out.
    if (isRegularFile(full))
      out.push_back(r);
    else if (isDirectory(full))
      walk(base, r, out, depth + 1);
  }
}
}  // namespace

std::vector<std::string> listFilesRecursive(const std::string& dir) {
  std::vector<std::string> out;
  if (isDirectory(dir)) walk(dir, "", out, 0);
  return out;
}

std::string canonical(const std::string& path) {
#ifdef GEMFALL_WEB
  return path;  // the browser's file tree has no links
#else
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr) return path;
  return buf;
#endif
}

std::string executableDir() {
#ifdef GEMFALL_WEB
  return {};
#else
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so the length n bounds the string.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return parent(std::string(buf, static_cast<std::size_t>(n)));
#endif
}

// Trailing slashes go first: "a/b//" gives "a", "/a" gives "/", and "/" gives itself.
std::string parent(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const auto slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

}  // namespace gf::Files
