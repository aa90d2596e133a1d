// Cells of the real play scene: wear, obstacles and their removal, the count of
// uncleared cells and the start of the star goal.
#include <gtest/gtest.h>

#include "board/Process.hpp"
#include "platform/Animation.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

using playtest::PlaySceneFixture;

// A board whose cells are all code 1 except the ones under test.
const std::vector<std::string> kCells = {
    "1 1 1 1 1 1 1",    //
    "1 1 1 1 1 1 1",    //
    "1 1 34 1 1 1 1",   // (2, 6) a lock on three layers
    "1 1 1 1 1 1 1",    //
    "1 25 1 3 1 16 1",  // (1, 4) ice on two layers, (3, 4) three layers, (5, 4) second ice
    "1 1 1 1 1 1 1",    //
    "1 1 14 1 1 1 1",   // (2, 2) a lock below the one at (2, 6)
    "1 1 1 1 1 1 1",    //
    "0 1 1 1 1 1 0",    //
};
// No three of a kind anywhere, so nothing moves by itself.
const std::vector<std::string> kJewels = {
    "0123450", "1234501", "2345012", "3450123", "4501234", "5012345", "0123450", "1234501", ".23450.",
};

std::string playing(Cell& c) {
  auto* p = c.gameObject().getComponent<gf::AnimationPlayer>();
  return p ? p->currentClip() : "?";
}

TEST(Cells, BoardIsBuiltFromTheMap) {
  PlaySceneFixture play;
  play.startBoard(kCells, kJewels);
  EXPECT_EQ(play.cell(0, 0), nullptr);  // holes have no cell
  EXPECT_EQ(MapLoader::CellNotEmpty, 61);
  ASSERT_NE(play.cell(2, 6), nullptr);
  EXPECT_EQ(play.cell(2, 6)->Type, 34);
  // Each obstacle sits on its cell from the start, in front of the jewel; the
  // first look of ice is drawn at a reduced scale.
  const struct {
    int x, y;
    const char* name;
    float scaleX;
  } obstacles[] = {{2, 6, "Lock(Clone)", 1}, {1, 4, "Ice(Clone)", 0.4f}, {5, 4, "Frost(Clone)", 1}};
  for (const auto& o : obstacles) {
    gf::GameObject* child = play.cell(o.x, o.y)->gameObject().child(0);
    ASSERT_NE(child, nullptr) << o.name;
    EXPECT_EQ(child->name(), o.name);
    EXPECT_FLOAT_EQ(child->transform.localScale.x, o.scaleX);
    EXPECT_FLOAT_EQ(child->transform.localPosition.z, -1.2f);
    ASSERT_NE(child->getComponent<gf::Animator>(), nullptr);
    EXPECT_FALSE(child->getComponent<gf::Animator>()->enabled);
  }
  EXPECT_EQ(play.cell(3, 4)->gameObject().childCount(), 0u);
}

TEST(Cells, ThreeLayersWearThroughThreeClips) {
  PlaySceneFixture play;
  play.startBoard(kCells, kJewels);
  Cell& c = *play.cell(3, 4);
  const int before = MapLoader::CellNotEmpty;
  const char* clips[] = {"redtoblue", "bluetogray", "graytotranf"};
  for (int hit = 0; hit < 3; ++hit) {
    c.playAnimation();
    EXPECT_EQ(playing(c), clips[hit]);
    EXPECT_EQ(c.Type, 2 - hit);
    EXPECT_EQ(MapLoader::CellNotEmpty, hit < 2 ? before : before - 1) << "hit " << hit;
    play.step(30);
  }
  EXPECT_TRUE(c.isEmpty);
  // The cleared cell shows its cleared look once the clip is over.
  auto* sr = c.gameObject().getComponent<gf::SpriteRenderer>();
  ASSERT_TRUE(sr && sr->sprite);
  EXPECT_EQ(sr->sprite->name, "cell/clear");
  // A cleared cell stays a cell; further hits change nothing.
  c.playAnimation();
  EXPECT_EQ(c.Type, 0);
  EXPECT_EQ(MapLoader::CellNotEmpty, before - 1);
  EXPECT_EQ(CellScript::map[3][4], 3);  // the map keeps the code while only Type counts down
}

TEST(Cells, ObstaclesBreakAndLeaveTheirLayers) {
  const struct {
    int x, y;
    int layers;
    const char* sound;
  } cases[] = {{2, 6, 3, "lockcash"}, {1, 4, 2, "icecash"}, {5, 4, 1, "icecash"}, {2, 2, 1, "lockcash"}};
  for (const auto& k : cases) {
    PlaySceneFixture play;
    play.startBoard(kCells, kJewels);
    Cell& c = *play.cell(k.x, k.y);
    gf::GameObject* obstacle = c.gameObject().child(0);
    ASSERT_NE(obstacle, nullptr);
    const gf::Vec3 world = obstacle->worldPosition();
    c.RemoveCellEffect();
    EXPECT_EQ(c.Type, k.layers);
    EXPECT_EQ(CellScript::map[k.x][k.y], k.layers);
    EXPECT_EQ(Sound::takeCalls(), std::vector<std::string>{k.sound});
    // The jewel freed from the obstacle checks itself for runs.
    EXPECT_TRUE(play.at(k.x, k.y)->isProcess);
    // The break plays where the obstacle stood, no longer as the cell's child.
    ASSERT_TRUE(obstacle->getComponent<gf::Animator>()->enabled);
    EXPECT_EQ(c.gameObject().childCount(), 0u);
    EXPECT_NEAR(obstacle->worldPosition().x, world.x, 1e-4);
    EXPECT_NEAR(obstacle->worldPosition().y, world.y, 1e-4);
    gf::ObjRef ref(obstacle);
    play.step(29);
    EXPECT_TRUE(ref);
    play.step(2);
    EXPECT_FALSE(ref) << "removed 0.5 s later";
    // The obstacle is gone: the cell now needs its own hits.
    c.RemoveCellEffect();
    EXPECT_EQ(c.Type, k.layers);
    for (int i = 0; i < k.layers; ++i) c.playAnimation();
    EXPECT_TRUE(c.isEmpty);
  }
}

TEST(Cells, AHitOnACoveredCellBreaksItsObstacle) {
  PlaySceneFixture play;
  play.startBoard(kCells, kJewels);
  Cell& c = *play.cell(2, 6);
  c.playAnimation();
  EXPECT_EQ(c.Type, 3);
  EXPECT_EQ(CellScript::map[2][6], 3);
  EXPECT_EQ(Sound::takeCalls(), std::vector<std::string>{"lockcash"});
  EXPECT_FALSE(c.isEmpty);
}

TEST(Cells, OnlyTheTopmostLockCountsInQuaX) {
  PlaySceneFixture play;
  play.startBoard(kCells, kJewels);
  EXPECT_FALSE(play.cell(2, 2)->checkmap());
  EXPECT_TRUE(play.cell(2, 6)->checkmap());
  play.cell(2, 2)->RemoveCellEffect();
  EXPECT_EQ(JewelSpawn::QuaX[2], 0);
  play.cell(2, 6)->RemoveCellEffect();
  EXPECT_EQ(JewelSpawn::QuaX[2], 1);
  play.cell(1, 4)->RemoveCellEffect();  // ice counts nothing
  EXPECT_EQ(JewelSpawn::QuaX[1], 0);
}

TEST(Cells, TheLastClearedCellStartsTheStarGoalOnce) {
  PlaySceneFixture play;
  play.startBoard({"0 0 0 0 0 0 0", "0 0 0 0 0 0 0", "0 0 0 0 0 0 0", "0 0 0 0 0 0 0", "0 0 0 0 0 0 0",
                   "0 0 0 0 0 0 0", "0 0 0 0 0 0 0", "0 0 0 0 0 0 0", "0 1 1 1 1 1 0"},
                  {".", ".", ".", ".", ".", ".", ".", ".", ".01230."});
  EXPECT_EQ(MapLoader::CellNotEmpty, 5);
  for (int x = 1; x <= 4; ++x) play.cell(x, 0)->playAnimation();
  EXPECT_FALSE(MapLoader::Starwin);
  EXPECT_FALSE(Process::showstar);
  play.cell(5, 0)->playAnimation();
  EXPECT_EQ(MapLoader::CellNotEmpty, 0);
  EXPECT_TRUE(MapLoader::Starwin);
  EXPECT_TRUE(Process::showstar);
  Process::showstar = false;
  for (int x = 1; x <= 5; ++x) play.cell(x, 0)->playAnimation();
  EXPECT_FALSE(Process::showstar);
  EXPECT_EQ(MapLoader::CellNotEmpty, 0);
}

TEST(Cells, ClassicCellsNeverWear) {
  PlaySceneFixture play;
  MapLoader::CellNotEmpty = 12;  // whatever the last level left
  play.startBoard({}, {}, 0);
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) ASSERT_NE(play.cell(x, y), nullptr);
  Cell& c = *play.cell(3, 3);
  for (int i = 0; i < 3; ++i) c.playAnimation();
  EXPECT_EQ(c.Type, 1);
  EXPECT_FALSE(c.isEmpty);
  EXPECT_EQ(MapLoader::CellNotEmpty, 12);
  auto* sr = c.gameObject().getComponent<gf::SpriteRenderer>();
  EXPECT_EQ(sr->sprite->name, "cell/classic");
}

}  // namespace
