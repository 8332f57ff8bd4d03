// The card queries every computer decision is built on.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/ai.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

// A two has the lowest rank number, 0, so a search that starts at 0 and accepts only a strictly
// higher card would miss a lone two.
TEST(StrongestWeakest, ALoneTwoIsBothTheStrongestAndTheWeakest) {
  Position p;
  p.Trump(CardType::Pik).Hand(1, "AS KD 2H 9C");
  EXPECT_EQ(p.At(1, p.Ai(1).findstrongestindex(CardType::Del, p.Seat(1))), "2H");
  EXPECT_EQ(p.At(1, p.Ai(1).findweakestindex(CardType::Del, p.Seat(1))), "2H");
  // Seats 2 and 3 were dealt nothing. A suit the hand does not hold gives -1, which must be
  // checked before it is used as an index.
  EXPECT_EQ(p.Ai(1).findstrongestindex(CardType::Khesht, p.Seat(2)), -1);
  EXPECT_EQ(p.Ai(1).findweakestindex(CardType::Khaj, p.Seat(3)), -1);
}

// Naras turns the ranks over, so the two is the top heart and the ace the lowest. Seat 0's AI
// reads seat 2's hand here: the hand passed in decides the answer, and the form without one reads
// the AI's own.
TEST(StrongestWeakest, ReadAnyHandByRankValue) {
  Position p;
  p.Variant(GameType::naras).Hand(2, "AH 2H 9H 5C");
  EXPECT_EQ(p.At(2, p.Ai(0).findstrongestindex(CardType::Del, p.Seat(2))), "2H");
  EXPECT_EQ(p.At(2, p.Ai(0).findweakestindex(CardType::Del, p.Seat(2))), "AH");
  EXPECT_EQ(p.At(2, p.Ai(2).findweakestindex(CardType::Khaj)), "5C");
}

// Under taknaras the ace stays on top while the rest of the suit turns over, so the king is the
// weakest card and the ace and the two split the variants apart.
TEST(StrongestWeakest, EveryVariantReadsItsOwnRankValues) {
  struct Case {
    const char* variant;  // "S" spades trump, else the no-trump variant's name
    const char* strongest;
    const char* weakest;
    const char* master;     // the first master card of the hand
    const char* overThree;  // the cheapest heart that beats the three
  };
  // With spades trump or under saras the five is the cheapest heart above the three. Under naras
  // only the two beats it; under taknaras the two and the ace both do, and the two is cheaper.
  const Case cases[] = {
      {"S", "AH", "2H", "AH", "5H"},
      {"saras", "AH", "2H", "AH", "5H"},
      {"naras", "2H", "AH", "2H", "2H"},
      {"taknaras", "AH", "KH", "AH", "2H"},
  };
  for (const Case& c : cases) {
    Position p;
    const std::string v = c.variant;
    if (v == "S") {
      p.Trump(CardType::Pik);
    } else {
      p.Variant(v == "saras"   ? GameType::saras
                : v == "naras" ? GameType::naras
                               : GameType::taknaras);
    }
    p.Hand(1, "AH KH 5H 2H 9C").Hand(2, "QH 4H 3C");
    AI& ai = p.Ai(1);
    EXPECT_EQ(p.At(1, ai.findstrongestindex(CardType::Del, p.Seat(1))), c.strongest) << v;
    EXPECT_EQ(p.At(1, ai.findweakestindex(CardType::Del)), c.weakest) << v;
    // This must come before the three is put on the table, because seat 1 has to be leading. Under
    // naras the ace, king and five are passed over, as higher hearts are still held, and 2H is the
    // first master.
    EXPECT_EQ(p.Choice(1), c.master) << v << ": the Easy lead";
    p.Field(0, "3H");
    const Card& three = p.C("3H");
    EXPECT_EQ(p.At(1, ai.findweakeststrongindex(CardType::Del, p.Seat(1), three)), c.overThree)
        << v;
    EXPECT_EQ(p.At(1, ai.findweakeststrongindex2(CardType::Del, p.Seat(1), three)), c.overThree)
        << v;
  }
}

// The two forms differ only when no card wins: the first then returns the weakest card of the
// suit, the second -1, shown as "-". Against TH, the hand 8H 5H 3H gives 3H from the first and "-"
// from the second. With no heart at all both give "-".
TEST(WeakestWinner, CheapestCardThatBeatsElseCheapestOfTheSuit) {
  struct Case {
    const char* hand;
    const char* beat;  // the card on the table to beat, led by seat 0
    const char* weakestStrong;
    const char* weakestStrong2;
  };
  const Case cases[] = {
      {"AH QH 9H 3H", "TH", "QH", "QH"},
      {"AH QH 9H 3H", "KH", "AH", "AH"},
      {"8H 5H 3H", "TH", "3H", "-"},
      {"2C 9D", "TH", "-", "-"},
  };
  for (const Case& c : cases) {
    Position p;
    p.Trump(CardType::Pik).Hand(1, c.hand).Field(0, c.beat);
    const Card& n = p.C(c.beat);
    EXPECT_EQ(p.At(1, p.Ai(1).findweakeststrongindex(CardType::Del, p.Seat(1), n)), c.weakestStrong)
        << c.hand << " vs " << c.beat;
    EXPECT_EQ(p.At(1, p.Ai(1).findweakeststrongindex2(CardType::Del, p.Seat(1), n)),
              c.weakestStrong2)
        << c.hand << " vs " << c.beat;
  }
}

// The heart lead has been ruffed, so even the ace of hearts cannot win. Comparing rank values
// alone would wrongly pick a heart as the winner.
TEST(WeakestWinner, AgainstATrumpOnlyTheFirstFormFallsBackToTheWeakest) {
  Position p;
  p.Trump(CardType::Pik).Hand(2, "AH KH 4H").Field(0, "5H 2S");
  const Card& trump = p.C("2S");
  EXPECT_EQ(p.At(2, p.Ai(2).findweakeststrongindex(CardType::Del, p.Seat(2), trump)), "4H");
  EXPECT_EQ(p.Ai(2).findweakeststrongindex2(CardType::Del, p.Seat(2), trump), -1);
}

TEST(WeakestWinner, WithoutTrumpTheCheapestHigherCardOfTheSuit) {
  Position p;
  p.Variant(GameType::saras).Hand(3, "AD JD 8D 3D 4S").Field(1, "7D");
  EXPECT_EQ(p.At(3, p.Ai(3).findweakeststrongindex2(CardType::Khesht, p.Seat(3), p.C("7D"))), "8D");
}

// A scan that stops at the first winning card would be right in one hand order and wrong in the
// other. With the ace gone nothing beats the king, so the fallback to the weakest heart is checked
// on the reversed hand too.
TEST(WeakestWinner, DoesNotDependOnTheHandOrder) {
  Position p;
  p.Trump(CardType::Pik).Hand(1, "AH QH 9H 3H").Field(0, "TH");
  std::reverse(p.Seat(1).cards.begin(), p.Seat(1).cards.end());
  EXPECT_EQ(p.At(1, p.Ai(1).findweakeststrongindex(CardType::Del, p.Seat(1), p.C("TH"))), "QH");
  p.Field(0, "KH");
  EXPECT_EQ(p.At(1, p.Ai(1).findweakeststrongindex(CardType::Del, p.Seat(1), p.C("KH"))), "AH");
  p.Seat(1).cards.erase(p.Seat(1).cards.begin() + 3);  // the ace
  EXPECT_EQ(p.At(1, p.Ai(1).findweakeststrongindex(CardType::Del, p.Seat(1), p.C("KH"))), "3H");
}

// In a trump game, a hand holding a trump and other suits throws the weakest card of its shortest
// non-trump suit, provided that card is below a queen. Otherwise the weakest non-trump goes, or
// the weakest trump if there is nothing else. Hand order is not the order written in the row: 5S
// 5H 9D yields 5H.
TEST(ThrowAway, ShortSuitRuleThresholdAndFallbacks) {
  struct Case {
    const char* variant;  // "S" for spades trump, "-" for saras
    const char* hand;
    const char* expected;
    const char* why;
  };
  const Case cases[] = {
      {"S", "QH 5D 4D 3D 2S", "3D", "a lone queen is not thrown for being short"},
      {"S", "JH 5D 4D 3D 2S", "JH", "a lone jack is"},
      {"S", "JH 5D 4D 3D", "3D", "no trump in hand: the weakest non-trump"},
      {"S", "AS 5S 2S", "2S", "only trumps: the weakest"},
      {"S", "8C 9D AS", "9D", "equal counts: the lower suit number, not the hand order"},
      {"S", "9H 8C AS", "9H", "Del is suit 0"},
      {"S", "KD 5C 6C 9S", "5C", "a short king falls to the weakest non-trump"},
      {"S", "5D 5C KC", "5C", "equal weakest: the first in hand order"},
      {"S", "2H 3H 9C 5S", "9C", "holding a trump, the short suit's weakest"},
      {"-", "2H 3H 9C 5S", "2H", "no trump game: the weakest card of the hand"},
      {"-", "5S 5H 9D", "5H", "no trump game: equal values in hand order"},
  };
  for (const Case& c : cases) {
    Position p;
    if (c.variant[0] == '-') {
      p.Variant(GameType::saras);
    } else {
      p.Trump(CardType::Pik);
    }
    p.Hand(1, c.hand);
    EXPECT_EQ(p.At(1, p.Ai(1).findweakestcard()), c.expected) << c.hand << ": " << c.why;
  }
  Position empty;
  EXPECT_EQ(empty.Ai(1).findweakestcard(), -1);
  EXPECT_EQ(empty.Ai(1).findweakestcardstart(), -1);
}

// Leading a suit an opponent is void in invites a ruff, so the start variant skips such suits.
// Diamonds are the short suit and give 7D; once seat 2 is void there, hearts remain and their
// weakest is 8H. When hearts are spoiled as well, the plain rule applies again.
TEST(ThrowAway, StartVariantAvoidsSuitsAnOpponentIsVoidIn) {
  Position p;
  p.Trump(CardType::Pik).Hand(1, "9H 8H 7D 5S");
  EXPECT_EQ(p.At(1, p.Ai(1).findweakestcard()), "7D");
  EXPECT_EQ(p.At(1, p.Ai(1).findweakestcardstart()), "7D");
  p.Void(2, CardType::Khesht);  // seat 2 plays right after seat 1
  EXPECT_EQ(p.At(1, p.Ai(1).findweakestcardstart()), "8H");
  EXPECT_EQ(p.At(1, p.Ai(1).findweakestcard()), "7D");
  p.Void(0, CardType::Del);  // seat 0 plays right before it
  EXPECT_EQ(p.At(1, p.Ai(1).findweakestcardstart()), "7D")
      << "void everywhere held: as findweakestcard";
  Position q;  // the partner's voids do not matter
  q.Trump(CardType::Pik).Hand(1, "9H 8H 7D 5S").Void(3, CardType::Khesht);
  EXPECT_EQ(q.At(1, q.Ai(1).findweakestcardstart()), "7D");
}

// A card dealt to no hand counts as played. Any seat's higher card denies mastery, the partner's
// included: giving seat 3 the ace is enough to demote seat 1's king.
TEST(MasterCard, IsTheHighestOfItsSuitStillInAHand) {
  Position p;
  p.Trump(CardType::Pik).Hand(1, "KH 5C").Hand(2, "QH");
  EXPECT_TRUE(p.Ai(1).IsMaster(p.C("KH"))) << "the ace has been played";
  EXPECT_FALSE(p.Ai(1).IsMaster(p.C("QH")));
  p.Hand(3, "AH");
  EXPECT_FALSE(p.Ai(1).IsMaster(p.C("KH")));
}

}  // namespace
}  // namespace hokm
