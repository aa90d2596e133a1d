// `gemfall script FILE.json`: runs the real scenes headless and follows a
// script, the way a player would drive the game. The game adds its own start
// forms, steps and dumps through the register functions.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Input.hpp"
#include "platform/Math.hpp"

namespace gf {

class Engine;
struct GameHooks;

namespace script {

using Json = nlohmann::ordered_json;

// A bad value or a missing object: stops the run with exit code 2.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Runner {
 public:
  Runner(Engine& engine, std::ostream& out);
  Engine& engine() { return engine_; }
  std::ostream& out() { return out_; }
  // Steps n frames.
  void frames(long n);
  // Pointer actions at a world point (one frame each).
  void press(Vec2 world);
  void move(Vec2 world);
  void release(Vec2 world);
  void tap(Vec2 world);
  void back();
  // One logical key pressed for a frame (the same feed a backend uses).
  void key(Key k);
  // A press and its release that arrive before the same frame.
  void quickTap(Vec2 world);
  // The window loses or regains focus (one frame).
  void focus(bool gained);
  // The player closes the window: one last frame, then the run stops.
  void close();
  // The world point of a step target: "OBJECT NAME" or [x, y].
  Vec2 target(const Json& t);
  void emit(const Json& j);

 private:
  void frameWith(Vec2 world, bool down, bool up, bool held);
  Engine& engine_;
  std::ostream& out_;
};

using Handler = std::function<void(Runner&, const Json&)>;
// Looks at a step's value alone (no engine, no files) and throws Error when it
// is not of the step's form.
using Check = std::function<void(const Json&)>;

// "start": {KEY: VALUE}
void registerStart(const std::string& key, Handler h);
// {"KEY": VALUE} steps: `check` runs when the script is read, `run` when the
// step is taken. The runner's own steps sit in the same table.
void registerStep(const std::string& key, Check check, Handler run);
// {"dump": "KIND"} steps print gf::dumps (Dumps.hpp).

// What a script says, read and checked before anything runs: no engine, no
// files, so any text can be tried on it. Every step is checked here, so a
// script with a bad step runs none of its steps.
struct Plan {
  std::uint64_t seed = 1;
  std::optional<std::string> dataDir;  // none: a fresh temporary directory
  std::string lang;                    // "lang": the language to speak (empty: English)
  std::optional<Json> start;           // none: the game's first scene
  Json steps = Json::array();
  bool screenshots = false;      // some step takes a screenshot, so the backend must draw
  int screenW = 0, screenH = 0;  // "screen": [w, h], the output in pixels (0: 480 x 854)
  Insets safeArea{};             // "safe_area": [top, right, bottom, left], output pixels
};
// False (and the reason) when the text is not a script or one of its steps is
// not one the runner can take ("step N STEP: reason").
bool parse(const std::string& text, Plan& out, std::string& why);
// Throws Error when a step is not one the runner can take: one key naming a
// known step, and for the runner's own steps a value of the right form.
void checkStep(const Json& step);

// Starts the game the way a script's "start" form would (the window game's
// --level and --classic use it); false, with a line on stderr, when it cannot.
bool startWith(Engine& engine, const std::string& startJson);

// Runs the script file; returns the exit code (0 fine, 2 script error).
int run(const std::string& file, const GameHooks& hooks, std::ostream& out, std::ostream& err);
int runText(const std::string& text, const GameHooks& hooks, std::ostream& out, std::ostream& err);

}  // namespace script
}  // namespace gf
