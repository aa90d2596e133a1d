// Where a level sits: 297 levels in 3 worlds of 99, numbered 1..297 across
// the worlds and 1..99 within each.
#pragma once

#include <algorithm>
#include <cstdint>

struct Levels {
  static constexpr std::int32_t kCount = 297;
  static constexpr std::int32_t kPerWorld = 99;
  static constexpr std::int32_t kWorlds = kCount / kPerWorld;

  // The world of a level, 0..2; a number outside 1..297 counts in the
  // nearest world, so no screen is sent to a world that is not there.
  static constexpr std::int32_t worldOf(std::int32_t level) {
    return std::clamp((level - 1) / kPerWorld, 0, kWorlds - 1);
  }
  // The level's number within its world (1..99 for the levels 1..297).
  static constexpr std::int32_t inWorld(std::int32_t level) { return level - worldOf(level) * kPerWorld; }
};
