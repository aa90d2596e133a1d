// No frame is drawn of a scene whose behaviours have not started: the first
// frame of every screen shows it set up (the world screen's open worlds and
// title, the level map's buttons, the board's labels), never the bare build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/MapLoader.hpp"
#include "platform/Engine.hpp"
#include "platform/Translate.hpp"
#include "play/Menu.hpp"
#include "play/WinUI.hpp"
#include "support/MenuRig.hpp"
#include "support/PlayInputRig.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

using menutest::MenuRig;

// The behaviours that would be drawn unstarted: enabled, on an active object,
// and start() not run yet.
std::vector<std::string> unstarted(const gf::Engine& e) {
  std::vector<std::string> out;
  for (gf::GameObject* o : e.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const gf::Behaviour* b : o->behaviours())
      if (b->enabled() && !b->started()) out.push_back(o->name());
  }
  return out;
}

TEST(FirstFrame, EveryScreenIsDrawnOnlyOnceItsBehavioursHaveStarted) {
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {{"HomeScene", "WorldSelect"},
                        {"WorldSelect", "MapSelect"},
                        {"MapSelect", "PlayScene"},
                        {"PlayScene", "HomeScene"},
                        {"PlayScene", "PlayScene"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    MenuRig rig;
    MapLoader::Mode = 1;
    MapLoader::MapPlayer = playtest::record(1, "101");
    rig.start(c.from);
    rig.seconds(0.5);
    bool seen = false;
    std::vector<std::string> drawnUnstarted;
    // The frame hook runs where the frame is drawn.
    rig.engine.setFrameHook([&] {
      if (seen || rig.engine.sceneName() != c.to) return;
      seen = true;
      drawnUnstarted = unstarted(rig.engine);
    });
    rig.engine.loadScene(c.to);
    rig.step(2);
    rig.engine.setFrameHook({});
    ASSERT_TRUE(seen);
    EXPECT_EQ(drawnUnstarted, std::vector<std::string>{});
  }
}

// What the player saw on those frames: world 1 locked without its title, a
// level map without buttons.
TEST(FirstFrame, TheWorldScreenAndTheLevelMapShowTheirStateAtOnce) {
  MenuRig rig;
  rig.start("HomeScene");
  bool checked = false;
  rig.engine.setFrameHook([&] {
    if (checked || rig.engine.sceneName() != "WorldSelect") return;
    checked = true;
    gf::GameObject* world1 = rig.engine.find("World1");
    ASSERT_NE(world1, nullptr);
    gf::GameObject* lock = world1->findChild("lock");
    EXPECT_TRUE(lock == nullptr || !lock->activeSelf()) << "world 1 is open";
  });
  rig.engine.loadScene("WorldSelect");
  rig.step(2);
  ASSERT_TRUE(checked);

  int buttons = -1;
  rig.engine.setFrameHook([&] {
    if (buttons >= 0 || rig.engine.sceneName() != "MapSelect") return;
    buttons = 0;
    for (gf::GameObject* o : rig.engine.objects())
      if (o->name().find("level1") != std::string::npos) ++buttons;
  });
  rig.engine.loadScene("MapSelect");
  rig.step(2);
  rig.engine.setFrameHook({});
  EXPECT_EQ(buttons, 99) << "the level map's first frame shows its buttons";
}

// The same for a screen shown during a frame: the win screen raised by the
// board in the middle of a frame shows its final score and stars in the first
// frame it is drawn, not empty labels.
class WinsInAnUpdate : public gf::Behaviour {
 public:
  void update() override {
    if (done_) return;
    done_ = true;
    if (gf::GameObject* top = gf::Engine::current().find("top")) top->getComponent<Menu>()->Win();
  }

 private:
  bool done_ = false;
};

TEST(FirstFrame, AResultScreenShownDuringAFrameIsDrawnSetUp) {
  playtest::PlayInput f;
  f.startBoard({}, playtest::quiet());
  f.seconds(1);
  MapLoader::score = 42000;
  std::string shownScore = "(not drawn)";
  std::vector<std::string> drawnUnstarted;
  f.engine.setFrameHook([&] {
    gf::GameObject* win = f.engine.find("WinUI");
    if (win == nullptr || shownScore != "(not drawn)") return;
    drawnUnstarted = unstarted(f.engine);
    const WinUI* ui = win->getComponent<WinUI>();
    shownScore = ui != nullptr && !ui->text.empty() && ui->text[0] ? ui->text[0]->text : "(no label)";
  });
  f.engine.createObject("Winner").addComponent<WinsInAnUpdate>();
  f.step(3);
  f.engine.setFrameHook({});
  EXPECT_EQ(drawnUnstarted, std::vector<std::string>{});
  EXPECT_EQ(shownScore, gf::i18n::groupDigits(42000 + static_cast<std::int64_t>(MapLoader::time) * 500))
      << "the final score with its time bonus, from the first frame";
}

}  // namespace
