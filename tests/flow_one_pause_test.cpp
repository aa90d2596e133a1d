// One pause, whatever opens it: the pause button (once its press has played),
// the back key, the window going away during play and a continued game all
// show the pause screen and stop time; a second request while paused changes
// nothing; one back press resumes it, and that press does not pause again.
#include <gtest/gtest.h>

#include "play/GamePause.hpp"
#include "play/Menu.hpp"
#include "play/SavedGame.hpp"
#include "support/PlayInputRig.hpp"

namespace {

using playtest::PlayInput;

struct Reason {
  const char* name;
  void (*open)(PlayInput&);
};

void byButton(PlayInput& p) {
  p.tapObject("pause");
  p.still(12);  // the button's press plays for 0.15 s
}
void byBackKey(PlayInput& p) { p.back(); }
void byLeaving(PlayInput& p) {
  p.engine.input().setAppActive(false);
  p.step();
  p.engine.input().setAppActive(true);
  p.step();
}
// The board as it rests now, saved and continued as the home screen does.
void byContinuing(PlayInput& p) {
  const SavedGame g = SavedGame::capture();
  g.prepareContinue();
  p.engine.startScene("PlayScene");
  p.step();
}

bool screenShown(const PlayInput& p) {
  for (gf::GameObject* o : p.engine.objects())
    if (o->name() == "PauseUI" && o->parent() == nullptr) return o->activeSelf();
  return false;
}

TEST(OnePause, EveryReasonOpensTheSamePauseAndOneBackPressResumesIt) {
  const Reason reasons[] = {
      {"pause button", byButton},
      {"back key", byBackKey},
      {"window away", byLeaving},
      {"continued game", byContinuing},
  };
  for (const Reason& r : reasons) {
    SCOPED_TRACE(r.name);
    PlayInput p;
    p.startBoard({}, playtest::quiet());
    p.step(2);
    ASSERT_FALSE(GamePause::paused());
    r.open(p);
    EXPECT_TRUE(GamePause::paused());
    EXPECT_TRUE(screenShown(p));
    EXPECT_EQ(gf::Time::timeScale(), 0);

    // Asked again while paused, by the button or the window: nothing changes.
    byButton(p);
    byLeaving(p);
    EXPECT_TRUE(GamePause::paused());
    EXPECT_TRUE(screenShown(p));

    p.back();
    EXPECT_FALSE(GamePause::paused()) << "the back key resumes";
    EXPECT_FALSE(screenShown(p));
    EXPECT_EQ(gf::Time::timeScale(), 1);
    p.step(2);
    EXPECT_FALSE(GamePause::paused()) << "the press that resumed did not pause again";
    p.back();
    EXPECT_TRUE(GamePause::paused()) << "a later press pauses again";
    EXPECT_TRUE(screenShown(p));
  }
}

// The level ends while the pause button's press plays: its result screen
// stays on top, and the game is not left paused behind it.
TEST(OnePause, ALevelThatEndsAsTheButtonPlaysIsNotPaused) {
  PlayInput p;
  p.startBoard({}, playtest::quiet());
  p.step(2);
  p.tapObject("pause");
  ASSERT_TRUE(GamePause::paused());
  Menu::IsLose = true;
  p.still(12);
  EXPECT_FALSE(GamePause::paused());
  EXPECT_FALSE(screenShown(p));
}

}  // namespace
