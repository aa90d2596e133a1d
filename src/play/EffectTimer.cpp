#include "play/EffectTimer.hpp"

int EffectTimer::Combo = 0;
bool EffectTimer::isResetCombo = true;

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
