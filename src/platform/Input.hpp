// Pointer, key and window state of one frame. The pointer position is in
// logical screen pixels of the 480 x 854 portrait layout, origin at its bottom
// left, y up; on a screen of another shape the layout sits in the middle and
// positions beyond its edges (negative, or past 480 or 854) are on screen too.
//
// What a backend feeds, from its event loop, into the InputState it is given
// (the engine has cleared the last frame's edges before):
//   pointerPress(p) / pointerRelease(p) / pointerMove(p)   mouse left button or
//       the first finger, at logical position p. Feed every press and release as
//       it comes: a press and its release in one frame are split over two
//       frames here, so no tap is lost.
//   pointerCancel()   the press ended without a release of the player's: the
//       window lost focus, or the system took the pointer (a browser's
//       pointercancel). The hold ends with no release edge, so no button
//       fires; behaviours that keep their own hold see pointerCancelled.
//   keyDown(k) / keyUp(k)   logical keys: arrows and WASD -> Up/Down/Left/Right,
//       Enter and Space -> Confirm, Escape and the phone back key -> Back; a
//       controller's d-pad and left stick -> directions, A -> Confirm, B and
//       Back -> Back (keyForKeyboard / keyForControllerButton name them). A held
//       direction is fed again as a keyDown on each repeat; a stick goes through
//       StickKeys::update once a frame, which does the dead zone and the repeat.
//   setAppActive(on)   false when the window loses focus, is hidden or
//       minimised, the tab is hidden or the app goes to the background; true
//       when it is back (only changes count).
//   setShown(on)   false while nobody can see the game: the window is hidden
//       or minimised, the tab is hidden, the app is in the background; true
//       when it can be seen again (a window that only lost focus is shown).
//       Nothing is drawn while it is false.
//   quitRequested = true   the player closed the window (pollEvents returns false).
//   setScreen(w, h, safe)   the output's size in pixels and the strips along its
//       edges that a notch, rounded corners or system bars may cover, each frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "platform/Math.hpp"

namespace gf {

// The game's logical keys, whatever device sends them.
enum class Key { Up, Down, Left, Right, Confirm, Back };
inline constexpr std::size_t kKeyCount = 6;

// The kind of device the player used last: the key cursor and focus ring show
// only while it is Keys.
enum class Device { Pointer, Keys };

// Output pixels along each edge of the screen that the game's buttons keep
// clear of (a notch, a status bar, rounded corners).
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// The logical screen the game is laid out for.
namespace Screen {
inline constexpr int kWidth = 480;
inline constexpr int kHeight = 854;
}  // namespace Screen

// An area of the logical screen (origin bottom-left, y up).
struct ScreenRect {
  Vec2 lo{}, hi{};
};

// How the 480 x 854 layout lands in an output of any shape: as large as it
// fits whole (the smaller side decides), centred; the output's longer side
// shows more of the world on both sides of it, so nothing is cut and no bar is
// left. Drawing, taps and the edges that buttons keep to all use this one rule.
struct ScreenFit {
  float scale = 1;                 // output pixels per logical pixel
  float offsetX = 0, offsetY = 0;  // output pixels from the output's top-left to the layout's
  int outputW = Screen::kWidth, outputH = Screen::kHeight;

  static ScreenFit fit(int outputW, int outputH);
  // Logical pixel (origin bottom-left, y up) -> output pixel (top-left, y down).
  Vec2 toOutput(Vec2 logical) const;
  Vec2 toLogical(float outX, float outY) const;
  // The whole output in logical pixels.
  ScreenRect visible() const;
  // The output less its insets, in logical pixels.
  ScreenRect safe(const Insets& insets) const;
};

struct InputState {
  Vec2 pointer{};                 // latest pointer position, pressed or not
  bool pointerDown = false;       // a press began this frame
  bool pointerUp = false;         // a press ended this frame
  bool pointerHeld = false;       // pressed now
  bool pointerCancelled = false;  // a press was taken away this frame (no release edge)
  bool backPressed = false;       // the back key (Escape, Android back, B, Back) went down this frame
  std::array<bool, kKeyCount> keyPressed{};  // went down (or repeated) this frame
  std::array<bool, kKeyCount> keyHeld{};     // down now
  Device lastDevice = Device::Pointer;
  bool appActive = true;       // the window is focused and shown, the app in front
  bool focusLost = false;      // appActive went false this frame
  bool focusGained = false;    // appActive went true this frame
  bool quitRequested = false;  // the player closed the window this frame
  int screenW = Screen::kWidth, screenH = Screen::kHeight;  // output pixels
  Insets safeInsets{};                                      // output pixels

  void setScreen(int w, int h, Insets safe = {}) {
    screenW = w > 0 ? w : 1;
    screenH = h > 0 ? h : 1;
    safeInsets = safe;
  }
  bool shown = true;  // the window (or tab) can be seen: frames are drawn

  // Clears the one-frame edges, keeping position, held state and the events
  // still waiting for a frame of their own.
  void clearEdges() {
    pointerDown = pointerUp = pointerCancelled = backPressed = focusLost = focusGained = quitRequested =
        false;
    keyPressed.fill(false);
  }

  // ---- fed by a backend (or a script)
  void pointerPress(Vec2 p) { queue({Event::Press, p}); }
  void pointerRelease(Vec2 p) { queue({Event::Release, p}); }
  void pointerCancel() { queue({Event::Cancel, pointer}); }
  void pointerMove(Vec2 p);
  void keyDown(Key k);
  void keyUp(Key k) { keyHeld[index(k)] = false; }
  void setAppActive(bool on);
  void setShown(bool on) { shown = on; }

  // The pointer as it stands for the frame about to run, written whole by what
  // drives the engine without a backend (scripts, the autoplayer, tests).
  void setPointer(Vec2 p, bool down, bool up, bool held) {
    pointer = p;
    pointerDown = down;
    pointerUp = up;
    pointerHeld = held;
  }

  // Called by the engine after the backend has fed the frame: applies waiting
  // pointer events in order, at most one press or release edge per frame.
  void applyPending();
  bool pending() const { return !pending_.empty(); }

  bool pressed(Key k) const { return keyPressed[index(k)]; }
  // A key press that one screen acted on is used up: nothing else in the
  // frame (the screen under a panel that just closed) acts on it again.
  void useKey(Key k) {
    keyPressed[index(k)] = false;
    if (k == Key::Back) backPressed = false;
  }
  static std::size_t index(Key k) { return static_cast<std::size_t>(k); }

 private:
  struct Event {
    enum Kind { Press, Release, Move, Cancel } kind;
    Vec2 p;
  };
  void queue(Event e);
  std::deque<Event> pending_;
};

// A controller's stick as four keys, for any backend: past the dead zone its
// stronger axis is a direction, pressed at once, again after a pause and then
// at a steady rate while held; back in the middle, the key goes up.
class StickKeys {
 public:
  static constexpr float kDeadZone = 0.37f;             // of full tilt: a resting or worn stick is no push
  static constexpr std::uint64_t kFirstRepeatMs = 400;  // a held stick steps again after this
  static constexpr std::uint64_t kRepeatMs = 120;       // and then this often

  // x right, y up, each -1..1, at time `nowMs` (any steady clock in ms).
  void update(float x, float y, std::uint64_t nowMs, InputState& in);

 private:
  std::optional<Key> dir_;
  std::uint64_t next_ = 0;
};

// The logical key of a keyboard key by SDL's key name ("Up", "W", "Return",
// "Space", "Escape", "AC Back", ...), or of a controller button by SDL's button
// name ("dpup", "dpdown", "dpleft", "dpright", "a", "b", "back"); none for a
// key the game does not use. One table for the window backend and the scripts.
std::optional<Key> keyForKeyboard(std::string_view name);
std::optional<Key> keyForControllerButton(std::string_view name);
// The game's own names of its keys: "up", "down", "left", "right", "confirm", "back".
std::optional<Key> keyNamed(std::string_view name);

namespace Input {
Vec2 pointerPosition();
bool pointerDown();
bool pointerUp();
bool pointerHeld();
// The press in progress was taken away (focus lost, pointer cancelled): it
// ends here and acts nowhere.
bool pointerCancelled();
bool backPressed();
// A logical key went down (or repeated) this frame.
bool keyPressed(Key k);
// Uses up this frame's press of a key (see InputState::useKey).
void useKey(Key k);
// The player's last input came from keys or a controller, not the pointer.
bool usingKeys();
// The window or app went to the background / came back this frame.
bool focusLost();
bool focusGained();
bool appActive();
// The player closed the window this frame (the last frame runs to its end).
bool quitRequested();
}  // namespace Input

namespace Screen {
// The output's size in pixels (the layout's own size when no engine runs).
int width();
int height();
// How the layout lands in the output, what of it is seen and what is clear of
// notches and system bars, in logical pixels.
ScreenFit fit();
ScreenRect visible();
ScreenRect safeArea();
}  // namespace Screen

}  // namespace gf
