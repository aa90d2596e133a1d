// The backend without a window: fixed 1/60 s frames, input fed by code, sound
// recorded instead of heard, and (when asked) drawing into a memory surface
// with SDL's software renderer so a frame can be saved as PNG.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/AudioDevices.hpp"
#include "platform/Backend.hpp"
#include "platform/Log.hpp"
#include "platform/Renderer.hpp"

namespace gf {
namespace {

constexpr int kMaxScale = 8;
constexpr int kMaxSide = 8192;

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(const BackendOptions& opts) : audio_(makeRecorderDevice()) {
    if (!opts.draw) return;
    const int scale = std::clamp(opts.scale, 1, kMaxScale);
    const bool sized = opts.width > 0 && opts.height > 0;
    openCanvas(sized ? std::min(opts.width, kMaxSide) : Screen::kWidth * scale,
               sized ? std::min(opts.height, kMaxSide) : Screen::kHeight * scale);
  }
  ~HeadlessBackend() override {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ttf_) TTF_Quit();
  }

  bool pollEvents(InputState& in) override {
    if (surface_) in.setScreen(surface_->w, surface_->h);
    return true;
  }
  double frameTime() override { return 1.0 / 60.0; }
  bool fixedStep() const override { return true; }

  void render(Engine& engine) override {
    if (!renderer_) return;
    renderer_->draw(engine);
    SDL_RenderPresent(sdlRenderer_);
    drawn_ = true;
  }

  bool screenshot(const std::string& path) override {
    if (!renderer_ || !drawn_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
      Log::line("cannot write screenshot " + path + ": " + IMG_GetError());
      return false;
    }
    return true;
  }

  AudioDevice& audio() override { return *audio_; }
  void openUrl(const std::string& url) override { Log::line("open url: " + url); }

 private:
  // Software drawing needs no display: a memory surface and SDL_image/SDL_ttf
  // without SDL's video subsystem.
  void openCanvas(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
      Log::line(std::string("headless drawing is off: ") + SDL_GetError());
      return;
    }
    IMG_Init(IMG_INIT_PNG);
    ttf_ = TTF_Init() == 0;
    if (!ttf_) Log::line(std::string("text is off: ") + TTF_GetError());
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
  }

  std::unique_ptr<AudioDevice> audio_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  bool ttf_ = false;
  bool drawn_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(const BackendOptions& opts) {
  return std::make_unique<HeadlessBackend>(opts);
}

}  // namespace gf
