// The browser backend (gemfall.wasm): the page's JavaScript (web/) calls the
// exported gf_* functions, and this file calls back into the page for drawing
// (WebGL2), sound (Web Audio) and links. Files reach the game through the
// page's WASI layer: "/assets" is the asset pack, "/data" the data directory,
// kept in the browser's storage. docs/web.md describes the whole contract.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Animation.hpp"
#include "platform/App.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/DrawList.hpp"
#include "platform/Dumps.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"
#include "platform/Recording.hpp"
#include "platform/Translate.hpp"

#define GF_IMPORT(name) __attribute__((import_module("gemfall"), import_name(#name)))
#define GF_EXPORT(name) extern "C" __attribute__((export_name(#name)))

extern "C" {
GF_IMPORT(gl_begin) void gl_begin(int w, int h, float r, float g, float b, int vx, int vy, int vw, int vh);
GF_IMPORT(gl_draw) void gl_draw(const void* verts, int nQuads, const void* batches, int nBatches);
GF_IMPORT(gl_end) void gl_end();
GF_IMPORT(tex_svg) int tex_svg(const char* path, int len, int w, int h);
GF_IMPORT(tex_png) int tex_png(const char* path, int len);
GF_IMPORT(tex_text) int tex_text(const char* text, int len, int px, int bold, int align, int* outWH);
GF_IMPORT(tex_free) void tex_free(int id);
GF_IMPORT(audio_play) int audio_play(const char* path, int len, float volume, int loop);
GF_IMPORT(audio_stop) void audio_stop(int channel);
GF_IMPORT(audio_volume) void audio_volume(int channel, float volume);
GF_IMPORT(audio_playing) int audio_playing(int channel);
GF_IMPORT(open_url) void open_url(const char* url, int len);
GF_IMPORT(app_quit) void app_quit();
GF_IMPORT(screen_awake) void screen_awake(int on);
GF_IMPORT(vibrate) void vibrate(int ms);
}

namespace gf {
GameHooks webGameHooks();  // web_main.cpp

namespace {

constexpr const char* kAssetRoot = "/assets/";
constexpr const char* kDataDir = "/data";

// Resource paths cross to the page relative to the asset pack.
std::string_view packPath(std::string_view path) {
  const std::string_view root = kAssetRoot;
  if (path.substr(0, root.size()) == root) path.remove_prefix(root.size());
  return path;
}

double nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

class PageTextures final : public TextureMaker {
 public:
  int makePicture(const std::string& path, bool svg, int w, int h) override {
    const std::string_view p = packPath(path);
    const int len = static_cast<int>(p.size());
    return svg ? tex_svg(p.data(), len, w, h) : tex_png(p.data(), len);
  }
  int makeText(const std::string& text, int px, bool bold, int align, int& w, int& h) override {
    int wh[2] = {0, 0};
    const int id = tex_text(text.data(), static_cast<int>(text.size()), px, bold ? 1 : 0, align, wh);
    w = wh[0];
    h = wh[1];
    return id;
  }
  void destroy(int id) override { tex_free(id); }
  // The canvas already has the screen's own pixels (devicePixelRatio), so a
  // picture made at the size it is drawn is sharp; twice that would cost the
  // phone a 2300 x 4100 background before the first frame.
  float svgOversample() const override { return 1.0f; }
};

class PageAudio final : public AudioDevice {
 public:
  int play(const AudioClip& clip, float volume, bool loop) override {
    if (clip.path.empty()) return -1;
    const std::string_view p = packPath(clip.path);
    return audio_play(p.data(), static_cast<int>(p.size()), volume, loop ? 1 : 0);
  }
  void stop(int channel) override { audio_stop(channel); }
  void setVolume(int channel, float volume) override { audio_volume(channel, volume); }
  bool playing(int channel) const override { return channel > 0 && audio_playing(channel) != 0; }
};

// What the page reported since the last frame, in order.
struct PageEvent {
  enum Kind { Pointer, KeyDown, KeyUp, Focus, Shown } kind;
  int code;      // pointer: 0 down, 1 move, 2 up, 3 cancel; key: 1..6; focus, shown: 0 or 1
  Vec2 logical;  // pointer position
};

// The page's key codes, in the order of gf::Key.
std::optional<Key> pageKey(int code) {
  static constexpr Key kKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Confirm, Key::Back};
  if (code < 1 || code > 6) return std::nullopt;
  return kKeys[code - 1];
}

class WebBackend final : public Backend {
 public:
  // The page paints a text in about a millisecond, a phone in four.
  static constexpr int kTexturesPerStep = 3;

  WebBackend() : drawer_(textures_) {}

  void resize(double cssW, double cssH, double dpr) {
    dpr_ = dpr > 0 ? dpr : 1;
    outW_ = std::max(1, static_cast<int>(cssW * dpr_ + 0.5));
    outH_ = std::max(1, static_cast<int>(cssH * dpr_ + 0.5));
  }
  // CSS pixels of the page's safe-area insets (a notch, the status bar).
  void safeArea(double top, double right, double bottom, double left) {
    auto px = [](double v) { return static_cast<float>(v > 0 ? v : 0); };
    safeCss_ = {px(top), px(right), px(bottom), px(left)};
  }
  // A stall is the engine's to bound (a few ticks a frame), as for the window.
  void setFrameTime(double dt) { dt_ = std::max(dt, 0.0); }
  void pointer(int kind, double cssX, double cssY) {
    const ScreenFit box = ScreenFit::fit(outW_, outH_);
    const Vec2 p = box.toLogical(static_cast<float>(cssX * dpr_), static_cast<float>(cssY * dpr_));
    events_.push_back({PageEvent::Pointer, kind, p});
  }
  void key(int code, bool down) {
    events_.push_back({down ? PageEvent::KeyDown : PageEvent::KeyUp, code, {}});
  }
  void focus(bool active, bool shown) {
    events_.push_back({PageEvent::Focus, active ? 1 : 0, {}});
    events_.push_back({PageEvent::Shown, shown ? 1 : 0, {}});
  }
  // CSS pixels of a logical screen point (tests aim taps with it).
  Vec2 toCss(Vec2 logical) const {
    const Vec2 out = ScreenFit::fit(outW_, outH_).toOutput(logical);
    return {static_cast<float>(out.x / dpr_), static_cast<float>(out.y / dpr_)};
  }

  // Hands the page's events to the input state in the order they came; it
  // splits a press and a release of one frame over two, so no tap is lost.
  bool pollEvents(InputState& in) override {
    const float d = static_cast<float>(dpr_);
    in.setScreen(outW_, outH_,
                 {safeCss_.top * d, safeCss_.right * d, safeCss_.bottom * d, safeCss_.left * d});
    for (const PageEvent& e : events_) {
      switch (e.kind) {
        case PageEvent::Pointer:
          if (e.code == 0)
            in.pointerPress(e.logical);
          else if (e.code == 1)
            in.pointerMove(e.logical);
          else if (e.code == 2)
            in.pointerRelease(e.logical);
          else
            in.pointerCancel();  // the browser took the pointer: nothing fires
          break;
        case PageEvent::KeyDown:
          if (auto k = pageKey(e.code)) in.keyDown(*k);
          break;
        case PageEvent::KeyUp:
          if (auto k = pageKey(e.code)) in.keyUp(*k);
          break;
        case PageEvent::Focus:
          in.setAppActive(e.code != 0);
          break;
        case PageEvent::Shown:
          in.setShown(e.code != 0);
          break;
      }
    }
    events_.clear();
    return true;
  }
  double frameTime() override { return dt_; }
  bool fixedStep() const override { return false; }

  void render(Engine& engine) override {
    if (holdDrawing_) return;
    const DrawList& list = drawer_.build(engine, outW_, outH_);
    const IRect v = viewportOf(list.box);
    gl_begin(list.outputW, list.outputH, list.background.r, list.background.g, list.background.b, v.x, v.y,
             v.w, v.h);
    batches_.clear();
    for (const QuadBatch& b : list.batches)
      batches_.insert(batches_.end(),
                      {b.texture, b.first, b.count, b.clip.x, b.clip.y, b.clip.w, b.clip.h, 0});
    gl_draw(list.vertices.data(), static_cast<int>(list.vertices.size() / 4), batches_.data(),
            static_cast<int>(list.batches.size()));
    gl_end();
  }
  // A frame run ahead of its drawing (a step of the start) draws nothing.
  void holdDrawing(bool on) { holdDrawing_ = on; }
  // Paints a few of the textures the next frame draws; true while some are left.
  bool paintAhead(Engine& engine) { return drawer_.prepare(engine, outW_, outH_, kTexturesPerStep); }
  bool screenshot(const std::string&) override { return false; }  // the page takes its own
  AudioDevice& audio() override { return audio_; }
  void openUrl(const std::string& url) override { open_url(url.data(), static_cast<int>(url.size())); }
  void keepScreenOn(bool on) override { screen_awake(on ? 1 : 0); }
  void vibrate(int ms) override { ::vibrate(ms); }

 private:
  PageTextures textures_;
  PageAudio audio_;
  SceneDrawer drawer_;
  std::vector<std::int32_t> batches_;
  std::vector<PageEvent> events_;
  double dt_ = 1.0 / 60.0;
  double dpr_ = 1;
  int outW_ = 480, outH_ = 854;
  Insets safeCss_{};
  bool holdDrawing_ = false;
};

struct Game {
  std::unique_ptr<WebBackend> backend;
  std::unique_ptr<Recorder> recorder;  // the game so far, for the test hook
  std::unique_ptr<Engine> engine;
  std::string recordingText;
  double workMs = 0;
  std::string dumpText;
  bool quit = false;
  // The start after gf_start, in steps the page may run in tasks of their
  // own (gf_prepare); the first frame runs whatever it did not.
  std::string firstScene;
  bool sceneStarted = false;
  bool halfTicked = false;   // the first frame's tick has begun and not ended
  bool sceneBuilt = false;   // it has run its scene phase
  bool tickedAhead = false;  // the first frame's tick has run, its drawing has not
  int paintSteps = 0;        // of the first frame's textures, made ahead
};

// Enough for every text and picture of the home menu; a texture the page
// fails to make is asked for again by each step, so the steps are bounded.
constexpr int kMaxPaintSteps = 16;

Game& game() {
  static Game g;
  return g;
}

// Ends a frame of the engine; false (and the page told) once the game has quit.
bool endFrame(Game& g) {
  const bool go = g.engine->endFrame();
  if (!go) {
    g.quit = true;
    Prefs::close();
    app_quit();
  }
  return go;
}

void startFirstScene(Game& g) {
  if (g.sceneStarted) return;
  g.sceneStarted = true;
  g.engine->startScene(g.firstScene);
}

// Screen places of the active objects, for tests that aim taps: name, CSS
// position, whether it takes a press, and where it stands in its parent.
dumps::Json whereDump(Engine& e) {
  dumps::Json list = dumps::Json::array();
  for (GameObject* o : e.objects()) {
    if (!o->activeInHierarchy()) continue;
    // A tap aims at the centre of the hit area, as the script runner's taps do.
    const auto* hit = o->getComponent<Collider2D>();
    const Vec2 centre = o->worldMatrix().apply(hit ? hit->offset : Vec2{});
    const Vec2 css = game().backend->toCss(Camera::main().worldToScreen(centre));
    const Vec3 local = o->transform.localPosition;
    list.push_back({{"name", o->name()},
                    {"x", css.x},
                    {"y", css.y},
                    {"hit", hit != nullptr && hit->enabled},
                    {"parent", o->parent() ? dumps::Json(o->parent()->name()) : dumps::Json()},
                    {"local", {local.x, local.y}}});
  }
  dumps::Json j;
  j["objects"] = std::move(list);
  return j;
}

}  // namespace
}  // namespace gf

using gf::game;

GF_EXPORT(gf_alloc) void* gf_alloc(int size) {
  return std::malloc(static_cast<std::size_t>(std::max(1, size)));
}
GF_EXPORT(gf_free) void gf_free(void* p) { std::free(p); }

// Starts the game; args is a JSON object ({"seed": N, "scene": NAME}, both
// optional). 0 when the first scene is loading, 2 when the arguments are bad.
GF_EXPORT(gf_start) int gf_start(const char* args, int len) {
  using nlohmann::json;
  gf::Game& g = game();
  if (g.engine) return 0;
  const json a =
      json::parse(std::string_view(args, static_cast<std::size_t>(std::max(0, len))), nullptr, false);
  if (a.is_discarded() || !a.is_object()) {
    std::fprintf(stderr, "gemfall: start arguments are not a JSON object\n");
    return 2;
  }
  std::uint64_t seed = std::random_device{}();
  if (a.contains("seed") && a["seed"].is_number_unsigned()) seed = a["seed"].get<std::uint64_t>();
  const gf::GameHooks hooks = gf::webGameHooks();
  std::string first = hooks.firstScene;
  if (a.contains("scene") && a["scene"].is_string()) first = a["scene"].get<std::string>();
  gf::Prefs::open(gf::kDataDir);
  // The page's "?lang=" first, then the player's choice, then the browser's languages.
  std::vector<std::string> wishes;
  if (a.contains("languages") && a["languages"].is_array())
    for (const auto& l : a["languages"])
      if (l.is_string()) wishes.push_back(l.get<std::string>());
  gf::i18n::choose(a.contains("lang") && a["lang"].is_string() ? a["lang"].get<std::string>() : "", wishes);
  g.backend = std::make_unique<gf::WebBackend>();
  g.engine = std::make_unique<gf::Engine>(g.backend.get(), seed);
  if (hooks.registerScenes) hooks.registerScenes(*g.engine);
  gf::dumps::add("where", gf::whereDump);
  if (!g.engine->hasScene(first)) {
    std::fprintf(stderr, "gemfall: no scene named \"%s\"\n", first.c_str());
    first = hooks.firstScene;
  }
  // The page's game is recorded from its first scene on, as the window's is.
  g.recorder = std::make_unique<gf::Recorder>(seed, first, "", gf::Prefs::serialize(gf::Prefs::all()));
  g.engine->setRecorder(g.recorder.get());
  // The first scene is built by gf_prepare, or else by the first frame.
  g.firstScene = first;
  return 0;
}

// The language the game speaks ("de", "zh_CN"), NUL-terminated: the page
// fetches the letters it needs before the first frame.
GF_EXPORT(gf_language) const char* gf_language() { return gf::i18n::language().c_str(); }

// Reads what the first scene would otherwise read inside its first frame (the
// animation clips), a file a call, so the page can give each call a task of
// its own between the start and that frame: 1 while files are left. Loading
// them earlier changes nothing but when the reading happens; what is not read
// yet is read when a clip is first asked for.
GF_EXPORT(gf_preload) int gf_preload() { return game().engine && gf::Animations::loadSome(1) ? 1 : 0; }

// The rest of the start, a step a call, for the page to run in tasks of its
// own once the canvas has its size (gf_resize): the first scene is built; the
// first frame's ticks run (the loading scene hands over to the home menu,
// which is built and started); its texts and pictures are made, a few a step.
// The next gf_frame then only draws, with no tick of its own. 1 while steps
// are left. A page that never calls it gets the same game: the first gf_frame
// does all of it.
GF_EXPORT(gf_prepare) int gf_prepare() {
  gf::Game& g = game();
  if (!g.engine || g.quit) return 0;
  if (!g.sceneStarted) {
    gf::startFirstScene(g);
    return 1;
  }
  // The first frame's tick in three steps: up to the loading scene's start,
  // up to the home menu built, then its start; nothing is drawn.
  if (g.engine->time().frame == 0) {
    g.backend->setFrameTime(gf::Engine::kTick);
    g.engine->beginFrame(true);
    g.halfTicked = true;
    return 1;
  }
  if (g.halfTicked && !g.sceneBuilt) {
    g.engine->continueFrame();
    g.sceneBuilt = true;
    return 1;
  }
  if (g.halfTicked) {
    g.halfTicked = false;
    g.backend->holdDrawing(true);
    const bool go = gf::endFrame(g);
    g.backend->holdDrawing(false);
    g.tickedAhead = go;
    return go ? 1 : 0;
  }
  if (!g.tickedAhead || g.paintSteps >= gf::kMaxPaintSteps) return 0;
  ++g.paintSteps;
  return g.backend->paintAhead(*g.engine) ? 1 : 0;
}

GF_EXPORT(gf_resize) void gf_resize(double cssW, double cssH, double dpr) {
  if (game().backend) game().backend->resize(cssW, cssH, dpr);
}

// The page's env(safe-area-inset-*) in CSS pixels, whenever they change.
GF_EXPORT(gf_safe_area) void gf_safe_area(double top, double right, double bottom, double left) {
  if (game().backend) game().backend->safeArea(top, right, bottom, left);
}

// One frame with the real frame time; 0 once the game has asked to quit.
GF_EXPORT(gf_frame) int gf_frame(double dt) {
  gf::Game& g = game();
  if (!g.engine || g.quit) return 0;
  const double start = gf::nowMs();
  gf::startFirstScene(g);
  // The ticks this frame owed ran ahead, in gf_prepare: it only draws them.
  if (g.tickedAhead) dt = 0;
  g.tickedAhead = false;
  if (g.halfTicked) {
    g.halfTicked = false;
  } else {
    g.backend->setFrameTime(dt);
    g.engine->beginFrame();
  }
  const bool go = gf::endFrame(g);
  g.workMs = gf::nowMs() - start;
  return go ? 1 : 0;
}

GF_EXPORT(gf_frame_work_ms) double gf_frame_work_ms() { return game().workMs; }

GF_EXPORT(gf_pointer) void gf_pointer(int kind, double x, double y) {
  if (game().backend) game().backend->pointer(kind, x, y);
}

GF_EXPORT(gf_key) void gf_key(int code, int down) {
  if (game().backend) game().backend->key(code, down != 0);
}

// The tab was hidden or the window left (active 0), or is back (1): the game
// pauses a level in play and keeps it, as on the desktop. While the tab is
// hidden (shown 0) nothing is drawn.
GF_EXPORT(gf_focus) void gf_focus(int active, int shown) {
  if (game().backend) game().backend->focus(active != 0, shown != 0);
}

// The page is hidden, reloaded or closed and may run no frame again: what the
// game keeps (a level in play) is written now, inside the page's event.
GF_EXPORT(gf_leave) void gf_leave() {
  if (game().engine && !game().quit) gf::Application::leaving();
}

// The test hook: a read-only snapshot as JSON text, valid until the next call.
GF_EXPORT(gf_dump) const char* gf_dump(const char* what, int len) {
  gf::Game& g = game();
  if (!g.engine) return "{\"error\": \"the game has not started\"}";
  const std::string kind(what, static_cast<std::size_t>(std::max(0, len)));
  g.dumpText =
      gf::dumps::make(*g.engine, kind).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return g.dumpText.c_str();
}

// The test hook: the recording of the game so far (`gemfall replay` plays
// it), valid until the next call.
GF_EXPORT(gf_recording) const char* gf_recording() {
  gf::Game& g = game();
  if (!g.recorder) return "";
  g.recordingText = g.recorder->text();
  return g.recordingText.c_str();
}
