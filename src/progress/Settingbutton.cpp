/*
 * Toggles the panel by its own active flag; a null panel is ignored.
 */
#include "progress/Settingbutton.hpp"

void Settingbutton::Settings(gf::GameObject* settings) {
  if (settings) settings->setActive(!settings->activeSelf());
}
