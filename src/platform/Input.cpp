// Input and screen queries for game code: the engine's input state of this
// frame, and the feeding rules that keep every tap.
#include "platform/Input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Engine.hpp"

namespace gf {

namespace {
constexpr std::size_t kMaxPending = 64;  // a stuck frame must not hoard events without end
constexpr float kHandTremble = 1.5f;     // pixels a mouse may drift before it counts as used
}  // namespace

void InputState::queue(Event e) {
  if (pending_.size() >= kMaxPending) pending_.pop_front();
  pending_.push_back(e);
}

// A move with nothing waiting applies at once; behind a waiting press or
// release it waits its turn, so a press is seen where it happened.
void InputState::pointerMove(Vec2 p) {
  if (!pending_.empty()) {
    queue({Event::Move, p});
    return;
  }
  if (std::fabs(p.x - pointer.x) > kHandTremble || std::fabs(p.y - pointer.y) > kHandTremble)
    lastDevice = Device::Pointer;
  pointer = p;
}

void InputState::keyDown(Key k) {
  keyPressed[index(k)] = true;
  keyHeld[index(k)] = true;
  if (k == Key::Back) backPressed = true;
  lastDevice = Device::Keys;
}

void InputState::setAppActive(bool on) {
  if (on == appActive) return;
  appActive = on;
  if (on)
    focusGained = true;
  else
    focusLost = true;
}

// A press and a release that came between the same two frames are seen as a
// press in one frame and a release in the next: a button that chooses on the
// press and acts on the release would otherwise never see the tap.
void InputState::applyPending() {
  bool edge = false;
  while (!pending_.empty() && !edge) {
    const Event e = pending_.front();
    pending_.pop_front();
    pointer = e.p;
    if (e.kind == Event::Move) continue;
    if (e.kind == Event::Cancel) {
      // Not the player's hand: the key ring or cursor stays as it was.
      if (pointerHeld) pointerCancelled = edge = true;
      pointerHeld = false;
      continue;
    }
    lastDevice = Device::Pointer;
    if (e.kind == Event::Press && !pointerHeld) {
      pointerDown = pointerHeld = edge = true;
    } else if (e.kind == Event::Release && pointerHeld) {
      pointerUp = edge = true;
      pointerHeld = false;
    }
  }
}

namespace {
struct Named {
  std::string_view name;
  Key key;
};
constexpr Named kKeyboard[] = {
    {"Up", Key::Up},          {"W", Key::Up},
    {"Down", Key::Down},      {"S", Key::Down},
    {"Left", Key::Left},      {"A", Key::Left},
    {"Right", Key::Right},    {"D", Key::Right},
    {"Return", Key::Confirm}, {"Keypad Enter", Key::Confirm},
    {"Space", Key::Confirm},  {"Escape", Key::Back},
    {"AC Back", Key::Back},
};
constexpr Named kButtons[] = {
    {"dpup", Key::Up},   {"dpdown", Key::Down}, {"dpleft", Key::Left}, {"dpright", Key::Right},
    {"a", Key::Confirm}, {"b", Key::Back},      {"back", Key::Back},
};
constexpr Named kOwn[] = {
    {"up", Key::Up},       {"down", Key::Down},       {"left", Key::Left},
    {"right", Key::Right}, {"confirm", Key::Confirm}, {"back", Key::Back},
};
template <std::size_t N>
std::optional<Key> lookUp(const Named (&table)[N], std::string_view name) {
  for (const Named& n : table)
    if (n.name == name) return n.key;
  return std::nullopt;
}
}  // namespace

std::optional<Key> keyForKeyboard(std::string_view name) { return lookUp(kKeyboard, name); }
std::optional<Key> keyForControllerButton(std::string_view name) { return lookUp(kButtons, name); }
std::optional<Key> keyNamed(std::string_view name) { return lookUp(kOwn, name); }

void StickKeys::update(float x, float y, std::uint64_t nowMs, InputState& in) {
  std::optional<Key> dir;
  if (std::max(std::fabs(x), std::fabs(y)) > kDeadZone) {
    if (std::fabs(x) >= std::fabs(y))
      dir = x > 0 ? Key::Right : Key::Left;
    else
      dir = y > 0 ? Key::Up : Key::Down;
  }
  if (dir != dir_) {
    if (dir_) in.keyUp(*dir_);
    dir_ = dir;
    if (dir) {
      in.keyDown(*dir);
      next_ = nowMs + kFirstRepeatMs;
    }
  } else if (dir && nowMs >= next_) {
    in.keyDown(*dir);
    next_ = nowMs + kRepeatMs;
  }
}

namespace Input {
Vec2 pointerPosition() { return Engine::current().input().pointer; }
bool pointerDown() { return Engine::current().input().pointerDown; }
bool pointerUp() { return Engine::current().input().pointerUp; }
bool pointerHeld() { return Engine::current().input().pointerHeld; }
bool pointerCancelled() { return Engine::current().input().pointerCancelled; }
bool backPressed() { return Engine::current().input().backPressed; }
bool keyPressed(Key k) { return Engine::current().input().pressed(k); }
void useKey(Key k) { Engine::current().input().useKey(k); }
bool usingKeys() { return Engine::current().input().lastDevice == Device::Keys; }
bool focusLost() { return Engine::current().input().focusLost; }
bool focusGained() { return Engine::current().input().focusGained; }
bool appActive() { return Engine::current().input().appActive; }
bool quitRequested() { return Engine::current().input().quitRequested; }
}  // namespace Input

ScreenFit ScreenFit::fit(int outputW, int outputH) {
  ScreenFit f;
  f.outputW = std::max(0, outputW);
  f.outputH = std::max(0, outputH);
  f.scale = std::min(static_cast<float>(f.outputW) / Screen::kWidth,
                     static_cast<float>(f.outputH) / Screen::kHeight);
  f.offsetX = (static_cast<float>(f.outputW) - Screen::kWidth * f.scale) * 0.5f;
  f.offsetY = (static_cast<float>(f.outputH) - Screen::kHeight * f.scale) * 0.5f;
  return f;
}

Vec2 ScreenFit::toOutput(Vec2 l) const {
  return {offsetX + l.x * scale, offsetY + (Screen::kHeight - l.y) * scale};
}

Vec2 ScreenFit::toLogical(float outX, float outY) const {
  if (scale <= 0) return {};
  return {(outX - offsetX) / scale, Screen::kHeight - (outY - offsetY) / scale};
}

ScreenRect ScreenFit::visible() const { return safe({}); }

ScreenRect ScreenFit::safe(const Insets& in) const {
  const float w = static_cast<float>(outputW), h = static_cast<float>(outputH);
  // Insets that meet in the middle (a window a few pixels tall) leave a line.
  const float left = std::min(in.left, w * 0.5f), right = std::min(in.right, w * 0.5f);
  const float top = std::min(in.top, h * 0.5f), bottom = std::min(in.bottom, h * 0.5f);
  const Vec2 a = toLogical(left, h - bottom), b = toLogical(w - right, top);
  return {{a.x, a.y}, {b.x, b.y}};
}

namespace Screen {
int width() { return Engine::exists() ? Engine::current().input().screenW : kWidth; }
int height() { return Engine::exists() ? Engine::current().input().screenH : kHeight; }
ScreenFit fit() { return ScreenFit::fit(width(), height()); }
ScreenRect visible() { return fit().visible(); }
ScreenRect safeArea() {
  return fit().safe(Engine::exists() ? Engine::current().input().safeInsets : Insets{});
}
}  // namespace Screen

}  // namespace gf
