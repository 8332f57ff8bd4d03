/*
 * Checks the easing curves by value, then runs tweens on a rectangle's position and an image's
 * alpha through the headless loop. Simulated time moves only when a test steps the loop, so values
 * can be compared at known moments. The tests cover delay, real against game time, replacement,
 * cancelling and a target that is switched off.
 */
#include "platform/ui/tween.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/ui/widgets.h"

namespace hokm {
namespace {

TEST(Easing, EndsExactlyAndFollowsTheExponentialCurves) {
  for (Ease e : {Ease::Linear, Ease::InExpo, Ease::OutExpo}) {
    EXPECT_EQ(Evaluate(e, 0), 0.0f);
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    // Progress outside 0 to 1 is clamped, so a frame that overshoots the end cannot push a value
    // past its target.
    EXPECT_EQ(Evaluate(e, -3), 0.0f);
    EXPECT_EQ(Evaluate(e, 7), 1.0f);
  }
  // The curve is 2^(10(t-1)), which gives 2^-5 = 1/32 at 0.5 and 2^-1 at 0.9. At 0 it would give
  // 1/1024, so the exact ends checked above need their own handling.
  EXPECT_NEAR(Evaluate(Ease::InExpo, 0.5f), 1.0f / 32, 1e-6);
  EXPECT_NEAR(Evaluate(Ease::OutExpo, 0.5f), 1 - 1.0f / 32, 1e-6);
  EXPECT_NEAR(Evaluate(Ease::InExpo, 0.9f), 0.5f, 1e-6);
  // Ease-out covers most of the way early; ease-in little.
  EXPECT_GT(Evaluate(Ease::OutExpo, 0.2f), 0.7f);
  EXPECT_LT(Evaluate(Ease::InExpo, 0.2f), 0.01f);
}

class Tween : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Node& canvas = Engine::Get().CreateRoot("Canvas");
    canvas.AddComponent<Canvas>();
    Node& n = canvas.AddChild("panel");
    rt = &n.AddComponent<RectTransform>();
    image = &n.AddComponent<Image>();
  }
  void TearDown() override { Engine::Get().Reset(); }
  RectTransform* rt = nullptr;
  Image* image = nullptr;
};

TEST_F(Tween, MovesAfterItsDelayOnRealTimeAndLandsExactly) {
  rt->setAnchoredAlong(Axis::Y, -1000);
  Time::setTimeScale(0);  // a paused game does not stop a real-time tween
  RoutineRef t = TweenAnchored(*rt, Axis::Y, 0, 0.5, {0.1, Ease::OutExpo, true});
  HeadlessLoop::StepFrames(3);  // 0.075 s: still in the delay
  EXPECT_EQ(rt->anchoredPosition().y, -1000);
  HeadlessLoop::RunFor(0.1);  // 0.175 s: 0.075 s into the motion
  // 0.075 / 0.5 is 0.15 of the way; ease-out gives 1 - 2^-1.5, about 0.646, so y should be near
  // -354.
  const float expected = -1000 + 1000 * Evaluate(Ease::OutExpo, 0.075f / 0.5f);
  EXPECT_NEAR(rt->anchoredPosition().y, expected, 1.0);
  EXPECT_TRUE(t.IsRunning());
  // This brings the total to 0.625 s, past the end at 0.1 + 0.5.
  HeadlessLoop::RunFor(0.45);
  EXPECT_EQ(rt->anchoredPosition().y, 0.0f);
  EXPECT_EQ(rt->anchoredPosition().x, 0.0f);
  EXPECT_TRUE(t.Finished());
}

TEST_F(Tween, AGameTimeTweenWaitsWhileTheGameIsPaused) {
  image->setAlpha(0);
  // The last option is false, which ties the tween to game time and so to the time scale.
  TweenAlpha(*image, 1, 0.2, {0, Ease::Linear, false});
  Time::setTimeScale(0);
  HeadlessLoop::RunFor(1);
  EXPECT_EQ(image->alpha(), 0.0f);
  Time::setTimeScale(1);
  HeadlessLoop::RunFor(0.3);
  EXPECT_EQ(image->alpha(), 1.0f);
}

TEST_F(Tween, ANewTweenReplacesTheRunningOneAndCancelLeavesTheValue) {
  rt->setAnchoredAlong(Axis::X, 0);
  RoutineRef first = TweenAnchored(*rt, Axis::X, 500, 1.0);
  HeadlessLoop::RunFor(0.2);
  RoutineRef second = TweenAnchored(*rt, Axis::X, -100, 0.2);
  EXPECT_FALSE(first.IsRunning());
  // Long enough for the first tween to have reached 500 had it still been alive.
  HeadlessLoop::RunFor(1.5);
  EXPECT_EQ(rt->anchoredPosition().x, -100.0f);

  TweenAlpha(*image, 0, 1.0);
  HeadlessLoop::RunFor(0.5);
  CancelTweens(*image);
  const float left = image->alpha();
  HeadlessLoop::RunFor(1.0);
  EXPECT_EQ(image->alpha(), left);
  // The bounds show that the tween had started and was cut off midway, so the equality above is
  // not met by a value that never moved.
  EXPECT_GT(left, 0.3f);
  EXPECT_LT(left, 0.7f);
}

TEST_F(Tween, StopsWhenItsTargetIsSwitchedOff) {
  rt->setAnchoredAlong(Axis::Y, 0);
  RoutineRef t = TweenAnchored(*rt, Axis::Y, 100, 1.0);
  HeadlessLoop::RunFor(0.25);
  rt->node().SetActive(false);
  // Read after the switch-off, so the later comparison catches even one further frame of motion.
  const float at = rt->anchoredPosition().y;
  HeadlessLoop::RunFor(1.0);
  EXPECT_EQ(rt->anchoredPosition().y, at);
  EXPECT_FALSE(t.IsRunning());
}

}  // namespace
}  // namespace hokm
