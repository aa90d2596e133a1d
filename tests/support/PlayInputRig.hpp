// The real play scene (PlaySceneFixture) with the pointer and the back key
// driven frame by frame, the way a player's input reaches it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaySceneFixture.hpp"
#include "board/BoardInvariants.hpp"
#include "platform/Camera.hpp"
#include "platform/Input.hpp"
#include "play/Touch.hpp"

namespace playtest {

// The quiet board: (x + 2 y) mod 6 has no three of a kind in any line.
inline std::vector<std::string> quiet() {
  std::vector<std::string> rows;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < 7; ++x) row += char('0' + (x + 2 * y) % 6);
    rows.push_back(row);
  }
  return rows;
}
inline void put(std::vector<std::string>& rows, int x, int y, char c) { rows[8 - y][x] = c; }

class PlayInput : public playtest::PlaySceneFixture {
 public:
  PlayInput() { engine.setInputOverride(true); }

  gf::Vec2 screenOf(float x, float y) const {
    return gf::Camera::main().worldToScreen(board()->worldMatrix().apply(gf::Vec2{x, y}));
  }
  void frame(gf::Vec2 screen, bool down, bool up, bool held) {
    engine.input().setPointer(screen, down, up, held);
    engine.step();
  }
  void press(float x, float y) { frame(screenOf(x, y), true, false, true); }
  void drag(float x, float y) { frame(screenOf(x, y), false, false, true); }
  void release(float x, float y) { frame(screenOf(x, y), false, true, false); }
  void hover(float x, float y) { frame(screenOf(x, y), false, false, false); }
  // A tap on a scene object (a button), press and release in two frames.
  void tapObject(const std::string& name) {
    gf::GameObject* o = engine.find(name);
    if (o == nullptr) {
      ADD_FAILURE() << "no object named " << name;
      return;
    }
    const gf::Vec2 s = gf::Camera::main().worldToScreen(o->worldPosition().xy());
    frame(s, true, false, true);
    frame(s, false, true, false);
  }
  void back() {
    engine.input().backPressed = true;
    engine.step();
  }
  // Frames with the pointer left as it is (held or not).
  void still(int n) {
    for (int i = 0; i < n; ++i) frame(engine.input().pointer, false, false, engine.input().pointerHeld);
  }

  Touch* touch() const {
    gf::GameObject* o = engine.find("Touch");
    return o ? o->getComponent<Touch>() : nullptr;
  }
  int highlights() const {
    int n = 0;
    for (gf::GameObject* o : engine.objects())
      if (o->name() == "vienxanh") ++n;
    return n;
  }
  // Every jewel in the grid is drawn on its slot once the board is at rest,
  // and the grid itself is sound.
  void expectGridMatchesDrawing(const char* label) const {
    std::string why;
    EXPECT_TRUE(checkBoardInvariants(&why)) << label << ": " << why;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (const Jewel* j = at(x, y)) {
          const gf::Vec3 p = j->gameObject().transform.localPosition;
          EXPECT_TRUE(p.x == float(x) && p.y == float(y))
              << label << ": the jewel of slot (" << x << ", " << y << ") is drawn at (" << p.x << ", " << p.y
              << ")";
        }
  }
};

}  // namespace playtest
