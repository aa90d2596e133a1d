// The preferences store: strings and 32-bit integers under string keys, kept in
// one JSON file in the data directory. Every write reaches the disk atomically
// (temporary file, flush, rename), so a crash at any moment leaves the old file
// or the new one. A missing file starts empty; an unreadable one starts empty,
// is kept aside under another name and is reported in one line on stderr.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace gf::Prefs {

// Opens the store in `dataDir` (created when missing). Until then the store lives
// in memory only.
void open(const std::string& dataDir);
void close();

// Makes this program the only one that uses `dataDir` (created when missing)
// while the lock lives: two copies on one directory would each write their
// own memory over the other's progress and saves. The lock goes with the
// process however it ends, so a killed copy never keeps it.
class DataDirLock {
 public:
  explicit DataDirLock(const std::string& dataDir);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // False (and why()) when another copy holds the directory already.
  bool held() const { return held_; }
  const std::string& why() const { return why_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string why_;
};
const std::string& dataDir();
std::string filePath();

bool hasKey(const std::string& key);
std::string getString(const std::string& key, const std::string& def = "");
std::int32_t getInt(const std::string& key, std::int32_t def = 0);
void setString(const std::string& key, const std::string& value);
void setInt(const std::string& key, std::int32_t value);
void deleteKey(const std::string& key);
void deleteAll();

using Value = std::variant<std::string, std::int32_t>;
std::map<std::string, Value> all();

// Reads a store file into a map; false (and the reason) when it is not a store.
bool parse(const std::string& text, std::map<std::string, Value>& out, std::string& why);
std::string serialize(const std::map<std::string, Value>& values);

// The user's data directory: $GEMFALL_DATA_DIR, else $XDG_DATA_HOME/gemfall,
// else ~/.local/share/gemfall.
std::string defaultDataDir();

}  // namespace gf::Prefs
