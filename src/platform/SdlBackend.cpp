// The window backend: a window that starts portrait and takes any shape, the
// scene drawn to its every edge, mouse
// and touch as one pointer, keyboard and game controllers as logical keys
// (controllers hot-plugged, named by SDL's built-in mapping database), window
// focus, real frame times and SDL2_mixer sound.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include "platform/AudioDevices.hpp"
#include "platform/Backend.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Renderer.hpp"

namespace gf {
namespace {

constexpr float kDisplayShare = 0.9f;
constexpr int kMinWindowSide = 120;

// The window starts at the logical size, shrunk (keeping portrait) until it
// fits 90% of the display's height.
void initialSize(int& w, int& h) {
  w = Screen::kWidth;
  h = Screen::kHeight;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
  const int maxH = static_cast<int>(usable.h * kDisplayShare);
  if (h <= maxH) return;
  h = std::max(1, maxH);
  w = std::max(1, h * Screen::kWidth / Screen::kHeight);
}

// With no display SDL falls back to a driver that draws nowhere; a game
// window nobody can see is no window, unless that driver was asked for.
bool hasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  const std::string_view d = driver;
  if (d != "offscreen" && d != "dummy" && d != "evdev") return true;
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  return wanted && d == wanted;
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(SDL_Window* window, SDL_Renderer* renderer, std::unique_ptr<AudioDevice> audio)
      : window_(window),
        sdlRenderer_(renderer),
        renderer_(std::make_unique<Renderer>(renderer)),
        audio_(std::move(audio)),
        last_(SDL_GetPerformanceCounter()) {}

  ~SdlBackend() override {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    audio_.reset();
    renderer_.reset();
    SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }

  bool pollEvents(InputState& input) override {
    bool open = true;
    const ScreenFit fit = renderer_->fit();
    input.setScreen(fit.outputW, fit.outputH);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) open = false;
      handle(e, input);
    }
    stickRepeat(input);
    return open;
  }

  double frameTime() override {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = now;
    if (first_) {
      first_ = false;
      return 1.0 / 60.0;
    }
    // A stall (dragging the window) is not a jump in game time: the engine
    // runs at most a few ticks a frame and drops the rest.
    return std::max(dt, 0.0);
  }
  bool fixedStep() const override { return false; }

  void render(Engine& engine) override {
    renderer_->draw(engine);
    const Uint64 before = SDL_GetPerformanceCounter();
    SDL_RenderPresent(sdlRenderer_);
    presentSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - before) /
                      static_cast<double>(SDL_GetPerformanceFrequency());
  }
  double lastPresentSeconds() const override { return presentSeconds_; }
  bool vsyncOn() const override { return vsync_; }
  void setVsync(bool on) { vsync_ = on; }

  // What is presented cannot be read back, so the scene is drawn once more
  // (it has not changed since the last frame) and read before presenting.
  bool screenshot(const std::string& path) override {
    if (!Engine::exists()) return false;
    renderer_->draw(Engine::current());
    const IRect v = viewportOf(renderer_->fit());
    const SDL_Rect view{v.x, v.y, v.w, v.h};
    if (view.w <= 0 || view.h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(sdlRenderer_, &view, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok) ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::line("cannot write screenshot " + path + ": " + SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
  }

  AudioDevice& audio() override { return *audio_; }
  void keepScreenOn(bool on) override {
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  void openUrl(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) != 0) Log::line("cannot open url " + url + ": " + SDL_GetError());
  }

 private:
  // Window coordinates (points) to logical screen pixels.
  Vec2 fromWindow(float x, float y) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    const float sx = static_cast<float>(ow) / std::max(1, ww), sy = static_cast<float>(oh) / std::max(1, wh);
    return renderer_->fit().toLogical(x * sx, y * sy);
  }
  Vec2 fromFinger(float nx, float ny) const {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    return renderer_->fit().toLogical(nx * ow, ny * oh);
  }

  void handle(const SDL_Event& e, InputState& in) {
    switch (e.type) {
      // Touch also arrives as mouse events; the finger events are the ones used.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          in.pointerPress(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          in.pointerRelease(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) in.pointerMove(fromWindow(e.motion.x, e.motion.y));
        break;
      // One finger drives the pointer; others are ignored until it lifts.
      case SDL_FINGERDOWN:
        if (finger_ < 0) {
          finger_ = e.tfinger.fingerId;
          in.pointerPress(fromFinger(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == finger_) in.pointerMove(fromFinger(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (e.tfinger.fingerId == finger_) {
          finger_ = -1;
          in.pointerRelease(fromFinger(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_KEYDOWN:
        // F8 is no key of the game's: it asks for the recording of the game so far.
        if (e.key.keysym.sym == SDLK_F8 && !e.key.repeat && recordingWanted) recordingWanted();
        keyboard(e.key, in);
        break;
      case SDL_KEYUP:
        keyboard(e.key, in);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        openController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which, in);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        controllerButton(e.cbutton, in);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = e.caxis.value;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = e.caxis.value;
        break;
      case SDL_WINDOWEVENT:
        windowEvent(e.window.event, in);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        background_ = true;
        updateActive(in);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        background_ = false;
        updateActive(in);
        break;
      default:
        break;
    }
  }

  static std::optional<Key> keyOf(SDL_Keycode k) { return keyForKeyboard(SDL_GetKeyName(k)); }
  static bool isDirection(Key k) { return k != Key::Confirm && k != Key::Back; }

  // A held arrow repeats at the system's rate; confirm and back act once per press.
  static void keyboard(const SDL_KeyboardEvent& k, InputState& in) {
    const auto key = keyOf(k.keysym.sym);
    if (!key) return;
    if (k.type == SDL_KEYUP) {
      in.keyUp(*key);
    } else if (!k.repeat || isDirection(*key)) {
      in.keyDown(*key);
    }
  }

  static std::optional<Key> buttonKey(Uint8 b) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
    return name ? keyForControllerButton(name) : std::nullopt;
  }
  static void controllerButton(const SDL_ControllerButtonEvent& b, InputState& in) {
    const auto key = buttonKey(b.button);
    if (!key) return;
    if (b.type == SDL_CONTROLLERBUTTONDOWN)
      in.keyDown(*key);
    else
      in.keyUp(*key);
  }

  // Controllers come and go while the game runs; SDL's own mapping database
  // names their buttons.
  void openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) {
      Log::line(std::string("cannot open controller: ") + SDL_GetError());
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (controllers_.count(id) != 0) {
      SDL_GameControllerClose(c);  // the same device, announced twice
      return;
    }
    controllers_[id] = c;
    const char* name = SDL_GameControllerName(c);
    Log::line(std::string("controller connected: ") + (name ? name : "unnamed"));
  }
  void closeController(SDL_JoystickID id, InputState& in) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // A direction held on the stick that left must not stay held.
    stickX_ = stickY_ = 0;
    stickRepeat(in);
    Log::line("controller disconnected");
  }

  // The left stick as four keys (SDL's stick y grows downwards).
  void stickRepeat(InputState& in) {
    stick_.update(stickX_ / 32767.0f, -stickY_ / 32767.0f, SDL_GetTicks64(), in);
  }

  void windowEvent(Uint8 ev, InputState& in) {
    switch (ev) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = false;
        // A press must not stay held forever when the release goes elsewhere;
        // it is cancelled, not released, so the button under it does not fire.
        finger_ = -1;
        in.pointerCancel();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focused_ = true;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
        shown_ = false;
        break;
      case SDL_WINDOWEVENT_SHOWN:
        shown_ = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimised_ = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        minimised_ = false;
        break;
      default:
        return;
    }
    updateActive(in);
  }
  void updateActive(InputState& in) const {
    in.setAppActive(focused_ && shown_ && !minimised_ && !background_);
    in.setShown(shown_ && !minimised_ && !background_);
  }

  SDL_Window* window_;
  SDL_Renderer* sdlRenderer_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  Uint64 last_;
  bool first_ = true;
  double presentSeconds_ = 0;
  bool vsync_ = false;  // what the renderer reports it does
  SDL_FingerID finger_ = -1;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  Sint16 stickX_ = 0, stickY_ = 0;
  StickKeys stick_;
  bool focused_ = true, shown_ = true, minimised_ = false, background_ = false;
};

SDL_Renderer* createRenderer(SDL_Window* w, bool vsync) {
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, flags)) return r;
  Log::line(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
  return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(const BackendOptions& opts) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    return nullptr;
  }
  if (!hasDisplay()) {
    std::fprintf(stderr, "cannot open a window: no display (SDL video driver \"%s\")\n",
                 SDL_GetCurrentVideoDriver());
    SDL_Quit();
    return nullptr;
  }
  int w = 0, h = 0;
  initialSize(w, h);
  SDL_Window* window = SDL_CreateWindow("Gemfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? createRenderer(window, opts.vsync) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  // Any shape, portrait or landscape; only too small to see is refused.
  SDL_SetWindowMinimumSize(window, kMinWindowSide, kMinWindowSide);
  // Without controller support the game still plays with the mouse and keys.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::line(std::string("controllers are off: ") + SDL_GetError());
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() != 0) Log::line(std::string("text is off: ") + TTF_GetError());
  std::unique_ptr<AudioDevice> audio = opts.audio ? makeMixerDevice() : nullptr;
  if (!audio) audio = makeRecorderDevice();
  auto backend = std::make_unique<SdlBackend>(window, renderer, std::move(audio));
  SDL_RendererInfo info{};
  // SDL_RENDER_VSYNC=0 in the environment turns vsync off whatever was asked.
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    backend->setVsync((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
  return backend;
}

}  // namespace gf
