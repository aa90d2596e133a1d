// The game on screens of every shape: the 480 x 854 layout fitted whole and
// centred, the scene's art to every edge, buttons at the screen's edges inside
// the safe area, and taps landing where things are drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "board/GlobalConsts.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/ScreenAnchor.hpp"
#include "play/Touch.hpp"
#include "progress/Screenresuluton.hpp"
#include "progress/Sound.hpp"
#include "support/PlaySceneFixture.hpp"

namespace fs = std::filesystem;

namespace {

struct Shape {
  const char* name;
  int w, h;
};
// Phones (19.5:9, 20:9), a tablet, a phone held sideways, a 16:9 monitor, and
// the layout's own shape.
constexpr Shape kShapes[] = {{"phone", 390, 844},           {"android", 412, 915}, {"tablet", 820, 1180},
                             {"sideways", 844, 390},        {"monitor", 960, 540}, {"own", 480, 854},
                             {"tablet sideways", 1180, 820}};

TEST(ScreenLayout, TheWholeLayoutFitsAndTheOutputIsFilled) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    const gf::ScreenFit fit = gf::ScreenFit::fit(s.w, s.h);
    const float scale = std::min(s.w / 480.0f, s.h / 854.0f);
    EXPECT_FLOAT_EQ(fit.scale, scale);
    // The layout's corners lie inside the output, centred; on the tighter
    // axis they touch its edges.
    const gf::Vec2 lo = fit.toOutput({0, 854}), hi = fit.toOutput({480, 0});
    EXPECT_NEAR(lo.x, s.w - hi.x, 0.01f);
    EXPECT_NEAR(lo.y, s.h - hi.y, 0.01f);
    EXPECT_GE(lo.x, -0.01f);
    EXPECT_GE(lo.y, -0.01f);
    EXPECT_TRUE(std::fabs(lo.x) < 0.01f || std::fabs(lo.y) < 0.01f);
    // Drawing covers the whole output: no bar.
    EXPECT_EQ(gf::viewportOf(fit), (gf::IRect{0, 0, s.w, s.h}));
    // What is seen is the output's every pixel, in logical pixels around the layout.
    const gf::ScreenRect seen = fit.visible();
    EXPECT_LE(seen.lo.x, 0.01f);
    EXPECT_LE(seen.lo.y, 0.01f);
    EXPECT_GE(seen.hi.x, 479.99f);
    EXPECT_GE(seen.hi.y, 853.99f);
    EXPECT_NEAR((seen.hi.x - seen.lo.x) * fit.scale, s.w, 0.01f);
    EXPECT_NEAR((seen.hi.y - seen.lo.y) * fit.scale, s.h, 0.01f);
    // A tap anywhere on the output, beside the layout too, maps back to the
    // logical point drawn there.
    for (const gf::Vec2 p : {gf::Vec2{0, 0}, gf::Vec2{480, 854}, gf::Vec2{-100, 400}, gf::Vec2{700, 1000}}) {
      const gf::Vec2 out = fit.toOutput(p);
      const gf::Vec2 back = fit.toLogical(out.x, out.y);
      EXPECT_NEAR(back.x, p.x, 0.01f);
      EXPECT_NEAR(back.y, p.y, 0.01f);
    }
  }
}

// An object built near a corner of the layout stays as far from the same
// corner of the screen, inside the safe area, whatever the screen's shape and
// whatever its parent's scale.
TEST(ScreenEdges, KeepsItsDistanceFromItsEdgesInsideTheSafeArea) {
  struct Case {
    const char* name;
    int w, h;
    gf::Insets safe;
    gf::Vec2 edge;
    float parentScale;
  };
  const Case cases[] = {
      {"phone, top right, under a notch", 1170, 2532, {141, 0, 102, 0}, {1, 1}, 1},
      {"phone, bottom only", 390, 844, {0, 0, 34, 0}, {0, -1}, 1},
      {"sideways, top left, notch on the left", 2532, 1170, {0, 0, 63, 141}, {-1, 1}, 1},
      {"tablet, bottom left, scaled parent", 820, 1180, {24, 0, 20, 0}, {-1, -1}, 2},
      {"own shape, nothing moves", 480, 854, {}, {1, 1}, 1},
  };
  const gf::Vec3 built{2.0f, -3.0f, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf::Engine engine(nullptr, 1);
    gf::Camera::main() = gf::Camera{};
    engine.input().setScreen(c.w, c.h, c.safe);
    gf::GameObject& parent = engine.createObject("parent");
    parent.transform.localScale = {c.parentScale, c.parentScale, 1};
    gf::GameObject& o = engine.createObject("anchored", &parent);
    o.transform.localPosition = built;
    o.addComponent<gf::ScreenAnchor>().edge = c.edge;
    engine.step();
    engine.step();  // placed again each frame, and not moved further

    const gf::Camera& cam = gf::Camera::main();
    const gf::Vec2 designed = cam.worldToScreen(parent.worldMatrix().apply(built.xy()));
    const gf::Vec2 now = cam.worldToScreen(o.worldPosition().xy());
    const gf::ScreenRect safe = gf::ScreenFit::fit(c.w, c.h).safe(c.safe);
    auto expect = [](float edge, float designedAt, float lo, float hi, float layoutHi) {
      if (edge > 0) return hi - (layoutHi - designedAt);
      if (edge < 0) return lo + designedAt;
      return designedAt;
    };
    EXPECT_NEAR(now.x, expect(c.edge.x, designed.x, safe.lo.x, safe.hi.x, 480), 0.05f);
    EXPECT_NEAR(now.y, expect(c.edge.y, designed.y, safe.lo.y, safe.hi.y, 854), 0.05f);
  }
}

gf::Image shot(gf::Backend& backend) {
  const std::string path =
      (fs::temp_directory_path() / ("screen" + std::to_string(::getpid()) + ".png")).string();
  EXPECT_TRUE(backend.screenshot(path));
  gf::Image img;
  EXPECT_TRUE(gf::Image::load(path, img));
  fs::remove(path);
  return img;
}

// Pixels along the picture's four edges that are black or the bare clear
// colour: nothing of the scene drawn there.
int barePixelsOnTheEdges(const gf::Image& img) {
  const gf::Color clear = gf::Camera::main().background;
  auto bare = [&](int x, int y) {
    const gf::Color c = img.at(x, y);
    const bool black = c.r + c.g + c.b < 0.03f;
    const bool cleared = std::fabs(c.r - clear.r) < 0.01f && std::fabs(c.g - clear.g) < 0.01f &&
                         std::fabs(c.b - clear.b) < 0.01f;
    return black || cleared;
  };
  int n = 0;
  for (int x = 0; x < img.width; x += 3) n += bare(x, 0) + bare(x, img.height - 1);
  for (int y = 0; y < img.height; y += 3) n += bare(0, y) + bare(img.width - 1, y);
  return n;
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

// The home screen, a world's level map and a level in play, drawn headless on
// each shape: the scene's own art reaches every edge.
TEST_P(ScreenShapes, EveryScreenIsArtToItsEdges) {
  const Shape s = GetParam();
  gf::Log::setQuiet(true);
  auto backend = gf::makeHeadlessBackend({.draw = true, .width = s.w, .height = s.h});
  gf::Engine engine(backend.get(), 3);
  registerGameScenes(engine);
  MapLoader::Mode = 1;
  MapLoader::MapPlayer = playtest::record(1, "101");
  for (const char* scene :
       {GlobalConsts::SCENE_HOME, GlobalConsts::SCENE_MAP_SELECT, GlobalConsts::SCENE_PLAY}) {
    SCOPED_TRACE(scene);
    engine.startScene(scene);
    for (int i = 0; i < 3; ++i) engine.step();
    const gf::Image img = shot(*backend);
    ASSERT_EQ(img.width, s.w);
    ASSERT_EQ(img.height, s.h);
    EXPECT_EQ(barePixelsOnTheEdges(img), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::ValuesIn(kShapes), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
});

// A tap where the pause button is drawn, in the corner of a tall phone's safe
// area and far out at the side of a phone held sideways, opens the pause
// screen: drawing and taps follow the same rule.
TEST(ScreenShapesPlay, ThePauseButtonSitsInTheSafeCornerAndTakesTheTapThere) {
  struct Case {
    const char* name;
    int w, h;
    gf::Insets safe;
  };
  const Case cases[] = {{"phone with a notch", 1170, 2532, {141, 0, 102, 0}}, {"sideways", 844, 390, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playtest::PlaySceneFixture f;
    f.engine.input().setScreen(c.w, c.h, c.safe);
    f.startLevel(playtest::record(1, "101"));
    f.seconds(7);  // past the intro
    ASSERT_FALSE(Touch::isPause);
    const gf::ScreenFit fit = gf::ScreenFit::fit(c.w, c.h);
    const gf::ScreenRect safe = fit.safe(c.safe);
    // The button stands in from the safe area's top right corner by what it
    // stood in from the layout's: (3.37 - 2.78, 6 - 5.45) units.
    const float ppu = gf::Camera::main().pixelsPerUnit();
    const gf::Vec2 out = fit.toOutput({safe.hi.x - 0.59f * ppu, safe.hi.y - 0.55f * ppu});
    EXPECT_GT(out.x, c.w * 0.9f);  // at the screen's right, not the layout's
    EXPECT_LT(out.y, c.h * 0.1f + c.safe.top);
    // The backend turns output pixels into logical ones with the same rule.
    gf::InputState& in = f.engine.input();
    in.pointerPress(fit.toLogical(out.x, out.y));
    f.step();
    in.pointerRelease(fit.toLogical(out.x, out.y));
    f.step(30);
    EXPECT_TRUE(Touch::isPause);
    Touch::isPause = false;
  }
}

// The home background grows with a tall screen's height, then Screenresuluton
// fits its width by the screen's shape.
TEST(ScreenShapesHome, ScreenresulutonFitsTheBackgroundToTheScreensShape) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    gf::Engine engine(nullptr, 1);
    registerGameScenes(engine);
    engine.input().setScreen(s.w, s.h);
    engine.startScene(GlobalConsts::SCENE_HOME);
    engine.step();
    const gf::GameObject* bg = engine.find("bg");
    ASSERT_NE(bg, nullptr);
    const float tall = std::max(1.0f, (static_cast<float>(s.h) / s.w) * 480.0f / 854.0f);
    EXPECT_NEAR(bg->transform.localScale.y, tall, 1e-4f);
    EXPECT_NEAR(bg->transform.localScale.x,
                Screenresuluton::kBaseRatio * tall - Screenresuluton::Adjustment(s.w, s.h), 1e-4f);
  }
}

// The display is kept on while a level runs, and let go over the pause screen
// and once the level is left.
TEST(ScreenAwake, OnDuringPlayOffOnPauseAndOnLeaving) {
  playtest::PlaySceneFixture f;
  f.startLevel(playtest::record(1, "101"));
  f.seconds(1);
  EXPECT_FALSE(gf::Application::screenKeptOn()) << "the intro is still on";
  f.seconds(6);
  EXPECT_TRUE(gf::Application::screenKeptOn());
  Touch::isPause = true;
  f.step();
  EXPECT_FALSE(gf::Application::screenKeptOn());
  Touch::isPause = false;
  f.step();
  EXPECT_TRUE(gf::Application::screenKeptOn());
  f.engine.startScene(GlobalConsts::SCENE_HOME);
  f.step();
  EXPECT_FALSE(gf::Application::screenKeptOn());
}

// A blast and a win buzz the device, only while the sound effects are on.
TEST(ScreenAwake, BlastsAndWinsBuzzWithTheSoundEffects) {
  gf::Application::takeVibrations();
  const bool was = Sound::isSound;
  Sound::isSound = false;
  Sound::boom();
  Sound::pass();
  EXPECT_TRUE(gf::Application::takeVibrations().empty());
  Sound::isSound = true;
  Sound::boom();
  Sound::bliz();
  Sound::elec();
  Sound::jewelclr();  // an ordinary match does not buzz
  Sound::pass();
  EXPECT_EQ(gf::Application::takeVibrations(), (std::vector<int>{Sound::kBlastBuzzMs, Sound::kBlastBuzzMs,
                                                                 Sound::kBlastBuzzMs, Sound::kWinBuzzMs}));
  Sound::isSound = was;
  Sound::takeCalls();
}

}  // namespace
