/*
 * Fetches the animator once at start and drops state requests while there is none.
 */
#include "progress/Render.hpp"

void Render::start() { Anim = gameObject().getComponent<gf::Animator>(); }

void Render::defautanimationstate(std::int32_t state) {
  if (Anim) Anim->setInteger("state", state);
}
