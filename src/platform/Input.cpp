// Input and screen queries for game code: the engine's input state of this frame.
#include "Input.hpp"

#include "Engine.hpp"

namespace gf {

namespace Input {
Vec2 pointerPosition() { return Engine::current().input().pointer; }
bool pointerDown() { return Engine::current().input().pointerDown; }
bool pointerUp() { return Engine::current().input().pointerUp; }
bool pointerHeld() { return Engine::current().input().pointerHeld; }
bool backPressed() { return Engine::current().input().backPressed; }
}  // namespace Input

namespace Screen {
int width() { return kWidth; }
int height() { return kHeight; }
}  // namespace Screen

}  // namespace gf
