/*
 * Decides once, at start, whether the mark's object stays active: a save must exist and, in mode
 * 1, match the parent button's level.
 */
#include "progress/ContinueMark.hpp"

#include "progress/LeftGame.hpp"
#include "progress/level.hpp"

void ContinueMark::start() {
  const auto saved = LeftGame::peekOf(mode);
  bool show = saved.has_value();
  if (show && mode == 1) {
    const gf::GameObject* button = gameObject().parent();
    const level* lv = button ? button->getComponent<level>() : nullptr;
    show = lv != nullptr && lv->map && lv->map->Level == *saved;
  }
  gameObject().setActive(show);
}
