/*
 * Starts a six-second move along the "Classic" path at scene start.
 */
#include "progress/Pathclassic.hpp"

#include "platform/Tween.hpp"

void Pathclassic::start() { gf::Tween::moveAlongPath(gameObject(), kPath, kSeconds); }
