// Who owns the pointer on a menu screen: a modal panel of the services (an ad,
// a video, a dialog) takes every pointer event, taps and drags alike, until it
// closes, so nothing behind it turns a page or opens a screen.
#pragma once

class ModalPointer {
 public:
  // True while the pointer belongs to a panel this frame: a panel holds the
  // screen, or the press in progress began on one (its release too belongs to
  // the panel, even when that release is what closed it).
  bool taken();

 private:
  bool pressOnPanel_ = false;
};
