// A modal panel (an ad, a video, a dialog) over the world and level map
// screens takes every pointer event, taps and drags alike, until it closes:
// nothing behind it turns a page, stores a page key or opens a screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/Prefs.hpp"
#include "standins/ServiceUi.hpp"
#include "progress/SelectMapTouch.hpp"
#include "progress/WorldData.hpp"
#include "progress/WorldTouch.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;
namespace ui = gf::ServiceUi;

struct Screen {
  const char* scene;
  const char* key;
  int first;           // the page the screen starts on
  const char* button;  // an open button on that page: a tap opens the next screen
  int (*page)();
};
// The first world is the only open one on a fresh store; the level map starts
// on its second page, so a swipe either way would turn it.
const Screen kScreens[] = {
    {"WorldSelect", "WORLD", 0, "World1", [] { return static_cast<int>(WorldTouch::WorldIndex); }},
    {"MapSelect", "WORLD1GROUPMAP", 1, "level1_21",
     [] { return static_cast<int>(SelectMapTouch::GroupIndex); }},
};

void startScreen(MenuRig& rig, const Screen& s) {
  ui::closeAll();
  gf::Prefs::setInt(s.key, s.first);
  WorldData::world = 0;
  rig.start(s.scene);
  rig.step();
}

ui::PanelId openAd() {
  ui::Panel p;
  p.kind = ui::Kind::Ad;
  p.title = "Advertisement";
  ui::Button close;
  close.label = "Close";
  p.buttons = {close};
  p.backLabel = "Close";
  return ui::open(p);
}

void swipe(MenuRig& rig, float dx) {
  rig.pressPx({240, 300});
  rig.movePx({240 + dx / 2, 300});
  rig.movePx({240 + dx, 300});
  rig.releasePx({240 + dx, 300});
  rig.seconds(1.0);
}

}  // namespace

TEST(ModalPanel, TakesDragsAndTapsUntilItCloses) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.scene);
    MenuRig rig;
    startScreen(rig, s);
    ASSERT_TRUE(rig.find(s.button));
    const gf::Vec2 spot = rig.at(s.button);
    const ui::PanelId ad = openAd();
    rig.step(2);  // drawn
    swipe(rig, -80);
    EXPECT_EQ(s.page(), s.first) << "a swipe over the panel turns no page";
    EXPECT_EQ(gf::Prefs::getInt(s.key), s.first) << "and stores no page key";
    swipe(rig, 80);
    EXPECT_EQ(s.page(), s.first);
    EXPECT_EQ(gf::Prefs::getInt(s.key), s.first);
    rig.press(spot);
    rig.release(spot);
    rig.seconds(0.5);
    EXPECT_EQ(rig.scene(), s.scene) << "a tap over the panel opens nothing behind it";
    // Close it with a tap on its button where a button of the screen lies
    // behind: the release that closes the panel is the panel's too.
    ASSERT_TRUE(rig.find("Close"));
    rig.tap("Close");
    rig.seconds(0.5);
    EXPECT_FALSE(ui::isOpen(ad));
    EXPECT_EQ(rig.scene(), s.scene);
    // Closed: the screen takes the pointer again.
    swipe(rig, -80);
    EXPECT_EQ(s.page(), s.first + 1);
    EXPECT_EQ(gf::Prefs::getInt(s.key), s.first + 1);
    ui::closeAll();
  }
}

// A press that began before the panel opened is cut off when it opens.
TEST(ModalPanel, APanelOpeningMidDragEndsTheDrag) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.scene);
    MenuRig rig;
    startScreen(rig, s);
    rig.pressPx({240, 300});
    rig.movePx({235, 300});
    openAd();
    rig.step(2);
    rig.movePx({160, 300});
    rig.releasePx({160, 300});
    rig.seconds(1.0);
    EXPECT_EQ(s.page(), s.first);
    EXPECT_EQ(gf::Prefs::getInt(s.key), s.first);
    ui::closeAll();
  }
}
