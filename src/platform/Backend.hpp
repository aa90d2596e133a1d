// What the engine needs of a backend: events and input, a clock, drawing and
// sound. The headless backend draws nothing (unless asked for a screenshot) and
// steps a fixed 1/60 s; the SDL2 backend opens the portrait window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Input.hpp"

namespace gf {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  // Reads the window events that came since the last frame into `input`
  // (edges of a frame that ran no tick are still there: they wait for the
  // next tick). False: the user closed the window.
  virtual bool pollEvents(InputState& input) = 0;
  // Real seconds since the last frame, the time the engine owes the game
  // ticks for; fixed backends return exactly 1/60, so each frame is one tick.
  virtual double frameTime() = 0;
  // The frames come as fast as the program asks (headless): no pacing.
  virtual bool fixedStep() const = 0;
  // Draws the engine's scene (no-op when the backend does not draw).
  virtual void render(Engine& engine) = 0;
  // Writes the last drawn frame as PNG; false when nothing can be drawn.
  virtual bool screenshot(const std::string& path) = 0;
  virtual AudioDevice& audio() = 0;
  // Opens a link in the system browser.
  virtual void openUrl(const std::string& url) = 0;
  // Seconds the last render spent handing the frame to the display (with
  // vsync this is mostly waiting for the next vertical blank, not work).
  virtual double lastPresentSeconds() const { return 0; }
  // Keeps the display from dimming or locking while on (a level in play).
  virtual void keepScreenOn(bool) {}
  // A short buzz of the device, where it has one.
  virtual void vibrate(int /*ms*/) {}
  virtual bool vsyncOn() const { return false; }

  // Called when the player asks for the recording of the game (the window's
  // F8); the program around the engine sets it.
  std::function<void()> recordingWanted;
};

struct BackendOptions {
  bool draw = false;  // headless: draw with a software renderer (screenshots)
  int scale = 1;      // headless drawing: pixels per logical pixel
  int width = 0;      // headless drawing: output size in pixels, any shape (0: the
  int height = 0;     // layout's own 480 x 854 times `scale`)
  bool vsync = true;
  bool audio = true;
};

std::unique_ptr<Backend> makeHeadlessBackend(const BackendOptions& opts);
// Null (with a line on stderr) when no window can be opened.
std::unique_ptr<Backend> makeSdlBackend(const BackendOptions& opts);

namespace Application {
// Opens http and https links only; anything else is refused with a log line.
bool openUrl(const std::string& url);
void quit();
// The display stays on while asked to (changes only reach the backend).
void keepScreenOn(bool on);
bool screenKeptOn();
// A buzz of `ms` milliseconds; the lengths asked for since the last take are
// kept for tools and tests.
void vibrate(int ms);
std::vector<int> takeVibrations();
// The program may be stopped before another frame runs (a browser tab that is
// hidden, reloaded or closed runs no more frames): what must be kept is kept
// now, by the one handler the game has set (none: nothing happens).
void setLeavingHandler(std::function<void()> handler);
void leaving();
}  // namespace Application

}  // namespace gf
