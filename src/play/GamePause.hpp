// The one pause of a game: the pause button, the back key, the window going
// away and a continued game all open it here, the pause screen resumes it
// here, and everything that asks whether the game is paused asks here
// (`Touch::isPause` is the flag).
//
// A back press acts once: a pause that opened, showed its screen or closed in
// this frame is neither closed nor opened again by it, whichever behaviour
// reads the key next.
#pragma once

#include <cstdint>

#include "platform/Engine.hpp"

class GamePause {
 public:
  enum class Reason {
    Button,     // the on-screen pause button: its press plays, then the screen opens
    BackKey,    // the device back key (Escape)
    FocusLost,  // the window or page went away during play: the music waits for the resume too
    Continued,  // a game continued from its save waits for the player
  };

  // Opens the pause of the play scene whose pause screen is `screen`, unless
  // the game is paused already, the level is won or lost, or (the back key)
  // the pause changed in this frame. The flag goes up at once; the
  // screen shows and time stands at once too, but for the button, whose press
  // plays first (`showScreen` then). Returns whether the pause opened.
  static bool open(Reason why, gf::GameObject* screen);
  // The screen up and time standing: the button's press has played. A level
  // that ended meanwhile keeps its result screen on top: the pause is dropped.
  static void showScreen(gf::GameObject* screen);
  // The pause is over (the screen has put the board back as it found it).
  // Returns false, doing nothing, when nothing is paused or (the back key)
  // the pause changed in this frame.
  static bool resume(Reason by);
  static bool paused();
  // The play scene ends: a music held for the resume goes on.
  static void sceneEnds();

 private:
  static bool changedByThisBackPress(Reason why);
  static void noteChange();
};
