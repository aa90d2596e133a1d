// The world selection and level map screens: page turns by dragging, the page
// keys, taps on worlds and levels, the level buttons, and the back keys.
#include <gtest/gtest.h>

#include "board/Levels.hpp"
#include "board/MapLoader.hpp"
#include "platform/AudioDevices.hpp"
#include "platform/Backend.hpp"
#include "platform/Prefs.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "progress/DataLoader.hpp"
#include "progress/GroupMove.hpp"
#include "progress/SelectMapTouch.hpp"
#include "progress/WorldData.hpp"
#include "progress/WorldMove.hpp"
#include "progress/WorldTouch.hpp"
#include "progress/level.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

// Both screens, seen through the same questions.
struct Screen {
  const char* scene;
  const char* key;
  int lastPage;
  float pageWidth;
  int (*page)();
  float (*target)(MenuRig&);
  float (*holderX)(MenuRig&);
};

const Screen kWorlds{"WorldSelect",
                     "WORLD",
                     2,
                     5.0f,
                     [] { return static_cast<int>(WorldTouch::WorldIndex); },
                     [](MenuRig& r) { return static_cast<float>(r.component<WorldMove>()->X); },
                     [](MenuRig& r) { return r.component<WorldMove>()->transform().localPosition.x; }};
const Screen kMap{"MapSelect",
                  "WORLD1GROUPMAP",
                  4,
                  5.5f,
                  [] { return static_cast<int>(SelectMapTouch::GroupIndex); },
                  [](MenuRig& r) { return r.component<GroupMove>()->X; },
                  [](MenuRig& r) { return r.component<GroupMove>()->transform().localPosition.x; }};

const std::string& dotSprite(MenuRig& r, int i) {
  return r.find("dot" + std::to_string(i))->getComponent<gf::SpriteRenderer>()->sprite->name;
}

// Frames as a browser runs them: the frame time the clock says, not smoothed
// by the engine's fixed step.
class PageClock final : public gf::Backend {
 public:
  double dt = 1.0 / 60.0;
  bool pollEvents(gf::InputState&) override { return true; }
  double frameTime() override { return dt; }
  bool fixedStep() const override { return false; }
  void render(gf::Engine&) override {}
  bool screenshot(const std::string&) override { return false; }
  gf::AudioDevice& audio() override { return *audio_; }
  void openUrl(const std::string&) override {}

 private:
  std::unique_ptr<gf::AudioDevice> audio_ = gf::makeRecorderDevice();
};

void startOn(MenuRig& rig, const Screen& s, int page) {
  gf::Prefs::setInt(s.key, page);
  WorldData::world = 0;
  rig.start(s.scene);
}

}  // namespace

TEST(PageTurn, MoreThanTwentyPixelsTurnsThePageAndStoresIt) {
  struct Case {
    float dx;
    int page;  // page in view afterwards
  };
  const Case cases[] = {{-20, 1}, {-21, 2}, {20, 1}, {21, 0}};
  for (const Screen* s : {&kWorlds, &kMap}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(s->scene) + " dx " + std::to_string(c.dx));
      MenuRig rig;
      startOn(rig, *s, 1);
      EXPECT_EQ(s->page(), 1);
      EXPECT_FLOAT_EQ(s->holderX(rig), -s->pageWidth);
      rig.pressPx({240, 300});
      rig.movePx({240 + c.dx, 300});
      const bool turns = c.page != 1;
      EXPECT_EQ(s->target(rig), turns ? -s->pageWidth * c.page : -100.0f);
      EXPECT_EQ(gf::Prefs::getInt(s->key), c.page);
      EXPECT_EQ(dotSprite(rig, c.page), "ui/dot_on");
      rig.releasePx({240 + c.dx, 300});
      rig.seconds(1.0);
      EXPECT_EQ(s->page(), c.page);  // advanced by the mover on arrival
      EXPECT_FLOAT_EQ(s->holderX(rig), -s->pageWidth * c.page);
      EXPECT_EQ(rig.scene(), s->scene);  // a release after a turn is not a tap
    }
  }
}

TEST(PageTurn, NoTurnPastTheFirstOrLastPage) {
  for (const Screen* s : {&kWorlds, &kMap}) {
    for (int page : {0, s->lastPage}) {
      SCOPED_TRACE(std::string(s->scene) + " page " + std::to_string(page));
      MenuRig rig;
      startOn(rig, *s, page);
      const float away = page == 0 ? 60.0f : -60.0f;  // towards the missing page
      rig.pressPx({240, 300});
      rig.movePx({240 + away, 300});
      rig.releasePx({240 + away, 300});
      rig.seconds(1.0);
      EXPECT_EQ(s->page(), page);
      EXPECT_FLOAT_EQ(s->holderX(rig), -s->pageWidth * page);
    }
  }
}

TEST(PageTurn, HoldingStillTurnsOncePullingOnTurnsAgain) {
  for (const bool pullOn : {false, true}) {
    SCOPED_TRACE(pullOn ? "pulling on" : "holding still");
    MenuRig rig;
    startOn(rig, kMap, 0);
    float x = 300;
    rig.pressPx({x, 300});
    for (int f = 0; f < 90; ++f) {  // 1.5 s held
      // Once the 0.4 s reference has caught up it trails one frame behind,
      // so pulling on means more than 20 px a frame.
      x -= (f == 0 ? 30.0f : (pullOn ? 21.0f : 0.0f));
      rig.movePx({x, 300});
    }
    rig.releasePx({x, 300});
    rig.seconds(1.5);
    EXPECT_EQ(SelectMapTouch::GroupIndex >= 2, pullOn) << SelectMapTouch::GroupIndex;
    EXPECT_GE(SelectMapTouch::GroupIndex, 1);
  }
}

// Half the screen in a quarter of a second turns one page: just after the
// screen came up on slow frames (the smoothed frame time still high, so the
// page arrives while the finger is on its way), and just after a press held
// still (whose 0.4 s reference must not measure the flick).
TEST(PageTurn, OneFlickTurnsOnePage) {
  struct Case {
    const char* rule;
    double slowFrames;  // frame time while the screen comes up (0: steady 1/60 s)
    double heldBefore;  // seconds of a press held still just before (0: none)
  };
  const Case cases[] = {
      {"a flick", 0, 0}, {"after slow frames", 0.1, 0}, {"after a press held still", 0, 0.35}};
  for (const Screen* s : {&kWorlds, &kMap}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(s->scene) + ": " + c.rule);
      PageClock clock;
      MenuRig rig(1, &clock);
      gf::Prefs::setInt(s->key, 0);
      WorldData::world = 0;
      if (c.slowFrames > 0) clock.dt = c.slowFrames;
      rig.start(s->scene);
      rig.step(12);
      clock.dt = 1.0 / 60.0;
      float x = 360;
      if (c.heldBefore > 0) {  // on empty space at the bottom: a tap on nothing
        ASSERT_EQ(gf::Physics::overlapPoint(gf::Camera::main().screenToWorld({x, 40})), nullptr);
        rig.pressPx({x, 40});
        rig.seconds(c.heldBefore);
        rig.releasePx({x, 40});
        rig.step(2);
      }
      rig.pressPx({x, 300});
      for (int f = 0; f < 16; ++f) rig.movePx({x -= 15, 300});
      rig.releasePx({x, 300});
      rig.seconds(1.5);
      ASSERT_EQ(rig.scene(), s->scene);
      EXPECT_EQ(s->page(), 1);
      EXPECT_EQ(gf::Prefs::getInt(s->key), 1);
      EXPECT_FLOAT_EQ(s->holderX(rig), -s->pageWidth);
    }
  }
}

// Keys pressed while a page is on its way wait for it: each one turns a page.
TEST(PageTurn, QuickKeysEachTurnAPage) {
  struct Case {
    const Screen* screen;
    int toTheEdge;  // rights that walk the ring to the last tappable button first
    int quick;      // rights one frame apart
    int page;       // the page in view afterwards
  };
  const Case cases[] = {{&kWorlds, 0, 2, 2}, {&kWorlds, 0, 3, 2}, {&kMap, 0, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen->scene) + " " + std::to_string(c.quick) + " rights");
    MenuRig rig;
    startOn(rig, *c.screen, 0);
    rig.seconds(1);
    auto right = [&] {
      rig.engine.input().keyDown(gf::Key::Right);
      rig.step();
      rig.engine.input().keyUp(gf::Key::Right);
      rig.step();
    };
    right();  // shows the ring
    for (int i = 0; i < c.toTheEdge; ++i) right();
    EXPECT_EQ(c.screen->page(), 0);
    for (int i = 0; i < c.quick; ++i) right();
    rig.seconds(3);
    EXPECT_EQ(c.screen->page(), c.page);
    EXPECT_EQ(gf::Prefs::getInt(c.screen->key), c.page);
    EXPECT_FLOAT_EQ(c.screen->holderX(rig), -c.screen->pageWidth * c.page);
    EXPECT_EQ(dotSprite(rig, c.page), "ui/dot_on");
  }
}

TEST(LevelMap, EachWorldKeepsItsOwnPage) {
  MenuRig rig;
  gf::Prefs::setInt("WORLD1GROUPMAP", 3);
  gf::Prefs::setInt("WORLD2GROUPMAP", 1);
  for (const auto& [world, page] : {std::pair{0, 3}, std::pair{1, 1}, std::pair{2, 0}}) {
    WorldData::world = world;
    rig.start("MapSelect");
    EXPECT_EQ(SelectMapTouch::world, world + 1);
    EXPECT_EQ(SelectMapTouch::GroupIndex, page);
    EXPECT_FLOAT_EQ(rig.component<GroupMove>()->transform().localPosition.x, -5.5f * page);
  }
}

TEST(LevelMap, ButtonsShowNumberStarsAndLocks) {
  MenuRig rig;
  DataLoader::EnsureLoaded();
  DataLoader::DataPlayer[99]->UnLocked = true;  // level 100, the first of world 2
  DataLoader::DataPlayer[99]->Stars = 2;
  WorldData::world = 1;
  rig.start("MapSelect");
  for (int g = 0; g < 5; ++g)
    EXPECT_EQ(rig.find("group" + std::to_string(g))->childCount(), g < 4 ? 20u : 19u);
  gf::GameObject* first = rig.find("level1_1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->getComponent<level>()->map, DataLoader::DataPlayer[99]);  // the shared record
  EXPECT_EQ(first->child(1)->getComponent<gf::TextLabel>()->text, "1");
  EXPECT_EQ(first->child(0)->getComponent<gf::SpriteRenderer>()->sprite->name, "ui/level_stars_2");
  gf::GameObject* locked = rig.find("level1_2");
  EXPECT_EQ(locked->child(1)->getComponent<gf::TextLabel>()->text, "");
  EXPECT_FALSE(locked->child(0)->activeSelf());
  EXPECT_FALSE(locked->getComponent<gf::Collider2D>()->enabled);
  EXPECT_EQ(locked->getComponent<gf::SpriteRenderer>()->sprite->name, "ui/level_locked");
  EXPECT_EQ(rig.find("level1_99")->transform.localPosition.x, 1.0f);  // page 4, row 4, third column

  rig.tap("level1_2");  // locked: ignored
  rig.seconds(0.5);
  EXPECT_EQ(rig.scene(), "MapSelect");
  rig.tap("level1_1");
  rig.seconds(0.1);
  EXPECT_EQ(rig.scene(), "MapSelect");  // the press plays for 0.15 s first
  rig.seconds(0.1);
  EXPECT_EQ(rig.scene(), "PlayScene");
  EXPECT_EQ(MapLoader::MapPlayer, DataLoader::DataPlayer[99]);
  EXPECT_EQ(MapLoader::Mode, 1);
}

// Every screen places a level by the same rule: its world and its number in it.
TEST(LevelMap, WorldAndNumberWithinItsWorld) {
  struct Case {
    int level, world, shown;
  } cases[] = {{1, 0, 1},
               {7, 0, 7},
               {99, 0, 99},
               {100, 1, 1},
               {198, 1, 99},
               {199, 2, 1},
               {297, 2, 99},
               // numbers no record has count in the nearest world
               {0, 0, 0},
               {298, 2, 100},
               {400, 2, 202}};
  for (const Case& c : cases) {
    EXPECT_EQ(Levels::worldOf(c.level), c.world) << c.level;
    EXPECT_EQ(Levels::inWorld(c.level), c.shown) << c.level;
  }
}

TEST(BackKey, EveryMenuScreenGoesBackOneScreen) {
  struct Case {
    const char* from;
    const char* button;  // the on-screen back button, or null for the key
    double wait;
    const char* to;
  };
  const Case cases[] = {{"WorldSelect", nullptr, 0, "HomeScene"},
                        {"WorldSelect", "back", 0.15, "HomeScene"},
                        {"MapSelect", nullptr, 0, "WorldSelect"},
                        {"MapSelect", "btn_back", 0.2, "WorldSelect"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.button ? " button" : " key"));
    MenuRig rig;
    WorldData::world = 0;
    rig.start(c.from);
    if (c.button == nullptr) {
      rig.back();
      EXPECT_EQ(rig.scene(), c.to);  // at once
      continue;
    }
    rig.tap(c.button);
    rig.seconds(c.wait - 0.05);
    EXPECT_EQ(rig.scene(), c.from);
    rig.seconds(0.1);
    EXPECT_EQ(rig.scene(), c.to);
  }
}

// The home screen asks before the game ends: "Stay" (or Enter, where the ring
// starts) keeps it, a second back press or "Leave" ends it.
TEST(BackKey, TheHomeScreenAsksBeforeLeaving) {
  struct Case {
    const char* answer;  // a button, or null for a second back press
    bool leaves;
  };
  const Case cases[] = {{"Stay", false}, {"Leave", true}, {nullptr, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "back again");
    MenuRig rig;
    rig.start("HomeScene");
    rig.seconds(1);
    rig.back();
    rig.step();
    EXPECT_FALSE(rig.engine.quitting());
    const gf::ServiceUi::PanelId ask = gf::ServiceUi::findByTitle("Leave Gemfall?");
    ASSERT_NE(ask, 0);
    EXPECT_EQ(gf::ServiceUi::topModal(), ask);
    rig.step(2);
    if (c.answer)
      rig.tap(c.answer);
    else
      rig.back();
    rig.step();
    EXPECT_EQ(rig.engine.quitting(), c.leaves);
    EXPECT_FALSE(gf::ServiceUi::isOpen(ask));
    EXPECT_EQ(rig.scene(), "HomeScene");
    gf::ServiceUi::closeAll();
  }
}

TEST(WorldTap, AWorldOpensItsMapAndALockedOneCannotBeTapped) {
  MenuRig rig;
  rig.start("WorldSelect");
  rig.tap("World2");  // locked: nothing happens
  rig.step(2);
  EXPECT_EQ(rig.scene(), "WorldSelect");
  rig.tap("World1");
  rig.step();
  EXPECT_EQ(rig.scene(), "MapSelect");
  EXPECT_EQ(WorldData::world, 0);
  EXPECT_EQ(SelectMapTouch::world, 1);
}

namespace {

// On a screen wider than the layout the level map shows the pages beside the
// one in view. A tap on a level there brings its page into view; only a level
// of the page in view starts.
TEST(WidePages, ATapOnAPageBesideTheOneInViewBringsItIntoView) {
  MenuRig rig;
  rig.engine.input().setScreen(1180, 820);  // a tablet held sideways
  gf::Prefs::setInt("WORLD1GROUPMAP", 1);   // the second page in view
  WorldData::world = 0;
  rig.start("MapSelect");
  rig.seconds(1);
  ASSERT_EQ(SelectMapTouch::GroupIndex, 1);
  const gf::ScreenFit fit = gf::ScreenFit::fit(1180, 820);
  const gf::Vec2 beside = fit.toOutput(MenuRig::px(rig.at("level1_20")));
  EXPECT_GT(beside.x, 0);
  EXPECT_LT(beside.x, 1180) << "the first page's last level is in sight";

  rig.tap("level1_1");
  rig.seconds(1);
  EXPECT_EQ(rig.scene(), "MapSelect") << "a level beside the page in view does not start";
  EXPECT_EQ(SelectMapTouch::GroupIndex, 0) << "its page came into view";
  rig.tap("level1_1");
  rig.seconds(1);
  EXPECT_EQ(rig.scene(), "PlayScene") << "a level of the page in view starts";
}

}  // namespace
