// One level button of the level map: number, stars, and locked looks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "board/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/Sprite.hpp"

class level : public gf::Behaviour {
 public:
  PlayerRef map = std::make_shared<Player>();  // the record it stands for
  gf::ObjRef star;                             // star rating picture
  std::vector<gf::SpriteRef> mapsprite;        // [1] locked look
  std::vector<gf::SpriteRef> starSprite;       // by stars 0..3
  std::int32_t lvshow = 0;                     // number shown

  void start() override;
};
