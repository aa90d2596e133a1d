// Sets the animation state of its object's animator on request.
#pragma once

#include <cstdint>

#include "platform/Animation.hpp"
#include "platform/Engine.hpp"

class Render : public gf::Behaviour {
 public:
  gf::Ref<gf::Animator> Anim;

  void start() override;
  void defautanimationstate(std::int32_t state);
};
