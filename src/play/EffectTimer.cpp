#include "play/EffectTimer.hpp"

#include "platform/GameState.hpp"

int EffectTimer::Combo = 0;
bool EffectTimer::isResetCombo = true;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, EffectTimer::Combo, EffectTimer::isResetCombo);
}  // namespace

void EffectTimer::start() {
  Combo = 0;
  startTask(ComboResetTicker());
}

// Ticks on a fixed rhythm from scene start: a full period without a popup ends
// the combo.
gf::Task EffectTimer::ComboResetTicker() {
  for (;;) {
    co_await gf::waitSeconds(ComboResetTime);
    if (isResetCombo) Combo = 0;
    isResetCombo = true;
  }
}
