// Drawing, sprite files, sound bookkeeping and link opening of the platform
// layer, checked through the headless backend's software renderer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/Audio.hpp"
#include "platform/Backend.hpp"
#include "platform/Camera.hpp"
#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/Sprite.hpp"
#include "platform/SpriteFile.hpp"
#include "platform/Text.hpp"

namespace fs = std::filesystem;
using namespace gf;

namespace {

// Green appears in none of the sprite colours, so a pixel nothing was drawn on cannot pass for
// red, blue or the magenta of a missing picture.
const Color kBackground{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kMagenta{1, 0, 1, 1};

// Makes the parent directories first, because a stream cannot create them. The string is written
// by its length, so text with zero bytes, such as a PNG header, arrives whole.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, so a later search in it simply finds
// nothing.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string squareSvg(const std::string& fill) {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
         "<rect width='100' height='100' fill='" +
         fill + "'/></svg>";
}

// Red on the left half, blue on the right: shows mirroring and turning.
std::string halvesSvg() {
  return "<svg xmlns='http://www.w3.org/2000/svg' width='100px' height='100px' viewBox='0 0 100 100'>"
         "<rect width='50' height='100' fill='#ff0000'/>"
         "<rect x='50' width='50' height='100' fill='#0000ff'/></svg>";
}

::testing::AssertionResult near(Color got, Color want, float tol = 0.08f) {
  // Each channel must be within the tolerance on its own; alpha is not compared.
  if (std::fabs(got.r - want.r) <= tol && std::fabs(got.g - want.g) <= tol &&
      std::fabs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour (" << got.r << ", " << got.g << ", " << got.b
                                       << ") wanted (" << want.r << ", " << want.g << ", " << want.b << ")";
}

// A temporary asset root with a few sprites and sounds.
class AssetRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setQuiet(true);
    // The process id keeps test processes running side by side out of each other's files.
    root_ = fs::temp_directory_path() / ("gemfall_render_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(root_);
    writeFile(root_ / "sprites/red.svg", squareSvg("#ff0000"));
    writeFile(root_ / "sprites/blue.svg", squareSvg("#0000ff"));
    writeFile(root_ / "sprites/halves.svg", halvesSvg());
    // The tests check which file a clip resolves to, not its sound, so four bytes are enough.
    writeFile(root_ / "sound/click.wav", "RIFF");
    writeFile(root_ / "music/home.ogg", "OggS");
    // Roots that do not exist are dropped, so this comes after the files have been written.
    Resources::setRoots({root_.string()});
  }
  void TearDown() override {
    Resources::resetRoots();  // the next test finds the game's own assets
    fs::remove_all(root_);
  }
  fs::path root_;
};

// Adds a drawing backend and an engine to the asset root. A test places objects with sprite(),
// calls frame() to step once and read the picture back, and samples it in world units with at().
class HeadlessDraw : public AssetRoot {
 protected:
  void SetUp() override {
    AssetRoot::SetUp();
    start(1);
  }
  // The engine was given a bare pointer to the backend, so it must go first; the asset files go
  // last.
  void TearDown() override {
    engine_.reset();
    backend_.reset();
    AssetRoot::TearDown();
  }
  // Can be called again inside a test: it drops the old engine with its objects, then the old
  // backend, and leaves an empty scene on a new canvas.
  void start(int scale) {
    engine_.reset();
    backend_ = makeHeadlessBackend({.draw = true, .scale = scale});
    engine_ = std::make_unique<Engine>(backend_.get());
    scale_ = scale;
    // The main camera is shared by the whole process and outlives an engine, so changes made by an
    // earlier test are wiped here.
    Camera::main() = Camera{};
    Camera::main().background = kBackground;
  }

  // The name serves as both object name and sprite name. With a parent, position and scale are
  // relative to that parent.
  GameObject& sprite(const std::string& name, Vec3 pos, float scale = 1, GameObject* parent = nullptr) {
    GameObject& o = engine_->createObject(name, parent);
    o.transform.localPosition = pos;
    o.transform.localScale = {scale, scale, 1};
    o.addComponent<SpriteRenderer>().sprite = Sprites::get(name);
    return o;
  }

  // Runs one engine step and loads the picture it drew through a PNG file. Each call overwrites
  // the same file, but the returned image is a copy in memory, so earlier frames stay usable.
  Image frame() {
    engine_->step();
    const std::string path = (root_ / "frame.png").string();
    EXPECT_TRUE(backend_->screenshot(path));
    Image img;
    EXPECT_TRUE(Image::load(path, img));
    return img;
  }

  // The picture's colour at a world point.
  Color at(const Image& img, Vec2 world) const {
    const Vec2 s = Camera::main().worldToScreen(world);
    // Screen y grows upwards while picture rows count downwards, hence the subtraction. A point
    // 100 screen pixels below the top edge is in row 100 at scale 1 and row 200 at scale 2.
    return img.at(static_cast<int>(s.x * scale_), static_cast<int>((Screen::kHeight - s.y) * scale_));
  }

  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Engine> engine_;
  // Must equal the scale the backend was made with, or at() samples the wrong pixels; start() sets
  // both.
  int scale_ = 1;
};

TEST_F(HeadlessDraw, NearerObjectCoversFartherOneWhateverTheCreationOrder) {
  sprite("blue", {0, 0, -1});   // nearer, created first
  sprite("red", {0, 0, 0}, 2);  // 2 x 2 units behind it
  const Image img = frame();
  ASSERT_EQ(img.width, Screen::kWidth);
  ASSERT_EQ(img.height, Screen::kHeight);
  // Blue covers -0.5 to 0.5 and red -1 to 1 on both axes, so the centre has both, 0.8 only red and
  // 1.3 neither.
  EXPECT_TRUE(near(at(img, {0, 0}), kBlue));
  EXPECT_TRUE(near(at(img, {0.8f, 0.8f}), kRed));
  EXPECT_TRUE(near(at(img, {1.3f, 0}), kBackground));
}

// A clip keeps a picture inside another object's area, moving with that area,
// and whatever is outside it is not drawn at all; objects without one are not
// touched by it.
TEST_F(HeadlessDraw, ClipKeepsPicturesInsideTheAreaOfTheObjectItNames) {
  GameObject& area = engine_->createObject("area");
  area.transform.localPosition = {1, 0, 0};
  GameObject& inside = sprite("red", {0, 0, 0}, 2);  // 2 x 2 units about the origin
  auto& clip = inside.addComponent<DrawClip>();
  clip.space = area.ref();
  clip.lo = {-1.5f, -2};  // world x from -0.5 to 3: the left quarter is cut
  clip.hi = {2, 2};
  // This square spans y 2.5 to 3.5, while its clip reaches only from y -1 to 1.
  GameObject& above = sprite("blue", {0, 3, 0});  // wholly outside its clip
  auto& clip2 = above.addComponent<DrawClip>();
  clip2.space = area.ref();
  clip2.lo = {-1, -1};
  clip2.hi = {1, 1};
  sprite("blue", {-3, 3, 0});  // no clip
  Image img = frame();
  // Both this point and the next lie inside the red square, on either side of the cut at x -0.5.
  EXPECT_TRUE(near(at(img, {-0.8f, 0}), kBackground));
  EXPECT_TRUE(near(at(img, {-0.2f, 0}), kRed));
  EXPECT_TRUE(near(at(img, {0.8f, 0.8f}), kRed));
  EXPECT_TRUE(near(at(img, {0, 3}), kBackground));
  EXPECT_TRUE(near(at(img, {-3, 3}), kBlue));
  area.transform.localPosition = {-2, 0, 0};  // the clip follows its area: x -3.5 to 0
  img = frame();
  // The same point was cut away in the first frame; now the right half of the square is cut
  // instead.
  EXPECT_TRUE(near(at(img, {-0.8f, 0}), kRed));
  EXPECT_TRUE(near(at(img, {0.5f, 0.5f}), kBackground));
}

TEST_F(HeadlessDraw, HiddenRendererAndInactiveObjectDrawNothing) {
  sprite("red", {-1.5f, 3, 0}).getComponent<SpriteRenderer>()->visible = false;
  GameObject& off = engine_->createObject("off");
  // Nothing is switched off on this sprite itself; it has to vanish because its parent is
  // inactive.
  sprite("blue", {1.5f, 3, 0}, 1, &off);
  off.setActive(false);
  GameObject& bare = sprite("halves", {0, -3, 0});
  // A null sprite draws nothing, unlike a name with no file, which gives a magenta box.
  bare.getComponent<SpriteRenderer>()->sprite = nullptr;  // a renderer without a picture
  const Image img = frame();
  EXPECT_TRUE(near(at(img, {-1.5f, 3}), kBackground));
  EXPECT_TRUE(near(at(img, {1.5f, 3}), kBackground));
  EXPECT_TRUE(near(at(img, {0, -3}), kBackground));
}

// Parent at (1, -2), turned 90 degrees and stretched 2 x 1: the child one unit
// along the parent's x lands at (1, 0), its left (red) half below, 2 units tall
// and 1 unit wide.
TEST_F(HeadlessDraw, ChildIsPlacedWithTheFullWorldMatrix) {
  // Scale applies first, then the turn, then the move: the child's (1, 0) becomes (2, 0), then (0,
  // 2), then (1, 0). The picture therefore covers x 0.5 to 1.5 and y -1 to 1, and the samples at y
  // 1.2 and x 1.7 fall just outside.
  GameObject& parent = engine_->createObject("parent");
  parent.transform.localPosition = {1, -2, 0};
  parent.transform.localRotation = {0, 0, 90};
  parent.transform.localScale = {2, 1, 1};
  sprite("halves", {1, 0, 0}, 1, &parent);
  const Image img = frame();
  EXPECT_TRUE(near(at(img, {1, -0.6f}), kRed));
  EXPECT_TRUE(near(at(img, {1, 0.6f}), kBlue));
  EXPECT_TRUE(near(at(img, {1, 1.2f}), kBackground));
  EXPECT_TRUE(near(at(img, {1.7f, 0}), kBackground));
  EXPECT_TRUE(near(at(img, {0.7f, 0.5f}), kBlue));
}

TEST_F(HeadlessDraw, FlipXMirrorsThePicture) {
  sprite("halves", {-1.5f, 0, 0});
  // The mirror is about the sprite's own centre: it still covers x 1 to 2, with only its halves
  // swapped.
  sprite("halves", {1.5f, 0, 0}).getComponent<SpriteRenderer>()->flipX = true;
  const Image img = frame();
  EXPECT_TRUE(near(at(img, {-1.8f, 0}), kRed));
  EXPECT_TRUE(near(at(img, {-1.2f, 0}), kBlue));
  EXPECT_TRUE(near(at(img, {1.2f, 0}), kBlue));
  EXPECT_TRUE(near(at(img, {1.8f, 0}), kRed));
}

// All four sprites share z 0, so depth cannot decide and the two later rules show.
TEST_F(HeadlessDraw, EqualDepthDrawsBySortOrderThenCreationOrder) {
  sprite("red", {-1.5f, 0, 0}).getComponent<SpriteRenderer>()->sortOrder = 1;  // on top of the later blue
  sprite("blue", {-1.5f, 0, 0});
  sprite("red", {1.5f, 0, 0});  // same order: the later created blue is on top
  sprite("blue", {1.5f, 0, 0});
  const Image img = frame();
  EXPECT_TRUE(near(at(img, {-1.5f, 0}), kRed));
  EXPECT_TRUE(near(at(img, {1.5f, 0}), kBlue));
}

TEST_F(HeadlessDraw, ColourTintsAndMissingPictureIsMagenta) {
  sprite("red", {-1.5f, 0, 0}).getComponent<SpriteRenderer>()->color = {1, 1, 1, 0.5f};
  sprite("no_such_sprite", {1.5f, 0, 0});
  const Image img = frame();
  // Half of red over half of the green background: (1, 0, 0) * 0.5 + (0, 1, 0) * 0.5 = (0.5, 0.5,
  // 0).
  EXPECT_TRUE(near(at(img, {-1.5f, 0}), {0.5f, 0.5f, 0, 1}));
  EXPECT_TRUE(near(at(img, {1.5f, 0}), kMagenta));
  // The box reaches 0.25 from its centre; a full one-unit sprite would still cover 0.4.
  EXPECT_TRUE(near(at(img, {1.5f, 0.4f}), kBackground));  // the box is 0.5 units
}

TEST_F(HeadlessDraw, ScaledCanvasKeepsThePlaces) {
  // Replaces the engine from SetUp, so it has to come before any sprite is created.
  start(2);
  sprite("blue", {2, -4, 0});
  const Image img = frame();
  EXPECT_EQ(img.width, Screen::kWidth * 2);
  EXPECT_EQ(img.height, Screen::kHeight * 2);
  EXPECT_TRUE(near(at(img, {2, -4}), kBlue));
  EXPECT_TRUE(near(at(img, {2.6f, -4}), kBackground));
}

// Ink of a label on the row through its position, left and right of it.
TEST_F(HeadlessDraw, TextAlignsAboutThePosition) {
  // The label needs an installed font; a machine with neither file skips the test instead of
  // failing it.
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf") &&
      !fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "no DejaVu font";
  struct Case {
    TextLabel::Align align;
    bool inkLeft, inkRight;
  };
  // Alignment names the side of the text that sits at the position: left-aligned text starts there
  // and runs to the right.
  const Case cases[] = {{TextLabel::Align::Left, false, true},
                        {TextLabel::Align::Center, true, true},
                        {TextLabel::Align::Right, true, false}};
  for (const Case& c : cases) {
    // A fresh scene for each case, so the previous label's ink is not counted again.
    start(1);
    GameObject& o = engine_->createObject("label");
    o.transform.localPosition = {0, 0, 0};
    auto& label = o.addComponent<TextLabel>();
    // The stems of an H run the letter's full height, so the sampled row meets ink wherever it
    // crosses the text.
    label.text = "HHHH";
    label.size = 1;
    label.color = kRed;
    label.align = c.align;
    const Image img = frame();
    int left = 0, right = 0;
    for (float x = -3; x < 3; x += 0.02f) {
      // Letters may touch the position itself, so a band of 0.15 on each side is ignored. The wide
      // tolerance accepts partly covered edge pixels: three quarters red over green is (0.75,
      // 0.25, 0), off by 0.25.
      if (std::fabs(x) < 0.15f || !near(at(img, {x, 0}), kRed, 0.3f)) continue;
      (x < 0 ? left : right)++;
    }
    SCOPED_TRACE(static_cast<int>(c.align));
    EXPECT_EQ(left > 0, c.inkLeft);
    EXPECT_EQ(right > 0, c.inkRight);
  }
}

// Built on the plain asset root because the drawing fixture would start a backend that draws.
// Stepping still works without drawing, but a screenshot reports failure and leaves no file.
TEST_F(AssetRoot, NothingIsDrawnUnlessAsked) {
  auto backend = makeHeadlessBackend({});
  Engine engine(backend.get());
  engine.createObject("red").addComponent<SpriteRenderer>().sprite = Sprites::get("red");
  engine.step();
  EXPECT_FALSE(backend->screenshot((root_ / "none.png").string()));
  EXPECT_FALSE(fs::exists(root_ / "none.png"));
}

// ---- sprite files

TEST(SpriteFile, SvgSizeTable) {
  struct Case {
    const char* svg;
    std::optional<Vec2> size;
  };
  // Explicit width and height win, and percentages fall back to the viewBox. A width alone takes
  // its height from the viewBox's proportions: 60 * 15 / 30 = 30. Zero or negative sizes, an
  // incomplete viewBox or a root element other than svg give no size.
  const Case cases[] = {
      {"<svg width='50px' height='20px'/>", Vec2{50, 20}},
      {"<svg width='64' height='32.5'/>", Vec2{64, 32.5f}},
      {"<svg width=' 10 px ' height='10'/>", Vec2{10, 10}},
      {"<svg viewBox='0 0 120 80'/>", Vec2{120, 80}},
      {"<svg viewBox='-5,-5,40,30'/>", Vec2{40, 30}},
      {"<svg width='100%' height='100%' viewBox='0 0 30 60'/>", Vec2{30, 60}},
      {"<svg width='60' viewBox='0 0 30 15'/>", Vec2{60, 30}},
      {"<?xml version='1.0'?><!-- c --><svg:svg xmlns:svg='http://www.w3.org/2000/svg' width='8' "
       "height='4'/>",
       Vec2{8, 4}},
      {"<svg width='0' height='10'/>", std::nullopt},
      {"<svg width='-4' height='10' viewBox='0 0 0 10'/>", std::nullopt},
      {"<svg/>", std::nullopt},
      {"<svg viewBox='0 0 10'/>", std::nullopt},
      {"<html width='10' height='10'/>", std::nullopt},
      {"not xml at all", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    const auto got = SpriteFile::svgPixelSize(c.svg);
    // Past this check both sides hold a value or neither does, so c.size may be read wherever got
    // is set.
    ASSERT_EQ(got.has_value(), c.size.has_value());
    if (got) {
      EXPECT_FLOAT_EQ(got->x, c.size->x);
      EXPECT_FLOAT_EQ(got->y, c.size->y);
    }
  }
}

TEST(SpriteFile, PngSizeFromTheHeader) {
  // The length is given because the literal contains zero bytes and would otherwise end at the
  // first one. Signature 8, chunk length 4, chunk name 4, width 4 and height 4 make 24 bytes; the
  // width is 1 * 256 + 44 = 300.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x32", 24);
  const auto size = SpriteFile::pngPixelSize(png);
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (Vec2{300, 50}));
  // Twenty bytes end right after the width, so the height is missing.
  EXPECT_FALSE(SpriteFile::pngPixelSize(png.substr(0, 20)));
  png[1] = 'Q';
  EXPECT_FALSE(SpriteFile::pngPixelSize(png));
}

TEST_F(AssetRoot, SpritesResolveSvgThenPngAndMissingOnesStillHaveASize) {
  writeFile(root_ / "sprites/ui/bar.png",
            std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\xc8\0\0\0\x19", 24));
  // A rival of one pixel: if the PNG were chosen over the SVG, both the path and the size, 0.01
  // instead of 1, would show it.
  writeFile(root_ / "sprites/red.png",
            std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01", 24));
  const SpriteRef red = Sprites::get("red");
  EXPECT_EQ(red->path, (root_ / "sprites/red.svg").string());
  EXPECT_EQ(red->size, (Vec2{1, 1}));
  EXPECT_EQ(Sprites::get("red"), red);  // cached
  // 200 x 25 pixels at 100 pixels to the unit.
  EXPECT_EQ(Sprites::get("ui/bar")->size, (Vec2{2, 0.25f}));
  // An unknown name still gives a sprite that can be dereferenced; its empty path marks it as
  // missing.
  const SpriteRef missing = Sprites::get("nothing/here");
  EXPECT_TRUE(missing->path.empty());
  EXPECT_EQ(missing->size, (Vec2{0.5f, 0.5f}));
}

// ---- sound

TEST_F(AssetRoot, ClipsResolveWavThenOggAndMissingOnesAreSilent) {
  EXPECT_EQ(Audio::clip("sound/click")->path, (root_ / "sound/click.wav").string());
  EXPECT_EQ(Audio::clip("music/home")->path, (root_ / "music/home.ogg").string());
  // A missing clip is likewise an object with an empty path, not null, so callers can play it
  // without a check.
  EXPECT_TRUE(Audio::clip("sound/none")->path.empty());
  EXPECT_EQ(Audio::clip("sound/click"), Audio::clip("sound/click"));
}

TEST_F(AssetRoot, EveryPlayIsLoggedAndRecordedSoundsEndAfterTheirFrame) {
  auto backend = makeHeadlessBackend({});
  Engine engine(backend.get());
  engine.step();
  Audio::keepLog(true);  // the game keeps no log unless asked
  // The log is shared by the whole process, so older entries are dropped before the count below.
  Audio::clearLog();
  auto& music = engine.createObject("music").addComponent<AudioSource>();
  music.clip = Audio::clip("music/home");
  music.loop = true;
  music.mute = true;
  music.play();
  auto& sfx = engine.createObject("sound").addComponent<AudioSource>();
  sfx.volume = 0.5f;
  sfx.clip = Audio::clip("sound/click");
  sfx.play();
  sfx.playOneShot(Audio::clip("sound/none"), 0.8f);  // silent, still logged
  // Taken before the next step, since all three plays belong to this frame.
  const std::uint64_t f = engine.time().frame;
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(sfx.isPlaying());

  engine.step();
  EXPECT_TRUE(music.isPlaying());  // a muted loop keeps running
  // The recorded device does not wait out a clip's length: a sound that does not loop is over
  // after one step.
  EXPECT_FALSE(sfx.isPlaying());
  music.stop();
  EXPECT_FALSE(music.isPlaying());

  const auto& log = Audio::log();
  // Three plays make three entries; stop() adds none.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].clip, "music/home");
  // The log holds the volume as heard, so a muted source is logged with 0.
  EXPECT_EQ(log[0].volume, 0.0f);
  EXPECT_TRUE(log[0].loop);
  EXPECT_EQ(log[1].clip, "sound/click");
  EXPECT_EQ(log[1].volume, 0.5f);
  EXPECT_FALSE(log[1].loop);
  EXPECT_EQ(log[2].clip, "sound/none");
  // The one-shot's volume is multiplied by the source's: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(log[2].volume, 0.4f);
  for (const auto& r : log) EXPECT_EQ(r.frame, f);
}

// ---- links

TEST_F(AssetRoot, OnlyWebLinksReachTheBackend) {
  const fs::path logFile = root_ / "log.txt";
  Log::setFile(logFile.string());
  auto backend = makeHeadlessBackend({});
  Engine engine(backend.get());
  struct Case {
    std::string url;
    bool opened;
  };
  // The scheme must be http or https in any letter case, followed by two slashes and a host that
  // is not empty. White space before or inside the link refuses it, so nothing is trimmed.
  const Case cases[] = {
      {"http://example.com/a", true},   {"https://example.com/?q=1", true},
      {"HTTPS://Example.com", true},    {"hTtP://x.org", true},
      {"file:///etc/passwd", false},    {"javascript:alert(1)", false},
      {"ftp://example.com", false},     {"httpx://example.com", false},
      {"https:/example.com", false},    {"https://", false},
      {"https:///etc/passwd", false},   {"", false},
      {"  https://example.com", false}, {"https://a.com/ --new-window", false},
      {"https://a.com/\nrm", false},    {"mailto:someone@example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Application::openUrl(c.url), c.opened);
    const std::string text = readFile(logFile);
    // The newline in the search makes the whole link count, not just its beginning.
    EXPECT_EQ(text.find("open url: " + c.url + "\n") != std::string::npos, c.opened);
    EXPECT_NE(text.find(c.opened ? "open url: " : "refused link"), std::string::npos);
    // Each case then reads only its own lines. This relies on the log creating the file again at
    // its next line.
    fs::remove(logFile);
  }
  Log::setFile("");
}

TEST(Application, QuitStopsTheEngine) {
  Engine engine;
  // quit() takes no engine; the request shows up as false from the next step(), which ends a loop
  // running on it.
  Application::quit();
  EXPECT_FALSE(engine.step());
}

}  // namespace
