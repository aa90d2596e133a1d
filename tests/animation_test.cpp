// Animation clips from JSON files: loading and merging, evaluation of every
// kind of track, the animator's integer parameter and the legacy player.
#include "platform/Animation.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/AnimationSystem.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "platform/Sprite.hpp"

namespace fs = std::filesystem;
using namespace gf;

namespace {

const char* kJewelFile = R"({
  "clips": {
    "rest":   {"length": 0, "tracks": [{"path": "", "prop": "scale", "keys": [[0, 1, 1]]}]},
    "bounce": {"length": 1, "tracks": [{"path": "", "prop": "position", "keys": [[0, 0, 0], [1, 2, 4]]}]},
    "glow":   {"length": 1, "loop": true,
               "tracks": [{"path": "", "prop": "rotation", "keys": [[0, 0], [1, 360]]}]},
    "burst":  {"length": 1, "tracks": [
                 {"path": "", "prop": "sprite", "keys": [[0, "fx/burst_0"], [0.5, "fx/burst_1"]]},
                 {"path": "", "prop": "alpha", "keys": [[0, 1], [1, 0]]},
                 {"path": "Glow", "prop": "active", "keys": [[0, 1], [0.4, 0]]},
                 {"path": "Glow/Inner", "prop": "color", "keys": [[0, 1, 1, 1, 1], [1, 0, 0.5, 1, 0]]},
                 {"path": "Glow/Inner", "prop": "scale", "keys": [[0, 1, 1, 1], [1, 3, 3, 3]]},
                 {"path": "NoSuchChild", "prop": "position", "keys": [[0, 5, 5], [1, 6, 6]]}]}
  },
  "controllers": {
    "jewel": {"param": "state", "default": 100,
              "states": {"100": "rest", "103": "bounce", "101": "glow", "0": "burst", "7": "fromOtherFile"}}
  }
})";

const char* kCellFile = R"({
  "clips": {
    "fromOtherFile": {"length": 0.25, "tracks": []},
    "redtoblue":  {"tracks": [{"path": "", "prop": "sprite", "keys": [[0, "cell/red"], [0.3, "cell/blue"]]}]},
    "bluetogray": {"length": 0.5, "tracks": [{"path": "", "prop": "sprite", "keys": [[0, "cell/gray"]]}]}
  }
})";

// Files that must each be skipped with one line naming them.
const std::pair<const char*, const char*> kBadFiles[] = {
    {"bad_syntax", R"({"clips": {"x1": {"length": 1, "tracks": [)"},
    {"bad_prop", R"({"clips": {"x2": {"tracks": [{"path": "", "prop": "wobble", "keys": [[0, 1]]}]}}})"},
    {"bad_keys",
     R"({"clips": {"x3": {"tracks": [{"path": "", "prop": "position", "keys": [[0, 1, 2], [1, 1]]}]}}})"},
    {"bad_state", R"({"controllers": {"c": {"default": 1, "states": {"one": "rest"}}}})"},
};

class AnimationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/gf-anim-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = new fs::path(tmpl);
    fs::create_directories(*root_ / "anim" / "more");
    std::ofstream(*root_ / "anim" / "jewel.json") << kJewelFile;
    std::ofstream(*root_ / "anim" / "more" / "cell.json") << kCellFile;
    for (const auto& [name, text] : kBadFiles)
      std::ofstream(*root_ / "anim" / (std::string(name) + ".json")) << text;
    Resources::setRoots({root_->string()});
    Log::setQuiet(false);  // the load report on stderr is checked
    ::testing::internal::CaptureStderr();
    Animations::loadAll();
    loadLog_ = new std::string(::testing::internal::GetCapturedStderr());
  }
  // Each test finds the suite's files (the roots are put back after every test).
  void SetUp() override {
    Resources::setRoots({root_->string()});
    Log::setQuiet(true);
  }
  static void TearDownTestSuite() {
    Resources::resetRoots();
    fs::remove_all(*root_);
    delete root_;
    delete loadLog_;
  }

  // A jewel-like object: a "Render" with a sprite renderer, a "Glow" child and
  // its "Inner" child with renderers.
  GameObject& makeTree() {
    GameObject& render = engine.createObject("Render");
    render.addComponent<SpriteRenderer>();
    GameObject& glow = engine.createObject("Glow", &render);
    GameObject& inner = engine.createObject("Inner", &glow);
    inner.addComponent<SpriteRenderer>();
    return render;
  }

  static fs::path* root_;
  static std::string* loadLog_;
  Engine engine;
};

fs::path* AnimationTest::root_ = nullptr;
std::string* AnimationTest::loadLog_ = nullptr;

TEST_F(AnimationTest, LoadsAndMergesAllFilesAndSkipsBadOnes) {
  EXPECT_FLOAT_EQ(Animations::clipLength("bounce"), 1.0f);
  EXPECT_FLOAT_EQ(Animations::clipLength("fromOtherFile"), 0.25f);  // from anim/more/cell.json
  EXPECT_FLOAT_EQ(Animations::clipLength("redtoblue"), 0.3f);       // no length: its last key
  EXPECT_FLOAT_EQ(Animations::clipLength("nothing"), 0.0f);
  ASSERT_NE(Animations::controller("jewel"), nullptr);
  EXPECT_EQ(Animations::controller("nothing"), nullptr);

  const std::string& log = *loadLog_;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
  for (const auto& [name, text] : kBadFiles)
    EXPECT_NE(log.find(std::string(name) + ".json"), std::string::npos) << name << " not reported:\n" << log;
  for (const char* clip : {"x1", "x2", "x3"}) EXPECT_EQ(Animations::clip(clip), nullptr) << clip;
  EXPECT_EQ(Animations::controller("c"), nullptr);
}

TEST_F(AnimationTest, NumericTracksBlendAndHoldTheLastKey) {
  GameObject& obj = makeTree();
  obj.transform.localPosition = {0, 0, -3};
  ClipPlayback p;
  p.play(Animations::clip("bounce"));
  p.advance(obj, 0.25f);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{0.5f, 1, -3}));  // no z in the keys: z stays
  EXPECT_TRUE(p.playing());
  p.advance(obj, 1.0f);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{2, 4, -3}));
  EXPECT_FALSE(p.playing());
  // Held, not replayed: game code may move the object now.
  obj.transform.localPosition = {7, 7, 7};
  p.advance(obj, 0.1f);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{7, 7, 7}));
}

TEST_F(AnimationTest, LoopingClipWraps) {
  GameObject& obj = makeTree();
  ClipPlayback p;
  p.play(Animations::clip("glow"));
  p.advance(obj, 0.5f);
  EXPECT_NEAR(obj.transform.localRotation.z, 180, 1e-3);
  p.advance(obj, 0.75f);  // 1.25 s: a quarter into the second round
  EXPECT_NEAR(obj.transform.localRotation.z, 90, 1e-3);
  EXPECT_TRUE(p.playing());
}

TEST_F(AnimationTest, StepTracksAndChildPaths) {
  GameObject& obj = makeTree();
  GameObject* glow = obj.findChild("Glow");
  GameObject* inner = obj.findChild("Glow/Inner");
  ClipPlayback p;
  p.play(Animations::clip("burst"));

  p.advance(obj, 0.25f);
  auto* sr = obj.getComponent<SpriteRenderer>();
  ASSERT_TRUE(sr->sprite);
  EXPECT_EQ(sr->sprite->name, "fx/burst_0");
  EXPECT_FLOAT_EQ(sr->color.a, 0.75f);
  EXPECT_TRUE(glow->activeSelf());
  const Color c = inner->getComponent<SpriteRenderer>()->color;
  EXPECT_FLOAT_EQ(c.r, 0.75f);
  EXPECT_FLOAT_EQ(c.g, 0.875f);
  EXPECT_FLOAT_EQ(c.a, 0.75f);
  EXPECT_EQ(inner->transform.localScale, (Vec3{1.5f, 1.5f, 1.5f}));

  p.advance(obj, 0.15f);  // 0.4 s: the step key at 0.4 counts
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_EQ(sr->sprite->name, "fx/burst_0");
  p.advance(obj, 0.1f);  // 0.5 s
  EXPECT_EQ(sr->sprite->name, "fx/burst_1");
  // The inactive child is still animated through its path.
  EXPECT_EQ(inner->transform.localScale, (Vec3{2, 2, 2}));
}

TEST_F(AnimationTest, AnimatorStartsAClipWhenTheValueChanges) {
  GameObject& obj = makeTree();
  auto& anim = obj.addComponent<Animator>();
  anim.setController("jewel");
  EXPECT_EQ(anim.getInteger("state"), 100);
  EXPECT_EQ(anim.currentClip(), "rest");

  anim.setInteger("state", 103);
  EXPECT_EQ(anim.currentClip(), "bounce");
  anim.advance(0.5f);
  EXPECT_EQ(obj.transform.localPosition.x, 1);
  anim.setInteger("state", 103);  // the same value again: no restart
  anim.advance(0.25f);
  EXPECT_EQ(obj.transform.localPosition.x, 1.5f);

  anim.setInteger("state", 55);  // not a state: the clip plays on
  EXPECT_EQ(anim.getInteger("state"), 55);
  EXPECT_EQ(anim.currentClip(), "bounce");
  anim.advance(0.125f);
  EXPECT_EQ(obj.transform.localPosition.x, 1.75f);

  anim.setInteger("state", 103);  // changed back: starts from the beginning
  anim.advance(0.25f);
  EXPECT_EQ(obj.transform.localPosition.x, 0.5f);

  anim.setInteger("other", 101);  // not the controller's parameter
  EXPECT_EQ(anim.currentClip(), "bounce");
  anim.setInteger("state", 7);  // a state whose clip lives in another file
  EXPECT_EQ(anim.currentClip(), "fromOtherFile");
}

TEST_F(AnimationTest, DisabledAnimatorOrInactiveObjectStandsStill) {
  GameObject& obj = makeTree();
  auto& anim = obj.addComponent<Animator>();
  anim.setController("jewel");
  anim.setInteger("state", 103);
  anim.enabled = false;
  anim.advance(0.5f);
  EXPECT_EQ(obj.transform.localPosition.x, 0);
  anim.enabled = true;
  obj.setActive(false);
  advanceAnimations(engine, 0.5f);
  EXPECT_EQ(obj.transform.localPosition.x, 0);
  obj.setActive(true);
  anim.advance(0.5f);  // enabling continues from where the clip stood
  EXPECT_EQ(obj.transform.localPosition.x, 1);
}

TEST_F(AnimationTest, UnknownControllerPlaysNothing) {
  GameObject& obj = makeTree();
  auto& anim = obj.addComponent<Animator>();
  ::testing::internal::CaptureStderr();
  anim.setController("missing");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(anim.controllerName(), "missing");
  EXPECT_EQ(anim.currentClip(), "");
  anim.setInteger("state", 103);
  anim.advance(1);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{0, 0, 0}));
}

TEST_F(AnimationTest, PlayerPlaysItsClipsByName) {
  GameObject& cell = engine.createObject("Cell");
  auto& sr = cell.addComponent<SpriteRenderer>();
  auto& player = cell.addComponent<AnimationPlayer>();
  player.clips = {"redtoblue", "bluetogray"};

  player.play("graytotranf");  // not one of its clips: ignored
  EXPECT_FALSE(player.isPlaying());
  player.play("redtoblue");
  EXPECT_TRUE(player.isPlaying());
  player.advance(0.1f);
  EXPECT_EQ(sr.sprite->name, "cell/red");
  player.advance(1.0f);
  EXPECT_EQ(sr.sprite->name, "cell/blue");
  EXPECT_FALSE(player.isPlaying());
  player.play("bluetogray");
  player.advance(0.01f);
  EXPECT_EQ(sr.sprite->name, "cell/gray");
  EXPECT_EQ(player.currentClip(), "bluetogray");
}

TEST_F(AnimationTest, FramesAdvanceAnimatorsOfActiveObjects) {
  GameObject& a = makeTree();
  GameObject& b = makeTree();
  auto& animA = a.addComponent<Animator>();
  auto& animB = b.addComponent<Animator>();
  for (auto* anim : {&animA, &animB}) {
    anim->setController("jewel");
    anim->setInteger("state", 103);
  }
  b.setActive(false);
  for (int i = 0; i < 30; ++i) engine.step();
  EXPECT_NEAR(a.transform.localPosition.x, 1, 1e-4);
  EXPECT_EQ(b.transform.localPosition.x, 0);
  Time::setTimeScale(0);  // a paused game: no animation moves
  for (int i = 0; i < 30; ++i) engine.step();
  EXPECT_NEAR(a.transform.localPosition.x, 1, 1e-4);
}

}  // namespace

// The page reads the clips a file at a time, in short steps of its own: the
// steps must give the library the whole load gives, controllers linked to
// clips of files read in later steps included, and a clip asked for between
// two steps must find every file read.
TEST_F(AnimationTest, ReadInStepsTheClipsAreTheWholeLoadsOnes) {
  const std::size_t files = Resources::list("anim", ".json").size();
  ASSERT_GE(files, 3u);
  struct Case {
    const char* what;
    int perStep;
    int stepsBeforeAsking;  // steps taken, then a clip asked for; -1: every step
  };
  const Case cases[] = {
      {"one file a step", 1, -1},
      {"two files a step", 2, -1},
      {"a clip asked for after two steps", 1, 2},
      {"a clip asked for before any step", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Resources::setRoots({root_->string()});  // new roots: the clips are read again
    Log::setQuiet(false);
    ::testing::internal::CaptureStderr();
    int steps = 0;
    if (c.stepsBeforeAsking < 0) {
      while (Animations::loadSome(c.perStep)) ++steps;
      // The first step finds the files; each later one reads up to perStep.
      EXPECT_EQ(static_cast<std::size_t>(steps), (files + c.perStep - 1) / c.perStep);
    } else {
      for (int i = 0; i < c.stepsBeforeAsking; ++i) EXPECT_TRUE(Animations::loadSome(c.perStep));
    }
    auto& anim = makeTree().addComponent<Animator>();
    anim.setController("jewel");
    const std::string log = ::testing::internal::GetCapturedStderr();
    Log::setQuiet(true);
    EXPECT_EQ(log, *loadLog_);
    EXPECT_EQ(anim.currentClip(), "rest");
    anim.setInteger("state", 7);  // a state whose clip lives in a file read later
    EXPECT_EQ(anim.currentClip(), "fromOtherFile");
    EXPECT_FLOAT_EQ(Animations::clipLength("fromOtherFile"), 0.25f);
    EXPECT_FLOAT_EQ(Animations::clipLength("bounce"), 1.0f);
    EXPECT_EQ(Animations::clip("x1"), nullptr);
    EXPECT_FALSE(Animations::loadSome(c.perStep)) << "a whole library has nothing left to read";
  }
}
