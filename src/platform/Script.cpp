// The script runner: a JSON script drives the real scenes headless, frame by
// frame, through the same input path a player uses.
#include "platform/Script.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/Dumps.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"
#include "platform/Recording.hpp"
#include "platform/ScratchDir.hpp"
#include "platform/Translate.hpp"

namespace gf::script {

namespace {

std::map<std::string, Handler>& starts() {
  static std::map<std::string, Handler> m;
  return m;
}

// A run's own data directory when it was given none: made fresh, so no
// earlier run's progress leaks in, and removed when the run ends. The store
// and the log let go of it first, so nothing writes into it once it is gone.
class RunDataDir {
 public:
  RunDataDir() = default;
  RunDataDir(const RunDataDir&) = delete;
  RunDataDir& operator=(const RunDataDir&) = delete;
  ~RunDataDir() {
    if (!scratch_) return;
    Prefs::close();
    Log::setFile("");
  }  // scratch_ goes after this body: the folder is removed last
  const std::string& make() {
    scratch_.emplace("gemfall-script-");
    if (scratch_->path().empty()) throw Error("cannot make a temporary data directory");
    return scratch_->path();
  }

 private:
  std::optional<ScratchDir> scratch_;
};

long toFrames(const Json& v, const char* what) {
  if (!v.is_number()) throw Error(std::string(what) + " needs a number");
  const double d = v.get<double>();
  if (!(d >= 0) || d > 1e8) throw Error(std::string(what) + " needs a number from 0 up");
  return static_cast<long>(std::llround(d));
}

bool containsScreenshot(const Json& stepsJson) {
  if (!stepsJson.is_array()) return false;
  for (const auto& s : stepsJson)
    if (s.is_object() && s.contains("screenshot")) return true;
  return false;
}

constexpr int kMaxScreenSide = 8192;

// "screen": [width, height] in output pixels, whole numbers, any shape.
void readScreen(const Json& v, Plan& plan) {
  auto side = [](const Json& n) {
    if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > kMaxScreenSide)
      throw Error("screen needs [width, height], whole numbers from 1 to 8192");
    return static_cast<int>(n.get<long long>());
  };
  if (!v.is_array() || v.size() != 2) throw Error("screen needs [width, height]");
  plan.screenW = side(v[0]);
  plan.screenH = side(v[1]);
}

// "safe_area": [top, right, bottom, left], output pixels a notch or a bar covers.
void readSafeArea(const Json& v, Plan& plan) {
  if (!v.is_array() || v.size() != 4) throw Error("safe_area needs [top, right, bottom, left]");
  float f[4];
  for (int i = 0; i < 4; ++i) {
    if (!v[i].is_number() || !(v[i].get<double>() >= 0)) throw Error("safe_area needs numbers from 0 up");
    f[i] = v[i].get<float>();
  }
  plan.safeArea = {f[0], f[1], f[2], f[3]};
}

long waitFrames(const Json& v) {
  return toFrames(Json(v.is_number() ? v.get<double>() * 60.0 : -1.0), "wait");
}

// A key step names a key the game's way ("confirm") or the keyboard's ("Return").
std::optional<Key> keyOfStep(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string name = v.get<std::string>();
  if (auto k = keyNamed(name)) return k;
  return keyForKeyboard(name);
}

void checkTarget(const Json& t) {
  if (t.is_array() && t.size() == 2 && t[0].is_number() && t[1].is_number()) return;
  if (!t.is_string()) throw Error("a target is an object name or [x, y]");
}

void checkKey(const Json& v) {
  if (!keyOfStep(v))
    throw Error("key needs a key name: up, down, left, right, confirm, back (or Return, Space, W, ...)");
}

struct StepKind {
  Check check;
  Handler run;
};

// A pointer step: its target, then what the pointer does there.
StepKind pointerStep(void (Runner::*act)(Vec2)) {
  return {checkTarget, [act](Runner& r, const Json& v) { (r.*act)(r.target(v)); }};
}

// Every step a script can take, the runner's own and the game's: what its
// value must look like, and what taking it does.
std::map<std::string, StepKind>& steps() {
  static std::map<std::string, StepKind> m = {
      {"frames",
       {[](const Json& v) { toFrames(v, "frames"); },
        [](Runner& r, const Json& v) { r.frames(toFrames(v, "frames")); }}},
      {"wait",
       {[](const Json& v) { waitFrames(v); }, [](Runner& r, const Json& v) { r.frames(waitFrames(v)); }}},
      {"tap", pointerStep(&Runner::tap)},
      {"press", pointerStep(&Runner::press)},
      {"move", pointerStep(&Runner::move)},
      {"release", pointerStep(&Runner::release)},
      {"quicktap", pointerStep(&Runner::quickTap)},
      {"key", {checkKey, [](Runner& r, const Json& v) { r.key(*keyOfStep(v)); }}},
      {"button",
       {[](const Json& v) {
          if (!v.is_string() || !keyForControllerButton(v.get<std::string>()))
            throw Error("button needs a controller button: dpup, dpdown, dpleft, dpright, a, b, back");
        },
        [](Runner& r, const Json& v) { r.key(*keyForControllerButton(v.get<std::string>())); }}},
      {"keys",
       {[](const Json& v) {
          if (!v.is_array()) throw Error("keys needs a list of key names");
          for (const Json& k : v)
            if (!keyOfStep(k)) throw Error("keys: " + k.dump() + " is not a key name");
        },
        [](Runner& r, const Json& v) {
          for (const Json& k : v) r.key(*keyOfStep(k));
        }}},
      {"focus",
       {[](const Json& v) {
          if (v != "lost" && v != "gained") throw Error("focus is \"lost\" or \"gained\"");
        },
        [](Runner& r, const Json& v) { r.focus(v == "gained"); }}},
      {"close",
       {[](const Json& v) {
          if (v != true) throw Error("close needs true");
        },
        [](Runner& r, const Json&) { r.close(); }}},
      {"screenshot",
       {[](const Json& v) {
          if (!v.is_string() || v.get<std::string>().empty()) throw Error("screenshot needs a file name");
        },
        [](Runner& r, const Json& v) {
          Engine& e = r.engine();
          if (e.time().frame == 0) r.frames(1);
          if (e.backend() == nullptr || !e.backend()->screenshot(v.get<std::string>()))
            throw Error("could not write the screenshot");
        }}},
      {"dump",
       {[](const Json& v) {
          if (!v.is_string()) throw Error("dump needs a kind");
          if (!dumps::has(v.get<std::string>())) throw Error("unknown dump \"" + v.get<std::string>() + "\"");
        },
        [](Runner& r, const Json& v) { r.emit(dumps::make(r.engine(), v.get<std::string>())); }}},
  };
  return m;
}

// Takes a step that checkStep has passed (every step of a parsed plan has).
void runStep(Runner& r, const Json& step) {
  // The key and value of the object's one member (not a structured binding of
  // *items().begin(): that would name the members of a temporary iterator).
  const std::string& key = step.begin().key();
  steps().at(key).run(r, step.begin().value());
}

void runStart(Runner& r, const Json& start) {
  if (!start.is_object() || start.size() != 1) throw Error("start is an object with one key");
  const std::string& key = start.begin().key();
  const Json& value = start.begin().value();
  if (key == "scene") {
    if (!value.is_string() || !r.engine().hasScene(value.get<std::string>()))
      throw Error("no scene named " + value.dump());
    r.engine().startScene(value.get<std::string>());
  } else if (auto it = starts().find(key); it != starts().end()) {
    it->second(r, value);
  } else {
    throw Error("unknown start \"" + key + "\"");
  }
}

}  // namespace

void checkStep(const Json& step) {
  if (!step.is_object() || step.size() != 1) throw Error("a step is an object with one key");
  const std::string& key = step.begin().key();
  const auto it = steps().find(key);
  if (it == steps().end()) throw Error("unknown step \"" + key + "\"");
  it->second.check(step.begin().value());
}

bool parse(const std::string& text, Plan& out, std::string& why) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const std::exception& ex) {
    why = std::string("not valid JSON: ") + ex.what();
    return false;
  }
  if (!doc.is_object()) {
    why = "the script is one JSON object";
    return false;
  }
  Plan plan;
  try {
    if (doc.contains("seed")) {
      // Whole numbers from 0 up are read as unsigned; a negative one is not.
      if (!doc["seed"].is_number_unsigned()) throw Error("seed needs a whole number from 0 up");
      plan.seed = doc["seed"].get<std::uint64_t>();
    }
    if (doc.contains("lang")) {
      if (!doc["lang"].is_string()) throw Error("lang needs a language such as de or pt_BR");
      plan.lang = doc["lang"].get<std::string>();
    }
    if (doc.contains("data_dir")) {
      if (!doc["data_dir"].is_string()) throw Error("data_dir needs a path");
      plan.dataDir = doc["data_dir"].get<std::string>();
    }
    if (doc.contains("steps") && !doc["steps"].is_array()) throw Error("steps needs a list");
    if (doc.contains("screen")) readScreen(doc["screen"], plan);
    if (doc.contains("safe_area")) readSafeArea(doc["safe_area"], plan);
  } catch (const Error& ex) {
    why = ex.what();
    return false;
  }
  if (doc.contains("start")) plan.start = doc["start"];
  plan.steps = doc.value("steps", Json::array());
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    try {
      checkStep(plan.steps[i]);
    } catch (const Error& ex) {
      why = "step " + std::to_string(i) + " " + plan.steps[i].dump() + ": " + ex.what();
      return false;
    }
  }
  plan.screenshots = containsScreenshot(plan.steps);
  out = std::move(plan);
  return true;
}

void registerStart(const std::string& key, Handler h) { starts()[key] = std::move(h); }
void registerStep(const std::string& key, Check check, Handler run) {
  steps()[key] = {std::move(check), std::move(run)};
}

Runner::Runner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

void Runner::frames(long n) {
  for (long i = 0; i < n; ++i) engine_.step();
}

void Runner::frameWith(Vec2 world, bool down, bool up, bool held) {
  InputState& in = engine_.input();
  in.setPointer(Camera::main().worldToScreen(world), down, up, held);
  // A tap or a drag is pointer use, as a player's: it hides the key cursor.
  if (down || up) in.lastDevice = Device::Pointer;
  engine_.step();
}

void Runner::press(Vec2 world) { frameWith(world, true, false, true); }
void Runner::move(Vec2 world) { frameWith(world, false, false, engine_.input().pointerHeld); }
void Runner::release(Vec2 world) { frameWith(world, false, true, false); }
void Runner::tap(Vec2 world) {
  press(world);
  release(world);
}
void Runner::back() { key(Key::Back); }

// A key goes down for one frame and up before the next, as a quick press does.
void Runner::key(Key k) {
  engine_.input().keyDown(k);
  engine_.step();
  engine_.input().keyUp(k);
}

// Press and release both arrive before one frame, as a fast click does.
void Runner::quickTap(Vec2 world) {
  InputState& in = engine_.input();
  const Vec2 p = Camera::main().worldToScreen(world);
  in.pointerPress(p);
  in.pointerRelease(p);
  engine_.step();
}

// As the window does: a press held when the focus goes is cancelled with it.
void Runner::focus(bool gained) {
  if (!gained) engine_.input().pointerCancel();
  engine_.input().setAppActive(gained);
  engine_.step();
}

// The player closes the window: this last frame runs, then the game stops.
void Runner::close() {
  engine_.input().quitRequested = true;
  engine_.step();
  engine_.quit();
}

Vec2 Runner::target(const Json& t) {
  if (t.is_array() && t.size() == 2 && t[0].is_number() && t[1].is_number())
    return {t[0].get<float>(), t[1].get<float>()};
  if (!t.is_string()) throw Error("a target is an object name or [x, y]");
  GameObject* o = engine_.find(t.get<std::string>());
  if (o == nullptr) throw Error("no active object named " + t.dump());
  // Aim at the centre of its hit area when it has one.
  if (auto* c = o->getComponent<Collider2D>()) return o->worldMatrix().apply(c->offset);
  return o->worldPosition().xy();
}

void Runner::emit(const Json& j) { out_ << j.dump() << '\n' << std::flush; }

int runText(const std::string& text, const GameHooks& hooks, std::ostream& out, std::ostream& err) {
  if (hooks.registerScripts) hooks.registerScripts();
  Plan plan;
  std::string why;
  if (!parse(text, plan, why)) {
    err << "script: " << why << '\n';
    return 2;
  }
  // Declared before the lock and the engine, so it goes last.
  RunDataDir scratch;
  std::string dataDir;
  try {
    dataDir = plan.dataDir ? *plan.dataDir : scratch.make();
  } catch (const Error& ex) {
    err << "script: " << ex.what() << '\n';
    return 2;
  }
  const Prefs::DataDirLock lock(dataDir);
  if (!lock.held()) {
    err << "script: " << lock.why() << "; close it first\n";
    return 1;
  }
  Prefs::open(dataDir);
  Log::setFile(dataDir + "/gemfall.log");
  Log::setServicesOnStderr(false);
  // A script speaks English unless it says otherwise, whatever the machine's
  // locale: its runs and screenshots are the same everywhere.
  i18n::setLanguage(i18n::pick({plan.lang}));
  // A script's dumps say what played: the audio log is kept for the run.
  struct KeptLog {
    bool was = Audio::logKept();
    KeptLog() { Audio::keepLog(true); }
    ~KeptLog() { Audio::keepLog(was); }
  } keptLog;
  BackendOptions bo;
  bo.draw = plan.screenshots;
  bo.audio = false;
  bo.width = plan.screenW;
  bo.height = plan.screenH;
  auto backend = makeHeadlessBackend(bo);
  Engine engine(backend.get(), plan.seed);
  engine.setInputOverride(true);
  if (plan.screenW > 0 || plan.safeArea != Insets{})
    engine.input().setScreen(plan.screenW > 0 ? plan.screenW : Screen::kWidth,
                             plan.screenH > 0 ? plan.screenH : Screen::kHeight, plan.safeArea);
  if (hooks.registerScenes) hooks.registerScenes(engine);
  Runner runner(engine, out);
  try {
    runStart(runner, plan.start ? *plan.start : Json{{"scene", hooks.firstScene}});
  } catch (const Error& ex) {
    err << "script: start " << (plan.start ? plan.start->dump() : "null") << ": " << ex.what() << '\n';
    return 2;
  }
  const Json& stepsJson = plan.steps;
  for (std::size_t i = 0; i < stepsJson.size(); ++i) {
    try {
      runStep(runner, stepsJson[i]);
    } catch (const Error& ex) {
      err << "script: step " << i << " " << stepsJson[i].dump() << ": " << ex.what() << '\n';
      return 2;
    } catch (const Json::exception& ex) {
      err << "script: step " << i << " " << stepsJson[i].dump() << ": bad value: " << ex.what() << '\n';
      return 2;
    }
    if (engine.quitting()) break;
  }
  return 0;
}

namespace {

// The whole of a file the runner was given, or nothing when it cannot be read.
std::optional<std::string> readWhole(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  if (!f) return std::nullopt;
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

int run(const std::string& file, const GameHooks& hooks, std::ostream& out, std::ostream& err) {
  const auto text = readWhole(file);
  if (!text) {
    err << "script: cannot read " << file << '\n';
    return 2;
  }
  return runText(*text, hooks, out, err);
}

}  // namespace gf::script

namespace gf::script {

bool startWith(Engine& engine, const std::string& startJson) {
  std::ostringstream sink;
  Runner runner(engine, sink);
  try {
    runStart(runner, Json::parse(startJson));
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "gemfall: cannot start %s: %s\n", startJson.c_str(), ex.what());
    return false;
  }
  return true;
}

int replay(const std::string& file, const GameHooks& hooks, std::ostream& out, std::ostream& err) {
  const auto text = readWhole(file);
  if (!text) {
    err << "replay: cannot read " << file << '\n';
    return 2;
  }
  Recording rec;
  std::string why;
  if (!parseRecording(*text, rec, why)) {
    err << "replay: " << file << ": " << why << '\n';
    return 2;
  }
  if (hooks.registerScripts) hooks.registerScripts();
  RunDataDir scratch;
  std::string dataDir;
  try {
    dataDir = scratch.make();
  } catch (const Error& ex) {
    err << "replay: " << ex.what() << '\n';
    return 2;
  }
  const Prefs::DataDirLock lock(dataDir);
  // The preferences the game started from, as its file was.
  Prefs::open(dataDir);
  const std::string prefsFile = Prefs::filePath();
  Prefs::close();
  if (!rec.prefs.empty()) std::ofstream(prefsFile, std::ios::binary) << rec.prefs;
  Prefs::open(dataDir);
  Log::setFile(dataDir + "/gemfall.log");
  Log::setServicesOnStderr(false);
  // The board dump lists the sounds played, as a script's does.
  Audio::keepLog(true);
  BackendOptions bo;
  bo.audio = false;
  auto backend = makeHeadlessBackend(bo);
  Engine engine(backend.get(), rec.seed);
  engine.setInputOverride(true);
  if (hooks.registerScenes) hooks.registerScenes(engine);
  if (!rec.start.empty()) {
    if (!startWith(engine, rec.start)) return 2;
  } else if (engine.hasScene(rec.scene)) {
    engine.startScene(rec.scene);
  } else {
    err << "replay: no scene named \"" << rec.scene << "\"\n";
    return 2;
  }
  std::size_t next = 0;
  InputState& in = engine.input();
  for (std::uint64_t t = 1; t <= rec.ticks && !engine.quitting(); ++t) {
    if (next < rec.changes.size() && rec.changes[next].tick == t) {
      in = rec.changes[next].input;
      ++next;
    } else if (next > 0) {
      // The input of the tick before, edges and all: a tick whose input is
      // the same as the last has no line of its own.
      in = rec.changes[next - 1].input;
    }
    engine.step();
  }
  out << dumps::make(engine, "board").dump() << '\n' << std::flush;
  return 0;
}

}  // namespace gf::script
