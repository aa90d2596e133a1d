// The press-and-release rule of the menu screens' buttons (home menu, pause
// and win screens): the button under the pointer in the first held frame
// shows its pressed look, and it acts only when the press is released over a
// button of the same name; a press dragged off and released elsewhere, or
// one that began on empty space, or one the system cancels (the window lost
// focus), does nothing. Every release puts all
// buttons back to their normal looks.
//
// The screens keep their own fields (isHold, isSelect, _name) and their own
// looks and actions (holdeffect, ButtonAction, unSelect); this is only the
// rule that joins them, written once. A keyboard or pad focus presses a
// button through press() and release() (or click()), the very path a tap
// takes, so it makes the same sounds and waits.
#pragma once

#include <concepts>
#include <string>

#include "platform/GameObject.hpp"
#include "platform/Input.hpp"

template <class Screen>
concept PressButtonScreen = requires(Screen s, const std::string& name, gf::Vec2 p) {
  { s.isHold } -> std::convertible_to<bool>;
  { s.isSelect } -> std::convertible_to<bool>;
  { s._name } -> std::convertible_to<std::string>;
  { s.TouchChecker(p) } -> std::convertible_to<gf::GameObject*>;
  s.holdeffect(name);
  s.ButtonAction(name);
  s.unSelect();
};

class ButtonPress {
 public:
  // The name every screen keeps while no button is pressed.
  static constexpr const char* kNone = "null";

  // One frame of the pointer: a press, the pick of the button in the first
  // held frame, a release.
  template <PressButtonScreen Screen>
  static void update(Screen& s) {
    const gf::Vec2 p = gf::Input::pointerPosition();
    if (gf::Input::pointerDown()) s.isHold = true;
    // A press taken away (the window lost focus) ends as a drag off would.
    if (gf::Input::pointerCancelled() && s.isHold) release(s, false);
    if (gf::Input::pointerUp()) {
      gf::GameObject* hit = s.TouchChecker(p);
      release(s, hit && hit->name() == s._name);
    }
    if (s.isHold && !s.isSelect) {
      if (gf::GameObject* hit = s.TouchChecker(p))
        press(s, hit->name());
      else
        s.isSelect = true;  // a press on empty space picks nothing until it is released
    }
  }

  // Presses the button `name`: its pressed look (and, where the screen has
  // one, its press sound).
  template <PressButtonScreen Screen>
  static void press(Screen& s, const std::string& name) {
    s.isHold = true;
    s.holdeffect(name);
    s._name = name;
    s.isSelect = true;
  }

  // Ends the press: the pressed button acts when the release is over it, and
  // every button shows its normal look again.
  template <PressButtonScreen Screen>
  static void release(Screen& s, bool overPressedButton) {
    s.isHold = false;
    s.isSelect = false;
    if (overPressedButton) {
      const std::string name = s._name;  // a copy: the action may change the screen's fields
      s.ButtonAction(name);
    }
    s.unSelect();
    s._name = kNone;
  }

  // A press and release on `name` in one go, as a key that presses the
  // focused button does.
  template <PressButtonScreen Screen>
  static void click(Screen& s, const std::string& name) {
    press(s, name);
    release(s, true);
  }
};
