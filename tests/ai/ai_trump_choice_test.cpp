// The computer hakem's choice of trump or variant from its first five cards.
#include <gtest/gtest.h>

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

// The answers stated for chosen seeds. The seeds are picked for the draws they make: after
// Random::InitState(0) the first Range(0, 2) is 1 and the first Range(0, 5) is 3; after
// InitState(2) they are 0 and 0; after InitState(4), 0 and 1. So seed 0 takes a 1-in-2 variant
// and seed 2 refuses it; seed 4 takes a 1-in-5 variant and seed 0 refuses it.
struct Case {
  const char* why;
  std::initializer_list<const char*> cards;
  uint64_t seed;
  int want;
};

TEST(ChooseHokm, StatedAnswersForChosenDraws) {
  const Case cases[] = {
      // Best suit Pik {2, A}: 12 - 0 is not less than 12, and it holds the ace.
      {"two-card suit with the ace, drawn", {"2S", "AS", "5H", "9D", "KC"}, 0, 6},
      {"two-card suit with the ace, not drawn", {"2S", "AS", "5H", "9D", "KC"}, 2, 1},
      // Best suit Del {2, 8}: 12 - 0 is not less than 6 and there is no ace.
      {"two-card suit low without the ace, drawn", {"2H", "8H", "5S", "9D", "KC"}, 0, 5},
      {"two-card suit low without the ace, not drawn", {"2H", "8H", "5S", "9D", "KC"}, 2, 0},
      // Best suit Del {9, K}: 12 - 7 = 5 is less than 11.
      {"two-card suit high, drawn", {"9H", "KH", "5S", "9D", "KC"}, 0, 4},
      {"two-card suit high, not drawn", {"9H", "KH", "5S", "9D", "KC"}, 2, 0},
      // Del 2, 3, 4, Pik 5, Khaj 6: the rank numbers sum to 10.
      {"low hand, drawn", {"2H", "3H", "4H", "5S", "6C"}, 4, 5},
      {"low hand, not drawn", {"2H", "3H", "4H", "5S", "6C"}, 0, 0},
      // Del 2, K, A, Pik 2, Khaj 3: the sum is 24, over 21, but the suit minima add to
      // 0 + 0 + 13 + 1 = 14, below 15.
      {"low suit minima, drawn", {"2H", "KH", "AH", "2S", "3C"}, 4, 5},
      {"low suit minima, not drawn", {"2H", "KH", "AH", "2S", "3C"}, 0, 0},
      // Del 2, 3, 4, Pik 9, Khaj K: the sum is exactly 21, still low.
      {"sum of 21, drawn", {"2H", "3H", "4H", "9S", "KC"}, 4, 5},
      {"sum of 21, not drawn", {"2H", "3H", "4H", "9S", "KC"}, 0, 0},
      // Del 2, 3, 4, Pik 10, Khaj K: 22 is not low, whatever the draw.
      {"sum of 22", {"2H", "3H", "4H", "TS", "KC"}, 4, 0},
      // Del 2, K, A, Pik 2, Khaj 4: the suit minima add to exactly 15, not low.
      {"suit minima of 15", {"2H", "KH", "AH", "2S", "4C"}, 4, 0},
      // Del A, K, Q, Pik J, Khaj 10: sum 50, minima 10 + 9 + 13 + 8 = 40.
      {"strong hand on the 1-in-2 draw", {"AH", "KH", "QH", "JS", "TC"}, 0, 0},
      {"strong hand on the 1-in-5 draw", {"AH", "KH", "QH", "JS", "TC"}, 4, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Choose(c.cards, true, c.seed), c.want) << c.why;
}

// Over many seeds a hand gets only its suit and its one variant, the variant about as often as
// its draw allows.
void OnlyTheSuitAndTheVariant(std::initializer_list<const char*> cards, int suit, int variant,
                              int seeds, int fewest, int most) {
  int variants = 0;
  for (uint64_t seed = 0; seed < static_cast<uint64_t>(seeds); ++seed) {
    const int got = Choose(cards, true, seed);
    EXPECT_TRUE(got == suit || got == variant) << "seed " << seed << " gave " << got;
    variants += got == variant;
  }
  EXPECT_GE(variants, fewest);
  EXPECT_LE(variants, most);
}

TEST(ChooseHokm, TwoCardSuitsTakeTheirVariantOneTimeInTwo) {
  OnlyTheSuitAndTheVariant({"2S", "AS", "5H", "9D", "KC"}, 1, 6, 400, 160, 240);
  OnlyTheSuitAndTheVariant({"2H", "8H", "5S", "9D", "KC"}, 0, 5, 400, 160, 240);
  OnlyTheSuitAndTheVariant({"9H", "KH", "5S", "9D", "KC"}, 0, 4, 400, 160, 240);
}

TEST(ChooseHokm, LowHandsGoNarasOneTimeInFive) {
  OnlyTheSuitAndTheVariant({"2H", "3H", "4H", "5S", "6C"}, 0, 5, 2000, 300, 500);
  OnlyTheSuitAndTheVariant({"2H", "KH", "AH", "2S", "3C"}, 0, 5, 2000, 300, 500);
  OnlyTheSuitAndTheVariant({"2H", "3H", "4H", "9S", "KC"}, 0, 5, 2000, 300, 500);
}

TEST(ChooseHokm, HandsThatAreNotLowNeverLeaveTheSuit) {
  for (uint64_t seed = 0; seed < 200; ++seed) {
    EXPECT_EQ(Choose({"2H", "3H", "4H", "TS", "KC"}, true, seed), 0) << "seed " << seed;
    EXPECT_EQ(Choose({"2H", "KH", "AH", "2S", "4C"}, true, seed), 0) << "seed " << seed;
    EXPECT_EQ(Choose({"AH", "KH", "QH", "JS", "TC"}, true, seed), 0) << "seed " << seed;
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

}  // namespace
}  // namespace hokm
