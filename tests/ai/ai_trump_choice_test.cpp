// The computer hakem's choice of trump or variant from its first five cards.
#include <gtest/gtest.h>

#include <set>

#include "ai/ai.h"
#include "platform/random.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

// The hakem's first packet, in dealing order (the hand is not sorted before the choice).
void DealFirstPacket(Position& p, int seat, std::initializer_list<const char*> cards) {
  Player& hakem = p.Seat(seat);
  hakem.cards.clear();
  for (const char* c : cards) hakem.cards.push_back(&p.C(c));
}

int Choose(std::initializer_list<const char*> cards, bool withVariants, uint64_t seed) {
  Position p;
  DealFirstPacket(p, 1, cards);
  Random::InitState(seed);
  return p.Ai(1).chooseHokm(withVariants);
}

TEST(ChooseHokm, MostCardsWinsAndTheLowerSuitBreaksTies) {
  // Del 3, Del 9, Pik 5, Pik K, Khaj 7.
  EXPECT_EQ(Choose({"3H", "9H", "5S", "KS", "7C"}, false, 1), 0);
  EXPECT_EQ(Choose({"3C", "9C", "5D", "KD", "7H"}, false, 1), 2);
  EXPECT_EQ(Choose({"2C", "3C", "4C", "AH", "AS"}, false, 1), 3);
}

TEST(ChooseHokm, UsesOnlyTheFirstFiveCards) {
  Position p;
  DealFirstPacket(p, 2, {"2H", "3S", "4S", "5D", "6C", "7C", "8C", "9C", "TC"});
  EXPECT_EQ(p.Ai(2).chooseHokm(false), 1);
}

TEST(ChooseHokm, WithoutVariantsNeverDrawsAndAlwaysNamesASuit) {
  Random::InitState(5);
  const uint64_t before = Random::Next();
  Random::InitState(5);
  Position p;
  DealFirstPacket(p, 1, {"2H", "3H", "4H", "5S", "6C"});
  EXPECT_EQ(p.Ai(1).chooseHokm(false), 0);
  EXPECT_EQ(Random::Next(), before);
}

// Expected code for each seed, from the same draw the rule makes.
template <class F>
void ForSeeds(std::initializer_list<const char*> cards, F expected) {
  std::set<int> seen;
  for (uint64_t seed = 0; seed < 200; ++seed) {
    Random::InitState(seed);
    const int want = expected();
    const int got = Choose(cards, true, seed);
    EXPECT_EQ(got, want) << "seed " << seed;
    seen.insert(got);
  }
  EXPECT_GE(seen.size(), 2u) << "both outcomes occur";
}

TEST(ChooseHokm, TwoCardSuitWithTheAceGivesTaknarasOnOneDraw) {
  // Best suit Pik {2, A}: 12 - 0 is not less than 12.
  ForSeeds({"2S", "AS", "5H", "9D", "KC"}, [] { return Random::Range(0, 2) == 1 ? 6 : 1; });
}

TEST(ChooseHokm, TwoCardSuitLowWithoutTheAceGivesNaras) {
  // Best suit Del {2, 8}: 12 - 0 is not less than 6 and there is no ace.
  ForSeeds({"2H", "8H", "5S", "9D", "KC"}, [] { return Random::Range(0, 2) == 1 ? 5 : 0; });
}

TEST(ChooseHokm, TwoCardSuitHighGivesSaras) {
  // Best suit Del {9, K}: 12 - 7 = 5 is less than 11.
  ForSeeds({"9H", "KH", "5S", "9D", "KC"}, [] { return Random::Range(0, 2) == 1 ? 4 : 0; });
}

TEST(ChooseHokm, LowHandsGoNarasOneTimeInFive) {
  // Del 2, 3, 4, Pik 5, Khaj 6: the rank numbers sum to 10.
  int naras = 0;
  for (uint64_t seed = 0; seed < 2000; ++seed) {
    Random::InitState(seed);
    const int want = Random::Range(0, 5) == 1 ? 5 : 0;
    const int got = Choose({"2H", "3H", "4H", "5S", "6C"}, true, seed);
    ASSERT_EQ(got, want) << seed;
    naras += got == 5;
  }
  EXPECT_GT(naras, 300);
  EXPECT_LT(naras, 500);
}

TEST(ChooseHokm, LowSumOfSuitMinimaAlsoGoesNaras) {
  // Del 2, K, A, Pik 2, Khaj 3: the rank numbers sum to 24, over 21, but the suit minima add to
  // 0 + 0 + 13 + 1 = 14, below 15.
  ForSeeds({"2H", "KH", "AH", "2S", "3C"}, [] { return Random::Range(0, 5) == 1 ? 5 : 0; });
}

TEST(ChooseHokm, BoundariesOfTheLowHandTest) {
  // Del 2, 3, 4, Pik 9, Khaj K: the rank numbers sum to exactly 21.
  ForSeeds({"2H", "3H", "4H", "9S", "KC"}, [] { return Random::Range(0, 5) == 1 ? 5 : 0; });
  for (uint64_t seed = 0; seed < 200; ++seed) {
    // Del 2, 3, 4, Pik 10, Khaj K: 22.
    EXPECT_EQ(Choose({"2H", "3H", "4H", "TS", "KC"}, true, seed), 0);
    // Del 2, K, A, Pik 2, Khaj 4: the suit minima add to exactly 15.
    EXPECT_EQ(Choose({"2H", "KH", "AH", "2S", "4C"}, true, seed), 0);
  }
}

TEST(ChooseHokm, ReadsNaturalNumbersWhateverVariantTheTableLastPlayed) {
  // Read as naras rank values these would be a low hand (sum 10) and go naras one time in five.
  for (GameType last : {GameType::naras, GameType::taknaras}) {
    for (uint64_t seed = 0; seed < 200; ++seed) {
      Position p;
      p.Variant(last);
      DealFirstPacket(p, 3, {"AH", "KH", "QH", "JS", "TC"});
      Random::InitState(seed);
      EXPECT_EQ(p.Ai(3).chooseHokm(true), 0) << "seed " << seed;
    }
  }
}

TEST(ChooseHokm, StrongHandsKeepTheSuit) {
  // Del A, K, Q, Pik J, Khaj 10: sumAll 50, sumLow 10 + 9 + 13 + 8 = 40.
  for (uint64_t seed = 0; seed < 200; ++seed) {
    EXPECT_EQ(Choose({"AH", "KH", "QH", "JS", "TC"}, true, seed), 0);
  }
}

}  // namespace
}  // namespace hokm
