/*
 * Corrects the x-scale of `cube` once at start, from the difference between the screen's
 * height-to-width ratio and the base ratio.
 */
#include "progress/Screenresuluton.hpp"

#include <cmath>

#include "platform/Input.hpp"

float Screenresuluton::Adjustment(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // A 1080 x 2400 screen gives 2.222 - 1.779 = 0.443, over 0.4, so about 0.479 comes off the
  // scale.
  float a = static_cast<float>(height) / static_cast<float>(width) - kBaseRatio;
  if (std::fabs(a) > 0.4f)
    a *= 1.08f;
  else if (std::fabs(a) > 0.1f)
    a *= 0.95f;
  return a;
}

void Screenresuluton::start() {
  if (cube) cube->transform.localScale.x -= Adjustment(gf::Screen::width(), gf::Screen::height());
}
