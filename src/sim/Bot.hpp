// Autoplayer bots: they look at the live board between moves and choose a
// swap. Their look-ahead runs the game's own rules (the swap acceptance rule
// and the run finder) on the board as it stands, with the two jewels exchanged
// for the duration of one call and put back before any frame runs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Math.hpp"

class Touch;

struct BotMove {
  gf::Vec2 from;  // board position of the jewel pressed first
  gf::Vec2 to;    // board position of its neighbour
};

class Bot {
 public:
  virtual ~Bot() = default;
  // The swap to play now, or nothing when the bot sees none.
  virtual std::optional<BotMove> choose(Touch& touch) = 0;
};

// "hint": the hint finder's move. "greedy": the swap that wears the most
// layers and obstacles; once the star piece is down, the one that brings it
// down fastest. Null for an unknown name.
std::unique_ptr<Bot> makeBot(const std::string& name);

// Every swap the player could make now that the game would let stand.
int countLegalSwaps(Touch& touch);
