/*
 * Gives each hook its null start. raise() skips a null hook, and isLevelOver() answers false while
 * levelOver is null.
 */
#include "board/BoardHooks.hpp"

void (*BoardHooks::sound)(BoardSound) = nullptr;
void (*BoardHooks::levelStarting)() = nullptr;
void (*BoardHooks::clockRuns)(bool) = nullptr;
void (*BoardHooks::boardMoved)() = nullptr;
void (*BoardHooks::starLanded)() = nullptr;
void (*BoardHooks::bonusTime)(float) = nullptr;
int (*BoardHooks::popupScored)() = nullptr;
void (*BoardHooks::leavingLevel)(int) = nullptr;
bool (*BoardHooks::levelOver)() = nullptr;
