/*
 * Moves nodes of small trees and checks where position, scale and tilt end and which way the tilt
 * turns. The parameterized tests send MoveScript's routine through the headless loop with three
 * ways of passing time, which must all reach the same end. The slide tests leave the loop out and
 * call Begin, and where needed Step, with chosen seconds, so the expected rates can be worked out
 * by hand. All tests share one Engine, so each resets it before making nodes and again when done.
 */
#include "platform/motion.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "rules/card_view.h"

namespace hokm {
namespace {

// 0: 40 frames a second; 1: the headless loop's jumps to the next wake-up; 2: jumps with nothing
// rendering, so the in-between poses are skipped.
class MoveScriptTest : public ::testing::TestWithParam<int> {
 protected:
  MoveScriptTest() {
    Engine::Get().Reset();
    Engine::Get().SetRendering(GetParam() != 2);
    Node& parent = Engine::Get().CreateRoot("panel");
    // The offset makes local and world positions differ, so a mover that confused them would end 1
    // and 2 units off.
    parent.localPosition = {1, 2, 0};
    node_ = &parent.AddChild("icon");
    mover_ = &node_->AddComponent<MoveScript>();
  }
  ~MoveScriptTest() override {
    Engine::Get().Reset();
    // The switch belongs to the shared engine, so the run with rendering off must not leave it
    // that way for later tests.
    Engine::Get().SetRendering(true);
  }
  void Run(Routine r) {
    RoutineRef ref = mover_->StartRoutine(std::move(r));
    ASSERT_TRUE(HeadlessLoop::RunUntil([&] { return !ref.IsRunning(); }, 10, GetParam() != 0));
  }
  Node* node_ = nullptr;
  MoveScript* mover_ = nullptr;
};

TEST_P(MoveScriptTest, EndsOnTheTargetPositionAndScale) {
  node_->setPosition({0, 0, 0.5f});
  node_->localScale = {2, 2, 2};
  Run(mover_->GoToPositionWithScale({-2.4f, 4.6f, 0}, 1, 0.2f, 0));
  EXPECT_FLOAT_EQ(node_->position().x, -2.4f);
  EXPECT_FLOAT_EQ(node_->position().y, 4.6f);
  EXPECT_FLOAT_EQ(node_->position().z, 0.5f);  // the slide never moves z
  EXPECT_FLOAT_EQ(node_->localScale.x, 1);
  EXPECT_FLOAT_EQ(node_->localScale.y, 1);
  // The scale applies to x and y only, so z keeps the 2 it started with.
  EXPECT_FLOAT_EQ(node_->localScale.z, 2);
  EXPECT_FALSE(mover_->isInGoToPosition);
}

TEST_P(MoveScriptTest, EndRotationsAbove270TurnBackwards) {
  node_->setEulerAngles({0, 0, 0});
  // The routine runs up to its first wait inside StartRoutine, so the turn rate can be read before
  // the loop moves.
  RoutineRef ref = mover_->StartRoutine(mover_->GoToPositionWithScale({0, 0, 0}, 1, 0.5f, 300));
  // The rate times the duration gives the whole turn: 300 is above 270 and is read as 300 - 360 =
  // -60, so the rate is -120 a second.
  EXPECT_NEAR(mover_->co_rotate * 0.5f, -60, 1e-3f);
  // The first slide has to finish, since the next one starts from the tilt it leaves behind.
  ASSERT_TRUE(HeadlessLoop::RunUntil([&] { return !ref.IsRunning(); }, 5, GetParam() != 0));
  ref = mover_->StartRoutine(mover_->GoToPositionWithScale({0, 0, 0}, 1, 0.5f, 200));
  // The current rotation is taken as read (300), not reduced.
  EXPECT_NEAR(mover_->co_rotate * 0.5f, -100, 1e-2f);
}

TEST_P(MoveScriptTest, NoTimeSetsPositionAndScaleButNotTheRotation) {
  node_->setEulerAngles({0, 0, 33});
  RoutineRef ref = mover_->StartRoutine(mover_->GoToPositionWithScale({3, 3, 0}, 0.5f, 0, 0));
  // With no duration the routine is over before StartRoutine returns, and no rate is divided by
  // zero.
  EXPECT_FALSE(ref.IsRunning());
  EXPECT_FLOAT_EQ(node_->position().x, 3);
  EXPECT_FLOAT_EQ(node_->localScale.y, 0.5f);
  EXPECT_NEAR(node_->eulerAngles().z, 33, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Stepping, MoveScriptTest, ::testing::Values(0, 1, 2), [](const auto& p) {
  return std::string(p.param == 0 ? "Frames" : p.param == 1 ? "Jumps" : "Unseen");
});

// The movers share one slide and differ only in how they read tilts: the other movers reduce the
// end tilt above 270, cards reduce both ends above 310.
TEST(SlideTest, EachMoverKeepsItsOwnTiltReading) {
  struct Case {
    // Tilts in degrees; the last two are the signed turn over the whole slide.
    float from, to, moverTurn, cardTurn;
  };
  // For 320 to 0 the mover turns 0 - 320 = -320, while a card reads the start as -40 and turns 40.
  // For 300 to 280 the mover reads the end as -80 and turns -380, while a card leaves both and
  // turns -20.
  const Case cases[] = {
      {0, 300, -60, 300}, {320, 0, -320, 40}, {300, 280, -380, -20}, {10, 20, 10, 10}};
  Engine::Get().Reset();
  Node& n = Engine::Get().CreateRoot("n");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    Slide mover(kMoveScriptWrapAngle, false), card(kCardWrapAngle, true);
    n.setEulerAngles({0, 0, c.from});
    mover.Begin(n, {}, 1, 2, c.to);
    card.Begin(n, {}, 1, 2, c.to);
    // The slides last 2 seconds, so twice the rate is the whole turn.
    EXPECT_NEAR(mover.co_rotate * 2, c.moverTurn, 1e-3f);
    EXPECT_NEAR(card.co_rotate * 2, c.cardTurn, 1e-3f);
  }
  Engine::Get().Reset();
}

TEST(SlideTest, StepsAtItsRatesAndStopsOnTheTarget) {
  Engine::Get().Reset();
  Node& n = Engine::Get().CreateRoot("n");
  n.localPosition = {0, 0, 0.5f};
  Slide s(kMoveScriptWrapAngle, false);
  // 350 is above 270 and becomes 350 - 360 = -10.
  EXPECT_FLOAT_EQ(s.Begin(n, {4, -2, 9}, 3, 1, 350), -10);
  // A quarter of the one second: x goes to 4 / 4 = 1, y to -2 / 4 = -0.5, and the scale from 1 to
  // 1 + 2 / 4 = 1.5.
  s.Step(n, 0.25f);
  EXPECT_TRUE(s.isInGoToPosition);
  EXPECT_FLOAT_EQ(n.localPosition.x, 1);
  EXPECT_FLOAT_EQ(n.localPosition.y, -0.5f);
  EXPECT_FLOAT_EQ(n.localScale.x, 1.5f);
  s.Step(n, 0.8f);  // past the end: x, y and scale land on the target, z is never moved
  EXPECT_FALSE(s.isInGoToPosition);
  EXPECT_FLOAT_EQ(n.localPosition.x, 4);
  EXPECT_FLOAT_EQ(n.localPosition.y, -2);
  EXPECT_FLOAT_EQ(n.localPosition.z, 0.5f);
  EXPECT_FLOAT_EQ(n.localScale.y, 3);
  EXPECT_FLOAT_EQ(n.localScale.z, 1);
  Engine::Get().Reset();
}

TEST(MotionPositionTest, AgreesWithTheFullTransformUnderAnyParent) {
  Engine::Get().Reset();
  Node& plain = Engine::Get().CreateRoot("plain");
  plain.localPosition = {1.25f, -3, 0.5f};
  Node& mid = plain.AddChild("mid");
  mid.localPosition = {0.1f, 0.2f, 0};
  Node& turned = plain.AddChild("turned");
  turned.localEulerAngles = {0, 0, 90};
  turned.localScale = {0.4f, 0.4f, 1};
  for (Node* parent : {&mid, &turned}) {
    Node& n = parent->AddChild("n");
    n.localPosition = {0.7f, -0.3f, 0.2f};
    n.localEulerAngles = {0, 30, 15};  // the node's own turn never moves its position
    // Under mid the offsets simply add up, for x 1.25 + 0.1 + 0.7 = 2.05. Under turned the
    // parent's rotation and scale come in too.
    const Vec3 a = MotionPosition(n), b = n.position();
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
    // Written by the short way and read back by the full transform, so an error common to both
    // motion helpers would show.
    SetMotionPosition(n, {2, 2, 1});
    EXPECT_NEAR(n.position().x, 2, 1e-5f);
    EXPECT_NEAR(n.position().y, 2, 1e-5f);
    EXPECT_NEAR(n.position().z, 1, 1e-5f);
  }
  Node& card = mid.AddChild("card");
  card.setPosition({1, 1, 0});
  card.setEulerAngles({0, 0, 20});
  // The card keeps its place and tilt in the world: under a parent turned by 90, its own tilt has
  // to become -70 to still show 20.
  MoveUnder(card, &turned);
  EXPECT_EQ(card.parent(), &turned);
  EXPECT_NEAR(card.position().x, 1, 1e-5f);
  EXPECT_NEAR(card.position().y, 1, 1e-5f);
  EXPECT_NEAR(card.eulerAngles().z, 20, 1e-4f);
  Engine::Get().Reset();
}

}  // namespace
}  // namespace hokm
