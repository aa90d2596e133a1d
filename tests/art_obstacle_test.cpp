// The obstacle art as the play scene draws it: every ice look (units digit 5
// and 6) breaks on one hit, so the second look must not look heavier (more
// solid, thicker) than the first and promise more hits than it takes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "board/BoardOverride.hpp"
#include "board/CellScript.hpp"
#include "board/MapLoader.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "support/PlaySceneFixture.hpp"

namespace {

void collect(gf::GameObject* o, std::set<gf::GameObject*>& out) {
  out.insert(o);
  for (gf::GameObject* c : o->children()) collect(c, out);
}

// How solid an overlay is drawn: its mean opacity over the middle of the
// cell, from the same frame over a black and over a white background
// (over black a pixel reads a·c, over white a·c + 1 - a).
float solidity(const gf::Image& black, const gf::Image& white, gf::Vec2 world) {
  const gf::Vec2 s = gf::Camera::main().worldToScreen(world);
  const int r = 20;  // pixels around the centre (a cell is about 65 px wide)
  double sum = 0;
  int n = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int x = int(s.x) + dx, y = gf::Screen::kHeight - int(s.y) + dy;
      const gf::Color b = black.at(x, y), w = white.at(x, y);
      sum += 1.0 - ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / 3.0;
      ++n;
    }
  return static_cast<float>(sum / n);
}

TEST(ObstacleArt, TheSecondIceLookIsNoHeavierThanTheFirst) {
  gf::Log::setQuiet(true);
  auto backend = gf::makeHeadlessBackend({.draw = true, .scale = 1});
  gf::Engine engine(backend.get(), 1);
  registerGameScenes(engine);
  // Thin ice (code 15) at (2, 4), the second look (code 16) at (4, 4), no jewels.
  BoardOverride o;
  o.map = playtest::readCells({"1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1",
                               "1 1 15 1 16 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1", "1 1 1 1 1 1 1",
                               "1 1 1 1 1 1 1"});
  o.refill = false;
  BoardOverride::pending = o;
  MapLoader::Mode = 1;
  MapLoader::MapPlayer = playtest::record(1, "101");
  engine.startScene("PlayScene");
  for (int i = 0; i < 10; ++i) engine.step();

  // Only the two overlays are drawn (the first child of an obstacle cell).
  std::set<gf::GameObject*> keep;
  for (int x : {2, 4}) {
    gf::GameObject* cell = CellScript::Cells[x][4].get();
    ASSERT_TRUE(cell != nullptr && cell->childCount() > 0);
    collect(cell->child(0), keep);
  }
  for (gf::GameObject* obj : engine.objects()) {
    if (keep.count(obj) != 0) continue;
    if (auto* sr = obj->getComponent<gf::SpriteRenderer>()) sr->visible = false;
    if (auto* t = obj->getComponent<gf::TextLabel>()) t->visible = false;
  }
  auto shot = [&](gf::Color background) {
    gf::Camera::main().background = background;
    engine.step();
    const std::string path = testing::TempDir() + "obstacles_" + std::to_string(::getpid()) + ".png";
    gf::Image img;
    EXPECT_TRUE(backend->screenshot(path));
    EXPECT_TRUE(gf::Image::load(path, img));
    std::filesystem::remove(path);
    return img;
  };
  const gf::Image black = shot({0, 0, 0, 1}), white = shot({1, 1, 1, 1});
  gf::GameObject* board = engine.find("Board");
  ASSERT_NE(board, nullptr);
  auto world = [&](float x, float y) { return board->worldMatrix().apply(gf::Vec2{x, y}); };
  const float thin = solidity(black, white, world(2, 4));
  const float second = solidity(black, white, world(4, 4));
  EXPECT_GT(thin, 0.3f) << "thin ice shows";
  EXPECT_GT(second, 0.3f) << "the second look shows";
  EXPECT_LE(second, thin + 0.03f) << "one hit breaks both: the second look is not a thicker one (thin "
                                  << thin << ", second " << second << ")";
}

}  // namespace
