#include "rules/card_view.h"

#include <gtest/gtest.h>

#include <string>

#include "persistence/data_base_handler.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/scene_file.h"
#include "rules/core.h"
#include "rules/table_presenter.h"

namespace hokm {
namespace {

struct CountingSounds : TablePresenter {
  void PlayShoveSound() override { ++shoves; }
  int shoves = 0;
};

void ExpectAt(const Node& n, Vec3 p, float scale, float zRotation) {
  EXPECT_FLOAT_EQ(n.position().x, p.x);
  EXPECT_FLOAT_EQ(n.position().y, p.y);
  EXPECT_FLOAT_EQ(n.position().z, p.z);
  EXPECT_FLOAT_EQ(n.localScale.x, scale);
  EXPECT_FLOAT_EQ(n.localScale.y, scale);
  EXPECT_NEAR(n.eulerAngles().z, zRotation, 1e-4f);
}

// One card on a table whose parent only translates, as the table's slots do; `jump` runs the
// motions with the headless loop's jumps to the next wake-up instead of 40 frames a second.
// 0: 40 frames a second; 1: the headless loop's jumps to the next wake-up; 2: jumps with nothing
// rendering, so the in-between poses are skipped.
class CardViewTest : public ::testing::TestWithParam<int> {
 protected:
  CardViewTest() : stores_(PrefStores::InMemory()), db_(*stores_) {
    Engine::Get().Reset();
    Engine::Get().SetRendering(GetParam() != 2);
    Engine::Get().CreateRoot("Core").AddComponent<Core>();
    Node& slot = Engine::Get().CreateRoot("slot");
    slot.localPosition = {0.5f, -1, 0};
    node_ = &slot.AddChild("card");
    view_ = &node_->AddComponent<CardView>(2, 9, "art/cards/faces", 3);
    view_->presenter = &sounds_;
  }
  ~CardViewTest() override {
    Engine::Get().Reset();
    Engine::Get().SetRendering(true);
  }

  // Starts a motion on the card and runs frames until it has ended.
  void Run(Routine r) {
    RoutineRef ref = view_->StartRoutine(std::move(r));
    ASSERT_TRUE(HeadlessLoop::RunUntil([&] { return !ref.IsRunning(); }, 30, GetParam() != 0));
  }

  std::unique_ptr<PrefStores> stores_;
  DataBaseHandler db_;
  CountingSounds sounds_;
  Node* node_ = nullptr;
  CardView* view_ = nullptr;
};

TEST_P(CardViewTest, ASlideEndsExactlyOnItsTarget) {
  node_->setPosition({-2, 3, 0.25f});
  Run(view_->GoToPositionWithScale({1.3f, -0.7f, 0.5f}, 0.4f, 0.37f, 12));
  ExpectAt(*node_, {1.3f, -0.7f, 0.5f}, 0.4f, 12);
  EXPECT_FALSE(view_->IsMoving());
  EXPECT_FALSE(view_->enabled());  // idle cards take no part in frames
}

TEST_P(CardViewTest, ASlideWithNoTimeIsDoneAtOnce) {
  RoutineRef ref = view_->StartRoutine(view_->GoToPositionWithScale({2, 2, 0}, 0.8f, 0, 30));
  EXPECT_FALSE(ref.IsRunning());
  ExpectAt(*node_, {2, 2, 0}, 0.8f, 30);
  EXPECT_FLOAT_EQ(view_->targetScale, 0.8f);
}

TEST_P(CardViewTest, TiltsNearZeroTurnTheShortWay) {
  struct Case {
    float from, to, turn;
  };
  // 355 to 350 is -5 to -10; 5 to 300 is not reduced; 320 counts as -40.
  const Case cases[] = {{355, 350, -5}, {5, 300, 295}, {0, 320, -40}, {320, 0, 40}, {10, 20, 10}};
  for (const Case& c : cases) {
    node_->setEulerAngles({0, 0, c.from});
    const float t = 0.5f;
    RoutineRef ref = view_->StartRoutine(view_->GoToPositionWithScale({0, 0, 0}, 1, t, c.to));
    // Unseen, no rate is worked out: only the end counts.
    if (GetParam() != 2) {
      EXPECT_NEAR(view_->co_rotate * t, c.turn, 1e-3f) << c.from << " to " << c.to;
    }
    ASSERT_TRUE(HeadlessLoop::RunUntil([&] { return !ref.IsRunning(); }, 5, GetParam() != 0));
    EXPECT_NEAR(node_->eulerAngles().z, NormalizeAngle(c.to), 1e-3f);
  }
}

TEST_P(CardViewTest, AFlipComesBackToWhereItStartedWithThePictureChanged) {
  node_->setPosition({0.25f, 1.5f, 0});
  node_->setEulerAngles({0, 0, 7});
  node_->localScale = {0.8f, 0.8f, 1};
  ASSERT_TRUE(view_->backShown);
  Run(view_->RotateToShowAnimation(0.3f));
  ExpectAt(*node_, {0.25f, 1.5f, 0}, 0.8f, 7);
  EXPECT_FLOAT_EQ(node_->eulerAngles().x, 0);
  EXPECT_FLOAT_EQ(node_->eulerAngles().y, 0);
  EXPECT_FLOAT_EQ(node_->localScale.z, 0.8f);  // the showing flip sets z scale too
  EXPECT_TRUE(view_->IsFaceUp());
  Run(view_->RotateToBackAnimation(0.3f));
  EXPECT_TRUE(view_->backShown);
  ExpectAt(*node_, {0.25f, 1.5f, 0}, 0.8f, 7);
}

// Watched frame by frame.
class CardViewFrameTest : public CardViewTest {};

TEST_P(CardViewFrameTest, HalfwayThroughAFlipTheCardIsLiftedAndEdgeOn) {
  node_->setPosition({0, 0, 0});
  RoutineRef ref = view_->StartRoutine(view_->RotateToShowAnimation(0.4f));
  // Four frames of 0.025 s are half of the first half.
  HeadlessLoop::StepFrames(4);
  EXPECT_TRUE(view_->isInRotateVaruk1);
  EXPECT_NEAR(node_->position().x, 0.15f, 1e-4f);
  EXPECT_NEAR(node_->eulerAngles().y, 45, 1e-3f);
  EXPECT_NEAR(node_->localScale.x, 1.05f, 1e-5f);
  EXPECT_TRUE(view_->backShown);
  // The half-way step swaps the picture once the first half's time is up.
  ASSERT_TRUE(HeadlessLoop::RunUntil([&] { return view_->isInRotateVaruk2; }, 0.15, false));
  EXPECT_FALSE(view_->backShown);
  EXPECT_FALSE(view_->isInRotateVaruk1);
  ASSERT_TRUE(HeadlessLoop::RunUntil([&] { return !ref.IsRunning(); }, 5, false));
}

TEST_P(CardViewTest, AFlipWithNoTimeOnlySwapsThePicture) {
  node_->setPosition({1, 1, 0});
  RoutineRef ref = view_->StartRoutine(view_->RotateToShowAnimation(0));
  EXPECT_FALSE(ref.IsRunning());
  EXPECT_TRUE(view_->IsFaceUp());
  ExpectAt(*node_, {1, 1, 0}, 1, 0);
}

TEST_P(CardViewTest, TheCompositeMotionsSoundFirstAndEndFaceUp) {
  // Played by a computer seat with no time, as a resume lays the trick.
  RoutineRef ref = view_->StartRoutine(view_->PlaceCardFromOtherPlayer({0.5f, 0.5f, 0}, 1, 0));
  EXPECT_FALSE(ref.IsRunning());
  EXPECT_EQ(sounds_.shoves, 1);
  EXPECT_TRUE(view_->IsFaceUp());
  const float tilt =
      node_->eulerAngles().z > 180 ? node_->eulerAngles().z - 360 : node_->eulerAngles().z;
  EXPECT_GE(tilt, -7);
  EXPECT_LE(tilt, 6);
  EXPECT_FLOAT_EQ(tilt, std::round(tilt));

  view_->RotateToBack();
  Run(view_->PutCardToHand({-1, -3, 0}, 1, 0.2f, 350));
  EXPECT_EQ(sounds_.shoves, 2);
  EXPECT_TRUE(view_->IsFaceUp());
  ExpectAt(*node_, {-1, -3, 0}, 1, 350);

  view_->RotateToBack();
  node_->setEulerAngles({0, 0, 40});
  Run(view_->PutCardToSetHokm({1.6f, 0.4f, 0}, 1, 0.11f));
  EXPECT_EQ(sounds_.shoves, 3);
  ExpectAt(*node_, {1.6f, 0.4f, 0}, 1, 0);
}

TEST_P(CardViewTest, ACompositeMotionTakesTwiceItsTime) {
  const double start = Time::time();
  Run(view_->PutCardToSetHokm({1, 0, 0}, 1, 0.2f));
  // Each of the three waits ends at the first frame after its time.
  EXPECT_GE(Time::time() - start, 0.4 - 1e-6);
  EXPECT_LE(Time::time() - start, 0.4 + (GetParam() != 0 ? 1e-6 : 3 * 0.025 + 1e-6));
}

TEST_P(CardViewTest, DragModeLiftsTheCardAndPutsItBack) {
  // Without a table there is no drag parent: only the scale changes.
  Node& former = *node_->parent();
  node_->setPosition({0.3f, 0.2f, 0.1f});
  view_->EnableDragMode();
  EXPECT_FLOAT_EQ(node_->localScale.x, 1.1f);
  node_->setPosition({2, 2, 0});
  view_->DisableDragMode();
  EXPECT_EQ(node_->parent(), &former);
  EXPECT_FLOAT_EQ(node_->localScale.x, 1);
  EXPECT_FLOAT_EQ(node_->position().x, 2);
}

INSTANTIATE_TEST_SUITE_P(Stepping, CardViewTest, ::testing::Values(0, 1, 2), [](const auto& p) {
  return std::string(p.param == 0 ? "Frames" : p.param == 1 ? "Jumps" : "Unseen");
});
INSTANTIATE_TEST_SUITE_P(Stepping, CardViewFrameTest, ::testing::Values(0));

class CardPicturesTest : public ::testing::Test {
 protected:
  CardPicturesTest() : stores_(PrefStores::InMemory()), db_(*stores_) {
    Engine::Get().Reset();
    core_ = &Engine::Get().CreateRoot("Core").AddComponent<Core>();
  }
  ~CardPicturesTest() override { Engine::Get().Reset(); }
  CardView& MakeCard() {
    return Engine::Get().CreateRoot("card").AddComponent<CardView>(1, 12, "art/cards/faces", 3);
  }
  std::unique_ptr<PrefStores> stores_;
  DataBaseHandler db_;
  Core* core_ = nullptr;
};

TEST_F(CardPicturesTest, TheSelectedDesignsChooseTheFaceAndTheBack) {
  CardView& own = MakeCard();
  EXPECT_EQ(own.image, "art/cards/faces/0/1_12.png");
  EXPECT_EQ(own.initsprite, own.image);
  EXPECT_EQ(own.backImage, core_->lstcards[0].img);
  ASSERT_EQ(own.cards.size(), 2u);

  db_.SetCurrCardFront(2);
  db_.SetCurrCard(3);
  CardView& second = MakeCard();
  EXPECT_EQ(second.image, second.cards[1]);
  EXPECT_EQ(second.image, "art/cards/faces/2/1_12.png");
  EXPECT_EQ(second.backImage, core_->lstcards[3].img);
}

TEST_F(CardPicturesTest, ADesignChangedInTheShopReachesLiveCards) {
  CardView& card = MakeCard();
  db_.SetCurrCardFront(1);
  db_.SetCurrCard(5);
  core_->onCardChanged.Raise();
  EXPECT_EQ(card.image, "art/cards/faces/1/1_12.png");
  EXPECT_EQ(card.backImage, core_->lstcards[5].img);
  db_.SetCurrCardFront(0);
  core_->onCardChanged.Raise();
  EXPECT_EQ(card.image, card.initsprite);
  // A destroyed card is no longer called.
  card.node().Destroy();
  db_.SetCurrCardFront(2);
  core_->onCardChanged.Raise();
  EXPECT_EQ(core_->onCardChanged.ListenerCount(), 0u);
}

// Cards read from a scene file: the folder and designs given name the faces (the same names a
// second deck gets, as every match builds one); a bad field is named and builds no card.
TEST_F(CardPicturesTest, SceneFileCardsNameTheirFacesAndTheirBadFields) {
  RegisterCardViewType();
  struct Case {
    const char* fields;
    const char* error;  // empty: the card is built
    const char* face;
    size_t designs;
  };
  const Case cases[] = {
      {R"("suit": 1, "number": 12)", "", "art/cards/faces/0/1_12.png", 1},
      {R"("suit": 3, "number": 10, "faceDir": "x/y", "faceDesigns": 2)", "", "x/y/0/3_10.png", 2},
      {R"("suit": 4, "number": 1)", "suit: expected 0..3", "", 0},
      {R"("suit": 0, "number": 13)", "number: expected 0..12", "", 0},
      {R"("suit": 0, "number": 1, "faceDir": 5)", "faceDir: expected a string", "", 0},
      {R"("suit": 0, "number": 1, "faceDesigns": 0)", "faceDesigns: expected at least 1", "", 0},
  };
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.fields);
      const std::string text = std::string(R"({"nodes": [{"name": "c", "components": [)") +
                               R"({"type": "CardView", )" + c.fields + "}]}]}";
      const SceneFileResult r = LoadSceneText(text, "cards", Engine::Get());
      Node* n = Engine::Get().FindRoot("c");
      ASSERT_NE(n, nullptr);
      CardView* v = n->GetComponent<CardView>();
      if (*c.error != 0) {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(v, nullptr);
      } else {
        EXPECT_TRUE(r.ok) << r.error;
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->initsprite, c.face);
        EXPECT_EQ(v->cards.size() + 1, c.designs);
      }
      n->Destroy();
    }
}

}  // namespace
}  // namespace hokm
