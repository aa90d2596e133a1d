// The jewel spawner of the real play scene: the fill order and the lock rules
// of a board rebuild, the refill of one column, the colours per mode, the star
// piece across a rebuild and the bound on rebuilding a board without moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/Log.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

using playtest::PlaySceneFixture;

std::vector<std::string> allCells(const std::string& row = "1 1 1 1 1 1 1") {
  return std::vector<std::string>(9, row);
}

TEST(Spawner, FillsEachColumnTopDownAndStopsAtItsLock) {
  PlaySceneFixture play;
  // Column 2 has a lock at row 4, column 5 one at row 0, column 6 is a hole but for rows 0..2.
  auto cells = allCells();
  cells[8 - 4] = "1 1 14 1 1 1 1";
  cells[8 - 0] = "1 1 1 1 1 24 1";
  for (int y = 3; y <= 8; ++y) cells[8 - y][12] = '0';
  play.startBoard(cells, {});
  ASSERT_EQ(play.jewelsOnBoard(), 0);
  play.spawner()->StartGameSpawn(CellScript::map);
  EXPECT_LT(play.spawner()->fills(), 5);

  // Created column by column from the left, each from the top down, eleven rows above its cell.
  std::vector<std::pair<int, int>> order;
  for (Jewel* j : play.jewelObjects()) {
    order.emplace_back(static_cast<int>(j->PosMap.x), static_cast<int>(j->PosMap.y));
    EXPECT_FLOAT_EQ(j->gameObject().transform.localPosition.y, j->PosMap.y + 11);
    EXPECT_FLOAT_EQ(j->baseY, j->PosMap.y);
    EXPECT_FLOAT_EQ(j->gameObject().transform.localPosition.z, -1);
  }
  std::vector<std::pair<int, int>> expected;
  for (int x = 0; x < 7; ++x)
    for (int y = 8; y >= 0; --y) {
      if (CellScript::map[x][y] < 1) continue;
      expected.emplace_back(x, y);
      if (x == 2 && y == 4) break;  // nothing below the lock
    }
  // The first fill may be rebuilt when it has no move; the last one stands.
  ASSERT_GE(order.size(), expected.size());
  order.erase(order.begin(), order.end() - static_cast<long>(expected.size()));
  EXPECT_EQ(order, expected);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(play.at(2, y), nullptr) << y;
  EXPECT_NE(play.at(5, 0), nullptr);  // a lock at the bottom still gets its jewel
  EXPECT_EQ(play.at(6, 5), nullptr);  // holes never do
}

TEST(Spawner, RefillRespectsLocks) {
  auto cells = allCells();
  cells[8 - 4] = "1 1 14 1 1 1 1";  // column 2: lock at row 4
  cells[8 - 0] = "1 1 1 1 1 24 1";  // column 5: lock at row 0 only
  {
    PlaySceneFixture play;  // one engine at a time: this one goes before the next is made
    play.startBoard(cells, {}, 1, true);
    play.spawner()->SpawnJe();
    for (int y = 0; y < 9; ++y) {
      EXPECT_EQ(play.at(2, y) != nullptr, y > 4) << "column 2 row " << y;
      EXPECT_EQ(play.at(5, y) != nullptr, y > 0) << "column 5 row " << y;
      EXPECT_NE(play.at(0, y), nullptr);
    }
  }
  // Nothing is made while refill is off.
  PlaySceneFixture off;
  off.startBoard(cells, {}, 1, false);
  off.spawner()->SpawnJe();
  EXPECT_EQ(off.jewelsOnBoard(), 0);
}

// Rows of jewels without three of a kind in any line: type (x + 2 y) mod 6.
std::vector<std::string> noRuns() {
  std::vector<std::string> rows;
  for (int y = 8; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < 7; ++x) row += static_cast<char>('0' + (x + 2 * y) % 6);
    rows.push_back(row);
  }
  return rows;
}

TEST(Spawner, RefillOfOneColumnFallsAsAStack) {
  PlaySceneFixture play;
  auto jewels = noRuns();
  for (int y = 6; y <= 8; ++y) jewels[8 - y][0] = '.';
  play.startBoard({}, jewels, 1, true);
  play.spawner()->SpawnJe();
  EXPECT_EQ(play.jewelsOnBoard(), 63);
  gf::Ref<Jewel> stack[3];
  for (int y = 6; y <= 8; ++y) {
    Jewel* j = play.at(0, y);
    ASSERT_NE(j, nullptr);
    EXPECT_FLOAT_EQ(j->gameObject().transform.localPosition.y, 11.0f + (y - 6)) << y;
    EXPECT_TRUE(j->isMove);
    stack[y - 6] = j;
  }
  int landed[3] = {-1, -1, -1};
  for (int frame = 1; frame <= 120; ++frame) {
    play.step();
    for (int i = 0; i < 3; ++i)
      if (landed[i] < 0 && stack[i] && stack[i]->baseY == -1) landed[i] = frame;
  }
  EXPECT_GT(landed[0], 0);
  EXPECT_EQ(landed[0], landed[1]);
  EXPECT_EQ(landed[1], landed[2]);
}

TEST(Spawner, ColoursPerMode) {
  for (int mode : {1, 0}) {
    PlaySceneFixture play;
    play.startBoard({}, {}, mode);
    std::map<int, int> seen;
    const int draws = 7000;
    for (int i = 0; i < draws; ++i) ++seen[JewelSpawn::RandomJewel()];
    const int colours = mode == 1 ? 6 : 7;
    ASSERT_EQ(static_cast<int>(seen.size()), colours) << mode;
    for (auto [t, n] : seen) {
      EXPECT_GE(t, 0);
      EXPECT_LT(t, colours);
      EXPECT_NEAR(n, draws / colours, draws / colours / 6) << "type " << t;
    }
  }
}

TEST(Spawner, ARebuildKeepsTheStarPiece) {
  PlaySceneFixture play;
  auto jewels = noRuns();
  jewels[8 - 5][3] = 'S';
  play.startBoard({}, jewels);
  ASSERT_TRUE(MapLoader::starwin);
  gf::ObjRef old = MapLoader::starwin;
  play.spawner()->Respawn();
  EXPECT_FALSE(old);
  ASSERT_TRUE(MapLoader::starwin);
  Jewel* star = MapLoader::starwin->getComponent<Jewel>();
  EXPECT_EQ(star, play.at(3, 5));
  EXPECT_EQ(star->type, Jewel::kStar);
  EXPECT_EQ(star->PowerUp, Jewel::kStar);
  EXPECT_EQ(play.engine.find("StarWin(Clone)")->parent()->parent(), &star->gameObject());
  int stars = 0;
  for (Jewel* j : play.jewelObjects()) stars += j->type == Jewel::kStar ? 1 : 0;
  EXPECT_EQ(stars, 1);
}

// A layout that can never hold a move is rebuilt a bounded number of times,
// reported once, and its last board kept.
TEST(Spawner, ABoardWithoutMovesIsNotRebuiltForever) {
  const auto log = std::filesystem::temp_directory_path() / ("gemfall-spawn-" + std::to_string(::getpid()));
  gf::Log::setFile(log.string());
  PlaySceneFixture play;
  // Four cells, none in line with another.
  std::vector<std::string> cells(9, "0 0 0 0 0 0 0");
  cells[8 - 0] = "1 0 1 0 1 0 1";
  play.startBoard(cells, {});
  play.spawner()->Respawn();
  EXPECT_EQ(play.spawner()->fills(), JewelSpawn::kMaxRebuilds);
  EXPECT_EQ(play.jewelsOnBoard(), 4);
  EXPECT_EQ(play.jewelObjects().size(), 4u);
  play.spawner()->Respawn();
  gf::Log::setFile("");
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (l.find("no possible move") != std::string::npos) lines.push_back(l);
  std::filesystem::remove(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("level map Maps/101: no possible move after 100 rebuilds; the layout is broken"),
            std::string::npos)
      << lines[0];
}

TEST(Spawner, ClockJewelsOnlyInLevelMode) {
  for (int mode : {1, 0}) {
    PlaySceneFixture play(7);
    play.startBoard({}, {}, mode, true);
    int clocks = 0, made = 0;
    for (int round = 0; round < 40; ++round) {
      play.spawner()->SpawnJe();
      for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y) {
          Jewel* j = play.at(x, y);
          ++made;
          clocks += j->PowerUp == Jewel::kClock ? 1 : 0;
          gf::destroy(&j->gameObject());
          JewelSpawn::JewelList[x][y] = nullptr;
        }
    }
    if (mode == 1) {
      EXPECT_GT(clocks, made / 200) << made;  // about one in a hundred
      EXPECT_LT(clocks, made / 50);
    } else {
      EXPECT_EQ(clocks, 0);
    }
  }
}

}  // namespace
