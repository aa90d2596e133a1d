// The recording of a game: what it started from (the seed, the first scene or
// start form, the preferences as they were) and the input of every tick, so
// `gemfall replay FILE` plays it again headless, tick for tick, to the same
// board. The game is deterministic per seed and input; nothing else is kept.
//
// The file is text, one line each:
//   gemfall-replay 1
//   seed N
//   scene "NAME"
//   start {...} | start null
//   prefs "TEXT OF THE PREFERENCE FILE"
//   t TICK X Y FLAGS PRESSED HELD DEVICE W H TOP RIGHT BOTTOM LEFT
//   ...                   (a t line only for a tick whose input differs from the tick before)
//   end TICKS
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.hpp"

namespace gf {

// Keeps the recording as it goes, already in its file's form, so a crash
// handler can write it without building anything.
class Recorder {
 public:
  // `scene` is the first scene; `start` a script start form (JSON) or empty;
  // `prefs` the preference file's text at the start.
  Recorder(std::uint64_t seed, const std::string& scene, const std::string& start, const std::string& prefs);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The engine calls this once a tick with the input the tick runs on.
  void tick(std::uint64_t n, const InputState& in);
  std::uint64_t ticks() const { return ticks_; }
  // The whole recording so far, with its end line.
  std::string text() const;
  // Writes text() to `path` (atomically); false and why when it cannot.
  bool write(const std::string& path, std::string& why) const;
  // From now on a crash (a segmentation fault, an abort, a bus error, an
  // illegal instruction, a division fault) writes the recording so far to
  // `path` before the program dies as it would have. One recorder at a time.
  void writeOnCrash(const std::string& path);

 private:
  void append(const char* s, std::size_t n);
  void publish();
  static void publishData(const char* data);
  std::vector<char> buf_;
  std::string last_;  // the input fields of the tick before
  std::uint64_t ticks_ = 0;
  bool crashWriter_ = false;
};

// A recording read back.
struct Recording {
  std::uint64_t seed = 1;
  std::string scene;
  std::string start;  // empty: the game started in `scene`
  std::string prefs;
  struct Change {
    std::uint64_t tick = 0;  // from this tick on, until the next change
    InputState input;
  };
  std::vector<Change> changes;
  std::uint64_t ticks = 0;
};

// False (and why) when the text is not a recording.
bool parseRecording(const std::string& text, Recording& out, std::string& why);

}  // namespace gf
