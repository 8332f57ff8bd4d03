// Partner and opponent links and the level of each seat by difficulty.
#include <gtest/gtest.h>

#include "ai/ai.h"
#include "rules/table_state.h"

namespace hokm {
namespace {

// Each row holds the partner, the next seat and the previous seat, which are k+2, k+1 and k+3
// modulo 4; seat 3 gets 1, 0, 2. The links exist as soon as the table is built.
TEST(Seating, PartnerAcrossAndOpponentsInPlayOrder) {
  TableState t;
  const int expected[4][3] = {{2, 1, 3}, {3, 2, 0}, {0, 3, 1}, {1, 0, 2}};
  for (int k = 0; k < 4; ++k) {
    const AI& ai = AIOf(t.players[static_cast<size_t>(k)]);
    EXPECT_EQ(ai.player, &t.players[static_cast<size_t>(k)]);
    EXPECT_EQ(ai.friend_->id, expected[k][0]);
    EXPECT_EQ(ai.opponents[0]->id, expected[k][1]) << "plays right after seat " << k;
    EXPECT_EQ(ai.opponents[1]->id, expected[k][2]) << "plays right before seat " << k;
    EXPECT_EQ(ai.table, &t);
  }
}

TEST(Seating, LevelsByDifficulty) {
  using D = AIDiff;
  struct Case {
    int difficulty;
    D seat1, seat2, seat3;
  };
  // Seat 2, the human's partner, is Hard at every difficulty. Values outside 0 to 2 make all three
  // computer seats Hard.
  const Case cases[] = {{0, D::Easy, D::Hard, D::Easy},
                        {1, D::Normal, D::Hard, D::Normal},
                        {2, D::Hard, D::Hard, D::Hard},
                        {7, D::Hard, D::Hard, D::Hard},
                        {-1, D::Hard, D::Hard, D::Hard}};
  for (const Case& c : cases) {
    TableState t;
    // Normal differs from the default Easy, so a reset of seat 0 to its default would show up.
    t.players[0].ai->diff = D::Normal;
    ApplyDifficulty(t.players, c.difficulty);
    EXPECT_EQ(t.players[0].ai->diff, D::Normal) << "the human seat's level is never set";
    EXPECT_EQ(t.players[1].ai->diff, c.seat1) << c.difficulty;
    EXPECT_EQ(t.players[2].ai->diff, c.seat2) << c.difficulty;
    EXPECT_EQ(t.players[3].ai->diff, c.seat3) << c.difficulty;
  }
  EXPECT_EQ(TableState().players[0].ai->diff, D::Easy);
}

TEST(Seating, AnUnlinkedPlayerChoosesNothing) {
  TableState t;
  // The hand holds a card, so the -1 results below come from the missing links and not from an
  // empty hand.
  t.players[1].cards.push_back(&t.allCards[0]);
  AI loose;  // no table's seat: it reads no partner, opponents or trick
  loose.player = &t.players[1];
  EXPECT_EQ(loose.getNextCardToPlaceIndex(), -1);
  EXPECT_EQ(loose.GetRandomNextCard(), -1);
}

// The same one-card hand as above, but asked through the table's own AI, gives index 0, the only
// card.
TEST(Seating, EveryTableSeatsLinkedComputerPlayers) {
  TableState t;
  t.players[1].cards.push_back(&t.allCards[0]);
  EXPECT_EQ(t.players[1].ai->getNextCardToPlaceIndex(), 0);
}

}  // namespace
}  // namespace hokm
