// Internal to the engine: the animate phase of the frame.
#pragma once

namespace gf {

class Engine;

// Advances every enabled Animator and every AnimationPlayer on objects active
// in the hierarchy, by `dt` seconds of scaled game time, in creation order.
// Tweens are not part of this; they advance through Tween::advanceAll.
void advanceAnimations(Engine& engine, float dt);

}  // namespace gf
