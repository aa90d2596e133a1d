#include "platform/GameState.hpp"

#include <vector>

namespace gf {

namespace {
struct Entry {
  Keep keep;
  std::function<void()> reset;
};
// Held by a function: fields of other translation units enroll while the
// program's statics are set up, in an order nobody chooses.
std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}
void resetWhere(bool (*goesBack)(Keep)) {
  for (const Entry& e : entries())
    if (goesBack(e.keep)) e.reset();
}
}  // namespace

void GameState::add(Keep keep, std::function<void()> reset) { entries().push_back({keep, std::move(reset)}); }

void GameState::startOver() {
  resetWhere([](Keep) { return true; });
}

void GameState::sceneLoads() {
  resetWhere([](Keep k) { return k == Keep::Scene; });
}

void GameState::stageStarts(bool level) {
  if (level)
    resetWhere([](Keep k) { return k == Keep::Stage || k == Keep::Level; });
  else
    resetWhere([](Keep k) { return k == Keep::Stage; });
}

std::size_t GameState::size() { return entries().size(); }

}  // namespace gf
