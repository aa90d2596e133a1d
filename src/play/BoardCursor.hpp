// The key and controller cursor of the board: a frame around one cell that the
// arrows (WASD, d-pad, left stick) move. Confirm (Enter, Space, A) presses the
// jewel under it, and while a jewel is selected an arrow presses its
// neighbour on that side: both go to Touch as presses, so a key move follows
// the very rules of a tap (selection, swap rule, input lock). The cursor shows
// from the first key press (which only shows it) and hides at the next use of
// the pointer; touch play never sees it.
#pragma once

#include "platform/Engine.hpp"
#include "platform/Input.hpp"

class Touch;

class BoardCursor : public gf::Behaviour {
 public:
  gf::Ref<Touch> touch;
  gf::ObjRef board;  // the board object the cells sit under
  gf::ObjRef frame;  // the cursor's look, a child of the board
  int x = 3, y = 4;  // the cell under the cursor

  void start() override;
  void update() override;

  bool shown() const { return shown_; }

 private:
  bool usable() const;
  void move(int dx, int dy);
  void pressCell(int cx, int cy);
  void place();
  bool shown_ = false;
};
