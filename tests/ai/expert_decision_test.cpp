// The Expert decisions: always legal, a function of what the seat may see and the seed, sound in
// plain spots, and a trump choice that reads the five cards.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "ai/expert.h"
#include "ai/expert_hand.h"
#include "ai/expert_sampler.h"

namespace hokm::expert {
namespace {

uint64_t Ids(std::initializer_list<int> ids) {
  uint64_t m = 0;
  for (int id : ids) m |= uint64_t{1} << id;
  return m;
}

// A smaller search keeps whole hands quick in the sanitizer build; the rules are the same.
Config TestConfig() {
  Config c;
  c.worlds = 8;
  c.minWorlds = 2;
  c.nodeBudget = 60000;
  c.hardNodeBudget = 200000;
  c.worldNodeCap = 40000;
  c.trumpWorlds = 3;
  c.trumpMinWorlds = 1;
  c.trumpNodeBudget = 100000;
  return c;
}

TEST(ExpertDecision, EveryDecisionOfWholeHandsIsLegal) {
  Rng rng(2024);
  int decisions = 0;
  for (int h = 0; h < 28; ++h) {
    OpenHand hand(RandomDeal(rng), h % kChoiceCount, h % kSeatCount);
    while (!hand.Done()) {
      const PublicInfo info = hand.View(hand.ToPlay());
      ASSERT_TRUE(IsConsistent(info));
      const Decision d = ChooseCard(info, rng.Next(), TestConfig());
      ASSERT_GE(d.card, 0);
      ASSERT_TRUE((hand.Legal() >> d.card) & 1) << "hand " << h << " card " << d.card;
      ASSERT_TRUE(hand.Play(d.card));
      ++decisions;
    }
  }
  EXPECT_GT(decisions, 28 * 28);
}

// Another start of the same hand as `seat` has seen it: the cards hidden from it dealt again
// among the three other seats, partner included, each keeping its count and its shown voids and
// the cards it has played. Null hands when the deal came out as it was.
std::array<uint64_t, kSeatCount> OtherStart(const OpenHand& h, int seat, Rng& rng) {
  const PublicInfo info = h.View(seat);
  DealConstraint dc;
  for (int s = 0; s < kSeatCount; ++s) {
    if (s == seat) continue;
    dc.unseen |= h.hands()[s];
    dc.counts[s] = std::popcount(h.hands()[s]);
    dc.voids[s] = info.voids[s];
  }
  const Sampler sampler(dc);
  std::array<uint64_t, kSeatCount> hands = sampler.Deal(rng);
  hands[static_cast<size_t>(seat)] = h.hands()[static_cast<size_t>(seat)];
  if (hands == h.hands()) return {};
  for (int s = 0; s < kSeatCount; ++s) hands[s] |= info.playedBy[s];
  return hands;
}

TEST(ExpertDecision, HiddenCardsDoNotChangeTheDecision) {
  // Positions from real play; the hand started again from another deal that fits what the seat
  // has seen and played over with the same cards in the same order gives the same view and,
  // with the same seed, the same card.
  Rng rng(77);
  Config judging = TestConfig();
  judging.rationalFactor = 0.1;
  int compared = 0;
  for (int h = 0; h < 12; ++h) {
    OpenHand hand(RandomDeal(rng), h % kChoiceCount, (h + 1) % kSeatCount);
    const std::array<uint64_t, kSeatCount> start = hand.hands();
    while (!hand.Done()) {
      const int seat = hand.ToPlay();
      const PublicInfo view = hand.View(seat);
      if (std::popcount(hand.Legal()) > 1 && rng.Below(3) == 0) {
        const auto other = OtherStart(hand, seat, rng);
        if (other[0] != 0) {
          ASSERT_NE(other, start);
          OpenHand replay(other, h % kChoiceCount, (h + 1) % kSeatCount);
          for (int i = 0; i < view.plays; ++i) ASSERT_TRUE(replay.Play(view.order[i]));
          const PublicInfo otherView = replay.View(seat);
          ASSERT_EQ(otherView.hand, view.hand);
          EXPECT_EQ(otherView.voids, view.voids);
          EXPECT_EQ(otherView.playedBy, view.playedBy);
          for (uint64_t seed : {1ull, 2ull}) {
            EXPECT_EQ(ChooseCard(view, seed, TestConfig()).card,
                      ChooseCard(otherView, seed, TestConfig()).card);
            EXPECT_EQ(ChooseCard(view, seed, judging).card,
                      ChooseCard(otherView, seed, judging).card);
          }
          ++compared;
        }
      }
      hand.Play(ChooseCard(view, rng.Next(), TestConfig()).card);
    }
  }
  EXPECT_GT(compared, 60);
}

// The twelfth trick, 5 to 6 for team 2: seats 0, 1, 2 have played, seat 3 (team 2) plays last
// and one trick is left after this one.
PublicInfo TwelfthTrick(int choice, uint64_t hand, uint64_t unseen) {
  PublicInfo info;
  info.seat = 3;
  info.hakem = 1;
  info.choice = choice;
  info.leader = 0;
  info.team1Tricks = 5;
  info.team2Tricks = 6;
  info.trickCount = 3;
  // Hearts: the five by seat 0, the nine by seat 1 (the partner), the king by seat 2.
  info.trick = {CardId(0, 3), CardId(0, 7), CardId(0, 11), 0};
  info.hand = hand;
  info.gone = ((uint64_t{1} << 52) - 1) & ~hand & ~unseen &
              ~Ids({CardId(0, 3), CardId(0, 7), CardId(0, 11)});
  return info;
}

TEST(ExpertDecision, PlainSpots) {
  // Spades trump, seat 3 void in hearts with the two of spades and a diamond; one unseen card
  // is the three of spades. Ruffing wins the hand at once; throwing the diamond leaves the last
  // trick to whoever holds the three.
  const PublicInfo ruff = TwelfthTrick(1, Ids({CardId(1, 0), CardId(2, 2)}),
                                       Ids({CardId(1, 1), CardId(0, 0), CardId(0, 1)}));
  ASSERT_TRUE(IsConsistent(ruff));
  EXPECT_EQ(ChooseCard(ruff, 1).card, CardId(1, 0));

  // Naras: seat 3 holds the ace (the lowest heart) and the four, which beats the five on the
  // table; the unseen hearts 2, 3 and 6 outrank the four, so only now does it surely win. The
  // ace would be the weaker card to throw if the choice did not matter.
  const PublicInfo naras = TwelfthTrick(kChoiceNaras, Ids({CardId(0, 12), CardId(0, 2)}),
                                        Ids({CardId(0, 0), CardId(0, 1), CardId(0, 4)}));
  ASSERT_TRUE(IsConsistent(naras));
  EXPECT_EQ(ChooseCard(naras, 1).card, CardId(0, 2));
}

TEST(ExpertDecision, RefusesInformationThatCannotOccur) {
  PublicInfo info;
  info.hand = Ids({1, 2, 3});
  EXPECT_FALSE(IsConsistent(info));
  EXPECT_EQ(ChooseCard(info, 1).card, -1);

  Rng rng(4);
  OpenHand hand(RandomDeal(rng), 0, 0);
  PublicInfo ok = hand.View(0);
  ASSERT_TRUE(IsConsistent(ok));
  PublicInfo wrongSeat = ok;
  wrongSeat.seat = 1;
  wrongSeat.hand = hand.hands()[1];
  EXPECT_FALSE(IsConsistent(wrongSeat));
  PublicInfo badChoice = ok;
  badChoice.choice = 7;
  EXPECT_FALSE(IsConsistent(badChoice));
}

// Diamonds trump, seat 0 hakem. Trick 1: seat 0 leads the ace of hearts, seat 1 follows with
// the nine while holding the four, seats 2 and 3 the two and three. Trick 2: seat 0 leads the
// two of clubs, seat 1 plays the eight; seat 2, void in clubs, is to play.
OpenHand FollowedHigh() {
  auto suit = [](int s, int from, int to) {
    uint64_t m = 0;
    for (int n = from; n <= to; ++n) m |= uint64_t{1} << CardId(s, n);
    return m;
  };
  const std::array<uint64_t, kSeatCount> hands = {
      Ids({CardId(0, 12)}) | suit(1, 0, 5) | suit(2, 0, 5),
      Ids({CardId(0, 7), CardId(0, 2)}) | suit(1, 6, 10) | suit(2, 6, 11),
      Ids({CardId(0, 0)}) | suit(3, 0, 11),
      Ids({CardId(0, 1), CardId(0, 3), CardId(0, 4), CardId(0, 5), CardId(0, 6), CardId(0, 8),
           CardId(0, 9), CardId(0, 10), CardId(0, 11), CardId(1, 11), CardId(1, 12), CardId(2, 12),
           CardId(3, 12)})};
  OpenHand h(hands, 2, 0);
  for (int id :
       {CardId(0, 12), CardId(0, 7), CardId(0, 0), CardId(0, 1), CardId(1, 0), CardId(1, 6)}) {
    EXPECT_TRUE(h.Play(id));
  }
  return h;
}

// The hands of `h` with `a` and `b` exchanged between the seats holding them.
std::array<uint64_t, kSeatCount> Exchanged(const OpenHand& h, int a, int b) {
  auto hands = h.hands();
  for (auto& m : hands) {
    const uint64_t bits = m & Ids({a, b});
    if (bits == Ids({a}) || bits == Ids({b})) m ^= Ids({a, b});
  }
  return hands;
}

TEST(ExpertInference, DealsFitTheOtherSeatsPlays) {
  const OpenHand h = FollowedHigh();
  ASSERT_EQ(h.ToPlay(), 2);
  const PublicInfo view = h.View(2);
  ASSERT_TRUE(IsConsistent(view));
  const Config config;
  const DealFit fit(view, config);
  ASSERT_TRUE(fit.Active());
  // Seat 1 holding the four when it followed with the nine, the five to the eight out in
  // seat 3's hand: a play the model finds less likely than with the king instead.
  const double real = fit(h.hands());
  const double withKing = fit(Exchanged(h, CardId(0, 2), CardId(0, 11)));
  EXPECT_LT(real, withKing);
  EXPECT_NEAR((real - config.inferenceFloor) / (withKing - config.inferenceFloor),
              config.playModel.followLow, 1e-9);
  // The eight instead of the four is as good as the nine: the play tells nothing then.
  EXPECT_DOUBLE_EQ(fit(Exchanged(h, CardId(0, 2), CardId(0, 6))), withKing);
  // A hakem that named diamonds holding none of them fits least of all: its six diamonds
  // exchanged for seat 3's four top hearts and two clubs.
  auto noDiamonds = h.hands();
  const uint64_t given = noDiamonds[0] & (uint64_t{0x1FFF} << (2 * kCardsPerSuit));
  const uint64_t taken =
      Ids({CardId(0, 8), CardId(0, 9), CardId(0, 10), CardId(0, 11), CardId(1, 11), CardId(1, 12)});
  ASSERT_EQ(std::popcount(given), 6);
  ASSERT_EQ(noDiamonds[3] & taken, taken);
  noDiamonds[0] ^= given | taken;
  noDiamonds[3] ^= given | taken;
  EXPECT_DOUBLE_EQ(fit(noDiamonds), config.inferenceFloor);
  // Without the order of play only the hakem's choice is read.
  PublicInfo unordered = view;
  unordered.plays = 0;
  const DealFit trumpOnly(unordered, config);
  EXPECT_DOUBLE_EQ(trumpOnly(h.hands()), trumpOnly(Exchanged(h, CardId(0, 2), CardId(0, 11))));
  Config off = config;
  off.inference = 0;
  EXPECT_FALSE(DealFit(view, off).Active());
}

TEST(ExpertInference, LeadsAndThrowsTellWhatThePlayPassedOver) {
  // Trick 2 goes on: seat 2, void in spades and without a diamond, throws the seven of clubs while
  // seat 1 wins with the eight of spades; seat 3 is to play.
  OpenHand h = FollowedHigh();
  ASSERT_TRUE(h.Play(CardId(3, 5)));
  const PublicInfo view = h.View(3);
  PlayModel model;
  model.followLow = model.winCheap = model.winCheapLast = model.ruffLow = 1;
  model.leadMaster = 0.2;
  model.noRuff = 0.3;
  model.discardLow = 0.5;
  const std::vector<TellingPlay> plays = TellingPlays(view, model);
  std::vector<TellingPlay> byKind[TellingPlay::kKinds];
  for (const TellingPlay& t : plays) byKind[t.kind].push_back(t);
  // The ace of hearts led was the top heart left: it tells nothing. The two of spades led next
  // passed over the top cards left of the side suits (hearts, spades, clubs; diamonds are trump).
  ASSERT_EQ(byKind[TellingPlay::kLeadMaster].size(), 1u);
  const TellingPlay lead = byKind[TellingPlay::kLeadMaster][0];
  EXPECT_EQ(lead.seat, 0);
  EXPECT_EQ(lead.passed, Ids({CardId(0, 11), CardId(1, 12), CardId(3, 12)}));
  EXPECT_DOUBLE_EQ(PlayChance(lead, h.hands()[0], view.choice), 1);
  EXPECT_DOUBLE_EQ(PlayChance(lead, Exchanged(h, CardId(1, 3), CardId(1, 12))[0], view.choice),
                   0.2);
  // Seat 2 threw away with the opponent winning: it held no trump then.
  ASSERT_EQ(byKind[TellingPlay::kNoRuff].size(), 1u);
  const TellingPlay ruff = byKind[TellingPlay::kNoRuff][0];
  EXPECT_EQ(ruff.seat, 2);
  EXPECT_DOUBLE_EQ(PlayChance(ruff, h.hands()[2], view.choice), 1);
  EXPECT_DOUBLE_EQ(PlayChance(ruff, Exchanged(h, CardId(3, 0), CardId(2, 6))[2], view.choice), 0.3);
  // And threw its lowest club but for equals: the seven with the two to the six beside it is as
  // low as the two.
  ASSERT_EQ(byKind[TellingPlay::kDiscardLow].size(), 1u);
  const TellingPlay thrown = byKind[TellingPlay::kDiscardLow][0];
  EXPECT_EQ(thrown.card, CardId(3, 5));
  EXPECT_DOUBLE_EQ(PlayChance(thrown, h.hands()[2], view.choice), 1);
  EXPECT_DOUBLE_EQ(PlayChance(thrown, Exchanged(h, CardId(3, 3), CardId(3, 12))[2], view.choice),
                   0.5);
  // Kinds at 1 are not read.
  EXPECT_TRUE(byKind[TellingPlay::kFollowLow].empty());
  EXPECT_TRUE(byKind[TellingPlay::kWinCheap].empty());
}

TEST(ExpertInference, DealsFitTheTricksCards) {
  // The twelfth trick, no trump, 5 to 6 for team 2: seat 0 led the five of spades, seat 1 the
  // three; seat 2 holds the two of spades and the two of hearts. Where seat 1 held the ace too
  // it gave up the hand's winning trick; where it held only the three it had no choice.
  PublicInfo info;
  info.seat = 2;
  info.hakem = 0;
  info.choice = kChoiceSaras;
  info.leader = 0;
  info.team1Tricks = 5;
  info.team2Tricks = 6;
  info.trickCount = 2;
  info.trick = {CardId(1, 3), CardId(1, 1), 0, 0};
  info.hand = Ids({CardId(1, 0), CardId(0, 0)});
  const uint64_t unseen = Ids({CardId(1, 2), CardId(1, 12), CardId(2, 1), CardId(2, 2)});
  info.gone = ((uint64_t{1} << 52) - 1) & ~info.hand & ~unseen & ~Ids({CardId(1, 3), CardId(1, 1)});
  ASSERT_TRUE(IsConsistent(info));
  const std::array<uint64_t, kSeatCount> aceHeld = {Ids({CardId(1, 2)}), Ids({CardId(1, 12)}),
                                                    info.hand, Ids({CardId(2, 1), CardId(2, 2)})};
  const std::array<uint64_t, kSeatCount> forced = {Ids({CardId(1, 2)}), Ids({CardId(2, 1)}),
                                                   info.hand, Ids({CardId(1, 12), CardId(2, 2)})};
  Config config;
  config.rationalFactor = 0.3;
  EXPECT_DOUBLE_EQ(RecentPlaysFit(info, aceHeld, config), 0.3);
  EXPECT_DOUBLE_EQ(RecentPlaysFit(info, forced, config), 1);
}

TEST(ExpertInference, BestCardsFitTheRealDealWorstCardsDoNot) {
  // Whole hands where every seat plays a best card by the same judgement (open-handed to the
  // trick's end), now and then a worst one instead: the real deal fits fully exactly when none
  // of the last three cards of the other seats was a worst one that cost something, and less
  // by the factor for each one that was.
  Rng rng(31);
  Solver judge(14);
  Config config;
  config.rationalFactor = 0.1;
  config.rationalMargin = 0;
  int unfit = 0;
  int fit = 0;
  for (int h = 0; h < 8; ++h) {
    OpenHand hand(RandomDeal(rng), h % kChoiceCount, h % kSeatCount);
    std::vector<std::pair<int, bool>> costly;  // per play: seat, whether it cost something
    while (!hand.Done()) {
      const int seat = hand.ToPlay();
      const PublicInfo view = hand.View(seat);
      int recent = 0;
      int worse = 0;
      for (auto it = costly.rbegin(); it != costly.rend() && recent < config.rationalPlays; ++it) {
        if (it->first == seat) continue;
        ++recent;
        worse += it->second ? 1 : 0;
      }
      const double f = RecentPlaysFit(view, hand.hands(), config);
      EXPECT_DOUBLE_EQ(f, std::pow(config.rationalFactor, worse)) << "hand " << h;
      (worse == 0 ? fit : unfit) += 1;

      const Position p = hand.Open();
      judge.Clear();
      judge.ResetNodes();
      judge.SetHorizon(p.team1Tricks + p.team2Tricks + 1);
      std::array<int8_t, 64> values{};
      const Mask moves = judge.SolveMoves(p, values);
      const int sign = seat % 2 == 0 ? 1 : -1;
      int bestBit = -1;
      int worstBit = -1;
      for (Mask m = moves; m != 0; m &= m - 1) {
        const int b = std::countr_zero(m);
        if (bestBit < 0 || sign * values[b] > sign * values[bestBit]) bestBit = b;
        if (worstBit < 0 || sign * values[b] < sign * values[worstBit]) worstBit = b;
      }
      const bool worst = rng.Below(4) == 0 && values[worstBit] != values[bestBit];
      costly.emplace_back(seat, worst);
      ASSERT_TRUE(hand.Play(IdOfBit(p.choice, worst ? worstBit : bestBit)));
    }
  }
  EXPECT_GT(fit, 50);
  EXPECT_GT(unfit, 20);
}

TEST(ExpertTrump, ReadsTheFiveCards) {
  // Five top hearts: hearts as trump.
  const uint64_t hearts =
      Ids({CardId(0, 12), CardId(0, 11), CardId(0, 10), CardId(0, 9), CardId(0, 8)});
  EXPECT_EQ(ChooseTrump(hearts, 1, false, 3).choice, 0);
  Config searchSuits;
  searchSuits.trumpSearchSuits = true;
  EXPECT_EQ(ChooseTrump(hearts, 1, false, 3, searchSuits).choice, 0);
  // Without a search the longest suit, the lower on ties: spades over clubs here.
  const uint64_t mixed =
      Ids({CardId(3, 2), CardId(3, 5), CardId(1, 12), CardId(1, 11), CardId(0, 4)});
  EXPECT_EQ(ChooseTrump(mixed, 0, false, 3).choice, 1);
  // Twos and threes are the top cards under naras.
  const uint64_t lows = Ids({CardId(0, 0), CardId(1, 0), CardId(2, 0), CardId(3, 0), CardId(0, 1)});
  const TrumpDecision d = ChooseTrump(lows, 2, true, 3);
  EXPECT_EQ(d.choice, kChoiceNaras);
  EXPECT_GT(d.value[kChoiceNaras], d.value[0]);
  // Without the variants only a suit can come out.
  EXPECT_LT(ChooseTrump(lows, 2, false, 3).choice, kSuitCount);
  // The same seed, the same choice.
  EXPECT_EQ(ChooseTrump(lows, 2, true, 11).choice, ChooseTrump(lows, 2, true, 11).choice);
}

}  // namespace
}  // namespace hokm::expert
