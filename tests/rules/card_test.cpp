#include "rules/card.h"

#include <gtest/gtest.h>

#include "rules/table_state.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

TEST(CardRank, NaturalNumberWithNoTable) {
  TableState other;
  other.gameType = GameType::naras;  // a table the card does not belong to changes nothing
  Card c;
  for (int n = 0; n < kCardsPerSuit; ++n) {
    c.number = n;
    EXPECT_EQ(c.getNumber(), n);
  }
}

TEST(CardRank, FollowsTheVariantOfItsTable) {
  struct Case {
    GameType type;
    int number;
    int rank;
  };
  const Case cases[] = {
      {GameType::none, 0, 0},      {GameType::none, 12, 12},    {GameType::hokm, 9, 9},
      {GameType::saras, 0, 0},     {GameType::saras, 12, 12},   {GameType::naras, 0, 12},
      {GameType::naras, 12, 0},    {GameType::naras, 9, 3},     {GameType::taknaras, 12, 12},
      {GameType::taknaras, 0, 11}, {GameType::taknaras, 11, 0}, {GameType::taknaras, 1, 10},
      {GameType::taknaras, 10, 1},
  };
  TableState table;
  TableState later;  // the table made last has no say over the cards of another
  for (const Case& c : cases) {
    table.gameType = c.type;
    later.gameType = GameType::naras;
    const Card& card = table.allCards[static_cast<size_t>(c.number)];
    EXPECT_EQ(card.getNumber(), c.rank)
        << "variant " << static_cast<int>(c.type) << " number " << c.number;
  }
}

TEST(CardRank, EveryVariantRanksASuitFromZeroToTwelveWithoutTies) {
  TableState table;
  for (GameType type : {GameType::hokm, GameType::naras, GameType::saras, GameType::taknaras}) {
    table.gameType = type;
    std::array<bool, kCardsPerSuit> seen{};
    for (int n = 0; n < kCardsPerSuit; ++n) {
      const int r = table.allCards[static_cast<size_t>(n)].getNumber();
      ASSERT_GE(r, 0);
      ASSERT_LE(r, kTopRank);
      EXPECT_FALSE(seen[static_cast<size_t>(r)]);
      seen[static_cast<size_t>(r)] = true;
    }
  }
}

TEST(CardBigger, ComparesWithinTheTrickInProgress) {
  struct Case {
    const char* trumpOrVariant;  // a suit letter, or "saras"/"naras"
    const char* lead;
    const char* a;
    const char* b;
    bool aBeatsB;
  };
  const Case cases[] = {
      {"S", "5H", "2S", "AH", true},   // trump over a non-trump
      {"S", "5H", "AH", "2S", false},  // a non-trump under a trump
      {"S", "5H", "KS", "QS", true},   // two trumps by rank
      {"S", "5H", "QH", "KH", false},  // same suit by rank
      {"S", "5H", "2H", "AD", true},   // the lead suit over another suit
      {"S", "5H", "AD", "2H", false},  // another suit never beats the lead suit
      {"S", "5H", "AD", "AC", false},  // neither of the lead suit nor trump
      {"saras", "5H", "2H", "AD", true},  {"saras", "5H", "AD", "2H", false},
      {"naras", "5H", "2H", "AH", true},  // the two is highest under naras
      {"naras", "5H", "AD", "2H", false},
  };
  for (const Case& c : cases) {
    Position p;
    const std::string mode = c.trumpOrVariant;
    if (mode == "saras") {
      p.Variant(GameType::saras);
    } else if (mode == "naras") {
      p.Variant(GameType::naras);
    } else {
      p.Trump(SuitOf(static_cast<int>(testing::kSuitChars.find(mode[0]))));
    }
    p.Field(1, c.lead);
    EXPECT_EQ(p.C(c.a).bigger(p.C(c.b)), c.aBeatsB)
        << mode << " lead " << c.lead << ": " << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace hokm
