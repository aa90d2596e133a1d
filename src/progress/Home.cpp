#include "progress/Home.hpp"

#include "platform/Backend.hpp"
#include "platform/Translate.hpp"
#include "standins/ServiceUi.hpp"

namespace ui = gf::ServiceUi;

// While the question is up the service panels take the back key (it presses
// "Leave"); one stray press never ends the game on its own.
void Home::update() {
  if (!gf::Input::backPressed() || ui::topModal() != 0) return;
  ui::Panel ask;
  ask.title = kAskTitle;
  ask.message = gf::trLater("Your progress is kept.");
  ask.buttons.push_back({kStay, ui::Style::Neutral, {}, false});  // the ring starts here
  ask.buttons.push_back({kLeave, ui::Style::Destructive, [] { gf::Application::quit(); }, false});
  ask.backLabel = kLeave;
  ui::open(ask);
  gf::Input::useKey(gf::Key::Back);
}
