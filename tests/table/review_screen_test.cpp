// The review of a hand at the table: taken when the hand is decided, worked out on the worker
// thread into the same review the analysis gives on the main thread, opened from the result
// panel and the history, stepped by keys, taps and swipes, and closed by Back; the match under
// it goes on as without it.
#include "table/review_screen.h"

#include <chrono>
#include <thread>

#include "ai/hand_review.h"
#include "platform/ui/widgets.h"
#include "rules/match_record.h"
#include "table/hand_reviews.h"
#include "table/localized_text.h"
#include "table/seat_badges.h"
#include "table_fixture.h"

namespace hokm::testing {
namespace {

class Review : public TableFixture {
 protected:
  static void Press(Key k) {
    PointerInput::Get().KeyDown(k);
    PointerInput::Get().KeyUp(k);
    Frames(1);
  }
  static HandReviews& reviews() {
    HandReviews* r = HandReviews::Instance();
    EXPECT_NE(r, nullptr);
    return *r;
  }
  static ReviewScreen& screen() {
    ReviewScreen* r = ReviewScreen::Instance();
    EXPECT_NE(r, nullptr);
    return *r;
  }
  // Seat 0 plays by its level and chooses hearts until the first hand is decided.
  bool PlayFirstHand() {
    return Until([this] {
      if (table().IsHokmPanelShown()) table().HokmButton(0);
      if (table().HumanMayAct()) table().PlayHumanByLevel();
      return table().IsResultPanelShown() || table().IsGameOverShown();
    });
  }
  // Frames on real time until the worker's review of hand `i` has come back.
  static bool UntilReady(size_t i) {
    for (int k = 0; k < 3000; ++k) {
      Frames(1);
      if (reviews().hands().size() > i && reviews().hands()[i].ready) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static Node& Find(const std::string& root, const std::string& path) {
    Node* n = Engine::Get().FindRoot(root)->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  static Vec2 Centre(Node& n) {
    LayoutCanvases();
    Vec3 c[4];
    n.GetComponent<RectTransform>()->CanvasCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
};

// The review's, the rules' and the adverts' Farsi numbers: every digit, and nothing else, turned.
TEST(PersianDigits, TurnsEachDigitAndLeavesTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"0123456789", "۰۱۲۳۴۵۶۷۸۹"},
      {"دست 3 از 11", "دست ۳ از ۱۱"},
      {"-1.5 K♠", "-۱.۵ K♠"},
      {"۴ ثانیه", "۴ ثانیه"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(PersianDigits(in), want) << in;
}

TEST_F(Review, TheDecidedHandIsReviewedOnTheWorkerAsTheAnalysisReviewsIt) {
  Load("Game");
  ASSERT_TRUE(PlayFirstHand());
  ASSERT_TRUE(table().IsResultPanelShown());
  ASSERT_EQ(reviews().hands().size(), 1u);
  const ReviewedHand& h = reviews().hands()[0];
  ASSERT_TRUE(h.reviewable);
  EXPECT_EQ(h.number, 1);
  EXPECT_GE(h.plays.size(), 28u);
  EXPECT_EQ(h.plays.size() % 4, 0u);
  ASSERT_TRUE(UntilReady(0));
  const review::HandReview direct = review::ReviewHand(h.start, h.plays, reviews().config);
  ASSERT_TRUE(direct.ok) << direct.error;
  ASSERT_EQ(h.review.cards.size(), direct.cards.size());
  for (size_t i = 0; i < direct.cards.size(); ++i) {
    EXPECT_EQ(h.review.cards[i].best, direct.cards[i].best) << i;
    EXPECT_EQ(h.review.cards[i].tricksCost, direct.cards[i].tricksCost) << i;
    EXPECT_EQ(h.review.cards[i].expert, direct.cards[i].expert) << i;
  }
  EXPECT_EQ(h.review.humanCost, direct.humanCost);
  // The hand as dealt holds the cards its plays were taken from.
  for (size_t i = 0; i < h.plays.size(); ++i) {
    const int seat = h.review.cards[i].seat;
    EXPECT_NE((h.start.hands[static_cast<size_t>(seat)] >> h.plays[i]) & 1, 0u) << i;
  }
}

TEST_F(Review, ItOpensFromTheResultPanelStepsByKeysTapsAndSwipesAndClosesByBack) {
  Load("Game");
  ASSERT_TRUE(PlayFirstHand());
  ASSERT_TRUE(table().IsResultPanelShown());
  Node& control = Find("TableCanvas", "ResultPanel/Box/Fill/Review");
  ASSERT_NE(control.GetComponent<Button>(), nullptr);
  control.GetComponent<Button>()->Press();
  Frames(1);
  ASSERT_TRUE(ReviewScreen::Covering());
  EXPECT_EQ(screen().hand(), 0);
  EXPECT_EQ(screen().trick(), 0);
  ASSERT_TRUE(UntilReady(0));
  Frames(2);
  EXPECT_NE(screen().summary().find("Your cards cost"), std::string::npos) << screen().summary();
  const int n = screen().tricks();
  EXPECT_GE(n, 7);

  Press(Key::Right);
  EXPECT_EQ(screen().trick(), 1);
  Press(Key::Left);
  EXPECT_EQ(screen().trick(), 0);
  Press(Key::Left);
  EXPECT_EQ(screen().trick(), 0) << "no trick before the first";
  // Its arrow looks so: the glyph dims with the arrow's fill.
  const auto* earlier =
      Find("ReviewCanvas", "ReviewScreen/page/stepbar/Earlier").GetComponent<Button>();
  const auto* glyph =
      Find("ReviewCanvas", "ReviewScreen/page/stepbar/Earlier/Text").GetComponent<Selectable>();
  ASSERT_TRUE(earlier && glyph);
  EXPECT_FALSE(earlier->interactable);
  EXPECT_EQ(glyph->StateTint(), earlier->StateTint());
  // A tap on the table steps forward, a swipe to the right goes back.
  Node& area = Find("ReviewCanvas", "ReviewScreen/page/table");
  const Vec2 middle = Centre(area);
  Tap(middle);
  Frames(1);
  EXPECT_EQ(screen().trick(), 1);
  Drag(middle - Vec2{150, 0}, middle + Vec2{150, 0});
  Frames(1);
  EXPECT_EQ(screen().trick(), 0);
  Drag(middle + Vec2{150, 0}, middle - Vec2{150, 0});
  Frames(1);
  EXPECT_EQ(screen().trick(), 1);
  for (int k = 0; k < n + 3; ++k) Press(Key::Right);
  EXPECT_EQ(screen().trick(), n - 1) << "no trick after the last";
  // Every judged card of the shown trick wears its cost.
  int badges = 0;
  for (const auto& child : Find("ReviewCanvas", "ReviewScreen/page/table").children())
    badges += child->name() == "cost" ? 1 : 0;
  EXPECT_GE(badges, 1);

  Press(Key::Back);
  EXPECT_FALSE(ReviewScreen::Covering());
  EXPECT_TRUE(table().IsResultPanelShown()) << "Back closes the review only";
}

TEST_F(Review, FarsiTurnsTheArrowsAndTheHistoryRowOpensItsOwnHand) {
  SetEnglish(false);
  Load("Game");
  ASSERT_TRUE(PlayFirstHand());
  ASSERT_TRUE(UntilReady(0));
  table().startAfterDast();
  ASSERT_TRUE(Until([this] { return !table().IsResultPanelShown(); }));
  ASSERT_TRUE(PlayFirstHand());
  ASSERT_TRUE(table().IsResultPanelShown());
  ASSERT_EQ(reviews().hands().size(), 2u);
  // The second row of the history reviews the second hand.
  Node& content = Find("TableCanvas", "HistoryPanel/Box/Fill/List/Content");
  ASSERT_EQ(content.childCount(), 2u);
  Find("TableCanvas", "HistoryPanel").SetActive(true);
  Frames(1);
  Node* second = content.GetChild(1)->Find("Review");
  ASSERT_NE(second, nullptr);
  second->GetComponent<Button>()->Press();
  Frames(1);
  ASSERT_TRUE(ReviewScreen::Covering());
  EXPECT_EQ(screen().hand(), 1);
  // Right to left: the left arrow is forward.
  Press(Key::Left);
  EXPECT_EQ(screen().trick(), 1);
  Press(Key::Right);
  EXPECT_EQ(screen().trick(), 0);
  ASSERT_TRUE(UntilReady(1));
  Frames(2);
  EXPECT_EQ(screen().summary().find("Your"), std::string::npos) << "the summary is in Farsi";
  Press(Key::Back);
  EXPECT_FALSE(ReviewScreen::Covering());
}

// The plays and trump choices of a match, in words.
class PlayLog : public MatchRecordSink {
 public:
  std::string out;
  void OnTrump(int seat, int code, TrumpBy) override {
    out += "trump " + std::to_string(seat) + ":" + std::to_string(code) + "\n";
  }
  void OnPlay(const PlayEvent& p) override {
    out += std::to_string(p.seat) + ":" + std::to_string(static_cast<int>(p.card->type)) + "/" +
           std::to_string(p.card->number) + "\n";
  }
};

TEST_F(Review, AHandResumedInTheMiddleIsReviewedFromItsWholeOrderOfPlay) {
  Load("Game");
  // Seat 0's turn with two tricks won and a card on the table.
  ASSERT_TRUE(Until([this] {
    if (table().IsHokmPanelShown()) table().HokmButton(0);
    if (!table().HumanMayAct()) return false;
    if (table().team1Score + table().team2Score >= 2 && !table().fieldCards.empty()) return true;
    table().PlayHumanByLevel();
    return false;
  }));
  std::vector<int> before;
  for (const Card* c : table().playOrder)
    before.push_back(SuitIndex(c->type) * kCardsPerSuit + c->number);
  ASSERT_GE(before.size(), 9u);
  // The table scene again: the saved match is resumed and the hand played out.
  Load("Game");
  ASSERT_TRUE(PlayFirstHand());
  ASSERT_EQ(reviews().hands().size(), 1u);
  const ReviewedHand& h = reviews().hands()[0];
  ASSERT_TRUE(h.reviewable);
  ASSERT_GE(h.plays.size(), before.size());
  EXPECT_EQ(std::vector<int>(h.plays.begin(), h.plays.begin() + static_cast<long>(before.size())),
            before);
  ASSERT_TRUE(UntilReady(0));
  EXPECT_TRUE(h.review.ok) << h.review.error;
}

TEST_F(Review, AMatchPlaysTheSameWhetherItsHandsAreReviewedOrNot) {
  auto play = [this](bool reviewed) {
    PlayLog log;
    Engine::Get().LoadScene("Game");
    Frames(1);
    if (!reviewed) Engine::Get().FindRoot("ReviewCanvas")->Destroy();
    table().recordSink = &log;
    for (int guard = 0; guard < 1000 && !table().IsGameOverShown(); ++guard) {
      if (!PlayFirstHand()) break;
      if (table().IsResultPanelShown()) {
        // The review opened over the panel and the next hand started while it is worked out.
        if (reviewed) screen().OpenLast();
        Frames(2);
        if (reviewed) screen().Close();
        table().startAfterDast();
        if (!Until([this] { return !table().IsResultPanelShown(); })) break;
      }
    }
    EXPECT_TRUE(table().IsGameOverShown());
    table().recordSink = nullptr;
    return log.out;
  };
  const std::string plain = play(false);
  TearDown();
  SetUp();
  const std::string reviewed = play(true);
  EXPECT_GT(plain.size(), 100u);
  EXPECT_EQ(plain, reviewed);
}

}  // namespace
}  // namespace hokm::testing
