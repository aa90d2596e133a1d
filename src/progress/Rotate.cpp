/*
 * Scales the turn by the frame time, so the spin rate stays the same at any frame rate.
 */
#include "progress/Rotate.hpp"

void Rotate::update() { transform().localRotation.z += speed * gf::Time::deltaTime(); }
