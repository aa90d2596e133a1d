#include "board/BoardOverride.hpp"

std::optional<BoardOverride> BoardOverride::pending;

namespace {
std::optional<BoardOverride>& current() {
  static std::optional<BoardOverride> o;
  return o;
}
}  // namespace

BoardOverride* BoardOverride::active() { return current() ? &*current() : nullptr; }

void BoardOverride::takeUp() {
  current() = std::move(pending);
  pending.reset();
}
