// The timeout's pick through the seat's computer player.
#include <gtest/gtest.h>

#include "platform/random.h"
#include "rules/table_state.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

TEST(PickRandomCard, PicksALegalCardForTheSeat) {
  for (uint64_t seed = 0; seed < 200; ++seed) {
    Random::InitState(seed);
    Position p;
    // Seat 0 holds two hearts and a heart is led, so only 7H and 5H are legal; neither the trump
    // 2S nor the ace AD may come up.
    p.Trump(CardType::Pik).Hand(0, "AD 7H 5H 2S 9C").Hand(1, "AH KH");
    p.Field(2, "9H");
    Card* c = p.table.PickRandomCard(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, CardType::Del) << seed;
  }
  Position p;
  // A seat number outside 0 to 3 gives null.
  EXPECT_EQ(p.table.PickRandomCard(5), nullptr);
}

}  // namespace
}  // namespace hokm
