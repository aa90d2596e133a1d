// The key and controller focus of a screen's buttons: a ring the arrows (WASD,
// d-pad, left stick) move to the nearest button on that side, and that
// Enter, Space or A presses as a tap would (the screen's own press path, with
// its sounds and waits). An arrow with no button on its side can turn the
// screen's page. The ring shows from the first key press (which only shows
// it) and hides at the next use of the pointer, and while a panel holds the
// screen; when the keys come back to it (a panel opened or closed) while the
// player is on the keys, it shows at once. A key it acts on is used up. It
// sits on the screen's own object, so a hidden screen takes no keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.hpp"
#include "platform/Input.hpp"

class FocusRing : public gf::Behaviour {
 public:
  // The buttons, in reading order (the first one takes the focus first);
  // hidden ones and ones that cannot be tapped are passed over.
  std::function<std::vector<gf::GameObject*>()> buttons;
  // Presses a button as a tap on it would.
  std::function<void(gf::GameObject&)> press;
  // An arrow with no button on its side (page turns); may be empty.
  std::function<void(gf::Key)> beyond;
  bool panels = false;  // the ring of the service panels: it takes the keys while one holds the screen
  std::string look = "fx/cursor";  // "fx/cursor_light" on a light screen: a dark rim that shows on the sky

  void start() override;
  void onEnable() override;
  void update() override;
  void onDisable() override;

  gf::GameObject* focused() const { return focused_.get(); }
  bool shown() const { return shown_; }
  // The buttons of a fixed list that can be focused now.
  static std::vector<gf::GameObject*> usable(const std::vector<gf::ObjRef>& list);

 private:
  gf::GameObject* nearest(const std::vector<gf::GameObject*>& list, int dx, int dy) const;
  void place();
  void ensureRing();
  static void useKeys();
  gf::ObjRef focused_;
  gf::ObjRef ring_;
  bool shown_ = false;
  bool mine_ = false;  // the keys were this ring's in the last frame
};
