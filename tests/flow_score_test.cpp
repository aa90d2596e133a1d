// Score popups: the score of each destroyed jewel by combo, the combo reset
// ticker, classic progress, and the lightning bonus counters.
#include <gtest/gtest.h>

#include "support/BoardFixture.hpp"

using boardtest::BoardFixture;
using boardtest::BoardLayout;

namespace {

BoardLayout quiet(int mode = 1, std::vector<std::string> jewels = {}) {
  BoardLayout s;
  s.mode = mode;
  s.jewels = std::move(jewels);
  s.settleLoop = false;
  s.refill = false;
  return s;
}

// Thirteen distinct popup looks, so the shown one can be told apart.
std::vector<gf::SpriteRef> popupLooks() {
  std::vector<gf::SpriteRef> s;
  for (int i = 0; i < 13; ++i)
    s.push_back(std::make_shared<gf::Sprite>(gf::Sprite{std::to_string(i), "", {}}));
  return s;
}

gf::TemplateRef popupTemplate() {
  return gf::makeTemplate("Number", [](gf::GameObject& root) {
    gf::Engine::current().createObject("Render", &root).addComponent<gf::SpriteRenderer>();
  });
}

// One popup; returns the score it added and the look it shows.
struct Popup {
  std::int64_t score;
  gf::SpriteRef look;
};
Popup popup(const gf::TemplateRef& t, const std::vector<gf::SpriteRef>& looks) {
  const std::int64_t before = MapLoader::score;
  Effect::SpawnNumber({1, 2}, t, looks, 0.5f);
  gf::GameObject* last = nullptr;
  for (gf::GameObject* o : gf::Engine::current().objects())
    if (o->name() == "Number(Clone)") last = o;
  return {MapLoader::score - before, last->findChild("Render")->getComponent<gf::SpriteRenderer>()->sprite};
}

TEST(ScoreTable, ScoreAndLookFollowTheComboCount) {
  struct Case {
    int combo;
    int score;
    int look;
  };
  const Case cases[] = {{0, 10, 0},    {2, 10, 0},    {3, 20, 1},    {5, 20, 1},
                        {6, 30, 2},    {20, 70, 6},   {29, 100, 9},  {35, 120, 11},
                        {36, 130, 12}, {38, 130, 12}, {39, 130, 12}, {100, 130, 12}};
  BoardFixture f(quiet());
  const auto looks = popupLooks();
  const auto t = popupTemplate();
  for (const Case& c : cases) {
    EffectTimer::Combo = c.combo;
    const Popup p = popup(t, looks);
    EXPECT_EQ(p.score, c.score) << "combo " << c.combo;
    EXPECT_EQ(p.look, looks[c.look]) << "combo " << c.combo;
    EXPECT_EQ(EffectTimer::Combo, c.combo + 1);
    EXPECT_FALSE(EffectTimer::isResetCombo);
  }
}

TEST(ScoreTable, PopupSitsInFrontOfTheBoardAndGoesAfterItsTime) {
  BoardFixture f(quiet());
  const auto looks = popupLooks();
  popup(popupTemplate(), looks);
  gf::GameObject* p = gf::find("Number(Clone)");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->transform.localPosition, (gf::Vec3{1, 2, -1.2f}));
  f.step(29);
  EXPECT_NE(gf::find("Number(Clone)"), nullptr);
  f.step(2);
  EXPECT_EQ(gf::find("Number(Clone)"), nullptr);
}

TEST(ScoreTable, FinishedLevelShowsPopupsWithoutScore) {
  for (bool won : {true, false}) {
    BoardFixture f(quiet());
    (won ? Menu::IsWin : Menu::IsLose) = true;
    EffectTimer::Combo = 7;
    const Popup p = popup(popupTemplate(), popupLooks());
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(EffectTimer::Combo, 8);
    EXPECT_EQ(Effect::bonusLighting, 1);
    EXPECT_EQ(Effect::SetCount, 1);
  }
}

TEST(ScoreTable, ClassicPopupsFillTheProgressBarLevelPopupsDoNot) {
  for (int mode : {0, 1}) {
    BoardFixture f(quiet(mode));
    Menu::scorebar = 0;
    EffectTimer::Combo = 4;  // step 1: 20 points, 10 progress
    popup(popupTemplate(), popupLooks());
    f.step(60);
    EXPECT_EQ(Menu::scorebar, mode == 0 ? 10 : 0) << "mode " << mode;
  }
}

// Popups at given frames (from the start of the combo ticker); returns their scores.
std::vector<std::int64_t> scoresAt(const std::vector<int>& frames) {
  BoardFixture f(quiet());
  f.engine.createObject("EffectTimer").addComponent<EffectTimer>();
  f.step();  // the ticker starts
  const auto looks = popupLooks();
  const auto t = popupTemplate();
  std::vector<std::int64_t> out;
  int now = 0;
  for (int at : frames) {
    f.step(at - now);
    now = at;
    out.push_back(popup(t, looks).score);
  }
  return out;
}

TEST(Combo, ChainOfFortyPopupsClimbsTheTable) {
  std::vector<int> frames;
  for (int i = 0; i < 40; ++i) frames.push_back(1 + i * 2);  // one every two frames
  const auto scores = scoresAt(frames);
  std::vector<std::int64_t> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(10 * (std::min(i / 3, 12) + 1));
  EXPECT_EQ(scores, expected);
  EXPECT_EQ(scores.back(), 130);
  EXPECT_EQ(scores[35], 120);
}

TEST(Combo, AFullTickPeriodWithoutPopupsResetsTheCombo) {
  // Five quick popups, then 2.5 s of nothing: the next scores 10 again.
  const auto scores = scoresAt({1, 2, 3, 4, 5, 155});
  EXPECT_EQ(scores, (std::vector<std::int64_t>{10, 10, 10, 20, 20, 10}));
}

TEST(Combo, PopupBeforeTheSecondTickKeepsTheCombo) {
  // Ticks every 1.2 s (72 frames) from the ticker's start. Popups at 0.98 s and
  // 2.3 s: each tick period holds one, so the combo runs on.
  EXPECT_EQ(scoresAt({1, 2, 60, 138}), (std::vector<std::int64_t>{10, 10, 10, 20}));
  // The same popups, the last at 2.5 s: the period from 1.2 s to 2.4 s was empty.
  EXPECT_EQ(scoresAt({1, 2, 60, 150}), (std::vector<std::int64_t>{10, 10, 10, 10}));
}

// A board of plain jewels (types cycling, no lines) on one-layer cells.
std::vector<std::string> plainBoard() {
  return {"0123401", "2340123", "4012340", "1234012", "3401234", "0123401", "2340123", "4012340", "1234012"};
}

TEST(LightningCounters, EveryTwentyFirstPopupStrikesEveryThirtiethAwards) {
  BoardFixture f(quiet(1, plainBoard()));
  const auto looks = popupLooks();
  const auto t = popupTemplate();
  auto destroying = [] {
    int n = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (gf::GameObject* o = JewelSpawn::JewelList[x][y].get(); o == nullptr) ++n;
    return n;
  };
  auto powered = [] {
    int n = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (const Jewel* j = Jewel::inSlot(x, y); j && (j->PowerUp == 2 || j->PowerUp == 3)) ++n;
    return n;
  };
  for (int i = 1; i <= 20; ++i) popup(t, looks);
  EXPECT_EQ(destroying(), 0);
  EXPECT_EQ(Effect::bonusLighting, 20);
  popup(t, looks);  // 21st: one strike, the counter starts over
  EXPECT_EQ(destroying(), 1);
  EXPECT_EQ(Effect::bonusLighting, 0);
  for (int i = 22; i <= 29; ++i) popup(t, looks);
  EXPECT_EQ(powered(), 0);
  popup(t, looks);  // 30th: one award
  EXPECT_EQ(powered(), 1);
  EXPECT_EQ(Effect::SetCount, 0);
  for (int i = 31; i <= 42; ++i) popup(t, looks);  // 42nd: the second strike
  EXPECT_EQ(destroying(), 2);
}

}  // namespace
