#include "Home.hpp"

#include "platform/Backend.hpp"

void Home::update() {
  if (gf::Input::backPressed()) gf::Application::quit();
}
