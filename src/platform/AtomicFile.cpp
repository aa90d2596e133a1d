// Whole-file replacement through a temporary file and a rename.
#include "platform/AtomicFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Files.hpp"

namespace gf {
namespace {

// Replaces a file by writing a temporary one in the same directory and renaming it over the target
// once every earlier step has succeeded. A failing step stores errno's text in `why` before the
// cleanup calls can change it, and the temporary is then unlinked. Writer and cleanup share one
// name prefix, so leftovers can be found later.
std::string errnoText() { return std::strerror(errno); }

bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // May take fewer bytes than asked: if 4 of 10 are written, the next turn sends the remaining
    // 6.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void syncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string tmpPrefix(const std::string& name) { return name + ".tmp."; }

}  // namespace

bool writeFileAtomically(const std::string& dir, const std::string& name, const std::string& text,
                         Durability durability, std::string& why) {
  const bool synced = durability == Durability::Synced;
  const std::string finalPath = dir + "/" + name;
#ifdef GEMFALL_WEB
  const std::string tmpPath = dir + "/" + tmpPrefix(name) + "page";  // one page writes at a time
#else
  const std::string tmpPath = dir + "/" + tmpPrefix(name) + std::to_string(::getpid());
#endif
  int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot create " + tmpPath + ": " + errnoText();
    return false;
  }
  bool ok = writeAll(fd, text);
  if (!ok) why = "cannot write " + tmpPath + ": " + errnoText();
  // Must come before the rename, or a power cut could leave the new name on unwritten data.
  if (ok && synced && ::fsync(fd) != 0) {
    why = "cannot sync " + tmpPath + ": " + errnoText();
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = "cannot close " + tmpPath + ": " + errnoText();
    ok = false;
  }
  if (ok && ::rename(tmpPath.c_str(), finalPath.c_str()) != 0) {
    why = "cannot replace " + finalPath + ": " + errnoText();
    ok = false;
  }
  if (!ok) {
    ::unlink(tmpPath.c_str());
    return false;
  }
  // Makes the rename itself durable. A failure here is not reported, as the new file is already in
  // place.
  if (synced) syncDirectory(dir);
  return true;
}

// Matches the prefix with any process id, so call it only while no other process is writing
// `name`.
void removeLeftoverTemporaries(const std::string& dir, const std::string& name) {
  const std::string prefix = tmpPrefix(name);
  for (const std::string& entry : Files::listDirectory(dir))
    if (entry.rfind(prefix, 0) == 0) Files::remove(dir + "/" + entry);
}

}  // namespace gf
