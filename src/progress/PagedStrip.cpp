#include "progress/PagedStrip.hpp"

#include <cmath>

#include "platform/Physics.hpp"
#include "platform/Prefs.hpp"

void PagedStrip::TouchProcess() {
  const gf::Vec2 p = gf::Input::pointerPosition();
  // Over an ad or dialog the pointer is the panel's: a drag in progress ends,
  // and no swipe turns the page (or stores its key) behind the panel.
  if (modal_.taken()) {
    isHold = false;
    isMove = false;
  } else if (gf::Input::pointerDown()) {
    isHold = true;
    isMove = false;
    previuosPosition = {p.x, p.y, 0};
    turns_.pressed();
    ++press_;
    startTask(refreshPreMousePosition());
  } else if (gf::Input::pointerCancelled()) {
    isHold = false;  // taken away (focus lost): neither a tap nor a drag goes on
  } else if (gf::Input::pointerUp()) {
    isHold = false;
    if (!isMove)
      if (gf::GameObject* hit = TouchChecker(p)) ClickProcess(hit);
  }
  if (isHold) {
    const float dx = p.x - previuosPosition.x;
    if (std::fabs(dx) > kDragPixels) {
      isMove = true;
      const double now = gf::Time::time();
      if (turns_.dragMayTurn(moverIdle(), now) && TurnPage(dx < 0 ? 1 : -1)) {
        turns_.dragTurned(now);
        previuosPosition = {p.x, p.y, 0};  // a further turn is measured from here
      }
    }
  }
  if (const int step = turns_.next(moverIdle())) {
    if (TurnPage(step))
      turns_.took(step);
    else
      turns_.dropKeys();
  }
  if (gf::Input::backPressed()) gf::loadScene(backScene());
}

void PagedStrip::AskTurn(int step) { turns_.ask(step); }

gf::GameObject* PagedStrip::TouchChecker(gf::Vec2 screen) { return gf::Physics::objectAtScreen(screen); }

// One per press: every 0.4 s of the hold the drag is measured afresh, so a
// slow drift never turns the page; it ends with its press.
gf::Task PagedStrip::refreshPreMousePosition() {
  const std::uint32_t press = press_;
  for (;;) {
    co_await gf::waitSeconds(0.4);
    if (press != press_ || !isHold) co_return;
    const gf::Vec2 p = gf::Input::pointerPosition();
    previuosPosition = {p.x, p.y, 0};
  }
}

int PagedStrip::pageAfter(int index, int step, int last) {
  if (step > 0 && index <= last - 1) return index + 1;
  if (step < 0 && index >= 1) return index - 1;
  return -1;
}

void PagedStrip::showDot(int index) {
  for (auto& dot : botButton)
    if (!botButtonSprite.empty()) setSprite(dot.get(), botButtonSprite[0]);
  if (index >= 0 && index < static_cast<int>(botButton.size()) && botButtonSprite.size() > 1)
    setSprite(botButton[index].get(), botButtonSprite[1]);
}

void PagedStrip::setSprite(gf::GameObject* obj, const gf::SpriteRef& sprite) {
  if (obj == nullptr) return;
  if (auto* sr = obj->getComponent<gf::SpriteRenderer>()) sr->sprite = sprite;
}

void PagedStrip::storePage(const std::string& key, int index) {
  if (!gf::Prefs::hasKey(key) || gf::Prefs::getInt(key) != index) gf::Prefs::setInt(key, index);
}
