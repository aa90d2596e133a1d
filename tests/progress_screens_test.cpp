// The win, lose and pause screens in the real play scene: their buttons, the
// back key on the pause screen, and what each screen shows and leads to.
#include <gtest/gtest.h>

#include "board/Editor.hpp"
#include "board/MapLoader.hpp"
#include "platform/Prefs.hpp"
#include "platform/Sprite.hpp"
#include "platform/Text.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Menumove.hpp"
#include "progress/WorldData.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

// Builds a live play scene for each test, then checks the pause, win and lose screens through
// presses, button sprites, label texts, clock speed and the scene that follows. The constructor
// sets the static records, mode and current record before the scene starts, since that state
// outlives a single fixture. Tests then change score, time or stored bests directly, open a
// screen, and step frames before reading it.
struct Play : MenuRig {
  explicit Play(int level = 1, int mode = 1) {
    DataLoader::DataPlayer.clear();
    DataLoader::EnsureLoaded();
    MapLoader::Mode = static_cast<std::uint8_t>(mode);
    if (mode == 1) {
      // Levels count from 1 and the list from 0, so level 100 is entry 99. MapPlayer points at the
      // list's own record, so unlocking it here unlocks it in DataPlayer too.
      MapLoader::MapPlayer = DataLoader::DataPlayer[level - 1];
      MapLoader::MapPlayer->UnLocked = true;
    } else {
      MapLoader::MapPlayer = Menumove::ClassicRecord(1);
    }
    start("PlayScene");
    // Drops the sounds logged during the start, so a later takeCalls holds only what the test
    // caused.
    Sound::takeCalls();
  }
  // Matches root objects only, so a child with the same name is passed over. The result is null
  // when nothing matches, and shown() and text() dereference it unchecked, so they need a screen
  // that exists.
  gf::GameObject* screen(const char* name) const {
    for (gf::GameObject* o : engine.objects())
      if (o->name() == name && o->parent() == nullptr) return o;
    return nullptr;
  }
  bool shown(const char* name) const { return screen(name)->activeSelf(); }
  std::string text(const char* screenName, const char* label) const {
    return screen(screenName)->findChild(std::string("panel/") + label)->getComponent<gf::TextLabel>()->text;
  }
};

const std::string& look(MenuRig& r, const char* name) {
  return r.find(name)->getComponent<gf::SpriteRenderer>()->sprite->name;
}

}  // namespace

TEST(PauseScreen, OneBackKeyPressNeverBothResumesAndPauses) {
  Play play;
  play.seconds(1);
  // Repeating the cycle shows that one pause and resume leaves nothing behind that upsets the
  // next.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    play.back();
    EXPECT_TRUE(Touch::isPause);
    EXPECT_TRUE(play.shown("PauseUI"));
    EXPECT_EQ(gf::Time::timeScale(), 0.0f);
    play.step(2);
    EXPECT_TRUE(play.shown("PauseUI"));  // the opening press did not resume it
    play.back();
    EXPECT_FALSE(Touch::isPause);
    EXPECT_FALSE(play.shown("PauseUI"));
    EXPECT_EQ(gf::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Editor::down);
    play.step(2);
    EXPECT_FALSE(Touch::isPause);  // and the resuming press did not pause again
    EXPECT_FALSE(play.shown("PauseUI"));
  }
}

TEST(PauseScreen, ButtonsActOnReleaseOverThePressedButton) {
  Play play(100);
  play.seconds(6);  // past the intro: the clock runs, and resuming gives it back
  play.back();
  play.step();
  play.press(play.at("resume"));
  EXPECT_EQ(look(play, "resume"), "ui/btn_resume_pressed");
  // The pointer leaves "resume" before the release, so neither the button pressed first nor the
  // one under the release may act.
  play.move(play.at("menu"));
  play.release(play.at("menu"));
  EXPECT_TRUE(play.shown("PauseUI"));  // dragged off: nothing
  EXPECT_EQ(look(play, "resume"), "ui/btn_resume");
  EXPECT_EQ(gf::Time::timeScale(), 0.0f);
  play.tap("resume");
  EXPECT_FALSE(play.shown("PauseUI"));
  EXPECT_FALSE(Touch::isPause);
  EXPECT_TRUE(Menu::isRun);
  EXPECT_EQ(gf::Time::timeScale(), 1.0f);

  play.back();
  play.step();
  // Both logs are emptied here so that the exact lists compared below come from the "menu" tap
  // alone.
  Sound::takeCalls();
  ServiceHooks::takeCalls();
  play.tap("menu");
  play.step();
  EXPECT_EQ(play.scene(), "MapSelect");
  // Worlds count from 0, so 1 means the second world.
  EXPECT_EQ(WorldData::world, 1);  // level 100 is in world 2
  EXPECT_EQ(gf::Time::timeScale(), 1.0f);
  EXPECT_EQ(Sound::takeCalls(), (std::vector<std::string>{"click", "click"}));
  EXPECT_EQ(ServiceHooks::takeCalls(),
            (std::vector<std::string>{"pauseMenuShowVideoAd", "pauseMenuHideBanner"}));
}

TEST(PauseScreen, RestartReplaysTheLevelAndClassicHasNoRestart) {
  {
    Play play(5);
    play.seconds(1);
    play.back();
    play.step();
    play.tap("restart");
    play.step();
    EXPECT_EQ(play.scene(), "PlayScene");
    EXPECT_EQ(MapLoader::MapPlayer->Level, 5);
    EXPECT_FALSE(play.shown("PauseUI"));
  }
  Play classic(1, 0);
  classic.seconds(1);
  classic.back();
  classic.step();
  EXPECT_EQ(classic.find("restart"), nullptr);
  // Without "restart" the two remaining buttons stand evenly about the centre, at 0.6 and -0.6.
  EXPECT_EQ(classic.find("menu")->transform.localPosition, (gf::Vec3{0.6f, 0, 0}));
  EXPECT_EQ(classic.find("resume")->transform.localPosition, (gf::Vec3{-0.6f, 0, 0}));
  classic.tap("menu");
  classic.step();
  EXPECT_EQ(classic.scene(), "HomeScene");
}

TEST(WinScreen, ShowsTheFinalScoreAndStarsAndCancelsADraggedPress) {
  Play play(3);
  DataLoader::DataPlayer[2]->HightScore = 70000;
  play.seconds(1);
  MapLoader::score = 42000;
  // The bonus counts whole seconds: 37.9 gives 37 x 500 = 18,500, and 42,000 + 18,500 = 60,500.
  // That stays below the stored 70,000, so the best is unchanged.
  MapLoader::time = 37.9f;
  play.component<Menu>()->Win();
  play.step(2);
  EXPECT_TRUE(Editor::down);
  EXPECT_EQ(play.text("WinUI", "score"), "60,500");  // grouped as English writes numbers
  EXPECT_EQ(play.text("WinUI", "best"), "70,000");
  EXPECT_EQ(play.text("WinUI", "bonus"), "18,500");
  EXPECT_EQ(play.screen("WinUI")->findChild("panel/stars")->childCount(), 2u);
  play.seconds(1.1);
  Sound::takeCalls();
  play.press(play.at("restart"));
  EXPECT_EQ(look(play, "restart"), "ui/btn_restart_pressed");
  // The click sounds on the press, before any release.
  EXPECT_EQ(Sound::takeCalls(), std::vector<std::string>{"click"});
  play.move(play.at("menu"));
  play.release(play.at("menu"));
  play.step();
  EXPECT_EQ(play.scene(), "PlayScene");
  EXPECT_TRUE(play.shown("WinUI"));
  for (const char* b : {"menu", "restart", "next"}) EXPECT_EQ(look(play, b), std::string("ui/btn_") + b);
}

TEST(LoseScreen, ClassicKeepsTheBestScoreAndRestartsAtStageOne) {
  struct Case {
    const char* stored;
    std::int64_t score;
    const char* best;
    const char* shownBest;
  };
  // One case for each side of the comparison: 1234 leaves a stored 2000 alone but replaces a
  // stored 1000.
  for (const auto& c : {Case{"2000", 1234, "2000", "2,000"}, Case{"1000", 1234, "1234", "1,234"}}) {
    SCOPED_TRACE(c.stored);
    Play play(1, 0);
    gf::Prefs::setString("ClassicHightScore", c.stored);
    // Starting from stage 3 makes the return to stage 1 visible after the restart.
    MapLoader::MapPlayer->Level = 3;
    MapLoader::score = c.score;
    play.screen("LoseUI")->setActive(true);
    play.step(2);
    EXPECT_EQ(play.text("LoseUI", "score"), "1,234");
    EXPECT_EQ(play.text("LoseUI", "best"), c.shownBest);
    EXPECT_EQ(gf::Prefs::getString("ClassicHightScore"), c.best);
    play.seconds(1.1);
    play.press(play.at("restart"));  // no hold phase: the press acts
    play.step();
    EXPECT_EQ(play.scene(), "PlayScene");
    EXPECT_EQ(MapLoader::MapPlayer->Level, 1);
    EXPECT_EQ(MapLoader::score, 0);
    EXPECT_EQ(MapLoader::MapPlayer->HightScore, std::stoll(c.best));
  }
}

TEST(LoseScreen, LevelModeShowsTheStoredBestAndMenuReturnsToTheMap) {
  Play play(150);
  DataLoader::DataPlayer[149]->HightScore = 5555;
  // 900 is below the stored 5555, so the lost game must leave the record as it was.
  MapLoader::score = 900;
  play.screen("LoseUI")->setActive(true);
  play.step(2);
  EXPECT_EQ(play.text("LoseUI", "best"), "5,555");
  play.seconds(1.1);
  play.press(play.at("menu"));
  play.step();
  EXPECT_EQ(play.scene(), "MapSelect");
  EXPECT_EQ(WorldData::world, 1);
  EXPECT_EQ(DataLoader::DataPlayer[149]->HightScore, 5555);
}

// The back key on a finished level does what "menu" does.
TEST(ResultScreens, BackKeyActsAsMenu) {
  for (const char* screenName : {"WinUI", "LoseUI"}) {
    SCOPED_TRACE(screenName);
    Play play(100);
    play.seconds(6);
    if (std::string(screenName) == "WinUI") {
      play.component<Menu>()->Win();
    } else {
      Menu::IsLose = true;
      play.screen(screenName)->setActive(true);
    }
    play.step(2);
    // Stops here if the screen is not up, because a back press during play would open the pause
    // screen instead.
    ASSERT_TRUE(play.shown(screenName));
    play.back();
    play.step(2);
    EXPECT_EQ(play.scene(), "MapSelect");
    EXPECT_EQ(WorldData::world, 1);  // level 100 is in world 2
  }
}
