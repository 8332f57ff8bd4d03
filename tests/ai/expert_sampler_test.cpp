// The dealing of unseen cards: exact counts, shown voids honoured, every consistent deal
// equally likely, impossible constraints refused.
#include <gtest/gtest.h>

#include <bit>
#include <map>

#include "ai/expert_sampler.h"
#include "ai/expert_solver.h"

namespace hokm::expert {
namespace {

uint64_t Ids(std::initializer_list<int> ids) {
  uint64_t m = 0;
  for (int id : ids) m |= uint64_t{1} << id;
  return m;
}

uint64_t SuitIds(int suit) {
  return uint64_t{0x1FFF} << (suit * kCardsPerSuit);
}

TEST(ExpertSampler, DealsHonourCountsAndVoids) {
  struct Case {
    const char* name;
    std::array<int, 4> counts;
    std::array<uint8_t, 4> voids;
    int unseenCount;
  };
  const Case cases[] = {
      {"mid hand, voids on two seats", {0, 7, 6, 6}, {0, 0b0011, 0b0100, 0}, 19},
      {"first lead, no voids", {0, 13, 13, 13}, {0, 0, 0, 0}, 39},
      {"decider is seat 2, one void each", {5, 4, 0, 4}, {0b1000, 0b0001, 0, 0b0010}, 13},
  };
  Rng rng(1);
  for (const Case& c : cases) {
    // Unseen: the first cards of a shuffled deck, voided suits kept possible for someone.
    std::array<int, 52> deck{};
    for (int i = 0; i < 52; ++i) deck[i] = i;
    for (int i = 51; i > 0; --i) std::swap(deck[i], deck[rng.Below(i + 1)]);
    DealConstraint dc;
    for (int i = 0; i < c.unseenCount; ++i) dc.unseen |= uint64_t{1} << deck[i];
    dc.counts = c.counts;
    dc.voids = c.voids;
    const Sampler sampler(dc);
    if (!sampler.Feasible()) continue;  // this shuffle left a voided suit nowhere to go
    for (int k = 0; k < 200; ++k) {
      const auto hands = sampler.Deal(rng);
      uint64_t all = 0;
      for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(std::popcount(hands[s]), c.counts[s]) << c.name;
        EXPECT_EQ(all & hands[s], 0u) << c.name;
        all |= hands[s];
        for (int suit = 0; suit < 4; ++suit) {
          if ((c.voids[s] >> suit) & 1) {
            EXPECT_EQ(hands[s] & SuitIds(suit), 0u) << c.name;
          }
        }
      }
      EXPECT_EQ(all, dc.unseen) << c.name;
    }
  }
}

TEST(ExpertSampler, EveryConsistentDealIsEquallyLikely) {
  // Six unseen cards, two each to seats 1..3; seat 1 is void in hearts. The consistent deals,
  // counted by hand: the three hearts go to seats 2 and 3 (2+1 or 1+2).
  DealConstraint dc;
  dc.unseen =
      Ids({CardId(0, 0), CardId(0, 1), CardId(0, 2), CardId(1, 0), CardId(1, 1), CardId(2, 5)});
  dc.counts = {0, 2, 2, 2};
  dc.voids = {0, 0b0001, 0, 0};
  const Sampler sampler(dc);
  ASSERT_TRUE(sampler.Feasible());
  Rng rng(7);
  std::map<std::array<uint64_t, 4>, int> seen;
  constexpr int kDeals = 36000;
  for (int k = 0; k < kDeals; ++k) ++seen[sampler.Deal(rng)];
  // Seat 1 takes two of the three non-hearts (3 ways); the rest, one non-heart and three
  // hearts, split 2/2 between seats 2 and 3 (4 choose 2 = 6 ways): 18 deals.
  ASSERT_EQ(seen.size(), 18u);
  for (const auto& [deal, n] : seen) {
    EXPECT_NEAR(n, kDeals / 18, kDeals / 18 / 8);
    EXPECT_EQ(deal[1] & SuitIds(0), 0u);
  }
}

TEST(ExpertSampler, RefusesConstraintsNoDealMeets) {
  DealConstraint counts;
  counts.unseen = Ids({1, 2, 3});
  counts.counts = {0, 1, 1, 0};
  EXPECT_FALSE(Sampler(counts).Feasible());

  // Both remaining seats void in hearts, a heart unseen.
  DealConstraint voids;
  voids.unseen = Ids({CardId(0, 4), CardId(1, 4)});
  voids.counts = {0, 1, 0, 1};
  voids.voids = {0, 0b0001, 0, 0b0001};
  EXPECT_FALSE(Sampler(voids).Feasible());

  DealConstraint fine = voids;
  fine.voids[3] = 0;
  EXPECT_TRUE(Sampler(fine).Feasible());
}

TEST(ExpertSampler, TheSameSeedDealsTheSame) {
  DealConstraint dc;
  dc.unseen = (uint64_t{1} << 39) - 1;
  dc.counts = {0, 13, 13, 13};
  const Sampler sampler(dc);
  Rng a(99);
  Rng b(99);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(sampler.Deal(a), sampler.Deal(b));
}

}  // namespace
}  // namespace hokm::expert
