// When a drag or a key turns the page of the world selection or the level map.
// A drag turns a page once the pointer has gone more than 20 pixels sideways,
// but never while a page is still on its way and never twice within 0.4 s of
// one press: a quick flick turns one page, however fast the pages move, and a
// drag pulled on turns one more page each time the last one has arrived. Keys
// pressed while a page moves wait their turn, so three quick presses turn
// three pages.
#pragma once

#include <cstdint>

class PageTurns {
 public:
  static constexpr double kTurnGap = 0.4;  // seconds of one press between two turns

  // A new press: its drag starts afresh.
  void pressed() { turnedAt_ = kNever; }
  // The drag of this press may turn the page now.
  bool dragMayTurn(bool moverIdle, double now) const { return moverIdle && now - turnedAt_ >= kTurnGap; }
  void dragTurned(double now) { turnedAt_ = now; }

  // A key asks for a page on (1) or back (-1).
  void ask(int step) { queued_ += step; }
  // The step to take now (0: none waiting, or a page still on its way).
  int next(bool moverIdle) const {
    if (!moverIdle || queued_ == 0) return 0;
    return queued_ > 0 ? 1 : -1;
  }
  void took(int step) { queued_ -= step; }
  void dropKeys() { queued_ = 0; }  // the end of the pages: the rest goes nowhere

 private:
  static constexpr double kNever = -1e9;
  double turnedAt_ = kNever;
  int queued_ = 0;
};
