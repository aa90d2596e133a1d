// Effects: where short effects and jewel looks go, how long they live, and the
// flying star that wakes the star piece's look.
#include <gtest/gtest.h>

#include "board/StarMove.hpp"
#include "support/BoardFixture.hpp"

using boardtest::BoardFixture;
using boardtest::BoardLayout;

namespace {

// Rows run from the top, y = 8, down to y = 0, so the 0 in the fifth string stands at column 3,
// row 4: the jewel the tests fetch with at(3, 4). With settling and refill off, the board stays as
// laid out.
BoardLayout oneJewel() {
  BoardLayout s;
  s.jewels = {".......", ".......", ".......", ".......", "...0...",
              ".......", ".......", ".......", "......."};
  s.settleLoop = false;
  s.refill = false;
  return s;
}

// The builder adds nothing to the object, so a test can recognise the copy only by its name, which
// gains "(Clone)" when instantiated.
gf::TemplateRef plain(const char* name) {
  return gf::makeTemplate(name, [](gf::GameObject&) {});
}

// Gives the first child of the jewel's "Render" object, or null when there is no such object or it
// has no child. Callers that go on to read the result need a look to have been spawned first.
gf::GameObject* lookOf(Jewel& j) {
  gf::GameObject* r = j.gameObject().findChild("Render");
  return r && r->childCount() > 0 ? r->child(0) : nullptr;
}

TEST(Looks, EachLookReplacesTheOneBeforeAndSitsWhereItBelongs) {
  BoardFixture f(oneJewel());
  Jewel& j = *f.at(3, 4);
  Effect::SpawnEnchan(plain("bomb"), &j.gameObject());
  gf::GameObject* look = lookOf(j);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->transform.localPosition, (gf::Vec3{0.13f, 0.13f, -1.1f}));
  EXPECT_EQ(look->transform.localScale, (gf::Vec3{2, 2, 1}));
  Effect::SpawnType9(plain("colourbomb"), &j.gameObject());
  // Comparing the whole list, not just searching it, also proves that the bomb look from the step
  // before is gone.
  EXPECT_EQ(BoardFixture::looks(j), std::vector<std::string>{"colourbomb(Clone)"});
  EXPECT_EQ(lookOf(j)->transform.localScale, (gf::Vec3{1.44f, 1.44f, 1}));
  Effect::SpawnClock(plain("clock"), &j.gameObject(), {0, 0, 30});
  EXPECT_EQ(BoardFixture::looks(j), std::vector<std::string>{"clock(Clone)"});
  EXPECT_EQ(lookOf(j)->transform.localRotation.z, 30);
  EXPECT_EQ(lookOf(j)->transform.localPosition.z, -1.1f);
  // The two powers differ by a quarter turn: 110 degrees for 2, 20 for 3. These looks sit at z
  // -1.2, not at the -1.1 of the looks above.
  for (int power : {2, 3}) {
    Effect::SpawnSet(&j.gameObject(), plain("line"), power);
    EXPECT_EQ(BoardFixture::looks(j), std::vector<std::string>{"line(Clone)"});
    EXPECT_EQ(lookOf(j)->transform.localRotation.z, power == 2 ? 110 : 20);
    EXPECT_EQ(lookOf(j)->transform.localPosition.z, -1.2f);
  }
}

TEST(Looks, StarLookHeldStillUntilShown) {
  // The animator sits on a child, not on the root, so the check below reads it through child(0).
  auto star = gf::makeTemplate("StarWin", [](gf::GameObject& root) {
    gf::Engine::current().createObject("glow", &root).addComponent<gf::Animator>();
  });
  for (bool isshow : {false, true}) {
    BoardFixture f(oneJewel());
    Jewel& j = *f.at(3, 4);
    Effect::SpawnStarWin(&j.gameObject(), star, isshow);
    gf::GameObject* look = lookOf(j);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->name(), "StarWin(Clone)");
    EXPECT_EQ(look->child(0)->getComponent<gf::Animator>()->enabled, isshow);
  }
}

TEST(ShortEffects, PlacedInFrontOfTheBoardWithTheirSoundAndLife) {
  struct Case {
    const char* name;
    std::function<void(const gf::TemplateRef&)> spawn;
    gf::Vec3 at;
    int frames;  // life at 60 frames a second
    const char* sound;
  };
  const Case cases[] = {
      {"boom",
       [](const gf::TemplateRef& t) {
         // The life is passed in here: 0.5 s at 60 frames a second gives the 30 frames expected
         // below.
         Effect::SpawnBoom({1, 2}, t, 0.5f);
       },
       {1, 2, -1.2f},
       30,
       "boom"},
      {"row", [](const gf::TemplateRef& t) { Effect::RowLighting(2, t); }, {0, 2, -1.2f}, 24, "elec"},
      {"column", [](const gf::TemplateRef& t) { Effect::ColumnLighting(1, t); }, {1, 0, -1.2f}, 24, "elec"},
      {"strike",
       [](const gf::TemplateRef& t) {
         // The z of 5 must not survive: the strike is expected at -1.2 like the others.
         Effect::LightingPoint({1, 2, 5}, t);
       },
       {1, 2, -1.2f},
       30,
       "bliz"},
  };
  for (const Case& c : cases) {
    BoardFixture f(oneJewel());
    c.spawn(plain(c.name));
    const std::string name = std::string(c.name) + "(Clone)";
    gf::GameObject* o = gf::find(name);
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_EQ(o->transform.localPosition, c.at) << c.name;
    EXPECT_EQ(Sound::takeCalls(), std::vector<std::string>{c.sound}) << c.name;
    // Two frames short of its life the effect must still exist, one frame past it must be gone:
    // for 30 frames, present after 28 and absent after 31. The gap leaves room for rounding in the
    // summed frame times.
    f.step(c.frames - 2);
    EXPECT_NE(gf::find(name), nullptr) << c.name;
    f.step(3);
    EXPECT_EQ(gf::find(name), nullptr) << c.name;
  }
}

TEST(FlyingStar, FollowsTheStarPieceThenWakesItsLookAndGoes) {
  BoardFixture f(oneJewel());
  gf::GameObject& piece = f.engine.createObject("piece");
  piece.transform.localPosition = {1.5f, -2, 0};
  MapLoader::starwin = &piece;
  gf::GameObject& look = f.engine.createObject("StarWin(Clone)", &piece);
  auto& anim = f.engine.createObject("glow", &look).addComponent<gf::Animator>();
  anim.enabled = false;
  auto eff = gf::makeTemplate("stareff", [](gf::GameObject& root) { root.addComponent<StarMove>(); });
  gf::GameObject& fly = gf::instantiate(eff);
  fly.transform.localPosition = {0, 3, 0};
  // The reference turns false once the star is destroyed, so the end of the test can ask about it
  // without touching the dead object through fly.
  const gf::ObjRef flying = &fly;
  f.step(10);
  // Six units a second along x, eight along y.
  EXPECT_NEAR(fly.transform.localPosition.x, 10 * 6.0f / 60, 0.01f);
  EXPECT_NEAR(fly.transform.localPosition.y, 3 - 10 * 8.0f / 60, 0.01f);
  // After 60 frames both axes have arrived: x needs 1.5 / 6 = 0.25 s, y needs 5 / 8 = 0.625 s. The
  // exact comparisons show that each axis stops on the target without overshooting.
  f.step(50);
  EXPECT_EQ(fly.transform.localPosition.x, 1.5f);
  EXPECT_EQ(fly.transform.localPosition.y, -2.0f);
  // 10 + 50 + 72 = 132 frames in all. The star has long arrived but still waits, and the look
  // stays asleep until the star goes.
  f.step(72);  // 2.2 s after it was made
  EXPECT_TRUE(flying);
  EXPECT_FALSE(anim.enabled);
  f.step(4);  // 2.24 s
  EXPECT_FALSE(flying);
  EXPECT_TRUE(anim.enabled);
}

}  // namespace
