#include "scenes/LoadingScene.hpp"

#include "board/GlobalConsts.hpp"
#include "platform/Engine.hpp"

namespace {

// Hands over to the home menu on its first frame: the loading scene holds no
// behaviour of the game, only this hop.
class LoadingHop : public gf::Behaviour {
 public:
  void update() override { gf::loadScene(GlobalConsts::SCENE_HOME); }
};

}  // namespace

void buildLoadingScene() {
  auto& e = gf::Engine::current();
  e.createObject("Loading").addComponent<LoadingHop>();
}
