// The board fixture plus the play scene's input controller: a Touch object
// wired to stand-in pause, lose and in-play interface objects and a pause
// button, and pointer / back-key helpers that drive it the way a player does.
#pragma once

#include <string>
#include <vector>

#include "BoardFixture.hpp"
#include "board/Supporter.hpp"
#include "platform/Camera.hpp"
#include "platform/Input.hpp"
#include "play/Touch.hpp"

namespace flowtest {

class FlowRig : public boardtest::BoardFixture {
 public:
  Touch* touch = nullptr;
  gf::GameObject* pauseUI = nullptr;
  gf::GameObject* loseUI = nullptr;
  gf::GameObject* winUI = nullptr;
  gf::GameObject* playingUI = nullptr;
  gf::GameObject* pauseButton = nullptr;
  gf::SpriteRef pauseNormal = std::make_shared<gf::Sprite>(gf::Sprite{"pause", "", {1, 1}});
  gf::SpriteRef pausePressed = std::make_shared<gf::Sprite>(gf::Sprite{"pause_pressed", "", {1, 1}});

  explicit FlowRig(const boardtest::BoardLayout& layout = {}, std::uint64_t seed = 1)
      : BoardFixture(layout, seed) {
    engine.setInputOverride(true);
    Touch::isPause = false;
    pauseUI = &hidden("PauseUI");
    loseUI = &hidden("LoseUI");
    winUI = &hidden("WinUI");
    menu->WinUI = winUI;
    menu->LoseUI = loseUI;
    playingUI = &engine.createObject("PlayingUI");
    menu->PlayingUI = playingUI;
    pauseButton = &engine.createObject("pause", playingUI);
    pauseButton->transform.localPosition = {2.8f, 5.4f, -3};
    pauseButton->addComponent<gf::SpriteRenderer>().sprite = pauseNormal;
    pauseButton->addComponent<gf::CircleCollider2D>().radius = 0.4f;
    gf::GameObject& t = engine.createObject("Touch");
    touch = &t.addComponent<Touch>();
    touch->pausebutton = pauseButton;
    touch->pausesprite = {pauseNormal, pausePressed};
    touch->PlayingUI = playingUI;
    touch->PauseUI = pauseUI;
    touch->LoseUI = loseUI;
    touch->vienxanh = gf::makeTemplate("vienxanh", [](gf::GameObject&) {});
    touch->nomove = gf::makeTemplate("nomove", [](gf::GameObject&) {});
    step();  // the controller starts
    Sound::takeCalls();
  }

  // ---- pointer, one frame each
  gf::Vec2 screenOf(gf::Vec2 cell) const {
    return gf::Camera::main().worldToScreen(board->worldMatrix().apply(cell));
  }
  void frame(gf::Vec2 screen, bool down, bool up, bool held) {
    engine.input().setPointer(screen, down, up, held);
    engine.step();
  }
  void press(int x, int y) { frame(screenOf({float(x), float(y)}), true, false, true); }
  void moveTo(int x, int y) { frame(screenOf({float(x), float(y)}), false, false, true); }
  void release(int x, int y) { frame(screenOf({float(x), float(y)}), false, true, false); }
  void tap(int x, int y) {
    press(x, y);
    release(x, y);
  }
  void tapWorld(gf::Vec2 world) {
    const gf::Vec2 s = gf::Camera::main().worldToScreen(world);
    frame(s, true, false, true);
    frame(s, false, true, false);
  }
  void back() {
    engine.input().backPressed = true;
    engine.step();
  }
  // A tap on a jewel, then on another, then frames until the input lock is over.
  void swap(int x1, int y1, int x2, int y2) {
    tap(x1, y1);
    tap(x2, y2);
  }

  // Whether the cell at (x, y) carries the selection highlight.
  bool highlighted(int x, int y) const {
    gf::GameObject* c = CellScript::Cells[x][y].get();
    return c != nullptr && c->childCount() > 0 && c->child(0)->name() == "vienxanh";
  }
  int highlights() const { return count("vienxanh"); }

 private:
  gf::GameObject& hidden(const char* name) {
    gf::GameObject& o = engine.createObject(name);
    o.setActive(false);
    return o;
  }
};

// Count of one sound effect name in the calls since the last take.
inline int soundCount(const std::vector<std::string>& calls, const std::string& name) {
  int n = 0;
  for (const auto& c : calls)
    if (c == name) ++n;
  return n;
}

}  // namespace flowtest
