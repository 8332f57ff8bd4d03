// Normal and Hard play on a trick already led, by position and rule. Spades are trump.
#include <gtest/gtest.h>

#include <sstream>

#include "ai/ai.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

constexpr AIDiff N = AIDiff::Normal;
constexpr AIDiff H = AIDiff::Hard;

struct Case {
  AIDiff level;
  int lead;                          // the seat that led
  const char* field;                 // the trick so far
  // The expected card depends on these hands: rows that differ only in another seat's cards can
  // expect different plays. An empty string gives that seat no cards, so it can neither beat nor
  // ruff.
  std::array<const char*, 4> hands;  // seats 0..3
  const char* expected;              // the card of the seat to play
  const char* why;
};

int CardCount(const char* cards) {
  std::istringstream in(cards);
  std::string w;
  int n = 0;
  while (in >> w) ++n;
  return n;
}

void Check(const Case& c, GameType variant = GameType::hokm) {
  Position p;
  if (variant == GameType::hokm) {
    p.Trump(CardType::Pik);
  } else {
    p.Variant(variant);
  }
  p.Levels(c.level);
  for (int s = 0; s < 4; ++s) p.Hand(s, c.hands[static_cast<size_t>(s)]);
  p.Field(c.lead, c.field);
  // The seat to play follows from the lead and the cards laid: lead 1 with one card gives seat 2,
  // and lead 2 with three cards would wrap to 5 % 4 = 1.
  const int seat = (c.lead + CardCount(c.field)) % 4;
  EXPECT_EQ(p.Choice(seat), c.expected)
      << (c.level == H ? "Hard" : "Normal") << ", " << c.field << ": " << c.why;
}

// Fourth position: seat 3 plays after 0, 1 (its partner) and 2.
TEST(FollowFourth, HoldingTheLedSuit) {
  // Partner's card is the second one. In 5H KH 7H the king already wins, so the ace is kept; in 5H
  // 9H KH only the ace beats seat 2's king. After 2S no heart can win, so even the ace gives way
  // to 3H.
  const Case cases[] = {
      {N, 0, "5H KH 7H", {"", "", "", "AH 2H 3C"}, "2H", "partner beats both: the weakest"},
      {N, 0, "5H 9H KH", {"", "", "", "AH QH 2H"}, "AH", "the cheapest winner"},
      {N, 0, "5H 9H KH", {"", "", "", "QH 3H 2H"}, "2H", "no winner: the weakest"},
      {H, 0, "5H 9H 2S", {"", "", "", "AH 3H"}, "3H", "an opponent trumped"},
      {H, 0, "5H KH 7H", {"", "", "", "AH 2H 3C"}, "2H", "partner beats both"},
      {H, 0, "5H 9H KH", {"", "", "", "AH QH 2H"}, "AH", "the cheapest winner"},
  };
  for (const Case& c : cases) Check(c);
}

// Third position: seat 2 plays after 0 (its partner, the lead) and 1; seat 3 plays last.
TEST(FollowThird, HoldingTheLedSuit) {
  // Normal plays its strongest heart when the partner's lead can be beaten and that heart beats
  // the second card. Hard also weighs what both opponents still hold over the lead: on 4H 9H with
  // only 3H and 2H left to them it plays 5H, where Normal plays KH.
  const Case cases[] = {
      {N, 0, "AH 5H", {"", "", "KH 3H", ""}, "3H", "partner's ace cannot be beaten"},
      {N, 0, "4H 9H", {"", "", "KH 3H", ""}, "KH", "the candidate beats the second card"},
      {N, 0, "4H 9H", {"", "", "8H 3H", ""}, "3H", "the candidate is the weakest"},
      {N, 0, "QH 5H", {"", "", "AH 3H", "KH"}, "AH", "partner winning but beatable"},
      {H, 0, "AH 5H", {"", "", "KH 3H", ""}, "3H", "partner's ace cannot be beaten"},
      {H, 0, "QH 5H", {"", "2H", "AH 3H", "JH 4C"}, "3H", "no opponent can beat the queen"},
      {H,
       0,
       "QH 5H",
       {"", "KH", "AH 3H", "JH 4C"},
       "AH",
       "the opponent who has played still holds a higher card"},
      {H, 0, "QH 5H", {"", "2H", "AH 3H", "KH"}, "AH", "the next opponent holds a higher card"},
      {H, 0, "4H 9H", {"", "", "KH 3H", "JH"}, "KH", "an opponent beats the lead: the candidate"},
      {H,
       0,
       "4H 9H",
       {"", "3H", "KH 5H", "2H"},
       "5H",
       "no opponent holds a card over the lead: the weakest, though the king would win"},
      {N, 0, "4H 9H", {"", "3H", "KH 5H", "2H"}, "KH", "Normal plays the candidate"},
  };
  for (const Case& c : cases) Check(c);
}

// Second position: seat 2 plays after 1; seat 3 plays next and the partner, seat 0, last.
TEST(FollowSecond, HoldingTheLedSuit) {
  // Seat 3 plays next and can still beat or ruff, so its hand matters as well as the partner's.
  // With a partner holding 5C 2S, Hard spends the king when seat 3's best heart is the queen, but
  // not when it is the ace. Seat 1's KH does not stop QH, since seat 1 has already played.
  const Case cases[] = {
      {N, 1, "9H", {"5C", "", "KH 3H", "6H"}, "KH", "partner void without trump"},
      {N, 1, "9H", {"5C 2S", "", "KH 3H", "4C"}, "KH", "partner may trump, next is void"},
      {N, 1, "9H", {"5C 2S", "", "KH 3H", "4C 6H"}, "3H", "partner is expected to trump"},
      {N, 1, "9H", {"AH 2H", "", "KH 3H", ""}, "3H", "partner holds the master"},
      {N, 1, "9H", {"QH 2H", "", "KH 3H", "AH"}, "KH", "candidate at least the partner's top"},
      {N, 1, "9H", {"QH", "", "JH 3H", "AH"}, "3H", "candidate below the partner's top"},
      {N, 1, "9H", {"QH", "", "8H 3H", "AH"}, "3H", "no candidate winner"},
      {H, 1, "9H", {"5C", "", "KH 3H", "AH"}, "KH", "partner void without trump"},
      {H, 1, "9H", {"5C 2S", "", "KH 3H", "AH 4C"}, "3H", "partner may trump, no master"},
      {H, 1, "9H", {"5C 2S", "", "KH 3H", "QH 4C"}, "KH", "own strongest is the master"},
      {H, 1, "9H", {"5C 2S", "KH", "QH 3H", "4C"}, "QH", "next opponent void: the candidate"},
      {H, 1, "9H", {"5H", "", "AH 3H", "6H"}, "AH", "the candidate is a master"},
      {H, 1, "9H", {"5H", "", "KH 3H", "AH"}, "3H", "the candidate is no master"},
  };
  for (const Case& c : cases) Check(c);
}

// Seat 3 has no heart from the start, yet the choice changes from AH to 3H only once the void is
// recorded. Holding no card of the suit is not enough by itself.
TEST(FollowSecond, HardHoldsBackAMasterTheNextSeatHasShownAVoidIn) {
  Position p;
  p.Trump(CardType::Pik).Levels(H);
  p.Hand(0, "5H").Hand(2, "AH 3H").Hand(3, "4C 2S").Field(1, "9H");
  EXPECT_EQ(p.Choice(2), "AH");
  p.Void(3, CardType::Del);
  EXPECT_EQ(p.Choice(2), "3H");
}

// Over 7S the nine wins but the three does not, so a hand with only 3S throws 4C instead. On KH 5H
// with AH still at seat 3, Normal leaves the partner's king alone, while Hard guards it with 2S.
// If seat 3 is void and holds 3S, Hard saves its trumps.
TEST(FollowVoid, ThrowAwayOrRuff) {
  const Case cases[] = {
      {N, 1, "9S", {"", "", "5H 7C KD", ""}, "5H", "trump led: throw away"},
      {H, 1, "9S", {"", "", "5H 7C KD", ""}, "5H", "trump led: throw away"},
      {N, 1, "9H", {"", "", "5S 3S 7C", ""}, "3S", "second: the cheapest trump"},
      {H, 1, "9H", {"", "", "7C 4D", ""}, "4D", "second without trump: throw away"},
      {N, 0, "5H KH 7H", {"", "", "", "2S 4C"}, "4C", "fourth, partner winning: never trump"},
      {H, 0, "5H KH 7H", {"", "", "", "2S 4C"}, "4C", "fourth, partner winning: never trump"},
      {N, 0, "5H 9H 7S", {"", "", "", "9S 3S 4C"}, "9S", "fourth: over-trump cheaply"},
      {H, 0, "5H 9H 7S", {"", "", "", "3S 4C"}, "4C", "fourth: no trump high enough"},
      {N, 0, "KH 5H", {"", "", "2S 4C", "AH"}, "4C", "third, Normal, partner winning"},
      {N, 0, "5H KH", {"", "", "2S 4C", "AH"}, "2S", "third, Normal, partner losing"},
      {H, 0, "5H KH", {"", "", "9S 2S 4C", "AH"}, "2S", "third, Hard, partner losing"},
      {H, 0, "KH 5H", {"", "AH", "9S 2S 4C", "3S 6C"}, "4C", "next opponent can trump"},
      {H, 0, "AH 5H", {"", "", "9S 2S 4C", "6H"}, "4C", "the lead cannot be beaten"},
      {H, 0, "KH 5H", {"", "", "9S 2S 4C", "AH"}, "2S", "guard partner's card with a trump"},
      {H, 0, "KH 5H", {"", "", "4C 8D", "AH"}, "4C", "no trump to guard with"},
  };
  for (const Case& c : cases) Check(c);
}

// In naras the ace ranks below the two, so AS is the card thrown from AS 2D. Spades have no trump
// power in either variant.
TEST(FollowVoid, NoTrumpGameAlwaysThrowsAway) {
  for (AIDiff level : {N, H}) {
    Check({level, 1, "9H", {"", "", "5S 3S 7C", ""}, "3S", "weakest of the hand"}, GameType::saras);
    Check({level, 0, "5H KH", {"", "", "AS 2D", "AH"}, "AS", "weakest by the variant's ranks"},
          GameType::naras);
  }
}

// Seat 2's hearts cannot win in any row, so the result shows which is weakest: 3H where the five
// beats the two, 4H where the two beats the five.
TEST(FollowThird, WhoIsWinningAndWhatIsUnbeatableFollowTheVariant) {
  // The partner led the five, the second seat played the two; no other heart is in a hand.
  const Case c{N, 0, "5H 2H", {"", "", "4H 3H", ""}, "", ""};
  struct Row {
    GameType variant;
    const char* expected;
    const char* why;
  };
  const Row rows[] = {
      {GameType::saras, "3H", "the five wins and nothing held beats it: the weakest"},
      {GameType::naras, "4H", "the two wins and nothing beats it: the weakest, the four"},
      {GameType::taknaras, "4H", "the two wins as in naras"},
  };
  for (const Row& r : rows) {
    // Each row works on its own copy, because the shared case has blank expected and why texts.
    Case row = c;
    row.expected = r.expected;
    row.why = r.why;
    Check(row, r.variant);
  }
  Check({N, 0, "5H 2H", {"", "", "4H 3H", ""}, "3H", "spades trump: natural ranks"});
}

TEST(Follow, ALoneZeroOfTheLedSuitIsAlwaysPlayed) {
  for (AIDiff level : {N, H}) {
    for (const char* field : {"9H", "9H KH", "9H KH 3S"}) {
      for (int lead = 0; lead < 4; ++lead) {
        Case c{level, lead, field, {"QS", "JS", "QC", "AD"}, "2H", "the only heart"};
        // Overwrites the hand of whichever seat is to play: lead 3 with two cards laid gives seat
        // 1. The other hands hold no heart, and AS in this one shows that a trump may not replace
        // the only heart.
        c.hands[static_cast<size_t>((lead + CardCount(field)) % 4)] = "2H AS KC 7D";
        Check(c);
      }
    }
  }
}

}  // namespace
}  // namespace hokm
