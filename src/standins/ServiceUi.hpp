// The panels the stand-in service clients put over the game: native dialogs,
// placeholder ads, the leaderboard and achievement views, the date picker and
// the preloader. This is the model only; the game's service host draws the
// open panels and forwards presses of their buttons to `press`, and tests and
// scripts can press them directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Translate.hpp"

namespace gf::ServiceUi {

enum class Style { Positive, Negative, Neutral, Destructive };

struct Button {
  std::string label;
  Style style = Style::Positive;
  std::function<void()> onPress;  // runs after the panel closed (unless keepOpen)
  bool keepOpen = false;
};

enum class Kind {
  Dialog,     // title, message and buttons, in the middle of the screen
  Ad,         // a full-screen placeholder ad
  Banner,     // a strip at the bottom; does not hold the rest of the screen
  List,       // a titled list of lines (leaderboards, achievements)
  Preloader,  // holds the whole screen, no buttons
};

struct Panel {
  Kind kind = Kind::Dialog;
  std::string title;
  std::string message;
  std::vector<std::string> lines;
  std::vector<Button> buttons;
  std::string backLabel;  // the button the back key presses (empty: the back key does nothing)
};

using PanelId = int;

// Opens a panel on top of the others; ids are never reused.
PanelId open(Panel panel);
// Closes without running any button action; false when it was not open.
bool close(PanelId id);
// Presses the labelled button: closes the panel (unless the button keeps it
// open), then runs its action. False when the panel or the button is not there.
bool press(PanelId id, std::string_view label);
// The back key: presses the back button of the topmost panel that holds the
// screen. True when a panel held the screen (the key is used up).
bool back();

bool isOpen(PanelId id);
// The open panel, or null. Valid until the next change.
const Panel* get(PanelId id);
void setMessage(PanelId id, std::string message);
// Open panels, oldest first.
std::vector<PanelId> openIds();
// The topmost panel that holds the screen (every kind but Banner), or 0.
PanelId topModal();
// The newest open panel with that title, or 0.
PanelId findByTitle(std::string_view title);
// Grows on every change, so a view knows when to rebuild.
std::uint64_t revision();
void closeAll();

// A short dialog with one "Okay" button (the back key presses it too);
// `closed` runs when the player has read it.
PanelId notice(std::string title, std::string message, std::function<void()> closed = {});

// The title of the notice a link shows where the game has no page of its own.
inline constexpr const char* kNoStorePage = gf::trLater("No store page yet");
// Opens a page of the game (a store page, an advertiser's page) in the
// browser. Where none is configured (`url` empty) a short notice says so
// instead: the player is never sent to a page that is not this game's.
// True when the browser was asked to open the page.
bool openGamePage(const std::string& url);

}  // namespace gf::ServiceUi
