// The input state a backend feeds: a press and its release between two frames
// keep both edges, logical keys, the last device used, the window's focus; and
// quick taps through the real scenes on every screen.
#include "platform/Input.hpp"

#include <gtest/gtest.h>

#include "board/MapLoader.hpp"
#include "platform/Sprite.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

struct Seen {
  bool down, up, held;
};

// Feeds `feed` before one frame, then reads the edges of that frame and the next ones.
std::vector<Seen> framesAfter(void (*feed)(gf::InputState&), int frames) {
  gf::InputState in;
  std::vector<Seen> out;
  for (int f = 0; f < frames; ++f) {
    in.clearEdges();
    if (f == 0) feed(in);
    in.applyPending();
    out.push_back({in.pointerDown, in.pointerUp, in.pointerHeld});
  }
  return out;
}

}  // namespace

TEST(InputState, EveryPressAndReleaseIsSeenInAFrameOfItsOwn) {
  struct Case {
    const char* rule;
    void (*feed)(gf::InputState&);
    std::vector<Seen> frames;
  };
  const Case cases[] = {
      {"a press alone is a press in this frame",
       [](gf::InputState& in) {
         in.pointerPress({10, 10});
       },
       {{true, false, true}, {false, false, true}}},
      {"a press and its release before one frame: press now, release next frame",
       [](gf::InputState& in) {
         in.pointerPress({10, 10});
         in.pointerRelease({10, 10});
       },
       {{true, false, true}, {false, true, false}, {false, false, false}}},
      {"two quick taps before one frame: four frames, one edge each",
       [](gf::InputState& in) {
         in.pointerPress({1, 1});
         in.pointerRelease({1, 1});
         in.pointerPress({2, 2});
         in.pointerRelease({2, 2});
       },
       {{true, false, true}, {false, true, false}, {true, false, true}, {false, true, false}}},
      {"a release without a press is nothing",
       [](gf::InputState& in) {
         in.pointerRelease({10, 10});
       },
       {{false, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const auto seen = framesAfter(c.feed, static_cast<int>(c.frames.size()));
    for (std::size_t f = 0; f < seen.size(); ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(seen[f].down, c.frames[f].down);
      EXPECT_EQ(seen[f].up, c.frames[f].up);
      EXPECT_EQ(seen[f].held, c.frames[f].held);
    }
  }
}

TEST(InputState, APressIsSeenWhereItHappenedAndMovesFollowInTheirFrame) {
  gf::InputState in;
  in.pointerPress({10, 10});
  in.pointerMove({50, 10});  // a flick onto the neighbour before the frame
  in.pointerRelease({50, 10});
  in.applyPending();
  EXPECT_TRUE(in.pointerDown);
  EXPECT_EQ(in.pointer.x, 10);
  in.clearEdges();
  in.applyPending();
  EXPECT_TRUE(in.pointerUp);
  EXPECT_EQ(in.pointer.x, 50);
}

TEST(InputState, KeysDeviceAndFocus) {
  gf::InputState in;
  EXPECT_EQ(in.lastDevice, gf::Device::Pointer);
  in.keyDown(gf::Key::Confirm);
  in.keyUp(gf::Key::Confirm);  // pressed and let go before the frame: still a press
  EXPECT_TRUE(in.pressed(gf::Key::Confirm));
  EXPECT_FALSE(in.keyHeld[gf::InputState::index(gf::Key::Confirm)]);
  EXPECT_EQ(in.lastDevice, gf::Device::Keys);
  in.keyDown(gf::Key::Back);
  EXPECT_TRUE(in.backPressed);  // the back key of every screen
  in.clearEdges();
  EXPECT_FALSE(in.pressed(gf::Key::Confirm));
  in.pointerMove({0.5f, 0.5f});  // a mouse that trembles is not a mouse in use
  EXPECT_EQ(in.lastDevice, gf::Device::Keys);
  in.pointerMove({40, 40});
  EXPECT_EQ(in.lastDevice, gf::Device::Pointer);

  in.setAppActive(true);  // no change, no edge
  EXPECT_FALSE(in.focusGained);
  in.setAppActive(false);
  EXPECT_TRUE(in.focusLost);
  EXPECT_FALSE(in.appActive);
  in.clearEdges();
  in.setAppActive(false);
  EXPECT_FALSE(in.focusLost);
  in.setAppActive(true);
  EXPECT_TRUE(in.focusGained);
}

// The window losing focus, or the browser taking the pointer, ends a press
// without a release: no release edge, and the keys stay the device in use.
TEST(InputState, ACancelledPressEndsWithoutARelease) {
  gf::InputState in;
  in.keyDown(gf::Key::Down);
  in.pointerPress({10, 10});
  in.applyPending();
  EXPECT_TRUE(in.pointerHeld);
  in.lastDevice = gf::Device::Keys;  // the player went back to the keys, mouse button still down
  in.clearEdges();
  in.pointerCancel();
  in.pointerPress({20, 20});  // a new press after it waits for a frame of its own
  in.applyPending();
  EXPECT_FALSE(in.pointerHeld);
  EXPECT_FALSE(in.pointerUp);
  EXPECT_TRUE(in.pointerCancelled);
  EXPECT_EQ(in.lastDevice, gf::Device::Keys);
  in.clearEdges();
  in.applyPending();
  EXPECT_TRUE(in.pointerDown);
  EXPECT_FALSE(in.pointerCancelled);
  in.clearEdges();
  in.pointerRelease({20, 20});
  in.applyPending();
  in.clearEdges();
  in.pointerCancel();  // nothing held: nothing happens
  in.applyPending();
  EXPECT_FALSE(in.pointerCancelled);
}

// A button held when its press is cancelled does not fire, on any screen;
// it shows its normal look again and the next tap works as ever.
TEST(CancelledPress, FiresNoButtonOnAnyScreen) {
  struct Case {
    const char* rule;
    const char* scene;  // a menu scene, or null for the pause screen of level 1
    const char* button;
    const char* normalLook;  // the button's look once the press is gone, or null
  };
  const Case cases[] = {
      {"home: classic", "HomeScene", "classic", "ui/btn_classic"},
      {"home: Arcade", "HomeScene", "Arcade", "ui/btn_arcade"},
      {"home: the leaderboard button", "HomeScene", "leaderboard", "ui/btn_leaderboard"},
      {"worlds: the first world", "WorldSelect", "World1", nullptr},
      {"level map: level 1", "MapSelect", "level1_1", nullptr},
      {"pause: menu", nullptr, "menu", "ui/btn_menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    MenuRig rig;
    if (c.scene) {
      rig.start(c.scene);
      rig.seconds(4);
    } else {
      rig.playLevel(1);
      rig.seconds(6);
      rig.back();
      rig.step(2);
      ASSERT_TRUE(Touch::isPause);
    }
    const std::string scene = rig.scene();
    rig.press(rig.at(c.button));
    rig.step(2);
    rig.engine.input().pointerCancel();  // what the backends feed when the focus goes
    rig.step();
    rig.seconds(1);
    EXPECT_EQ(rig.scene(), scene);
    EXPECT_EQ(gf::ServiceUi::topModal(), 0);
    gf::GameObject* button = rig.find(c.button);
    ASSERT_NE(button, nullptr);
    if (c.normalLook) {
      EXPECT_EQ(button->getComponent<gf::SpriteRenderer>()->sprite->name, c.normalLook);
    }
    if (!c.scene) {
      EXPECT_TRUE(Touch::isPause);
    }
    gf::ServiceUi::closeAll();
  }
  MenuRig rig;  // and afterwards a tap is a tap
  rig.start("HomeScene");
  rig.seconds(4);
  rig.press(rig.at("classic"));
  rig.engine.input().pointerCancel();
  rig.step();
  rig.tap("classic");
  rig.step(2);
  EXPECT_EQ(rig.scene(), "PlayScene");
}

TEST(InputState, KeyNamesOfTheKeyboardAndTheController) {
  EXPECT_EQ(gf::keyForKeyboard("Up"), gf::Key::Up);
  EXPECT_EQ(gf::keyForKeyboard("W"), gf::Key::Up);
  EXPECT_EQ(gf::keyForKeyboard("D"), gf::Key::Right);
  EXPECT_EQ(gf::keyForKeyboard("Return"), gf::Key::Confirm);
  EXPECT_EQ(gf::keyForKeyboard("Space"), gf::Key::Confirm);
  EXPECT_EQ(gf::keyForKeyboard("Escape"), gf::Key::Back);
  EXPECT_EQ(gf::keyForKeyboard("Q"), std::nullopt);
  EXPECT_EQ(gf::keyForControllerButton("a"), gf::Key::Confirm);
  EXPECT_EQ(gf::keyForControllerButton("b"), gf::Key::Back);
  EXPECT_EQ(gf::keyForControllerButton("back"), gf::Key::Back);
  EXPECT_EQ(gf::keyForControllerButton("dpleft"), gf::Key::Left);
  EXPECT_EQ(gf::keyForControllerButton("x"), std::nullopt);
}

// A fast click (press and release between two frames) on the buttons of every
// screen does what a slow one does.
TEST(QuickTap, APressAndReleaseInOneFrameWorksOnEveryScreen) {
  struct Case {
    const char* scene;
    const char* button;
    const char* leadsTo;
  };
  const Case cases[] = {
      {"WorldSelect", "World1", "MapSelect"},
      {"HomeScene", "classic", "PlayScene"},
      {"HomeScene", "Arcade", "WorldSelect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.button);
    MenuRig rig;
    rig.start(c.scene);
    rig.seconds(4);
    const gf::Vec2 p = MenuRig::px(rig.at(c.button));
    rig.engine.input().pointerPress(p);
    rig.engine.input().pointerRelease(p);
    rig.step(3);
    EXPECT_EQ(rig.scene(), c.leadsTo);
    gf::ServiceUi::closeAll();  // the interstitial "Arcade" opened must not hold later tests' screens
  }
}

TEST(QuickTap, ThePauseScreensResumeTakesAFastClick) {
  MenuRig rig;
  rig.playLevel(1);
  rig.seconds(6);
  rig.back();
  rig.step(2);
  ASSERT_TRUE(Touch::isPause);
  const gf::Vec2 p = MenuRig::px(rig.at("resume"));
  rig.engine.input().pointerPress(p);
  rig.engine.input().pointerRelease(p);
  rig.step(3);
  EXPECT_FALSE(Touch::isPause);
  EXPECT_EQ(gf::Time::timeScale(), 1.0f);
}

TEST(StickKeys, ATiltPastTheDeadZoneIsADirectionThatRepeatsWhileHeld) {
  struct Sample {
    float x, y;
    std::uint64_t ms;
    std::optional<gf::Key> pressed;  // the key that went down in this sample, if any
    const char* rule;
  };
  const Sample samples[] = {
      {0.2f, -0.3f, 0, std::nullopt, "inside the dead zone: nothing"},
      {0.9f, 0.3f, 10, gf::Key::Right, "the stronger axis wins: right, at once"},
      {0.9f, 0.2f, 300, std::nullopt, "held: no repeat before the pause"},
      {0.9f, 0.2f, 410, gf::Key::Right, "held past the pause: again"},
      {0.9f, 0.2f, 500, std::nullopt, "not yet the next step"},
      {0.9f, 0.2f, 530, gf::Key::Right, "then at a steady rate"},
      {0.1f, -0.95f, 540, gf::Key::Down, "turned down: down at once"},
      {0.0f, 0.0f, 560, std::nullopt, "back in the middle: nothing"},
      {0.0f, 0.8f, 570, gf::Key::Up, "up"},
  };
  gf::StickKeys stick;
  gf::InputState in;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.rule);
    in.clearEdges();
    stick.update(s.x, s.y, s.ms, in);
    for (gf::Key k : {gf::Key::Up, gf::Key::Down, gf::Key::Left, gf::Key::Right})
      EXPECT_EQ(in.pressed(k), s.pressed == k);
  }
  EXPECT_EQ(in.lastDevice, gf::Device::Keys);
  EXPECT_TRUE(in.keyHeld[gf::InputState::index(gf::Key::Up)]);
  EXPECT_FALSE(in.keyHeld[gf::InputState::index(gf::Key::Down)]);
}
