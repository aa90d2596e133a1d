// The preferences store. The whole store is rewritten on every change: the
// progress document is a few tens of kilobytes, far too little to be worth a
// journal, and a full rewrite through a temporary file and a rename means a
// crash leaves either the old file or the new one, never a mix.
#include "platform/Prefs.hpp"

#include <fcntl.h>
#ifndef GEMFALL_WEB
#include <pwd.h>
#include <sys/file.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/AtomicFile.hpp"
#include "platform/Files.hpp"
#include "platform/Log.hpp"

using nlohmann::json;

namespace gf::Prefs {
namespace {

constexpr const char* kFileName = "prefs.json";
constexpr int kVersion = 1;

struct Store {
  std::string dir;  // empty: memory only
  std::map<std::string, Value> values;
};

Store& store() {
  static Store s;
  return s;
}

std::string errnoText() { return std::strerror(errno); }

// JSON text must be UTF-8. A string that is not would make the writer throw,
// so it is mended (bad bytes become U+FFFD) before it is kept, and the memory
// copy stays equal to what the file will hold.
std::string validUtf8(const std::string& s, const char* what) {
  std::string quoted = json(s).dump(-1, ' ', false, json::error_handler_t::replace);
  const json back = json::parse(quoted, nullptr, false);
  std::string mended = back.is_string() ? back.get<std::string>() : std::string();
  if (mended != s) Log::line(std::string("prefs: ") + what + " is not valid UTF-8; bad bytes were replaced");
  return mended;
}

void save() {
  Store& s = store();
  if (s.dir.empty()) return;
  std::string why;
  // The values stay in memory when the disk refuses them; the next change tries again.
  if (!writeFileAtomically(s.dir, kFileName, serialize(s.values), Durability::Synced, why))
    Log::line("prefs: " + why);
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Moves `from` to `to` only when `to` does not exist yet (link + unlink, so an
// existing file is never replaced, not even by a racing writer).
bool moveNoReplace(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // File systems without hard links: check, then rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Keeps a bad store file aside under prefs.json.bad-<time>[-n]. Empty (and the
// reason in `why`) when it could not be moved.
std::string setAside(const std::string& path, std::string& why) {
  const std::string base = path + ".bad-" + timestamp();
  for (int n = 0; n < 1000; ++n) {
    const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) continue;
    if (moveNoReplace(path, target)) return target;
    if (errno != EEXIST) {
      why = errnoText();
      return {};
    }
  }
  why = "too many files kept aside already";
  return {};
}

// Reads the store file; false with the reason when it exists but cannot be read.
bool readFile(const std::string& path, bool& exists, std::string& text, std::string& why) {
  exists = Files::exists(path);
  if (!exists) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in || Files::isDirectory(path)) {
    why = "cannot be read";
    return false;
  }
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) {
    why = "cannot be read";
    return false;
  }
  text = out.str();
  return true;
}

bool fitsInt32(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
  if (!v.is_number_integer()) return false;
  const std::int64_t i = v.get<std::int64_t>();
  return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
}

void load(const std::string& path) {
  bool exists = false;
  std::string text, why;
  std::map<std::string, Value> values;
  if (readFile(path, exists, text, why) && (!exists || parse(text, values, why))) {
    store().values = std::move(values);
    return;
  }
  store().values.clear();
  std::string moveWhy;
  const std::string aside = setAside(path, moveWhy);
  if (!aside.empty())
    Log::line("prefs: " + path + " " + why + "; kept it as " + aside + " and started with empty preferences");
  else
    Log::line("prefs: " + path + " " + why + " and could not be moved aside (" + moveWhy +
              "); started with empty preferences");
}

}  // namespace

void open(const std::string& dataDir) {
  Store& s = store();
  s.dir = dataDir;
  s.values.clear();
  std::string why;
  if (!Files::createDirectories(dataDir, why)) {
    Log::line("prefs: cannot create " + dataDir + ": " + why + "; preferences will not be kept");
    return;
  }
  gf::removeLeftoverTemporaries(dataDir, kFileName);
  load(filePath());
}

void close() {
  store().dir.clear();
  store().values.clear();
}

DataDirLock::DataDirLock(const std::string& dataDir) {
#ifdef GEMFALL_WEB
  (void)dataDir;
  (void)fd_;
  held_ = true;  // the page runs one game; its data directory is its own
#else
  if (!Files::createDirectories(dataDir, why_)) return;
  const std::string path = dataDir + "/gemfall.lock";
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    why_ = "cannot open " + path + ": " + errnoText();
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    held_ = true;
    return;
  }
  why_ = errno == EWOULDBLOCK ? "another copy of the game is using " + dataDir
                              : "cannot lock " + path + ": " + errnoText();
#endif
}

DataDirLock::~DataDirLock() {
#ifndef GEMFALL_WEB
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
#endif
}

const std::string& dataDir() { return store().dir; }

std::string filePath() { return store().dir.empty() ? std::string() : store().dir + "/" + kFileName; }

bool hasKey(const std::string& key) { return store().values.count(key) != 0; }

std::string getString(const std::string& key, const std::string& def) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return def;
  if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}

std::int32_t getInt(const std::string& key, std::int32_t def) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return def;
  if (const auto* i = std::get_if<std::int32_t>(&it->second)) return *i;
  return def;
}

void setString(const std::string& key, const std::string& value) {
  store().values[validUtf8(key, "a key")] = validUtf8(value, ("the value of " + key).c_str());
  save();
}

void setInt(const std::string& key, std::int32_t value) {
  store().values[validUtf8(key, "a key")] = value;
  save();
}

void deleteKey(const std::string& key) {
  store().values.erase(key);
  save();
}

void deleteAll() {
  store().values.clear();
  save();
}

std::map<std::string, Value> all() { return store().values; }

bool parse(const std::string& text, std::map<std::string, Value>& out, std::string& why) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = "is not valid JSON (truncated or garbled)";
    return false;
  }
  if (!doc.is_object() || !doc.contains("version") || !doc.contains("values")) {
    why = "is not a preferences file (expected an object with \"version\" and \"values\")";
    return false;
  }
  const json& version = doc.at("version");
  if (!version.is_number_integer() || version.get<long long>() != kVersion) {
    why = "has an unknown version " + version.dump();
    return false;
  }
  const json& values = doc.at("values");
  if (!values.is_object()) {
    why = "is not a preferences file (\"values\" is not an object)";
    return false;
  }
  std::map<std::string, Value> result;
  for (const auto& [key, v] : values.items()) {
    if (v.is_string()) {
      result[key] = v.get<std::string>();
    } else if (fitsInt32(v)) {
      result[key] = static_cast<std::int32_t>(v.get<std::int64_t>());
    } else {
      why = "holds a value of the wrong type under \"" + key + "\" (" + std::string(v.type_name()) + ")";
      return false;
    }
  }
  out = std::move(result);
  return true;
}

std::string serialize(const std::map<std::string, Value>& values) {
  json obj = json::object();
  for (const auto& [key, v] : values) {
    if (const auto* s = std::get_if<std::string>(&v))
      obj[key] = *s;
    else
      obj[key] = std::get<std::int32_t>(v);
  }
  json doc = {{"version", kVersion}, {"values", std::move(obj)}};
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string defaultDataDir() {
  if (const char* d = std::getenv("GEMFALL_DATA_DIR"); d != nullptr && *d != '\0') return d;
  // Relative XDG paths are invalid and ignored.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x != nullptr && x[0] == '/')
    return std::string(x) + "/gemfall";
  std::string home;
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    home = h;
  }
#ifndef GEMFALL_WEB
  else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
#endif
  else {
    home = ".";
  }
  return home + "/.local/share/gemfall";
}

}  // namespace gf::Prefs
