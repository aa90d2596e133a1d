// Pointer and key state of one frame. The pointer position is in logical screen
// pixels of the 480 x 854 portrait screen, origin at the bottom left, y up.
#pragma once

#include "Math.hpp"

namespace gf {

struct InputState {
  Vec2 pointer{};            // latest pointer position, pressed or not
  bool pointerDown = false;  // a press began this frame
  bool pointerUp = false;    // a press ended this frame
  bool pointerHeld = false;  // pressed now
  bool backPressed = false;  // the back key (Escape, Android back) went down this frame

  // Clears the one-frame edges, keeping position and held state.
  void clearEdges() { pointerDown = pointerUp = backPressed = false; }
};

namespace Input {
Vec2 pointerPosition();
bool pointerDown();
bool pointerUp();
bool pointerHeld();
bool backPressed();
}  // namespace Input

// The logical screen the game is laid out for.
namespace Screen {
inline constexpr int kWidth = 480;
inline constexpr int kHeight = 854;
int width();
int height();
}  // namespace Screen

}  // namespace gf
