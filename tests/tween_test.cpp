// Ease curves and tweens: reaching the target, replacing, freezing, paths, and
// ending with their object.
#include "platform/Tween.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.hpp"

using namespace gf;

namespace {

// Each name is looked up as a string, so a misspelt entry would not fail the endpoint test:
// unknown names fall back to easeOutExpo, which also runs from 0 to 1. A curve left out of this
// list gets no endpoint check.
const char* const kCurves[] = {"linear",      "easeInOutBack", "easeInOutExpo",
                               "easeOutExpo", "easeInOutSine", "easeOutBack",
                               "easeInQuad",  "easeOutQuad",   "easeInOutQuad"};

TEST(Ease, EveryCurveRunsFromZeroToOne) {
  for (const char* name : kCurves) {
    EXPECT_NEAR(Ease::apply(name, 0), 0, 1e-6) << name;
    // The tolerance is tight on purpose: the bare exponential 1 - 2^(-10t) gives only about
    // 0.99902 at t = 1, so the exponential curves must hit their end exactly.
    EXPECT_NEAR(Ease::apply(name, 1), 1, 1e-6) << name;
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    const char* name;
    float t, expected;
  };
  // Values follow from the usual formulas. easeInOutQuad at 0.25 is 2 * 0.25^2 = 0.125 and mirrors
  // to 1 - 0.125 = 0.875 at 0.75; easeOutExpo at 0.5 is 1 - 2^-5 = 0.96875; easeInOutExpo at 0.25
  // is half of 2^-5, 0.015625.
  const Case cases[] = {
      {"linear", 0.3f, 0.3f},
      {"easeInQuad", 0.5f, 0.25f},
      {"easeOutQuad", 0.5f, 0.75f},
      {"easeInOutQuad", 0.25f, 0.125f},
      {"easeInOutQuad", 0.75f, 0.875f},
      {"easeInOutSine", 0.5f, 0.5f},
      {"easeInOutSine", 0.25f, 0.14645f},
      {"easeOutExpo", 0.5f, 0.96875f},
      {"easeInOutExpo", 0.25f, 0.015625f},
      {"easeInOutExpo", 0.75f, 0.984375f},
      {"easeInOutBack", 0.5f, 0.5f},
      {"easeInOutBack", 0.1f, -0.037519f},
      {"easeOutBack", 0.5f, 1.0876975f},
      {"noSuchCurve", 0.5f, 0.96875f},  // unknown names fall back to easeOutExpo
  };
  for (const auto& c : cases) EXPECT_NEAR(Ease::apply(c.name, c.t), c.expected, 1e-4) << c.name << " " << c.t;
}

// The back in-out curve overshoots by about a tenth at both ends (the 1.525
// factor on the usual 1.70158); the plain back constant would give about 0.05.
TEST(Ease, BackInOutOvershootsByAboutATenth) {
  // Starting from the normal range 0 to 1 means a curve that never overshoots leaves both values
  // untouched and fails the checks below.
  float lo = 0, hi = 1;
  for (int i = 0; i <= 1000; ++i) {
    const float v = Ease::apply("easeInOutBack", i / 1000.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_NEAR(lo, -0.0999f, 0.002f);
  EXPECT_NEAR(hi, 1.0999f, 0.002f);
}

class TweenTest : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay declared after engine, because its initializer calls createObject on that member.
  GameObject& obj = engine.createObject("Panel");

  // Advances in frames of 1/60 s; returns the number of frames run.
  int runUntilDone(int maxFrames = 1000) {
    // The cap keeps a tween that never ends from hanging the test; in that case the result equals
    // maxFrames, which is why a caller checks for a result below 1000.
    int n = 0;
    while (Tween::running(obj) && n < maxFrames) {
      Tween::advanceAll(1.0f / 60);
      ++n;
    }
    return n;
  }
};

TEST_F(TweenTest, MoveToFollowsTheCurveAndLandsExactly) {
  obj.transform.localPosition = {1, 1, 5};
  Tween::moveTo(obj, {3, -1, 5}, 1.0f, "linear");
  Tween::advanceAll(0.25f);
  // A quarter of the way: x = 1 + 2 * 0.25 = 1.5 and y = 1 - 2 * 0.25 = 0.5.
  EXPECT_NEAR(obj.transform.localPosition.x, 1.5f, 1e-5);
  EXPECT_NEAR(obj.transform.localPosition.y, 0.5f, 1e-5);
  EXPECT_TRUE(Tween::running(obj));
  runUntilDone();
  EXPECT_EQ(obj.transform.localPosition, (Vec3{3, -1, 5}));
  // The default curve does not reach 1 by itself before the end; the tween still lands exactly.
  Tween::moveTo(obj, {0.1f, 0.2f, 0.3f}, 0.7f);
  EXPECT_LT(runUntilDone(), 1000);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{0.1f, 0.2f, 0.3f}));
  EXPECT_FALSE(Tween::running(obj));
}

TEST_F(TweenTest, ScaleAndMoveRunSideBySide) {
  obj.transform.localScale = {1, 0, 1};
  Tween::scaleTo(obj, {1, 1, 1}, 1.0f, "easeInOutExpo");
  Tween::moveTo(obj, {2, 0, 0}, 0.5f, "linear");
  // This step uses up the whole move but only half of the scale, and easeInOutExpo is 0.5 at its
  // midpoint.
  Tween::advanceAll(0.5f);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{2, 0, 0}));
  EXPECT_NEAR(obj.transform.localScale.y, 0.5f, 1e-5);
  Tween::advanceAll(0.5f);
  EXPECT_EQ(obj.transform.localScale, (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, NewTweenOfTheSameKindReplacesTheOld) {
  Tween::moveTo(obj, {10, 0, 0}, 1.0f, "linear");
  Tween::advanceAll(0.5f);  // at x = 5
  // The target x equals the current x, so the new tween holds x still while y covers half of 0 to
  // 4.
  Tween::moveTo(obj, {5, 4, 0}, 1.0f, "linear");
  Tween::advanceAll(0.5f);
  EXPECT_NEAR(obj.transform.localPosition.x, 5, 1e-5);  // the old tween would have pushed x on to 10
  EXPECT_NEAR(obj.transform.localPosition.y, 2, 1e-5);
  runUntilDone();
  EXPECT_EQ(obj.transform.localPosition, (Vec3{5, 4, 0}));
}

TEST_F(TweenTest, ZeroTimeFreezesAndStopHalts) {
  Tween::moveTo(obj, {4, 0, 0}, 1.0f, "linear");
  Tween::advanceAll(0.25f);
  // Many empty steps, so that even a small drift per call would add up and show.
  for (int i = 0; i < 100; ++i) Tween::advanceAll(0);
  EXPECT_NEAR(obj.transform.localPosition.x, 1, 1e-5);
  EXPECT_TRUE(Tween::running(obj));
  Tween::stop(obj);
  // Long enough to have finished the move; x staying at 1 shows that stopping neither jumps to the
  // target nor goes back to the start.
  Tween::advanceAll(1);
  EXPECT_NEAR(obj.transform.localPosition.x, 1, 1e-5);
  EXPECT_FALSE(Tween::running(obj));
}

TEST_F(TweenTest, PausedGameFreezesTweensThroughTheFrame) {
  Tween::moveTo(obj, {4, 0, 0}, 1.0f, "linear");
  // The scale is static and not tied to this engine, so it has to be set back to 1 below. EXPECT
  // checks do not abort the test, so that line is reached even after a failure.
  Time::setTimeScale(0);
  for (int i = 0; i < 30; ++i) engine.step();
  EXPECT_EQ(obj.transform.localPosition.x, 0);
  Time::setTimeScale(1);
  // One frame more than the 60 that make up a second, so rounding in the summed frame times cannot
  // leave the tween just short of its end.
  for (int i = 0; i < 61; ++i) engine.step();
  EXPECT_EQ(obj.transform.localPosition, (Vec3{4, 0, 0}));
}

TEST_F(TweenTest, HiddenObjectWaits) {
  Tween::moveTo(obj, {4, 0, 0}, 1.0f, "linear");
  Tween::advanceAll(0.25f);
  obj.setActive(false);
  Tween::advanceAll(0.5f);
  EXPECT_NEAR(obj.transform.localPosition.x, 1, 1e-5);
  obj.setActive(true);
  // Time spent hidden is not caught up: only 0.25 + 0.25 s count, giving x = 2 rather than 4.
  Tween::advanceAll(0.25f);
  EXPECT_NEAR(obj.transform.localPosition.x, 2, 1e-5);
}

TEST_F(TweenTest, TweenEndsWithItsObject) {
  Tween::moveTo(obj, {4, 0, 0}, 1.0f, "linear");
  Tween::scaleTo(obj, {2, 2, 2}, 1.0f, "linear");
  engine.destroy(&obj);
  engine.step();  // frees the object
  // A new object may take the freed slot; the old tweens must not reach it.
  GameObject& other = engine.createObject("Other");
  // Had the old tweens survived on the reused slot, this half second would have moved the new
  // object to x = 2 and scaled it to 1.5.
  Tween::advanceAll(0.5f);
  EXPECT_EQ(other.transform.localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(other.transform.localScale, (Vec3{1, 1, 1}));
  EXPECT_FALSE(Tween::running(other));
}

TEST_F(TweenTest, PathStartsAtItsFirstPointAndPassesEveryPoint) {
  // Four points make three stretches, so the 3 s linear run below reaches a new point each second.
  Tween::definePath("Advance", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  // Far off the path, to show that the run ignores where the object stood before.
  obj.transform.localPosition = {9, 9, 9};
  Tween::moveAlongPath(obj, "Advance", 3.0f, "linear");
  EXPECT_EQ(obj.transform.localPosition, (Vec3{0, 0, 0}));  // put on the path at once
  Tween::advanceAll(0.5f);
  // A smooth curve, not straight lines: halfway to (1, 1) it bulges above the chord.
  EXPECT_NEAR(obj.transform.localPosition.x, 0.5f, 1e-4);
  EXPECT_GT(obj.transform.localPosition.y, 0.55f);
  Tween::advanceAll(0.5f);
  EXPECT_NEAR(obj.transform.localPosition.x, 1, 1e-4);
  EXPECT_NEAR(obj.transform.localPosition.y, 1, 1e-4);
  Tween::advanceAll(1.0f);
  EXPECT_NEAR(obj.transform.localPosition.x, 2, 1e-4);
  EXPECT_NEAR(obj.transform.localPosition.y, 0, 1e-4);
  runUntilDone();
  EXPECT_EQ(obj.transform.localPosition, (Vec3{3, 1, 0}));
}

TEST_F(TweenTest, PathAndMoveShareThePosition) {
  Tween::definePath("Classic", {{0, 0, 0}, {0, 5, 0}});
  Tween::moveTo(obj, {7, 0, 0}, 1.0f, "linear");
  // A path run replaces a running move, as both write the position; x ending at 0 shows the move
  // to 7 no longer has a say.
  Tween::moveAlongPath(obj, "Classic", 1.0f, "linear");
  runUntilDone();
  EXPECT_EQ(obj.transform.localPosition, (Vec3{0, 5, 0}));
}

TEST_F(TweenTest, UnknownPathAndZeroDuration) {
  obj.transform.localPosition = {1, 2, 3};
  Tween::moveAlongPath(obj, "NoSuchPath", 1.0f);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{1, 2, 3}));
  EXPECT_FALSE(Tween::running(obj));
  // With no duration the target is applied within the call itself, with no advance needed, and
  // nothing is left running.
  Tween::scaleTo(obj, {3, 3, 3}, 0);
  EXPECT_EQ(obj.transform.localScale, (Vec3{3, 3, 3}));
  EXPECT_FALSE(Tween::running(obj));
}

TEST_F(TweenTest, ClearAllStopsEverything) {
  GameObject& b = engine.createObject("B");
  Tween::moveTo(obj, {1, 0, 0}, 1.0f);
  Tween::scaleTo(b, {2, 2, 2}, 1.0f);
  // Covers two objects and two kinds of tween; neither has advanced yet, so both must still hold
  // their initial values after a full second.
  Tween::clearAll();
  Tween::advanceAll(1);
  EXPECT_EQ(obj.transform.localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(b.transform.localScale, (Vec3{1, 1, 1}));
}

}  // namespace
