// Recording a game's input tick by tick, writing it on request or on a crash,
// and playing it again headless.
#include "platform/Recording.hpp"

#ifndef GEMFALL_WEB
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/AtomicFile.hpp"
#include "platform/Files.hpp"

namespace gf {

namespace {

constexpr const char* kMagic = "gemfall-replay 1";

// The pointer and window flags of a tick, one bit each.
enum Flag : unsigned {
  // The bit positions are part of the file format, so moving one changes what existing recordings
  // mean. A tick with the pointer down and held in an active window is stored as 1 + 4 + 32 = 37.
  kDown = 1u << 0,
  kUp = 1u << 1,
  kHeld = 1u << 2,
  kCancelled = 1u << 3,
  kBack = 1u << 4,
  kActive = 1u << 5,
  kFocusLost = 1u << 6,
  kFocusGained = 1u << 7,
  kQuit = 1u << 8,
  kShown = 1u << 9,
};

unsigned keyBits(const std::array<bool, kKeyCount>& keys) {
  unsigned b = 0;
  // Key i becomes bit i, so keys 0 and 3 together give 9. This needs kKeyCount to be no larger
  // than the number of bits in an unsigned, and it makes the key order part of the file format.
  for (std::size_t i = 0; i < kKeyCount; ++i)
    if (keys[i]) b |= 1u << i;
  return b;
}

void setKeyBits(std::array<bool, kKeyCount>& keys, unsigned b) {
  for (std::size_t i = 0; i < kKeyCount; ++i) keys[i] = (b & (1u << i)) != 0;
}

// The input fields of a tick; %.9g gives a float back exactly.
std::string fieldsOf(const InputState& in) {
  unsigned flags = 0;
  const std::pair<bool, Flag> bits[] = {
      {in.pointerDown, kDown},    {in.pointerUp, kUp},
      {in.pointerHeld, kHeld},    {in.pointerCancelled, kCancelled},
      {in.backPressed, kBack},    {in.appActive, kActive},
      {in.focusLost, kFocusLost}, {in.focusGained, kFocusGained},
      {in.quitRequested, kQuit},  {in.shown, kShown},
  };
  for (const auto& [on, bit] : bits)
    if (on) flags |= bit;
  char buf[256];
  // The text carries no field names, so this order must stay the same as the one readFields reads.
  std::snprintf(buf, sizeof buf, "%.9g %.9g %u %u %u %d %d %d %.9g %.9g %.9g %.9g",
                static_cast<double>(in.pointer.x), static_cast<double>(in.pointer.y), flags,
                keyBits(in.keyPressed), keyBits(in.keyHeld), in.lastDevice == Device::Keys ? 1 : 0,
                in.screenW, in.screenH, static_cast<double>(in.safeInsets.top),
                static_cast<double>(in.safeInsets.right), static_cast<double>(in.safeInsets.bottom),
                static_cast<double>(in.safeInsets.left));
  return buf;
}

bool readFields(std::istream& s, InputState& in) {
  float x = 0, y = 0;
  unsigned flags = 0, pressed = 0, held = 0;
  int device = 0, w = 0, h = 0;
  Insets safe;
  // A missing or malformed field returns before anything is assigned, so a refused line leaves the
  // input state as it was.
  if (!(s >> x >> y >> flags >> pressed >> held >> device >> w >> h >> safe.top >> safe.right >>
        safe.bottom >> safe.left))
    return false;
  in.pointer = {x, y};
  in.pointerDown = flags & kDown;
  in.pointerUp = flags & kUp;
  in.pointerHeld = flags & kHeld;
  in.pointerCancelled = flags & kCancelled;
  in.backPressed = flags & kBack;
  in.appActive = flags & kActive;
  in.focusLost = flags & kFocusLost;
  in.focusGained = flags & kFocusGained;
  in.quitRequested = flags & kQuit;
  in.shown = flags & kShown;
  setKeyBits(in.keyPressed, pressed);
  setKeyBits(in.keyHeld, held);
  in.lastDevice = device != 0 ? Device::Keys : Device::Pointer;
  in.setScreen(w, h, safe);
  return true;
}

// The end line, made without allocating (a crash handler makes it too).
std::size_t endLine(char* out, std::uint64_t ticks) {
  char digits[24];
  std::size_t n = 0;
  // Digits come out lowest first and are copied back in reverse: 120 is collected as 0, 2, 1. The
  // do loop gives zero ticks its one digit. A 64-bit count has at most 20 digits, so the line
  // takes at most 25 bytes of the caller's 40.
  do {
    digits[n++] = static_cast<char>('0' + ticks % 10);
    ticks /= 10;
  } while (ticks > 0);
  std::memcpy(out, "end ", 4);
  std::size_t k = 4;
  while (n > 0) out[k++] = digits[--n];
  out[k++] = '\n';
  return k;
}

#ifndef GEMFALL_WEB
// ---- what the crash handler reads: the recording's bytes, published after
// they are written, so whatever moment a signal comes it sees a whole prefix.
std::atomic<const char*> g_data{nullptr};
std::atomic<std::size_t> g_size{0};
std::atomic<std::uint64_t> g_ticks{0};
// Both paths are filled in by writeOnCrash beforehand, so the handler has no string to build.
char g_path[4096];
char g_temp[4096 + 8];
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};

// Only calls a signal handler may make: write, open, close, rename.
void writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    // One write may take only part of the bytes, hence the loop. An interrupted call is tried
    // again; on other failures the rest is dropped, as the handler has nobody to report to.
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

extern "C" void writeRecordingOnCrash(int sig) {
  // append and publish keep g_size from ever counting more bytes than the buffer at g_data holds,
  // so a signal in the middle of an append loses at most the line being added.
  const char* data = g_data.load();
  const std::size_t size = g_size.load();
  // The bytes go to a second name first and take the real name by a rename, so the final path does
  // not show a file that is still being written.
  const int fd = ::open(g_temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    if (data != nullptr) writeAll(fd, data, size);
    char line[40];
    writeAll(fd, line, endLine(line, g_ticks.load()));
    ::close(fd);
    ::rename(g_temp, g_path);
  }
  // The handler was reset on entry: the program now dies of the signal as it would have.
  ::raise(sig);
}
#endif

// JSON escapes line breaks, so a preference text of many lines still fits on one line of the
// recording.
std::string quoted(const std::string& s) { return nlohmann::json(s).dump(); }

// A JSON value read without exceptions (the browser build has none).
nlohmann::json readJson(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

bool readCount(const std::string& text, std::uint64_t& out) {
  // Nineteen digits always fit in 64 bits, so strtoull cannot overflow. The digit check also
  // refuses signs and spaces, which strtoull would accept.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  out = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- recording

Recorder::Recorder(std::uint64_t seed, const std::string& scene, const std::string& start,
                   const std::string& prefs) {
  // Parsing and dumping the start form puts it on a single line even when the caller's JSON spans
  // several.
  std::string head = std::string(kMagic) + "\nseed " + std::to_string(seed) + "\nscene " + quoted(scene) +
                     "\nstart " + (start.empty() ? "null" : readJson(start).dump()) + "\nprefs " +
                     quoted(prefs) + "\n";
  append(head.data(), head.size());
}

Recorder::~Recorder() {
#ifndef GEMFALL_WEB
  if (!crashWriter_) return;
  // The default actions return before the buffer goes away; otherwise a later crash would run the
  // handler on freed memory.
  for (int sig : kCrashSignals) std::signal(sig, SIG_DFL);
  g_data = nullptr;
  g_size = 0;
#endif
}

void Recorder::append(const char* s, std::size_t n) {
  if (buf_.size() + n > buf_.capacity()) {
    // The copy is published before the old bytes go: a crash meanwhile
    // writes one or the other, both whole.
    std::vector<char> bigger;
    // Doubling keeps copies rare, and the extra 4096 bytes give the first allocation room: a
    // 200-byte header reserves at least 4296.
    bigger.reserve(std::max<std::size_t>(buf_.capacity() * 2, buf_.size() + n + 4096));
    bigger.assign(buf_.begin(), buf_.end());
    // Only the pointer changes here. g_size still holds the old count, which is valid for both
    // buffers, and the swap moves ownership without moving the bytes.
    if (crashWriter_) publishData(bigger.data());
    buf_.swap(bigger);
  }
  // The capacity is already ensured, so this insert does not reallocate and the published pointer
  // stays valid.
  buf_.insert(buf_.end(), s, s + n);
  publish();
}

void Recorder::publishData(const char* data) {
#ifndef GEMFALL_WEB
  g_data = data;
#else
  (void)data;
#endif
}

void Recorder::publish() {
  if (!crashWriter_) return;
#ifndef GEMFALL_WEB
  // The size is stored after the bytes are in place and after the pointer, so it never runs ahead
  // of the data.
  g_data = buf_.data();
  g_size = buf_.size();
  g_ticks = ticks_;
#endif
}

void Recorder::tick(std::uint64_t n, const InputState& in) {
  // The count is set before anything is published, so the end line of a crash recording includes
  // this tick.
  ticks_ = n;
  std::string fields = fieldsOf(in);
  // last_ starts empty, so the first tick always gets a line. If ticks 1 to 3 share one input and
  // tick 4 differs, only t 1 and t 4 are written.
  if (fields != last_) {
    const std::string line = "t " + std::to_string(n) + " " + fields + "\n";
    last_ = std::move(fields);
    append(line.data(), line.size());
  } else {
    // No bytes were added, but the tick count moved on and the crash handler needs it for the end
    // line.
    publish();
  }
}

std::string Recorder::text() const {
  char line[40];
  // The end line goes on the copy and not into buf_, so recording can continue afterwards.
  const std::size_t k = endLine(line, ticks_);
  return std::string(buf_.begin(), buf_.end()) + std::string(line, k);
}

bool Recorder::write(const std::string& path, std::string& why) const {
  const std::string dir = Files::parent(path);
  const std::string name = dir.empty() ? path : path.substr(dir.size() + 1);
  return writeFileAtomically(dir.empty() ? "." : dir, name, text(), Durability::KillProof, why);
}

void Recorder::writeOnCrash(const std::string& path) {
#ifdef GEMFALL_WEB
  (void)path;  // a page has no signals; its test hook hands the recording out
#else
  // A path that does not fit is not cut short: the crash writer simply stays off.
  if (path.size() >= sizeof g_path) return;
  std::snprintf(g_path, sizeof g_path, "%s", path.c_str());
  std::snprintf(g_temp, sizeof g_temp, "%s.crash", path.c_str());
  crashWriter_ = true;
  // Paths and data are published before the handlers are installed, so a crash right after
  // installation finds them ready. This also catches up on all that was recorded so far.
  publish();
  struct sigaction sa {};
  sa.sa_handler = writeRecordingOnCrash;
  sigemptyset(&sa.sa_mask);
  // SA_RESETHAND restores the default action on entry and SA_NODEFER leaves the signal unblocked,
  // so the raise at the handler's end kills the program at once and a second fault inside the
  // handler cannot loop.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
#endif
}

// ---------------------------------------------------------------- reading

bool parseRecording(const std::string& text, Recording& out, std::string& why) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    why = "not a gemfall recording (its first line is not \"" + std::string(kMagic) + "\")";
    return false;
  }
  // Everything is collected in a local value and moved to out at the end, so a refused text leaves
  // out untouched.
  Recording r;
  bool ended = false;
  InputState state;
  // Counting starts at 2 because the magic line is already read; empty lines are skipped but still
  // counted, which keeps the reported number right.
  for (int n = 2; std::getline(in, line); ++n) {
    if (line.empty()) continue;
    std::istringstream ls(line);
    std::string word;
    ls >> word;
    std::string rest;
    // A word with nothing after it leaves rest empty, which each branch below refuses.
    std::getline(ls >> std::ws, rest);
    bool ok = true;
    if (word == "seed") {
      ok = readCount(rest, r.seed);
    } else if (word == "scene" || word == "prefs") {
      const auto j = readJson(rest);
      ok = j.is_string();
      if (ok) (word == "scene" ? r.scene : r.prefs) = j.get<std::string>();
    } else if (word == "start") {
      const auto j = readJson(rest);
      ok = j.is_null() || j.is_object();
      if (ok) r.start = j.is_null() ? std::string() : j.dump();
    } else if (word == "t") {
      std::istringstream fs(rest);
      Recording::Change c;
      // Ticks must strictly rise: a second line for tick 7, or one for tick 5 after it, is
      // refused.
      ok = static_cast<bool>(fs >> c.tick) && readFields(fs, state) &&
           (r.changes.empty() || c.tick > r.changes.back().tick);
      c.input = state;
      if (ok) r.changes.push_back(c);
    } else if (word == "end") {
      ok = readCount(rest, r.ticks);
      ended = true;
    } else {
      ok = false;
    }
    if (!ok) {
      why = "line " + std::to_string(n) + " is not one a recording has: " + line.substr(0, 80);
      return false;
    }
  }
  if (r.scene.empty()) {
    why = "the recording names no first scene";
    return false;
  }
  // Without an end line the recording runs to its last change: changes at ticks 1 and 40 give 40.
  if (!ended) r.ticks = r.changes.empty() ? 0 : r.changes.back().tick;
  out = std::move(r);
  return true;
}

}  // namespace gf
