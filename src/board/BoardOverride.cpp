/*
 * Hands a prepared board to one scene build; pending and the active board are separate.
 */
#include "board/BoardOverride.hpp"

#include "platform/GameState.hpp"

std::optional<BoardOverride> BoardOverride::pending;

namespace {
std::optional<BoardOverride>& current() {
  static std::optional<BoardOverride> o;
  return o;
}
const bool kept = gf::GameState::enroll(gf::Keep::Run, BoardOverride::pending) &&
                  gf::GameState::enrollReset(gf::Keep::Run, [] { current().reset(); });
}  // namespace

BoardOverride* BoardOverride::active() { return current() ? &*current() : nullptr; }

void BoardOverride::takeUp() {
  current() = std::move(pending);
  // Moving from an optional leaves it engaged, so without this the next build would take up a
  // board again.
  pending.reset();
}
