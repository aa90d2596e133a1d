// The level start of the play scene: the level number and its intro, the
// background, the resets, and the timeline (board slides in at 1.5 s, jewels
// drop in at 3.3 s), in-process and through `gemfall script`.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "board/Effect.hpp"
#include "board/Levels.hpp"
#include "board/Process.hpp"
#include "platform/Script.hpp"
#include "platform/Text.hpp"
#include "play/Menu.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

using playtest::PlaySceneFixture;
using playtest::record;

std::string spriteOf(gf::GameObject* o) {
  auto* sr = o ? o->getComponent<gf::SpriteRenderer>() : nullptr;
  return sr && sr->sprite ? sr->sprite->name : "";
}

TEST(LevelStart, ShowsTheLevelNumberWithinItsWorld) {
  const struct {
    int level;
    const char* name;
    const char* text;
    const char* tens;
    const char* units;
  } cases[] = {
      {7, "107", "7", "digit/0", "digit/7"},    {100, "201", "1", "digit/0", "digit/1"},
      {198, "299", "99", "digit/9", "digit/9"}, {199, "301", "1", "digit/0", "digit/1"},
      {297, "399", "99", "digit/9", "digit/9"},
  };
  for (const auto& c : cases) {
    PlaySceneFixture play;
    play.startLevel(record(c.level, c.name, 4321));
    EXPECT_EQ(Levels::inWorld(c.level), std::stoi(c.text));
    gf::GameObject* screen = play.engine.find("Screen");
    auto* loader = screen->getComponent<MapLoader>();
    ASSERT_EQ(loader->TextMenu.size(), 3u);
    EXPECT_EQ(loader->TextMenu[2]->text, c.text) << c.level;
    EXPECT_EQ(loader->TextMenu[1]->text, "4,321");
    gf::GameObject* number = play.engine.find("LevelNumber(Clone)");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(spriteOf(number->child(0)), c.tens) << c.level;
    EXPECT_EQ(spriteOf(number->child(1)), c.units) << c.level;
    ASSERT_NE(play.engine.find("LevelBanner(Clone)"), nullptr);
    // The world digit of the map name picks the background.
    const std::string bg = std::string("bg/world") + c.name[0];
    EXPECT_EQ(spriteOf(play.engine.find("BackGround")), bg);
    // Both intro objects go 2 s after they came.
    play.seconds(2.05);
    EXPECT_EQ(play.engine.find("LevelNumber(Clone)"), nullptr);
    EXPECT_EQ(play.engine.find("LevelBanner(Clone)"), nullptr);
  }
}

TEST(LevelStart, LevelModeResetsTheGameClassicKeepsItsScore) {
  for (int mode : {1, 0}) {
    MapLoader::score = 777;
    MapLoader::Starwin = true;
    MapLoader::time = 3;
    Menu::IsWin = Menu::IsLose = true;
    Effect::SetCount = 5;
    Effect::bonusLighting = 9;
    PlaySceneFixture play;
    // The classic starter resets the score itself; this stands for a later stage.
    MapLoader::Mode = static_cast<std::uint8_t>(mode);
    MapLoader::MapPlayer = mode == 1 ? record(3, "103") : record(2, "classic");
    play.engine.startScene("PlayScene");
    EXPECT_EQ(MapLoader::time, MapLoader::TIMEPLAYER);  // as soon as the scene is built
    play.step();
    EXPECT_EQ(MapLoader::score, mode == 1 ? 0 : 777) << mode;
    // The score label shows the score the stage starts with.
    auto* loader = play.engine.find("Screen")->getComponent<MapLoader>();
    EXPECT_EQ(loader->TextMenu[0]->text, mode == 1 ? "0" : "777");
    EXPECT_EQ(MapLoader::Starwin, mode == 0) << mode;
    EXPECT_FALSE(Menu::IsWin);
    EXPECT_FALSE(Menu::IsLose);
    EXPECT_EQ(Effect::SetCount, 0);
    EXPECT_EQ(Effect::bonusLighting, 0);
  }
}

TEST(LevelStart, Timeline) {
  PlaySceneFixture play;
  play.startLevel(record(1, "101"));
  auto* process = play.engine.find("Screen")->getComponent<Process>();
  const float startX = play.board()->transform.localPosition.x;
  EXPECT_GT(startX - 0.5f, 6.74f / 2 / 0.9567f - 2.87f);  // off screen to the right
  // Until 1.5 s nothing moves.
  play.seconds(1.45);
  EXPECT_EQ(play.board()->transform.localPosition.x, startX);
  play.seconds(0.1);
  EXPECT_LT(play.board()->transform.localPosition.x, startX);
  // The slide takes about a second at 8 units per second.
  play.seconds(1.05);
  EXPECT_FLOAT_EQ(play.board()->transform.localPosition.x, CellScript::kBoardX);
  EXPECT_TRUE(CellScript::movedone);
  // No jewel and no settle loop before 3.3 s.
  play.seconds(0.65);  // 3.25 s
  EXPECT_EQ(play.jewelObjects().size(), 0u);
  EXPECT_FALSE(process->enabled());
  play.seconds(0.1);
  EXPECT_TRUE(process->enabled());
  // Every cell of the level gets a jewel that falls from 11 rows above.
  int cells = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (CellScript::map[x][y] >= 1) {
        ++cells;
        Jewel* j = play.at(x, y);
        ASSERT_NE(j, nullptr);
        EXPECT_GT(j->gameObject().transform.localPosition.y, y + 9.5f);
      }
  EXPECT_EQ(static_cast<int>(play.jewelObjects().size()), cells);
}

// A restart in the middle of a slide must not slide the next board early.
TEST(LevelStart, ARestartDuringTheSlideWaitsAgain) {
  PlaySceneFixture play;
  play.startLevel(record(1, "101"));
  play.seconds(1.8);
  ASSERT_FALSE(CellScript::movedone);
  play.engine.loadScene("PlayScene");
  play.step();
  const float x = play.board()->transform.localPosition.x;
  play.seconds(1.0);
  EXPECT_EQ(play.board()->transform.localPosition.x, x);
}

std::string runScript(const std::string& script) {
  const std::string path = testing::TempDir() + "timeline.json";
  FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(script.c_str(), f);
  std::fclose(f);
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(
      popen((std::string(GEMFALL_BIN) + " script " + path + " 2>&1").c_str(), "r"), pclose);
  std::array<char, 4096> buf;
  while (std::fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  return out;
}

TEST(LevelStart, ScriptTimeline) {
  const std::string out = runScript(R"({"seed": 1, "start": {"play": {"mode": 1, "level": 1}}, "steps": [
      {"frames": 1}, {"dump": "board"}, {"frames": 196}, {"dump": "board"},
      {"frames": 103}, {"dump": "board"}, {"frames": 300}, {"dump": "board"}]})");
  std::vector<gf::script::Json> dumps;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) dumps.push_back(gf::script::Json::parse(line));
  ASSERT_EQ(dumps.size(), 4u) << out;
  auto count = [](const gf::script::Json& rows, auto pred) {
    int n = 0;
    for (const auto& row : rows)
      for (const auto& e : row) n += pred(e) ? 1 : 0;
    return n;
  };
  const auto isCell = [](const gf::script::Json& e) { return e.get<int>() >= 1; };
  const auto present = [](const gf::script::Json& e) { return !e.is_null(); };
  const int cells = count(dumps[0]["map"], isCell);
  EXPECT_GT(cells, 0);
  EXPECT_EQ(dumps[0]["level"], 1);
  EXPECT_EQ(dumps[0]["cells_left"], cells);
  EXPECT_GT(dumps[0]["board_x"].get<float>(), 3.0f);
  // 3.28 s: the board is in place, still without jewels.
  EXPECT_EQ(dumps[1]["frame"], 197);
  EXPECT_EQ(count(dumps[1]["types"], present), 0);
  EXPECT_FLOAT_EQ(dumps[1]["board_x"].get<float>(), -2.87f);
  // 5 s: the drop has landed and every cell holds a jewel (the first
  // cascades may still be refilling); a few seconds on, all of them rest.
  EXPECT_EQ(dumps[2]["frame"], 300);
  EXPECT_EQ(count(dumps[2]["types"], present), cells) << dumps[2]["types"].dump();
  EXPECT_FLOAT_EQ(dumps[2]["board_x"].get<float>(), -2.87f);
  EXPECT_EQ(count(dumps[3]["types"], present), cells);
  EXPECT_EQ(count(dumps[3]["moving"], [](const gf::script::Json& e) { return e == true; }), 0);
}

}  // namespace
