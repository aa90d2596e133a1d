/*
 * Starts a six-second move along the "Advance" path at scene start.
 */
#include "progress/Pathadvance.hpp"

#include "platform/Tween.hpp"

void Pathadvance::start() { gf::Tween::moveAlongPath(gameObject(), kPath, kSeconds); }
