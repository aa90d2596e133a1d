// What the drawing keeps: every frame of the real scenes is drawn at a phone's
// density (device scale 3), into textures that are only counted, and the
// textures held are weighed as a session goes from screen to screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "platform/DrawList.hpp"
#include "support/MenuRig.hpp"

namespace {

using menutest::MenuRig;

// A phone of 480 x 854 points at three device pixels a point.
constexpr int kOutW = 1440, kOutH = 2562;

// Makes no pictures, only weighs them: four bytes a pixel.
class WeighingMaker final : public gf::TextureMaker {
 public:
  std::map<int, std::size_t> held;  // id -> bytes
  std::size_t bytes() const {
    std::size_t n = 0;
    for (const auto& [id, b] : held) n += b;
    return n;
  }
  int makePicture(const std::string&, bool, int w, int h) override {
    // A picture drawn at its own size (PNG) weighs what one of 128 x 128 does.
    return keep(static_cast<std::size_t>(w > 0 ? w : 128) * static_cast<std::size_t>(h > 0 ? h : 128) * 4);
  }
  int makeText(const std::string& text, int px, bool, int, int& w, int& h) override {
    w = std::max(1, static_cast<int>(text.size()) * px / 2);
    h = px;
    return keep(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  }
  void destroy(int id) override { held.erase(id); }
  float svgOversample() const override { return 1.0f; }
  int made() const { return next_ - 1; }

 private:
  int keep(std::size_t b) {
    held[next_] = b;
    return next_++;
  }
  int next_ = 1;
};

double megabytes(std::size_t b) { return static_cast<double>(b) / (1024.0 * 1024.0); }

// A session of home, a classic game, home, another classic game, home: each
// time the home menu is back, the textures held are what the home menu needs,
// not everything the session has shown.
TEST(DrawingMemory, AScreenLeftBehindGivesItsPicturesBack) {
  MenuRig rig;
  WeighingMaker maker;
  gf::SceneDrawer drawer(maker);
  rig.engine.setFrameHook([&] { drawer.build(rig.engine, kOutW, kOutH); });
  std::vector<std::size_t> home, play;
  rig.start("HomeScene");
  rig.seconds(4);
  home.push_back(maker.bytes());
  for (int game = 0; game < 2; ++game) {
    rig.tap("classic");
    rig.step(2);
    ASSERT_EQ(rig.scene(), "PlayScene");
    rig.seconds(12);
    play.push_back(maker.bytes());
    rig.engine.loadScene("HomeScene");  // as the result screen's "menu" does
    rig.seconds(4);
    ASSERT_EQ(rig.scene(), "HomeScene");
    home.push_back(maker.bytes());
  }
  std::printf(
      "texture bytes at device scale 3: home %.1f MB, classic %.1f MB, home %.1f MB, classic %.1f MB, "
      "home %.1f MB\n",
      megabytes(home[0]), megabytes(play[0]), megabytes(home[1]), megabytes(play[1]), megabytes(home[2]));
  EXPECT_LE(home[2], home[0] + home[0] / 20) << "the home menu after two games holds what it held before";
  EXPECT_LE(play[1], play[0] + play[0] / 20) << "the second game holds what the first did";
}

// The browser paints a frame's texts and asks for its pictures a few a task
// before the frame: what is made ahead must be what the frame draws, so the
// frame makes nothing more and draws what a drawer that made nothing ahead draws.
TEST(DrawingMemory, TexturesMadeAheadAreTheOnesTheFrameDraws) {
  MenuRig rig;
  rig.start("HomeScene");
  rig.seconds(1);                      // the buttons have swung in
  rig.engine.startScene("HomeScene");  // a scene just built, not yet drawn
  WeighingMaker ahead, plain;
  gf::SceneDrawer early(ahead), late(plain);
  int steps = 0;
  for (int before = 0; early.prepare(rig.engine, kOutW, kOutH, 3); before = ahead.made()) {
    ASSERT_LE(ahead.made() - before, 3) << "at most three new textures a step";
    ASSERT_LT(++steps, 50) << "the steps come to an end";
  }
  const int madeAhead = ahead.made();
  EXPECT_GE(madeAhead, 10) << "the home menu's pictures and texts";
  const gf::DrawList& a = early.build(rig.engine, kOutW, kOutH);
  EXPECT_EQ(ahead.made(), madeAhead) << "the frame found every texture made";
  const gf::DrawList& b = late.build(rig.engine, kOutW, kOutH);
  EXPECT_EQ(plain.made(), madeAhead);
  EXPECT_EQ(a.vertices.size(), b.vertices.size());
  EXPECT_EQ(a.batches.size(), b.batches.size());
  EXPECT_EQ(early.textCount(), late.textCount());
  EXPECT_EQ(early.pictureCount(), late.pictureCount());
  EXPECT_FALSE(early.prepare(rig.engine, kOutW, kOutH, 3)) << "nothing left once drawn";
}

}  // namespace
