// The rules' position: legal cards, the trick's winner under every variant, the counts and the
// points of whole hands, and agreement with the table it is taken from during seeded play.
#include "rules/position.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <string>
#include <vector>

#include "platform/random.h"
#include "rules/table_state.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

constexpr int kHearts = 0, kSpades = 1, kSaras = 4, kNaras = 5, kTaknaras = 6;

// Card ids of a text such as "AH 2H KS".
std::vector<int> Ids(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  for (std::string card; in >> card;) {
    const int id = testing::CardIndex(card);
    EXPECT_GE(id, 0) << card;
    out.push_back(id);
  }
  return out;
}
int Id(const std::string& card) {
  return Ids(card).front();
}
uint64_t Set(const std::string& text) {
  uint64_t s = 0;
  for (int id : Ids(text)) s |= uint64_t{1} << id;
  return s;
}

// A position in the middle of a trick: `trick` led by `leader`, the next seat holding `hand`.
Position MidTrick(int choice, int leader, const std::string& trick, const std::string& hand) {
  Position p;
  p.choice = choice;
  p.leader = leader;
  for (int id : Ids(trick)) p.trick[static_cast<size_t>(p.trickCount++)] = id;
  p.hands[static_cast<size_t>(p.ToPlay())] = Set(hand);
  return p;
}

TEST(HandPosition, LegalCardsFollowSuitWhenTheSeatCan) {
  struct Case {
    const char* trick;
    const char* hand;
    const char* legal;
  };
  const Case cases[] = {
      {"", "AH 2H KS 3D", "AH 2H KS 3D"},  // the lead is free
      {"5H", "AH 2H KS 3D", "AH 2H"},      // follow hearts
      {"5H KH", "KS 3D 9C", "KS 3D 9C"},   // void in hearts: anything
      {"QS 2H 3H", "AH 2H KS 3D", "KS"},   // the led suit, not the trump
      {"2C", "AC", "AC"},                  // one card of the suit
      {"TD", "2D 3D 4D 5D 6D 7D 8D", "2D 3D 4D 5D 6D 7D 8D"},
  };
  for (const Case& c : cases) {
    const Position p = MidTrick(kHearts, 1, c.trick, c.hand);
    EXPECT_EQ(p.Legal(), Set(c.legal)) << c.trick << " / " << c.hand;
    for (int id = 0; id < kDeckSize; ++id) {
      EXPECT_EQ(p.IsLegal(id), ((Set(c.legal) >> id) & 1) != 0) << c.trick << " card " << id;
    }
  }
}

TEST(HandPosition, AnIllegalCardChangesNothing) {
  Position p = MidTrick(kHearts, 0, "5H", "AH KS");
  const Position before = p;
  EXPECT_FALSE(p.Play(Id("KS")));  // hearts must be followed
  EXPECT_FALSE(p.Play(Id("QH")));  // not in the hand
  EXPECT_FALSE(p.Play(-1));
  EXPECT_FALSE(p.Play(kDeckSize));
  EXPECT_EQ(p, before);
  EXPECT_TRUE(p.Play(Id("AH")));
  EXPECT_EQ(p.trickCount, 2);
  EXPECT_EQ(p.hands[1], Set("KS"));
}

TEST(HandPosition, TheTrickGoesToTheHighestTrumpElseTheHighestOfTheLedSuit) {
  struct Case {
    int choice;
    int leader;
    const char* trick;
    int winner;
  };
  const Case cases[] = {
      {kHearts, 1, "2S AS 2H KS", 3},    // the lowest trump over the ace led
      {kHearts, 1, "2S AS 3H 4H", 0},    // the higher of two trumps
      {kHearts, 2, "KH AH 2H 3H", 3},    // trumps led
      {kHearts, 0, "5D AS AC 2D", 0},    // other suits never take it
      {kSpades, 3, "AH KS 2H 3H", 0},    // hearts are plain under spade trumps
      {kSaras, 1, "2S 2H AH AS", 0},     // no trump: the led suit's highest
      {kSaras, 0, "QC KC 2C AD", 1},     // an off-suit ace takes nothing
      {kNaras, 2, "5C 2C AC 3C", 3},     // naras: the two is highest
      {kNaras, 0, "KD QD 2H AD", 1},     // the queen over the king, the off-suit two nothing
      {kTaknaras, 1, "2S AS 3S KS", 2},  // taknaras: the ace stays on top
      {kTaknaras, 1, "3S KS 2S 4S", 3},  // then the two, the three...
      {-1, 0, "2S 9S AH 3S", 1},         // before the choice: natural ranks, no trump
  };
  for (const Case& c : cases) {
    Position p;
    p.choice = c.choice;
    p.leader = c.leader;
    const std::vector<int> ids = Ids(c.trick);
    for (size_t i = 0; i < ids.size(); ++i) {
      p.hands[static_cast<size_t>((c.leader + static_cast<int>(i)) % kSeatCount)] |= uint64_t{1}
                                                                                     << ids[i];
    }
    for (size_t i = 0; i + 1 < ids.size(); ++i) p.Apply(ids[i]);
    const int before1 = p.team1Tricks, before2 = p.team2Tricks;
    EXPECT_EQ(p.Apply(ids.back()), c.winner) << "choice " << c.choice << ": " << c.trick;
    EXPECT_EQ(p.leader, c.winner);
    EXPECT_EQ(p.ToPlay(), c.winner);
    EXPECT_EQ(p.trickCount, 0);
    EXPECT_EQ(p.team1Tricks - before1, c.winner % 2 == 0 ? 1 : 0);
    EXPECT_EQ(p.team2Tricks - before2, c.winner % 2 == 1 ? 1 : 0);
  }
}

TEST(HandPosition, WholeHandsEndAtSevenTricksWithTheirPoints) {
  // Seat s holds all of suit s; the hakem leads its suit every time and nobody can follow.
  std::array<uint64_t, kSeatCount> bySuit{};
  for (int s = 0; s < kSeatCount; ++s) bySuit[static_cast<size_t>(s)] = SuitCards(s);
  struct Case {
    int choice;
    int hakem;
    int team1;
    int team2;
    int points;
  };
  const Case cases[] = {
      {kHearts, 0, 7, 0, 2},   // the hakem's team takes all: 2
      {kSaras, 1, 0, 7, -2},   // the same for team 2
      {kSpades, 0, 0, 7, -3},  // the other team's spades ruff the hakem's hearts: 3
      {kNaras, 2, 7, 0, 2},
  };
  for (const Case& c : cases) {
    Position p = Position::Deal(bySuit, c.choice, c.hakem);
    int plays = 0;
    while (!p.Done()) {
      ASSERT_TRUE(p.Play(std::countr_zero(p.Legal())));
      ++plays;
    }
    EXPECT_EQ(p.team1Tricks, c.team1) << "choice " << c.choice;
    EXPECT_EQ(p.team2Tricks, c.team2) << "choice " << c.choice;
    EXPECT_EQ(plays, kSeatCount * kTricksToWin);
    EXPECT_EQ(p.Points(), c.points) << "choice " << c.choice;
    EXPECT_FALSE(p.Play(std::countr_zero(p.Legal()))) << "nothing is played after the end";
  }
  // A hand won with tricks against it is worth one point either way.
  Position p;
  p.team1Tricks = 7;
  p.team2Tricks = 6;
  EXPECT_EQ(p.Points(), 1);
  p.team1Tricks = 2;
  p.team2Tricks = 7;
  EXPECT_EQ(p.Points(), -1);
}

// Seeded play on the table, a random legal card at every turn: at each decision the position
// the table gives equals the one built from the deal by playing the same cards, and the table's
// own follow-suit and trick-winner rules agree with it.
TEST(HandPosition, TheTableGivesThePositionThePlayedCardsBuild) {
  for (int deal = 0; deal < 40; ++deal) {
    Random::InitState(0x9051u + static_cast<uint64_t>(deal));
    TableState table;
    table.ShuffelCards();
    const int choice = deal % 7;
    const int hakem = deal % kSeatCount;
    ASSERT_TRUE(table.ApplyHokmChoice(choice));
    table.SortHandCards();
    TableState::HandProgress progress{hakem, 0, 0};
    Position built = table.PositionAt(hakem, progress);
    ASSERT_EQ(built, Position::Deal(built.hands, choice, hakem));
    for (int s = 0; s < kSeatCount; ++s) {
      ASSERT_EQ(std::popcount(built.hands[static_cast<size_t>(s)]), kTricksPerHand);
    }
    while (!built.Done()) {
      const int seat = built.ToPlay();
      ASSERT_EQ(table.PositionAt(seat, progress), built) << "deal " << deal;
      if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) table.fieldCards.clear();
      ASSERT_EQ(table.PositionAt(seat, progress), built) << "deal " << deal;
      std::vector<Card*> legal;
      for (Card* c : table.players[static_cast<size_t>(seat)].cards) {
        ASSERT_EQ(table.IsLegalPlay(seat, *c), built.IsLegal(CardIdOf(*c)));
        if (table.IsLegalPlay(seat, *c)) legal.push_back(c);
      }
      ASSERT_EQ(static_cast<int>(legal.size()), std::popcount(built.Legal()));
      Card* card = legal[static_cast<size_t>(Random::Range(0, static_cast<int>(legal.size())))];
      table.TakeToField(*card);
      const int winner = built.Apply(CardIdOf(*card));
      if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) {
        ASSERT_EQ(winner, table.TrickWinner()) << "deal " << deal;
        progress.team1Tricks = built.team1Tricks;
        progress.team2Tricks = built.team2Tricks;
      } else {
        ASSERT_EQ(winner, -1);
      }
    }
    EXPECT_EQ(built.team1Tricks + built.team2Tricks,
              static_cast<int>(table.playOrder.size()) / kSeatCount);
  }
}

}  // namespace
}  // namespace hokm
