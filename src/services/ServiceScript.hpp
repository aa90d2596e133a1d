// Script extensions for the outside services (the stand-ins headless):
//   {"services_fail": ["admob.interstitial", "-games.signIn"]}  turns failure
//                         switches on (a leading "-" turns one off) from now on
//   {"panel": "LABEL"}    presses that button of the topmost service panel that has it
//   {"service": "CLASS.OPERATION"} or {"service": ["CLASS.OPERATION", ARG...]}
//                         calls an operation of a live glue object
// The "services" dump (open panels, sign-in and login state, time scale) comes
// with the game's dumps, which the scenes register (scenes/GameDumps.hpp).
#pragma once

void registerServiceScript();
