// The play scene as the player sees it, drawn headless: what the board shows
// while refill jewels fall in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "board/CellScript.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "support/PlaySceneFixture.hpp"

namespace fs = std::filesystem;

namespace {

gf::Image shot(gf::Backend& backend, const std::string& name) {
  const std::string path =
      (fs::temp_directory_path() / (name + std::to_string(::getpid()) + ".png")).string();
  EXPECT_TRUE(backend.screenshot(path));
  gf::Image img;
  EXPECT_TRUE(gf::Image::load(path, img));
  fs::remove(path);
  return img;
}

// Jewels fill the board by falling from eleven rows above it. Everything above
// the board's top edge (the level, score and best labels, the time bar, the
// pause button) must look the same before the jewels come and while they fall:
// a jewel shows only inside the board.
TEST(PlaySceneDrawing, FallingJewelsNeverShowOverTheInterfaceAboveTheBoard) {
  gf::Log::setQuiet(true);
  auto backend = gf::makeHeadlessBackend({.draw = true, .scale = 1});
  gf::Engine engine(backend.get(), 3);
  registerGameScenes(engine);
  MapLoader::Mode = 1;
  MapLoader::MapPlayer = playtest::record(12, "112");
  engine.startScene("PlayScene");
  for (int i = 0; i < 60; ++i) engine.step();  // 1 s: the board has slid in, no jewel yet
  const gf::Image before = shot(*backend, "before");
  bool jewelAboveBoard = false;
  for (int i = 0; i < 156 && !jewelAboveBoard; ++i) {  // up to 3.6 s: the fill falls in
    engine.step();
    for (const Jewel* j : playtest::PlaySceneFixture::jewelsIn(engine))
      if (j->gameObject().transform.localPosition.y > CellScript::kH) jewelAboveBoard = true;
  }
  ASSERT_TRUE(jewelAboveBoard) << "the fill should have jewels above the board by now";
  const gf::Image during = shot(*backend, "during");
  const gf::GameObject* board = engine.find("Board");
  ASSERT_NE(board, nullptr);
  // The board's top edge, half a cell above its top row, in picture rows.
  const gf::Vec2 top =
      gf::Camera::main().worldToScreen(board->worldMatrix().apply({0, CellScript::kH - 0.5f}));
  const int rows = static_cast<int>(gf::Screen::kHeight - top.y) - 2;
  ASSERT_GT(rows, 50);
  int changed = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < before.width; ++x) {
      const gf::Color a = before.at(x, y), b = during.at(x, y);
      if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f) ++changed;
    }
  EXPECT_EQ(changed, 0) << "pixels above the board changed while jewels fell";
}

}  // namespace
