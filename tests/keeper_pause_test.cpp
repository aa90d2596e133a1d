// Pause when the player leaves: the window losing focus (or hidden, minimised,
// the app in the background) during a game in play opens the pause screen and
// holds the music until the player resumes; outside play the music follows the
// window; result screens, the intro and modal panels change nothing else.
#include <gtest/gtest.h>

#include "board/MapLoader.hpp"
#include "play/Menu.hpp"
#include "play/Touch.hpp"
#include "progress/DataLoader.hpp"
#include "progress/Music.hpp"
#include "standins/ServiceUi.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

struct Away : MenuRig {
  // From the home screen (where the music starts) into a game.
  explicit Away(const char* how) {
    DataLoader::DataPlayer.clear();
    DataLoader::EnsureLoaded();
    start("HomeScene");
    seconds(4);
    if (std::string(how) == "classic") {
      tap("classic");
    } else {
      MapLoader::Mode = 1;
      MapLoader::MapPlayer = DataLoader::DataPlayer[0];
      engine.startScene("PlayScene");
    }
    step(2);
  }
  void leave() { focus(false); }
  void comeBack() { focus(true); }
  void focus(bool on) {
    engine.input().setAppActive(on);
    step();
  }
  bool pauseShown() const {
    for (gf::GameObject* o : engine.objects())
      if (o->name() == "PauseUI" && o->parent() == nullptr) return o->activeSelf();
    return false;
  }
};

}  // namespace

TEST(LeavingTheGame, APlayedGamePausesAndWaitsForTheResume) {
  for (const char* how : {"level", "classic"}) {
    SCOPED_TRACE(how);
    Away g(how);
    ASSERT_EQ(g.scene(), "PlayScene");
    ASSERT_NE(Music::music, nullptr);
    g.seconds(6);  // past the intro
    g.leave();
    EXPECT_TRUE(Touch::isPause);
    EXPECT_TRUE(g.pauseShown());
    EXPECT_EQ(gf::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Music::paused());
    const float left = MapLoader::time;
    g.seconds(2);
    g.comeBack();
    g.seconds(2);
    // Nothing goes on until the player says so.
    EXPECT_TRUE(Touch::isPause);
    EXPECT_TRUE(Music::paused());
    EXPECT_EQ(MapLoader::time, left);
    g.tap("resume");
    g.step();
    EXPECT_FALSE(Touch::isPause);
    EXPECT_EQ(gf::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Music::paused());
  }
}

TEST(LeavingTheGame, OutsidePlayOnlyTheMusicFollowsTheWindow) {
  struct Case {
    const char* rule;
    void (*setUp)(Away&);
  };
  const Case cases[] = {
      {"the home screen", [](Away& g) { g.engine.startScene("HomeScene"); }},
      {"the lose screen",
       [](Away& g) {
         g.seconds(6);
         MapLoader::time = 0.05f;
         g.step(3);
         ASSERT_TRUE(Menu::IsLose);
       }},
      {"a modal panel",
       [](Away& g) {
         g.seconds(6);
         gf::ServiceUi::Panel note;
         note.title = "Note";
         note.buttons.push_back({"OK", gf::ServiceUi::Style::Positive, nullptr, false});
         note.backLabel = "OK";
         gf::ServiceUi::open(note);
       }},
      {"the pause screen the player opened",
       [](Away& g) {
         g.seconds(6);
         g.back();
         ASSERT_TRUE(Touch::isPause);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    gf::ServiceUi::closeAll();
    Away g("level");
    c.setUp(g);
    g.step();
    const bool pausedBefore = Touch::isPause;
    const float scale = gf::Time::timeScale();
    g.leave();
    EXPECT_TRUE(Music::paused());
    EXPECT_EQ(Touch::isPause, pausedBefore);
    EXPECT_EQ(gf::Time::timeScale(), scale);
    g.comeBack();
    EXPECT_FALSE(Music::paused());
    EXPECT_EQ(Touch::isPause, pausedBefore);
    gf::ServiceUi::closeAll();
  }
}

TEST(LeavingTheGame, DuringTheIntroTheGameIsPausedWhenTheIntroEndsIfThePlayerIsStillAway) {
  {
    Away g("level");
    g.seconds(1);
    g.leave();
    EXPECT_FALSE(Touch::isPause);  // the intro plays on
    g.seconds(5);
    EXPECT_TRUE(Touch::isPause);  // but the clock does not run for nobody
    EXPECT_EQ(gf::Time::timeScale(), 0.0f);
  }
  {
    Away g("level");
    g.seconds(1);
    g.leave();
    g.comeBack();  // back before the intro ended
    g.seconds(6);
    EXPECT_FALSE(Touch::isPause);
    EXPECT_FALSE(Music::paused());
  }
}
