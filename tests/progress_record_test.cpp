// Recording a won level, the first-run copy of the default document, and the
// world buttons drawn from the loaded records.
#include <gtest/gtest.h>

#include "board/BoardOverride.hpp"
#include "board/Jewel.hpp"
#include "board/MapLoader.hpp"
#include "platform/Prefs.hpp"
#include "platform/Resources.hpp"
#include "platform/Text.hpp"
#include "play/Menu.hpp"
#include "play/WinUI.hpp"
#include "progress/DataLoader.hpp"
#include "progress/PrefsSerializer.hpp"
#include "progress/WorldData.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

// Loads the stored (or default) records into the shared list.
void loadRecords() {
  DataLoader::DataPlayer.clear();
  DataLoader::EnsureLoaded();
  // 297 records are three worlds of 99 levels. A failed ASSERT leaves only this helper, so the
  // calling test carries on after it.
  ASSERT_EQ(DataLoader::DataPlayer.size(), 297u);
}

// Parses the saved text afresh on each call, so a check on the result shows what reached the
// store, not merely what changed in the shared list.
std::vector<PlayerRef> stored() { return PrefsSerializer::Deserialize(gf::Prefs::getString("DATA")).maps; }

class ProgressRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The wipe has to come before loadRecords, or the list would be filled from what an earlier
    // test saved.
    gf::Prefs::deleteAll();
    gf::Log::setQuiet(true);
    loadRecords();
  }
};

// One row: the best score and stars held before the win, the score just made, then the best and
// stars expected afterwards.
struct Win {
  std::int64_t oldBest;
  int oldStars;
  std::int64_t score;
  std::int64_t best;
  int stars;
};

}  // namespace

TEST_F(ProgressRecordTest, BestScoreAndStarsOnlyGrowAndTheNextLevelOpens) {
  // The first five rows sit on the star limits: 60000 still gives one star and 60001 two, 80000
  // gives two and 80001 three. The others start from an older record, and score and stars are kept
  // separately: 85000 beats a best of 10000 while the three stars stay.
  const Win wins[] = {
      {0, 0, 42000, 42000, 1},     {0, 0, 60000, 60000, 1},     {0, 0, 60001, 60001, 2},
      {0, 0, 80000, 80000, 2},     {0, 0, 80001, 80001, 3},     {90000, 3, 50000, 90000, 3},
      {50000, 1, 70000, 70000, 2}, {70000, 2, 65000, 70000, 2}, {10000, 3, 85000, 85000, 3},
  };
  int level = 10;
  for (const auto& w : wins) {
    SCOPED_TRACE(level);
    PlayerRef p = DataLoader::DataPlayer[level - 1];
    p->UnLocked = true;
    p->HightScore = w.oldBest;
    p->Stars = w.oldStars;
    PlayerRef next = WinUI::RecordWin(p, w.score);
    ASSERT_TRUE(next);
    EXPECT_EQ(p->HightScore, w.best);
    EXPECT_EQ(p->Stars, w.stars);
    EXPECT_EQ(next->Level, level + 1);
    EXPECT_TRUE(next->UnLocked);
    // The win is written into the record the list already holds; the list must not end up with a
    // replacement object.
    EXPECT_EQ(DataLoader::DataPlayer[level - 1], p);
    EXPECT_TRUE(DataLoader::DataPlayer[level]->UnLocked);
    const auto doc = stored();
    ASSERT_EQ(doc.size(), 297u);
    EXPECT_EQ(doc[level - 1]->HightScore, w.best);
    EXPECT_EQ(doc[level - 1]->Stars, w.stars);
    EXPECT_TRUE(doc[level]->UnLocked);
    // Index level + 1 is two levels on: after winning level 10, level 11 is open and level 12
    // still locked.
    EXPECT_FALSE(doc[level + 1]->UnLocked);
    // Steps over the level just opened, so the rows use levels 10, 12, 14 and so on, and each
    // finds the level after its own still untouched.
    level += 2;
  }
}

TEST_F(ProgressRecordTest, TheLastLevelKeepsItsBestAndStarsAndOpensNothing) {
  PlayerRef last = DataLoader::DataPlayer[296];
  last->UnLocked = true;
  PrefsSerializer ps;
  ps.Maps = DataLoader::DataPlayer;
  ps.SavePref();
  // There is no level 298, so the returned reference is empty, yet the score and stars must still
  // be saved.
  EXPECT_FALSE(WinUI::RecordWin(last, 99999));
  EXPECT_EQ(last->HightScore, 99999);
  EXPECT_EQ(last->Stars, 3);
  const auto doc = stored();
  ASSERT_EQ(doc.size(), 297u);
  EXPECT_EQ(doc[296]->HightScore, 99999);
  EXPECT_EQ(doc[296]->Stars, 3);
  // Among levels 1 to 296 only the first is open, so a win on the last level unlocks nothing
  // elsewhere in the list.
  for (int i = 0; i < 296; ++i) EXPECT_EQ(doc[i]->UnLocked, i == 0) << "level " << i + 1;
}

TEST(WinScore, TimeBonusCountsWholeSeconds) {
  // 37.9 s counts as 37 s at 500 points each, 18500. Added to 42000 that makes 60500, just past
  // the two-star limit.
  EXPECT_EQ(WinUI::TimeBonus(37.9f), 18500);
  EXPECT_EQ(42000 + WinUI::TimeBonus(37.9f), 60500);
  EXPECT_EQ(WinUI::StarCount(60500), 2);
  EXPECT_EQ(WinUI::TimeBonus(0.4f), 0);
}

TEST(WorldSelectStart, FirstLaunchCopiesTheDefaultOnceAndLabelsTheWorlds) {
  MenuRig rig;
  rig.start("WorldSelect");
  EXPECT_EQ(gf::Prefs::getString("FIRSTTIME"), "False");
  // Compares the raw text, so the first launch must store the default document unchanged, not a
  // rewritten form of it.
  EXPECT_EQ(gf::Prefs::getString("DATA"), *gf::Resources::loadText("WorldData"));
  gf::GameObject* w1 = rig.find("World1");
  ASSERT_TRUE(w1);
  EXPECT_FALSE(w1->child(0)->activeSelf());  // lock marker hidden
  EXPECT_EQ(w1->child(1)->getComponent<gf::TextLabel>()->text, "1/99");
  gf::GameObject* w2 = rig.find("World2");
  ASSERT_TRUE(w2);
  EXPECT_TRUE(w2->child(0)->activeSelf());
  EXPECT_FALSE(w2->child(1)->activeSelf());
  EXPECT_FALSE(w2->getComponent<gf::Collider2D>()->enabled);

  // Progress made since is not overwritten by a second start.
  DataLoader::DataPlayer[0]->Stars = 3;
  // Saves the win and opens level 2; a second copy of the default would undo both, and the label
  // below would fall back to 1/99.
  WinUI::RecordWin(DataLoader::DataPlayer[0], 90000);
  rig.start("WorldSelect");
  EXPECT_EQ(DataLoader::DataPlayer[0]->Stars, 3);
  EXPECT_TRUE(DataLoader::DataPlayer[1]->UnLocked);
  EXPECT_EQ(rig.find("World1")->child(1)->getComponent<gf::TextLabel>()->text, "2/99");
}

TEST(WorldSelectStart, WinningLevel99OpensWorld2WithItsCount) {
  MenuRig rig;
  rig.start("WorldSelect");
  for (int lv = 1; lv <= 6; ++lv) DataLoader::DataPlayer[lv - 1]->UnLocked = true;  // unlocked, not won
  PrefsSerializer ps;
  ps.Maps = DataLoader::DataPlayer;
  ps.SavePref();
  // Opened after the save above, so of the calls here only RecordWin can carry it to the store.
  DataLoader::DataPlayer[98]->UnLocked = true;
  ASSERT_TRUE(WinUI::RecordWin(DataLoader::DataPlayer[98], 1000));
  rig.start("WorldSelect");
  // The label counts open levels, won or not: levels 1 to 6 plus level 99 make 7.
  EXPECT_EQ(rig.find("World1")->child(1)->getComponent<gf::TextLabel>()->text, "7/99");
  gf::GameObject* w2 = rig.find("World2");
  EXPECT_FALSE(w2->child(0)->activeSelf());
  EXPECT_EQ(w2->child(1)->getComponent<gf::TextLabel>()->text, "1/99");
  EXPECT_TRUE(w2->getComponent<gf::Collider2D>()->enabled);
  EXPECT_FALSE(rig.find("World3")->getComponent<gf::Collider2D>()->enabled);
}

TEST(WorldSelectStart, AnUnreadableFirstRunFlagNeverOverwritesProgress) {
  struct Case {
    const char* flag;
    bool stored;
    bool copies;
  };
  // A readable flag decides alone, in either letter case. With "yes" the stored document decides:
  // present, it is kept; absent, the default is copied.
  const Case cases[] = {
      {"TRUE", true, true}, {"false", true, false}, {"yes", true, false}, {"yes", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + (c.stored ? " with a document" : " without"));
    // Without this the last row would find the document stored by the row before it.
    gf::Prefs::deleteAll();
    gf::Prefs::setString("FIRSTTIME", c.flag);
    auto maps = PrefsSerializer::DefaultRecords();
    maps[3]->UnLocked = true;
    if (c.stored) gf::Prefs::setString("DATA", PrefsSerializer::Serialize(maps, "DATA"));
    EXPECT_EQ(DataLoader::IsFirstTime(), c.copies);
  }
}

namespace {

// Level `level` from the stored records, on a board where swapping the star
// piece at (3, 1) with the 0 under it makes a row of 0s in the star's cell
// and rests the star on its column's lowest cell: the level is won.
void winByStarSwap(MenuRig& rig, int level) {
  // Cells are indexed column first, then row. After the swap the 0 from (3, 0) lies at (3, 1)
  // between the 0s at (2, 1) and (4, 1).
  BoardOverride o;
  o.map[2][1] = o.map[3][1] = o.map[4][1] = o.map[3][0] = 1;
  o.map[0][8] = 1;
  o.types[2][1] = o.types[4][1] = o.types[3][0] = 0;
  o.types[3][1] = Jewel::kStar;
  o.refill = false;
  // The board and the chosen record must be in place before PlayScene starts.
  BoardOverride::pending = o;
  MapLoader::Mode = 1;
  MapLoader::MapPlayer = DataLoader::DataPlayer[level - 1];
  rig.start("PlayScene");
  rig.step(2);
  const Jewel* star = Jewel::inSlot(3, 1);
  const Jewel* below = Jewel::inSlot(3, 0);
  ASSERT_TRUE(star && below && star->type == Jewel::kStar);
  // Both positions are taken before the first tap, because the swap moves the pieces.
  const gf::Vec2 a = star->gameObject().worldPosition().xy();
  const gf::Vec2 b = below->gameObject().worldPosition().xy();
  rig.press(a), rig.release(a), rig.press(b), rig.release(b);
  // Waits at most 120 frames for the swap and match to play out, stopping as soon as the win is
  // flagged.
  for (int i = 0; i < 120 && !Menu::IsWin; ++i) rig.step();
  ASSERT_TRUE(Menu::IsWin);
}

}  // namespace

// The win is recorded as the win screen opens, however the player leaves it:
// by any of its buttons, or by closing the game on it (nothing pressed; the
// store is what the next start reads). The buttons write nothing more.
TEST(WinScreen, TheWinIsRecordedAsItShowsAndTheButtonsOnlyChooseWhereToGo) {
  struct Case {
    int level;
    const char* button;  // "" closes the game on the win screen
    const char* scene;
    // -1 means the world is not checked.
    int world;
  };
  // Level 99 returns to the map of world 0 although its win opens level 100 in world 1. After
  // level 297 "next" has no level to go to and leads home.
  const Case cases[] = {
      {5, "menu", "MapSelect", 0},   {5, "restart", "PlayScene", -1}, {5, "next", "PlayScene", -1},
      {5, "", "PlayScene", -1},      {100, "menu", "MapSelect", 1},   {99, "menu", "MapSelect", 0},
      {99, "next", "PlayScene", -1}, {297, "next", "HomeScene", -1},  {297, "restart", "PlayScene", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.button);
    MenuRig rig;
    // The shared list outlives each row, so it is reloaded before this row picks its record.
    loadRecords();
    PlayerRef p = DataLoader::DataPlayer[c.level - 1];
    p->UnLocked = true;
    winByStarSwap(rig, c.level);
    rig.seconds(1.2);  // the panel has unfolded
    const WinUI* win = rig.component<WinUI>();
    ASSERT_TRUE(win);
    const auto doc = stored();
    ASSERT_EQ(doc.size(), 297u);
    // The expected score is read from the win screen itself instead of being fixed in the table.
    EXPECT_EQ(doc[c.level - 1]->HightScore, win->score);
    EXPECT_EQ(doc[c.level - 1]->Stars, WinUI::StarCount(win->score));
    EXPECT_GE(doc[c.level - 1]->Stars, 1);
    if (c.level < 297) {
      EXPECT_TRUE(doc[c.level]->UnLocked) << "the next level is open";
      EXPECT_TRUE(DataLoader::DataPlayer[c.level]->UnLocked);
    }
    EXPECT_EQ(p->HightScore, win->score);

    // Taken after the win was saved and before any button, so the comparison at the end catches a
    // second write.
    const std::string before = gf::Prefs::getString("DATA");
    if (*c.button != 0) {
      rig.tap(c.button);
      rig.step();
    }
    EXPECT_EQ(rig.scene(), c.scene);
    if (c.world >= 0) {
      EXPECT_EQ(WorldData::world, c.world);
    }
    // The scene name is PlayScene before and after, so the chosen record is what shows that "next"
    // moved on.
    if (std::string(c.button) == "next" && c.level < 297) {
      EXPECT_EQ(MapLoader::MapPlayer->Level, c.level + 1);
    }
    EXPECT_EQ(gf::Prefs::getString("DATA"), before) << "recorded once";
  }
}
