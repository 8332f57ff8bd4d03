// The review of a hand: endings built so that the costly card is known, and random endings
// against a plain minimax of the tricks measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <tuple>

#include "ai/expert_hand.h"
#include "ai/expert_sampler.h"
#include "ai/hand_review.h"

namespace hokm::review {
namespace {

using expert::OpenHand;

constexpr int kHearts = 0, kSpades = 1, kDiamonds = 2, kClubs = 3;
constexpr int kSaras = 4;
// Natural numbers: 0 the two .. 12 the ace.
constexpr int N2 = 0, N3 = 1, N4 = 2, N5 = 3, N6 = 4, J = 9, Q = 10, K = 11, A = 12;

int C(int suit, int number) {
  return CardId(suit, number);
}
uint64_t Ids(std::initializer_list<int> ids) {
  uint64_t m = 0;
  for (int id : ids) m |= uint64_t{1} << id;
  return m;
}

ReviewStart Ending(std::array<uint64_t, 4> hands, int choice, int leader, int t1, int t2) {
  ReviewStart s;
  s.hands = hands;
  s.choice = choice;
  s.hakem = 1;
  s.leader = leader;
  s.team1Tricks = t1;
  s.team2Tricks = t2;
  return s;
}

const CardNote& NoteOf(const HandReview& r, int card) {
  for (const CardNote& c : r.cards)
    if (c.card == card) return c;
  ADD_FAILURE() << "no note of card " << card;
  return r.cards.front();
}

// Team 1 needs both of the last two tricks. Clubs are led and won by the partner; seat 0, out of
// clubs, keeps the ace of diamonds for the partner's diamond lead, or throws it and loses.
ReviewStart DiscardEnding() {
  return Ending({Ids({C(kDiamonds, A), C(kSpades, N2)}), Ids({C(kClubs, N3), C(kDiamonds, Q)}),
                 Ids({C(kClubs, A), C(kDiamonds, N5)}), Ids({C(kClubs, N4), C(kDiamonds, K)})},
                kSaras, 1, 5, 6);
}

TEST(HandReviewTest, TheDiscardThatGivesUpATrickCostsItAndTheHand) {
  const std::vector<int> plays = {C(kClubs, N3),   C(kClubs, A),     C(kClubs, N4),
                                  C(kDiamonds, A), C(kDiamonds, N5), C(kDiamonds, K),
                                  C(kSpades, N2),  C(kDiamonds, Q)};
  const HandReview r = ReviewHand(DiscardEnding(), plays);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.cards.size(), plays.size());
  const CardNote& discard = NoteOf(r, C(kDiamonds, A));
  EXPECT_EQ(discard.seat, 0);
  EXPECT_EQ(discard.best, Ids({C(kSpades, N2)}));
  EXPECT_EQ(discard.tricksCost, 1);
  EXPECT_EQ(discard.pointsBefore, 1);
  EXPECT_EQ(discard.pointsAfter, -1);
  EXPECT_EQ(discard.pointsCost, 2);
  EXPECT_FALSE(discard.estimate);
  // The partner's ace was its only club.
  const CardNote& forced = NoteOf(r, C(kClubs, A));
  EXPECT_EQ(forced.best, Ids({C(kClubs, A)}));
  EXPECT_EQ(forced.tricksCost, 0);
  EXPECT_EQ(forced.expert, C(kClubs, A));
  // The opponents' cards are not judged.
  EXPECT_FALSE(NoteOf(r, C(kClubs, N3)).reviewed);
  EXPECT_EQ(r.humanCost, 1);
  EXPECT_EQ(r.partnerCost, 0);
  ASSERT_GE(r.worst, 0);
  EXPECT_EQ(r.cards[static_cast<size_t>(r.worst)].card, C(kDiamonds, A));
}

// Hearts are trump and team 1 needs one more trick. Spades are led; seat 0 has none and can ruff
// with its one trump to end the hand 7-5, or throw the king of diamonds and win 7-6 later.
ReviewStart RuffEnding() {
  return Ending({Ids({C(kHearts, N2), C(kDiamonds, K)}), Ids({C(kSpades, A), C(kDiamonds, Q)}),
                 Ids({C(kSpades, N3), C(kDiamonds, N5)}), Ids({C(kSpades, N4), C(kDiamonds, N6)})},
                kHearts, 1, 6, 5);
}

TEST(HandReviewTest, TheRuffThatWinsIsBestAndTheDiscardCostsATrickButNoPoint) {
  const std::vector<int> ruff = {C(kSpades, A), C(kSpades, N3), C(kSpades, N4), C(kHearts, N2)};
  const HandReview won = ReviewHand(RuffEnding(), ruff);
  ASSERT_TRUE(won.ok) << won.error;
  const CardNote& r = NoteOf(won, C(kHearts, N2));
  EXPECT_EQ(r.best, Ids({C(kHearts, N2)}));
  EXPECT_EQ(r.tricksCost, 0);
  EXPECT_EQ(r.before, 8);  // 7-5
  EXPECT_EQ(won.humanCost, 0);
  EXPECT_EQ(won.worst, -1);

  const std::vector<int> thrown = {C(kSpades, A),    C(kSpades, N3),  C(kSpades, N4),
                                   C(kDiamonds, K),  C(kDiamonds, Q), C(kDiamonds, N5),
                                   C(kDiamonds, N6), C(kHearts, N2)};
  const HandReview later = ReviewHand(RuffEnding(), thrown);
  ASSERT_TRUE(later.ok) << later.error;
  const CardNote& d = NoteOf(later, C(kDiamonds, K));
  EXPECT_EQ(d.best, Ids({C(kHearts, N2)}));
  EXPECT_EQ(d.tricksCost, 1);
  EXPECT_EQ(d.before, 8);
  EXPECT_EQ(d.after, 7);  // 7-6: still won
  EXPECT_EQ(d.pointsCost, 0);
  EXPECT_EQ(later.humanCost, 1);
}

TEST(HandReviewTest, ACardAmongEqualsCostsNothingAndNamesItsEquals) {
  // Seat 0 leads from the queen and jack of spades, nothing of another seat between them, to
  // the partner's ace; its two of clubs would give the lead to the ace of clubs.
  const ReviewStart s = Ending({Ids({C(kSpades, Q), C(kSpades, J), C(kClubs, N2)}),
                                Ids({C(kSpades, K), C(kDiamonds, N2), C(kDiamonds, N3)}),
                                Ids({C(kSpades, A), C(kHearts, N3), C(kHearts, N4)}),
                                Ids({C(kClubs, N5), C(kClubs, N6), C(kClubs, A)})},
                               kSaras, 0, 5, 5);
  const HandReview r = ReviewHand(s, {C(kSpades, J)});
  ASSERT_TRUE(r.ok) << r.error;
  const CardNote& c = NoteOf(r, C(kSpades, J));
  EXPECT_EQ(c.tricksCost, 0);
  EXPECT_TRUE(c.best & (uint64_t{1} << C(kSpades, J)));
  EXPECT_TRUE(c.best & (uint64_t{1} << C(kSpades, Q)));
  EXPECT_FALSE(c.best & (uint64_t{1} << C(kClubs, N2)));
}

TEST(HandReviewTest, PlaysThatDoNotFitAreRefusedAndBudgetsMakeEstimates) {
  // Not following suit: seat 3 holds a club.
  const HandReview bad =
      ReviewHand(DiscardEnding(), {C(kClubs, N3), C(kClubs, A), C(kDiamonds, K)});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("card 3"), std::string::npos) << bad.error;
  ReviewStart broken = DiscardEnding();
  broken.hands[0] |= broken.hands[1];
  EXPECT_FALSE(ReviewHand(broken, {}).ok);

  // A whole deal with no exact budget at all: every judged card is an estimate.
  expert::Rng rng(11);
  const auto deal = expert::RandomDeal(rng);
  OpenHand h(deal, 2, 0);
  std::vector<int> plays;
  while (!h.Done()) {
    const int card = std::countr_zero(h.Legal());
    plays.push_back(card);
    h.Play(card);
  }
  ReviewConfig none;
  none.handNodes = 0;
  none.askExpert = false;
  const HandReview guessed = ReviewHand(FromDeal(deal, 2, 0), plays, none);
  ASSERT_TRUE(guessed.ok) << guessed.error;
  int judged = 0;
  for (const CardNote& c : guessed.cards) {
    if (!c.reviewed) continue;
    ++judged;
    EXPECT_TRUE(c.estimate);
    EXPECT_NE(c.best, 0u);
    EXPECT_EQ(c.best & ~c.legal, 0u);
    // A guess tells only whether a card was among the best: one that was not costs a trick.
    EXPECT_EQ(c.tricksCost, ((c.best >> c.card) & 1) != 0 ? 0 : 1);
  }
  EXPECT_EQ(guessed.estimates, judged);
  // With the usual budget the last tricks are exact.
  const HandReview usual = ReviewHand(FromDeal(deal, 2, 0), plays);
  ASSERT_TRUE(usual.ok);
  EXPECT_FALSE(usual.cards.back().reviewed && usual.cards.back().estimate);
  EXPECT_LT(usual.estimates, judged);
}

TEST(HandReviewTest, ACancelledReviewStopsUnfinished) {
  std::atomic<bool> stop{true};
  ReviewConfig c;
  c.cancel = &stop;
  const HandReview r = ReviewHand(DiscardEnding(), {C(kClubs, N3)}, c);
  EXPECT_TRUE(r.cancelled);
}

// Team 1's tricks of thirteen by trying every legal card at every turn.
class BruteTricks {
 public:
  int Value(const OpenHand& h) {
    if (h.Done()) {
      return h.team1Tricks() >= 7 ? 13 - h.team2Tricks() : h.team1Tricks();
    }
    const expert::PublicInfo at = h.View(0);
    Key key{h.hands(), at.leader, at.trickCount, at.trick, at.team1Tricks * 8 + at.team2Tricks};
    if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
    const bool team1 = h.ToPlay() % 2 == 0;
    int best = team1 ? -1 : 99;
    for (uint64_t m = h.Legal(); m != 0; m &= m - 1) {
      OpenHand next = h;
      next.Play(std::countr_zero(m));
      const int v = Value(next);
      best = team1 ? std::max(best, v) : std::min(best, v);
    }
    memo_[key] = best;
    return best;
  }

 private:
  using Key = std::tuple<std::array<uint64_t, 4>, int, int, std::array<int, 4>, int>;
  std::map<Key, int> memo_;
};

TEST(HandReviewTest, EveryJudgementOfRandomEndingsMatchesAPlainMinimax) {
  expert::Rng rng(5);
  int costly = 0;
  for (int round = 0; round < 40; ++round) {
    const int choice = round % kChoiceCount;
    // A deal played at random down to four cards a seat, the tricks so far kept.
    OpenHand h(expert::RandomDeal(rng), choice, rng.Below(4));
    for (int k = 0; k < 36 && !h.Done(); ++k) {
      uint64_t legal = h.Legal();
      for (int pick = rng.Below(std::popcount(legal)); pick > 0; --pick) legal &= legal - 1;
      h.Play(std::countr_zero(legal));
    }
    if (h.Done()) continue;
    ReviewStart s;
    s.hands = h.hands();
    s.choice = choice;
    s.hakem = h.View(0).hakem;
    s.leader = h.ToPlay();
    s.team1Tricks = h.team1Tricks();
    s.team2Tricks = h.team2Tricks();
    OpenHand play =
        OpenHand::Ending(s.hands, choice, s.hakem, s.leader, s.team1Tricks, s.team2Tricks);
    std::vector<int> plays;
    std::vector<OpenHand> before;
    while (!play.Done()) {
      uint64_t legal = play.Legal();
      for (int pick = rng.Below(std::popcount(legal)); pick > 0; --pick) legal &= legal - 1;
      before.push_back(play);
      plays.push_back(std::countr_zero(legal));
      play.Play(plays.back());
    }
    ReviewConfig config;
    config.askExpert = false;
    const HandReview r = ReviewHand(s, plays, config);
    ASSERT_TRUE(r.ok) << r.error;
    BruteTricks brute;
    for (size_t i = 0; i < plays.size(); ++i) {
      const CardNote& c = r.cards[i];
      if (!c.reviewed) continue;
      ASSERT_FALSE(c.estimate);
      const int best = brute.Value(before[i]);
      OpenHand after = before[i];
      after.Play(plays[i]);
      EXPECT_EQ(c.before, best) << "round " << round << " card " << i;
      EXPECT_EQ(c.after, brute.Value(after)) << "round " << round << " card " << i;
      EXPECT_EQ(c.tricksCost, best - brute.Value(after));
      EXPECT_EQ(c.pointsCost,
                PointsOfTricks(best, s.hakem) - PointsOfTricks(brute.Value(after), s.hakem));
      for (uint64_t m = c.legal; m != 0; m &= m - 1) {
        OpenHand other = before[i];
        other.Play(std::countr_zero(m));
        const bool isBest = brute.Value(other) == best;
        EXPECT_EQ(((c.best >> std::countr_zero(m)) & 1) != 0, isBest)
            << "round " << round << " card " << i << " candidate " << std::countr_zero(m);
      }
      costly += c.tricksCost > 0 ? 1 : 0;
    }
  }
  // Random cards make mistakes: the check saw costly cards, not only free ones.
  EXPECT_GT(costly, 5);
}

TEST(HandReviewTest, PointsFollowTheTricksAsTheTableScoresThem) {
  // Hakem in team 1 (seat 0): a shut-out won is 2, one suffered 3; else 1 either way.
  EXPECT_EQ(PointsOfTricks(13, 0), 2);
  EXPECT_EQ(PointsOfTricks(12, 0), 1);
  EXPECT_EQ(PointsOfTricks(7, 0), 1);
  EXPECT_EQ(PointsOfTricks(6, 0), -1);
  EXPECT_EQ(PointsOfTricks(0, 0), -3);
  EXPECT_EQ(PointsOfTricks(13, 1), 3);
  EXPECT_EQ(PointsOfTricks(0, 1), -2);
  EXPECT_EQ(CardText(C(kSpades, A)), "A♠");
  EXPECT_EQ(CardText(C(kHearts, 8)), "10♥");
  EXPECT_EQ(CardsText(Ids({C(kClubs, N2), C(kHearts, K), C(kHearts, A)}), 0), "A♥ K♥ 2♣");
}

}  // namespace
}  // namespace hokm::review
