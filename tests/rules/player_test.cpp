/*
 * Checks what a seat can tell from its hand: how many cards it has of each suit, and whether it
 * can trump a led suit. Positions supply the hand and the trump, except in the last test, where
 * the seat stands alone.
 */
#include "rules/player.h"

#include <gtest/gtest.h>

#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

TEST(Player, CountsCardsPerSuit) {
  Position p;
  EXPECT_EQ(p.Seat(1).numOfTypes(), (std::array<int, 5>{0, 0, 0, 0, 0}));
  p.Hand(1, "AH 3H KS 2C 5C 9C");
  // Slots follow suit number order: two hearts, one spade, no diamonds, three clubs. The fifth
  // slot belongs to no suit and stays 0.
  EXPECT_EQ(p.Seat(1).numOfTypes(), (std::array<int, 5>{2, 1, 0, 3, 0}));
  EXPECT_TRUE(p.Seat(1).HasCardWithType(CardType::Khaj));
  EXPECT_FALSE(p.Seat(1).HasCardWithType(CardType::Khesht));
}

TEST(Player, MiborreNeedsATrumpAndAVoid) {
  struct Case {
    const char* hand;
    bool trumpChosen;
    CardType lead;
    bool expected;
  };
  const Case cases[] = {
      {"2S 5C", true, CardType::Del, true},    // void in hearts, holds a spade
      {"2S 5H", true, CardType::Del, false},   // can follow
      {"5C 7D", true, CardType::Del, false},   // void but no trump
      {"2S 5C", false, CardType::Del, false},  // no trump chosen
      {"2S 3S", true, CardType::Pik, false},   // holds the led suit
  };
  for (const Case& c : cases) {
    Position p;
    if (c.trumpChosen) {
      p.Trump(CardType::Pik);
    } else {
      p.Variant(GameType::saras);
    }
    p.Hand(3, c.hand);
    EXPECT_EQ(p.Seat(3).Miborre(c.lead), c.expected) << c.hand;
  }
}

TEST(Player, MiborreIsFalseWithNoTable) {
  TableState other;
  // A trump set on some other table must not reach a seat that belongs to none.
  other.hokm = CardType::Pik;
  Player seat;
  EXPECT_FALSE(seat.Miborre(CardType::Del));
}

}  // namespace
}  // namespace hokm
