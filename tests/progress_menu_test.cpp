// The home menu: the press / drag / release rule of its buttons, the music and
// sound switches and their defaults, the classic start and best score, the
// single music player, and the small motion behaviours of the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board/MapLoader.hpp"
#include "platform/Audio.hpp"
#include "platform/Prefs.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "progress/ButtonPress.hpp"
#include "progress/Menumove.hpp"
#include "progress/Music.hpp"
#include "progress/Rotate.hpp"
#include "progress/Screenresuluton.hpp"
#include "progress/SettingAnimation.hpp"
#include "progress/Settingbutton.hpp"
#include "progress/brScale.hpp"
#include "progress/button.hpp"
#include "progress/tweens.hpp"
#include "sim/Sim.hpp"
#include "standins/ServiceClock.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

const gf::Vec2 kEmpty{0, 2.1f};  // between the title and "Arcade"

const std::string& look(MenuRig& r, const std::string& name) {
  return r.find(name)->getComponent<gf::SpriteRenderer>()->sprite->name;
}

int plays(const std::string& clip) {
  const auto& log = gf::Audio::log();
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const auto& p) { return p.clip == clip; }));
}

// The home menu, its buttons in place.
struct Home : MenuRig {
  Home() {
    start("HomeScene");
    seconds(4);
    Sound::takeCalls();
    ServiceHooks::takeCalls();
  }
};

}  // namespace

TEST(HomeMenu, AButtonActsOnlyWhenReleasedOverTheButtonItWasPressedOn) {
  struct Case {
    const char* press;    // object, or "" for empty space
    const char* release;  // object, or ""
    const char* scene;    // scene afterwards
  };
  const Case cases[] = {
      {"Arcade", "", "HomeScene"},        {"music", "sound", "HomeScene"},     {"", "Arcade", "HomeScene"},
      {"classic", "Arcade", "HomeScene"}, {"Arcade", "Arcade", "WorldSelect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.press) + " -> " + c.release);
    Home home;
    const gf::Vec2 from = *c.press ? home.at(c.press) : kEmpty;
    const gf::Vec2 to = *c.release ? home.at(c.release) : kEmpty;
    home.press(from);
    if (std::string(c.press) == "Arcade") {
      EXPECT_EQ(look(home, "Arcade"), "ui/btn_arcade_pressed");
    }
    home.move(to);
    home.release(to);
    home.step();
    EXPECT_EQ(home.scene(), c.scene);
    if (home.scene() != "HomeScene") {
      EXPECT_EQ(Sound::takeCalls(), std::vector<std::string>{"click"});
      EXPECT_EQ(ServiceHooks::takeCalls(), std::vector<std::string>{"arcadeShowInterstitial"});
      continue;
    }
    EXPECT_TRUE(Sound::takeCalls().empty());
    EXPECT_FALSE(gf::Prefs::hasKey("music"));
    EXPECT_FALSE(gf::Prefs::hasKey("sound"));
    EXPECT_EQ(look(home, "Arcade"), "ui/btn_arcade");  // normal looks again
    EXPECT_EQ(look(home, "classic"), "ui/btn_classic");
    EXPECT_EQ(look(home, "music"), "ui/btn_music_on");
  }
}

// A key that presses a button (the keyboard focus) goes through the same
// press and release as a tap: the same look while held, the same sounds, the
// same service calls, switches and scene, the same wait before the next scene.
TEST(HomeMenu, AButtonPressedByKeyDoesExactlyWhatATapDoes) {
  struct Outcome {
    std::string heldLook, scene, music, sound;
    std::vector<std::string> sounds, hooks;
    int clicks = 0;
  };
  const auto run = [](const std::string& button, bool byKey) {
    // An ad the last run asked for ("Arcade") would be shown over this menu.
    gf::ServiceClock::clear();
    gf::ServiceUi::closeAll();
    Home home;
    Outcome o;
    const int before = plays("sound/click");
    Menumove* menu = home.component<Menumove>();
    if (byKey) {
      ButtonPress::press(*menu, button);
      o.heldLook = look(home, button);
      home.step();
      ButtonPress::release(*menu, true);
    } else {
      home.press(home.at(button));
      o.heldLook = look(home, button);
      home.release(home.at(button));
    }
    home.step(2);
    o.scene = home.scene();
    o.music = gf::Prefs::getString("music", "-");
    o.sound = gf::Prefs::getString("sound", "-");
    o.sounds = Sound::takeCalls();
    o.hooks = ServiceHooks::takeCalls();
    o.clicks = plays("sound/click") - before;
    return o;
  };
  for (const char* button : {"Arcade", "classic", "music", "sound", "rate"}) {
    SCOPED_TRACE(button);
    const Outcome tap = run(button, false);
    const Outcome key = run(button, true);
    EXPECT_EQ(key.heldLook, tap.heldLook);
    EXPECT_EQ(key.scene, tap.scene);
    EXPECT_EQ(key.music, tap.music);
    EXPECT_EQ(key.sound, tap.sound);
    EXPECT_EQ(key.sounds, tap.sounds);
    EXPECT_EQ(key.hooks, tap.hooks);
    EXPECT_EQ(key.clicks, tap.clicks);
    EXPECT_FALSE(tap.sounds.empty());  // the tap did something to compare with
  }

  // A key press that ends off its button (the focus moved away) does nothing.
  Home home;
  Menumove* menu = home.component<Menumove>();
  ButtonPress::press(*menu, "Arcade");
  EXPECT_EQ(look(home, "Arcade"), "ui/btn_arcade_pressed");
  ButtonPress::release(*menu, false);
  home.step(2);
  EXPECT_EQ(home.scene(), "HomeScene");
  EXPECT_EQ(look(home, "Arcade"), "ui/btn_arcade");
  EXPECT_TRUE(Sound::takeCalls().empty());
  EXPECT_EQ(menu->_name, "null");
}

TEST(HomeMenu, MusicAndSoundAreOnByDefaultAndSwitchBothWays) {
  Home home;
  EXPECT_EQ(look(home, "music"), "ui/btn_music_on");
  EXPECT_EQ(look(home, "sound"), "ui/btn_sound_on");
  EXPECT_FALSE(Music::muted());
  EXPECT_TRUE(Sound::isSound);

  home.press(home.at("music"));
  EXPECT_EQ(look(home, "music"), "ui/btn_music_off");  // the look a release switches to
  home.release(home.at("music"));
  EXPECT_EQ(gf::Prefs::getString("music"), "OFF");
  EXPECT_TRUE(Music::muted());
  EXPECT_EQ(look(home, "music"), "ui/btn_music_off");
  home.tap("music");
  EXPECT_EQ(gf::Prefs::getString("music"), "ON");
  EXPECT_FALSE(Music::muted());

  // The click sounds before the switch: off still clicks, on is silent.
  const int before = plays("sound/click");
  home.tap("sound");
  EXPECT_EQ(gf::Prefs::getString("sound"), "OFF");
  EXPECT_FALSE(Sound::isSound);
  EXPECT_EQ(plays("sound/click"), before + 1);
  home.tap("sound");
  EXPECT_EQ(gf::Prefs::getString("sound"), "ON");
  EXPECT_TRUE(Sound::isSound);
  EXPECT_EQ(plays("sound/click"), before + 1);
  EXPECT_EQ(look(home, "sound"), "ui/btn_sound_on");
}

TEST(HomeMenu, StoredSwitchesHoldAcrossStartsAndOnlyExactOnCountsAsOn) {
  struct Case {
    const char* stored;
    bool on;
  };
  for (const auto& c : {Case{"OFF", false}, Case{"on", false}, Case{"ON", true}}) {
    SCOPED_TRACE(c.stored);
    MenuRig rig;
    gf::Prefs::setString("music", c.stored);
    gf::Prefs::setString("sound", c.stored);
    rig.start("HomeScene");
    EXPECT_EQ(Sound::isSound, c.on);
    EXPECT_EQ(Music::muted(), !c.on);
    EXPECT_EQ(look(rig, "sound"), c.on ? "ui/btn_sound_on" : "ui/btn_sound_off");
    EXPECT_EQ(look(rig, "music"), c.on ? "ui/btn_music_on" : "ui/btn_music_off");
  }
}

TEST(HomeMenu, ClassicStartsLevelOneWithTheStoredBest) {
  Home home;
  gf::Prefs::setString("ClassicHightScore", "4321");
  MapLoader::score = 777;
  home.tap("classic");
  home.step();
  EXPECT_EQ(home.scene(), "PlayScene");
  EXPECT_EQ(MapLoader::Mode, 0);
  EXPECT_EQ(MapLoader::score, 0);
  ASSERT_TRUE(MapLoader::MapPlayer);
  EXPECT_EQ(MapLoader::MapPlayer->Level, 1);
  EXPECT_EQ(*MapLoader::MapPlayer->Name, "classic");
  EXPECT_TRUE(MapLoader::MapPlayer->UnLocked);
  EXPECT_EQ(MapLoader::MapPlayer->HightScore, 4321);
  EXPECT_FALSE(gf::Prefs::hasKey("DATA"));  // no level record is touched
}

TEST(ClassicBest, OnlyAStrictlyHigherScoreIsStored) {
  struct Case {
    const char* stored;  // nullptr: no key yet
    std::int64_t score;
    const char* after;
  };
  const Case cases[] = {{"2000", 1234, "2000"},
                        {"1000", 1234, "1234"},
                        {"0001234", 1234, "0001234"},
                        {nullptr, 0, nullptr},
                        {nullptr, 5, "5"},
                        {"not a number", 5, "5"},
                        {"-7", -3, "-3"},
                        {"9000000000", 9000000001, "9000000001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    gf::Prefs::deleteAll();
    if (c.stored) gf::Prefs::setString("ClassicHightScore", c.stored);
    Menumove::RecordClassicBest(c.score);
    EXPECT_EQ(gf::Prefs::hasKey("ClassicHightScore"), c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(gf::Prefs::getString("ClassicHightScore"), c.after);
    }
  }
}

TEST(MusicPlayer, ReenteringTheHomeMenuKeepsTheFirstPlayer) {
  MenuRig rig;
  gf::Audio::clearLog();
  rig.start("HomeScene");
  Music* first = Music::music;
  ASSERT_TRUE(first);
  const auto music = [] { return plays("music/home") + plays("music/play"); };
  EXPECT_EQ(music(), 1);
  rig.tap("Arcade");
  rig.step(2);
  rig.back();
  rig.step(2);
  EXPECT_EQ(rig.scene(), "HomeScene");
  EXPECT_EQ(Music::music, first);
  EXPECT_EQ(music(), 1);
  int players = 0;
  for (gf::GameObject* o : rig.engine.objects())
    if (o->getComponent<Music>()) ++players;
  EXPECT_EQ(players, 1);
}

// Switched off, the music is stopped, not left looping at volume 0; switched
// on again it plays the same clip, and a home menu that starts while it is
// on leaves it playing.
TEST(MusicPlayer, SwitchedOffTheMusicStopsAndOnItPlaysAgain) {
  {
    Home home;
    ASSERT_TRUE(Music::music);
    auto* src = Music::music->gameObject().getComponent<gf::AudioSource>();
    ASSERT_TRUE(src && src->clip);
    const std::string clip = src->clip->name;
    EXPECT_TRUE(src->isPlaying());
    gf::Audio::clearLog();
    home.tap("music");
    EXPECT_EQ(gf::Prefs::getString("music"), "OFF");
    EXPECT_FALSE(src->isPlaying());
    home.tap("music");
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip->name, clip);
    EXPECT_EQ(plays(clip), 1);
    home.start("HomeScene");
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(plays(clip), 1) << "a home menu that starts does not start the music again";
  }
  // Stored as off, the music is not playing once the menu is up.
  MenuRig rig;
  gf::Prefs::setString("music", "OFF");
  rig.start("HomeScene");
  ASSERT_TRUE(Music::music);
  EXPECT_FALSE(Music::music->gameObject().getComponent<gf::AudioSource>()->isPlaying());
}

// The game as it is played keeps no log of its sounds: a home menu and a
// classic game of two minutes leave both logs empty. Kept (as a script or a
// test asks), the same plays are there.
TEST(SoundLogs, AGameThatIsPlayedKeepsNoLogOfItsSounds) {
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "not kept");
    gf::Audio::keepLog(kept);
    Sound::takeCalls();
    {
      Home home;  // the music starts
      home.tap("sound");
      home.tap("sound");
    }
    SimOptions opts;
    opts.classicCapSeconds = 120;
    const SimResult r = playGame({0, 1}, opts);
    ASSERT_GT(r.moves, 0);
    const auto calls = Sound::takeCalls();
    EXPECT_EQ(gf::Audio::log().empty(), !kept) << gf::Audio::log().size();
    EXPECT_EQ(calls.empty(), !kept) << calls.size();
    if (kept) {
      EXPECT_GT(calls.size(), 10u) << "the classic game's effects";
    }
  }
}

// Every button of the home screen, the sign-in strip's among them, is at
// least 44 CSS px tall to the touch on a phone (390 x 844 CSS px, where the
// 480 x 854 screen is drawn at 0.8125 CSS px a point).
TEST(HomeMenu, EveryButtonIsBigEnoughToTouchOnAPhone) {
  Home home;
  constexpr float kCssPerPoint = 390.0f / 480.0f;
  for (const char* name :
       {"Connect", "leaderboard", "music", "sound", "Facebook", "rate", "Arcade", "classic"}) {
    SCOPED_TRACE(name);
    gf::GameObject* o = home.find(name);
    ASSERT_NE(o, nullptr);
    const gf::Affine m = o->worldMatrix();
    const float scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    float units = 0;
    if (const auto* box = o->getComponent<gf::BoxCollider2D>()) units = box->size.y * scaleY;
    if (const auto* circle = o->getComponent<gf::CircleCollider2D>()) units = 2 * circle->radius * scaleY;
    const float css = units * gf::Camera::main().pixelsPerUnit() * kCssPerPoint;
    EXPECT_GE(css, 44.0f);
  }
}

TEST(ScreenFit, NarrowsTallerScreensAndWidensWiderOnes) {
  struct Case {
    int w, h;
    float change;
  };
  const Case cases[] = {{480, 854, 0.0f},
                        {500, 1000, 0.2208333f * 0.95f},
                        {400, 920, (2.3f - 1.7791667f) * 1.08f},
                        {480, 888, 1.85f - 1.7791667f},
                        {600, 800, (800.0f / 600 - 1.7791667f) * 1.08f}};
  for (const auto& c : cases)
    EXPECT_NEAR(Screenresuluton::Adjustment(c.w, c.h), c.change, 1e-4f) << c.w << "x" << c.h;
}

TEST(MotionBehaviours, MoversSnapTweensReturnAndPanelsUnfold) {
  MenuRig rig;
  rig.start("Loading");  // any scene; the objects below are our own
  gf::Engine& e = rig.engine;

  auto& slider = e.createObject("slider");
  slider.addComponent<button>().X = 2.0f;
  auto& stretcher = e.createObject("stretcher");
  stretcher.addComponent<brScale>().X = 10.0f;
  auto& spinner = e.createObject("spinner");
  spinner.addComponent<Rotate>();
  auto& panel = e.createObject("panel");
  panel.setActive(false);
  panel.addComponent<SettingAnimation>();
  auto& card = e.createObject("card");
  card.transform.localPosition = {1, 2, 0};
  card.setActive(false);
  card.addComponent<tweens>().buttonTween = tweens::Tweenbuttons::slideToLeftSide;

  panel.setActive(true);
  card.setActive(true);
  rig.step();
  EXPECT_LT(panel.transform.localScale.y, 0.05f);
  EXPECT_LT(card.transform.localPosition.x, -15.0f);  // jumped away to slide back
  rig.seconds(1.1);
  EXPECT_FLOAT_EQ(slider.transform.localPosition.x, 2.0f);
  EXPECT_EQ(slider.getComponent<button>()->X, -1);
  EXPECT_FLOAT_EQ(stretcher.transform.localScale.x, 10.0f);
  EXPECT_EQ(stretcher.getComponent<brScale>()->X, -1);
  EXPECT_NEAR(spinner.transform.localRotation.z, 11.5f, 0.5f);  // 10 degrees a second
  EXPECT_FLOAT_EQ(panel.transform.localScale.y, 1.0f);
  EXPECT_NEAR(card.transform.localPosition.x, 1.0f, 1e-4f);

  card.transform.localPosition = {5, 5, 0};
  card.setActive(false);  // hidden: back where it stood
  EXPECT_EQ(card.transform.localPosition, (gf::Vec3{1, 2, 0}));

  Settingbutton toggle;
  toggle.Settings(&panel);
  EXPECT_FALSE(panel.activeSelf());
  toggle.Settings(&panel);
  EXPECT_TRUE(panel.activeSelf());
  toggle.Settings(nullptr);
}
