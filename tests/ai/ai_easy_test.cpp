// The Easy level and the automatic card played when the human's turn timer runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ai/ai.h"
#include "platform/random.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

// Every text the seat may produce over many seeds.
template <class F>
std::set<std::string> Outcomes(F choose) {
  // The set drops repeats, so comparing it whole checks two things: no unlisted card ever came
  // out, and each listed card came out for at least one seed.
  std::set<std::string> seen;
  for (uint64_t seed = 0; seed < 300; ++seed) {
    Random::InitState(seed);
    seen.insert(choose());
  }
  return seen;
}

// With AH and AC at seat 2, only AS is unbeaten. Once AC is gone, 9C is the highest club held and
// stands before AS in the hand.
TEST(EasyLead, FirstMasterCardOfTheHandTrumpsIncluded) {
  Position p;
  p.Trump(CardType::Pik).Hand(1, "KH 5H 9C AS 3S").Hand(2, "AH AC");
  EXPECT_EQ(p.Choice(1), "AS");
  p.Hand(2, "AH");
  EXPECT_EQ(p.Choice(1), "9C") << "the first master in hand order";
}

TEST(EasyLead, WithoutAMasterAnyCard) {
  Position p;
  p.Trump(CardType::Pik).Hand(1, "KH 5H 9C").Hand(2, "AH AC");
  EXPECT_EQ(Outcomes([&] { return p.Choice(1); }), (std::set<std::string>{"KH", "5H", "9C"}));
}

// While seat 0 holds AH the king is no master, yet it is still the only outcome; without the ace
// it is one. Both paths must end at KH.
TEST(EasyFollow, StrongestOfTheLedSuit) {
  Position p;
  p.Trump(CardType::Pik).Hand(3, "KH 5H 2H AS").Hand(0, "AH").Field(2, "7H");
  EXPECT_EQ(Outcomes([&] { return p.Choice(3); }), (std::set<std::string>{"KH"}));
  p.Hand(0, "").Hand(3, "KH 5H 2H AS");
  EXPECT_EQ(p.Choice(3), "KH");
}

TEST(EasyFollow, FirstMasterOfTheLedSuitElseTheFirstOfIt) {
  Position p;
  p.Trump(CardType::Pik).Hand(3, "KH 5H 2H AS").Field(2, "7H");
  // Out of the sorted order the two parts of the rule show apart.
  std::reverse(p.Seat(3).cards.begin(), p.Seat(3).cards.end());  // AS 2H 5H KH
  EXPECT_EQ(p.Choice(3), "KH");
  p.Hand(0, "AH");
  // The expected 2H needs the order AS 2H 5H KH here; with KH in front, the first heart would be
  // the king.
  std::reverse(p.Seat(3).cards.begin(), p.Seat(3).cards.end());
  EXPECT_EQ(p.Choice(3), "2H");
}

TEST(EasyFollow, VoidPlaysAnyCardTrumpsIncluded) {
  Position p;
  p.Trump(CardType::Pik).Hand(3, "9C 2D AS").Field(2, "7H");
  EXPECT_EQ(Outcomes([&] { return p.Choice(3); }), (std::set<std::string>{"9C", "2D", "AS"}));
}

// A heart lead limits the choice to the three hearts. Seat 0 has no diamond, so a diamond lead
// opens all five cards.
TEST(AutomaticChoice, NeverBreaksTheFollowSuitRule) {
  Position p;
  p.Trump(CardType::Pik).Hand(0, "KH 5H 2H 9C AS").Field(3, "7H");
  const auto auto0 = [&] { return p.At(0, p.Ai(0).GetRandomNextCard()); };
  EXPECT_EQ(Outcomes(auto0), (std::set<std::string>{"KH", "5H", "2H"}));
  p.Field(3, "7D");
  EXPECT_EQ(Outcomes(auto0), (std::set<std::string>{"KH", "5H", "2H", "9C", "AS"}));
}

// At first AH tops the king and AC the nine, so any card may come. Without AH the king is a
// master, while 9C still loses to AC.
TEST(AutomaticChoice, LeadsAMasterCardWhenItHasOne) {
  Position p;
  p.Trump(CardType::Pik).Hand(0, "KH 5H 9C").Hand(1, "AH AC KC");
  const auto auto0 = [&] { return p.At(0, p.Ai(0).GetRandomNextCard()); };
  EXPECT_EQ(Outcomes(auto0), (std::set<std::string>{"KH", "5H", "9C"}));
  p.Hand(1, "AC");
  EXPECT_EQ(Outcomes(auto0), (std::set<std::string>{"KH"}));
}

TEST(AutomaticChoice, EmptyHandHasNoCard) {
  Position p;
  EXPECT_EQ(p.Ai(0).GetRandomNextCard(), -1);
  EXPECT_EQ(p.Ai(1).getNextCardToPlaceIndex(), -1);
}

}  // namespace
}  // namespace hokm
