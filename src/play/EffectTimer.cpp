/*
 * Scores each popup by its place in a running combo, which a repeating task ends once popups stop.
 */
#include "play/EffectTimer.hpp"

#include "board/Effect.hpp"
#include "board/MapLoader.hpp"
#include "platform/GameState.hpp"
#include "play/Menu.hpp"

int EffectTimer::Combo = 0;
bool EffectTimer::isResetCombo = true;
namespace {
const bool kept = gf::GameState::enroll(gf::Keep::Run, EffectTimer::Combo, EffectTimer::isResetCombo);
}  // namespace

int EffectTimer::countPopup() {
  isResetCombo = false;
  // Read before Combo grows, so a combo's first popup is looked up with 0.
  const int i = Effect::scoreStep(Combo);
  ++Combo;
  if (!Menu::levelOver()) MapLoader::score += 10 * (i + 1);
  if (MapLoader::Mode == 0)
    if (gf::GameObject* top = gf::find("top"))
      if (auto* menu = top->getComponent<Menu>()) menu->scoreinc(5 * (i + 1));
  return i;
}

void EffectTimer::start() {
  Combo = 0;
  startTask(ComboResetTicker());
}

// Ticks on a fixed rhythm from scene start: a full period without a popup ends
// the combo.
gf::Task EffectTimer::ComboResetTicker() {
  for (;;) {
    co_await gf::waitSeconds(ComboResetTime);
    // Tested before the flag is raised again: after a last popup at 1.3 s, the 2.4 s tick only
    // raises it and the 3.6 s tick ends the combo.
    if (isResetCombo) Combo = 0;
    isResetCombo = true;
  }
}
