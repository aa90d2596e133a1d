/*
 * Opens native dialogs and logs which button the player pressed. A dialog is a title, a text and a
 * list of buttons, each button with a callback made by logs. Preloader and Message also schedule
 * their own closing on the service clock; the question dialogs have no timer and wait for the
 * player. The callbacks capture values, never the component, so they do not depend on the scene
 * still being there.
 */
#include "services/DS_CrossPlatformDialogs.hpp"

#include "platform/GameState.hpp"
#include "services/ServiceLog.hpp"
#include "standins/NativeServices.hpp"
#include "standins/ServiceClock.hpp"

namespace native = gf::native;
using Style = gf::ServiceUi::Style;

gf::Ref<DS_CrossPlatformDialogs> DS_CrossPlatformDialogs::instance;
namespace {
// One glue object a run; a new run makes its own.
const bool kept = gf::GameState::enroll(gf::Keep::Run, DS_CrossPlatformDialogs::instance);
}  // namespace

namespace {
// The preloader and the message close on real time, and whether or not this
// scene is still there: a lock must never outlive its two seconds.
constexpr double kAutoClose = 2.0;

// The line is moved into the closure, which owns its text and can be called long after the
// dialog's method has returned.
std::function<void()> logs(std::string line) {
  return [line = std::move(line)] { ServiceLog::line(line); };
}
}  // namespace

void DS_CrossPlatformDialogs::awake() {
  // A duplicate returns here, so instance keeps pointing at the object that was there before.
  if (instance && instance.get() != this) {
    gf::destroy(&gameObject());
    return;
  }
  instance = this;
}

void DS_CrossPlatformDialogs::update() { gf::ServiceClock::poll(); }

void DS_CrossPlatformDialogs::PickDate() {
  native::pickDate(native::today(), [](const std::optional<native::Date>& date, const gf::ServiceResult& r) {
    // An answer without a date is a failure even when it carries no error; the error text is then
    // left empty.
    if (r || !date) {
      ServiceLog::line("Failed to pick a date: " + (r ? r->fullMessage() : std::string()));
      return;
    }
    ServiceLog::line("Date picked result.Year: " + std::to_string(date->year));
    ServiceLog::line("Date picked result.Month: " + std::to_string(date->month));
    ServiceLog::line("Date picked result.Day: " + std::to_string(date->day));
  });
}

void DS_CrossPlatformDialogs::RateUsDialog() { native::requestStoreReview(); }

void DS_CrossPlatformDialogs::Preloader() {
  native::lockScreen();
  // Each call schedules an unlock of its own: two calls one second apart lead to unlocks 2 and 3
  // seconds after the first call.
  gf::ServiceClock::after(kAutoClose, [] { native::unlockScreen(); });
}

void DS_CrossPlatformDialogs::Message(const std::string& titlevalue, const std::string& messagevalue) {
  // The id is copied into the timed call so that it closes this dialog and not one opened in the
  // meantime. Pressing Okay only logs; it does not cancel the timer.
  const gf::ServiceUi::PanelId id =
      native::showDialog(titlevalue, messagevalue, {{"Okay", Style::Positive, logs("Okay button pressed")}});
  gf::ServiceClock::after(kAutoClose, [id] { native::dismissDialog(id); });
}

void DS_CrossPlatformDialogs::Dialog() {
  native::showDialog("Save", "Do you want to save your progress?",
                     {{"Yes", Style::Positive, logs("Yes button pressed")},
                      {"No", Style::Negative, logs("No button pressed")}});
}

void DS_CrossPlatformDialogs::DestructiveDialog() {
  native::showDialog("Confirmation ", "Do you want to delete this item?",
                     {{"Cancel", Style::Negative, logs("Cancel button pressed")},
                      {"Delete", Style::Destructive, logs("Delete button pressed")}});
}

void DS_CrossPlatformDialogs::ComplexDialog() {
  native::showDialog("Save", "Do you want to save your progress>",
                     {{"Yes", Style::Positive, logs("Yes button pressed")},
                      {"No", Style::Negative, logs("No button pressed")},
                      {"Later", Style::Neutral, logs("Later button pressed")}});
}
