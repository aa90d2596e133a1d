// Fits an object's width to the screen's aspect ratio: taller screens than
// 854 x 480 make it narrower, wider ones broader.
#pragma once

#include "platform/Engine.hpp"

class Screenresuluton : public gf::Behaviour {
 public:
  gf::ObjRef cube;

  void start() override;

  // The x-scale change for a screen of that size (subtract it from the scale).
  static float Adjustment(int width, int height);
  static constexpr float kBaseRatio = 1.7791667f;
};
