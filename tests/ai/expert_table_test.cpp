// Expert at a real table: what it reads of the table is only what its seat may see, so hands
// that differ only in the cards hidden from it give the same decision for the same seed; its
// seats play whole hands legally; the hint draws nothing from the engine's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>

#include "ai/ai.h"
#include "ai/expert_table.h"
#include "ai/headless_hand.h"
#include "platform/random.h"
#include "rules/table_state.h"

namespace hokm {
namespace {

HandSetup ExpertSetup(int hakem) {
  HandSetup s;
  s.hakem = hakem;
  s.levels = {AIDiff::Expert, AIDiff::Hard, AIDiff::Expert, AIDiff::Normal};
  return s;
}

// Exchanges cards between two seats other than `seat` wherever the exchange keeps every shown
// void: same counts, the table's memory of who is void in what still true.
bool SwapHidden(TableState& t, int seat, int times) {
  const int a = (seat + 1) % kSeatCount;
  const int b = (seat + 3) % kSeatCount;
  bool swapped = false;
  for (int k = 0; k < times; ++k) {
    std::vector<Card*>& ha = t.players[a].cards;
    std::vector<Card*>& hb = t.players[b].cards;
    for (Card*& ca : ha) {
      bool done = false;
      for (Card*& cb : hb) {
        if (ca == cb || t.players[a].nadare[SuitIndex(cb->type)] ||
            t.players[b].nadare[SuitIndex(ca->type)] || ca->type == cb->type) {
          continue;
        }
        std::swap(ca, cb);
        ca->player = &t.players[a];
        cb->player = &t.players[b];
        done = swapped = true;
        break;
      }
      if (done) break;
    }
    std::rotate(ha.begin(), ha.begin() + 1, ha.end());
  }
  t.SortHandCards();
  return swapped;
}

TEST(ExpertTable, HiddenCardsChangeNothingOfTheDecision) {
  InstallComputerPlayers();
  int compared = 0;
  for (int d = 0; d < 12; ++d) {
    TableState table;
    HeadlessHand hand(table);
    Random::InitState(500 + static_cast<uint64_t>(d));
    hand.Start(ExpertSetup(d % kSeatCount));
    const int plays = 5 + d * 2;
    for (int k = 0; k < plays && !hand.Done(); ++k) hand.PlayNext();
    if (hand.Done()) continue;
    if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) table.fieldCards.clear();
    const int seat = hand.seatToPlay;
    const TableState::HandProgress p = table.Progress();
    const expert::PublicInfo before =
        ExpertView(table, seat, p.hakem, p.team1Tricks, p.team2Tricks);
    Random::InitState(77);
    const int card = ExpertCardIndex(table, seat);
    const std::vector<Card*> own = table.players[seat].cards;
    if (!SwapHidden(table, seat, 3)) continue;
    const expert::PublicInfo after = ExpertView(table, seat, p.hakem, p.team1Tricks, p.team2Tricks);
    EXPECT_EQ(after.hand, before.hand);
    EXPECT_EQ(after.gone, before.gone);
    EXPECT_EQ(after.voids, before.voids);
    EXPECT_EQ(after.trick, before.trick);
    EXPECT_EQ(after.playedBy, before.playedBy);
    // Who played what is read whole: every card gone or on the table, each by one seat.
    uint64_t byAll = 0;
    for (uint64_t m : before.playedBy) {
      EXPECT_EQ(byAll & m, 0u);
      byAll |= m;
    }
    uint64_t onTable = 0;
    for (int i = 0; i < before.trickCount; ++i) onTable |= uint64_t{1} << before.trick[i];
    EXPECT_EQ(byAll, before.gone | onTable);
    // And the order of play, every card of the hand so far.
    EXPECT_EQ(after.order, before.order);
    EXPECT_EQ(before.plays, std::popcount(byAll));
    Random::InitState(77);
    EXPECT_EQ(ExpertCardIndex(table, seat), card) << "deal " << d;
    EXPECT_EQ(table.players[seat].cards, own);
    ++compared;
  }
  EXPECT_GE(compared, 6);
}

TEST(ExpertTable, ExpertSeatsPlayWholeHandsLegally) {
  InstallComputerPlayers();
  TableState table;
  HeadlessHand hand(table);
  for (int d = 0; d < 6; ++d) {
    Random::InitState(900 + static_cast<uint64_t>(d));
    HandSetup s = ExpertSetup(d % kSeatCount);
    s.isGameWithSaras = d % 2 == 1;
    hand.Start(s);
    while (!hand.Done()) {
      const int seat = hand.seatToPlay;
      const int before = table.mendedPlays();
      const PlayRecord r = hand.PlayNext();
      ASSERT_NE(r.card, nullptr);
      EXPECT_EQ(table.mendedPlays(), before) << "seat " << seat << " deal " << d;
    }
  }
}

TEST(ExpertTable, TheHintDrawsNothingAndAnswersTheSameEachTime) {
  InstallComputerPlayers();
  TableState table;
  HeadlessHand hand(table);
  Random::InitState(42);
  hand.Start(ExpertSetup(0));
  for (int k = 0; k < 9; ++k) hand.PlayNext();
  if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) table.fieldCards.clear();
  const int seat = hand.seatToPlay;
  Random::InitState(5);
  const uint64_t next = Random::Next();
  Random::InitState(5);
  const int hint = ExpertSuggestion(table, seat);
  EXPECT_EQ(Random::Next(), next);
  ASSERT_GE(hint, 0);
  EXPECT_TRUE(table.IsLegalPlay(seat, *table.players[seat].cards[static_cast<size_t>(hint)]));
  EXPECT_EQ(ExpertSuggestion(table, seat), hint);
}

TEST(ExpertTable, DifficultyThreeSeatsExpertAtEveryComputerSeat) {
  EXPECT_EQ(LevelForSeat(3, 0), AIDiff::Easy);
  for (int seat = 1; seat < kSeatCount; ++seat) EXPECT_EQ(LevelForSeat(3, seat), AIDiff::Expert);
  // The other settings are as they were.
  EXPECT_EQ(LevelForSeat(0, 2), AIDiff::Hard);
  EXPECT_EQ(LevelForSeat(5, 1), AIDiff::Hard);
}

}  // namespace
}  // namespace hokm
