#include "play/BoardCursor.hpp"

#include "board/CellScript.hpp"
#include "board/Jewel.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "standins/ServiceUi.hpp"

namespace {
constexpr float kCursorZ = -1.4f;  // in front of the jewels and the selection

struct Step {
  gf::Key key;
  int dx, dy;
};
constexpr Step kSteps[] = {
    {gf::Key::Up, 0, 1}, {gf::Key::Down, 0, -1}, {gf::Key::Left, -1, 0}, {gf::Key::Right, 1, 0}};

bool isCell(int cx, int cy) {
  return cx >= 0 && cx < CellScript::kW && cy >= 0 && cy < CellScript::kH && CellScript::Cells[cx][cy];
}
}  // namespace

// A game started with the keys shows the cursor from the start.
void BoardCursor::start() {
  shown_ = gf::Input::usingKeys();
  if (frame) frame->setActive(false);
}

// The board takes keys only while it could take a tap: no pause screen, no
// result screen, no panel over it.
bool BoardCursor::usable() const {
  return !Touch::isPause && !Menu::IsWin && !Menu::IsLose && gf::ServiceUi::topModal() == 0;
}

void BoardCursor::update() {
  Touch* t = touch.get();
  if (!gf::Input::usingKeys()) shown_ = false;
  if (t == nullptr || !usable() || !shown_) {
    if (frame) frame->setActive(false);
    // The first key press shows the cursor where it was; it does nothing else.
    if (t != nullptr && usable() && gf::Input::usingKeys()) {
      for (const Step& s : kSteps) shown_ = shown_ || gf::Input::keyPressed(s.key);
      shown_ = shown_ || gf::Input::keyPressed(gf::Key::Confirm);
      if (shown_) place();
    }
    return;
  }
  if (gf::Input::keyPressed(gf::Key::Confirm)) pressCell(x, y);
  for (const Step& s : kSteps) {
    if (!gf::Input::keyPressed(s.key)) continue;
    const Jewel* picked = t->ishold && t->JewelSelected ? t->JewelSelected->getComponent<Jewel>() : nullptr;
    if (picked != nullptr) {
      // A jewel is picked: the arrow names the neighbour to swap it with.
      const int nx = static_cast<int>(picked->PosMap.x) + s.dx,
                ny = static_cast<int>(picked->PosMap.y) + s.dy;
      if (isCell(nx, ny)) {
        pressCell(nx, ny);
        x = nx;
        y = ny;
      }
    } else {
      move(s.dx, s.dy);
    }
    break;
  }
  place();
}

// One step on, over holes in the board to the next cell on that side.
void BoardCursor::move(int dx, int dy) {
  for (int nx = x + dx, ny = y + dy; nx >= 0 && nx < CellScript::kW && ny >= 0 && ny < CellScript::kH;
       nx += dx, ny += dy)
    if (isCell(nx, ny)) {
      x = nx;
      y = ny;
      return;
    }
}

void BoardCursor::pressCell(int cx, int cy) {
  gf::GameObject* cell = isCell(cx, cy) ? CellScript::Cells[cx][cy].get() : nullptr;
  if (cell != nullptr && touch) touch->pressAt(cell->worldPosition().xy());
}

void BoardCursor::place() {
  if (!frame) return;
  // A board whose cells are not where the cursor is (a new board) puts it on
  // a cell near the middle.
  if (!isCell(x, y)) {
    int best = 1 << 30;
    for (int cx = 0; cx < CellScript::kW; ++cx)
      for (int cy = 0; cy < CellScript::kH; ++cy) {
        const int d = (cx - 3) * (cx - 3) + (cy - 4) * (cy - 4);
        if (isCell(cx, cy) && d < best) {
          best = d;
          x = cx;
          y = cy;
        }
      }
  }
  frame->setActive(true);
  frame->transform.localPosition = {static_cast<float>(x), static_cast<float>(y), kCursorZ};
}
