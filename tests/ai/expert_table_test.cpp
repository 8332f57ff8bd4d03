// Expert at a real table: what it reads of the table is only what its seat may see, so hands
// that differ only in the cards hidden from it give the same decision for the same seed; its
// seats play whole hands legally; the hint draws nothing from the engine's generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include "ai/ai.h"
#include "ai/expert_sampler.h"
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

expert::Config SmallSearch() {
  expert::Config c;
  c.worlds = 10;
  c.minWorlds = 3;
  c.nodeBudget = 60000;
  c.hardNodeBudget = 150000;
  c.worldNodeCap = 40000;
  return c;
}

int IdOf(const Card& c) {
  return CardId(SuitIndex(c.type), c.number);
}

// Deals the cards `seat` cannot see again among the three other seats, partner included, as a
// table would have had them: each seat keeps its count and every void it has shown, the cards
// name their new holders, and the deck is rewritten to match (each other seat's thirteen, the
// cards it played among them, in a new order). False when the deal came out as it was.
bool Redeal(TableState& t, int seat, expert::Rng& rng) {
  expert::DealConstraint dc;
  std::array<uint64_t, kSeatCount> was{};
  for (int s = 0; s < kSeatCount; ++s) {
    if (s == seat) continue;
    for (const Card* c : t.players[s].cards) was[s] |= uint64_t{1} << IdOf(*c);
    dc.unseen |= was[s];
    dc.counts[s] = static_cast<int>(t.players[s].cards.size());
    for (int k = 0; k < kSuitCount; ++k) {
      if (t.players[s].nadare[k]) dc.voids[s] |= static_cast<uint8_t>(1u << k);
    }
  }
  const expert::Sampler sampler(dc);
  if (!sampler.Feasible()) return false;
  const std::array<uint64_t, kSeatCount> hands = sampler.Deal(rng);
  for (int s = 0; s < kSeatCount; ++s) {
    if (s == seat) continue;
    Player& p = t.players[s];
    p.cards.clear();
    for (uint64_t m = hands[s]; m != 0; m &= m - 1) {
      Card& c = t.allCards[static_cast<size_t>(std::countr_zero(m))];
      c.player = &p;
      p.cards.push_back(&c);
    }
    // The seat's part of the deck: what it holds now and what it has played, shuffled.
    std::vector<Card*> part = p.cards;
    for (Card& c : t.allCards) {
      if (!c.isActive && c.player == &p) part.push_back(&c);
    }
    for (size_t i = part.size(); i > 1; --i) {
      std::swap(part[i - 1], part[static_cast<size_t>(rng.Below(static_cast<int>(i)))]);
    }
    std::copy(part.begin(), part.end(), t.shuffeledCards.begin() + s * kCardsPerSuit);
  }
  t.SortHandCards();
  return hands != was;
}

// Over many positions of real play, the Expert seat to play decides; the hidden cards are then
// dealt again among the other three seats (deck and holders with them) and, from the same
// seed, it must play the same card and hint the same card. Reading any other seat's real hand,
// voids it has not shown or the deck's order would change some of these decisions.
TEST(ExpertTable, HiddenCardsChangeNothingOfTheDecision) {
  InstallComputerPlayers();
  const expert::Config saved = ExpertSettings();
  expert::Config judging = SmallSearch();
  judging.rationalFactor = 0.1;
  expert::Rng rng(2027);
  int compared = 0;
  int differentDeals = 0;
  for (int d = 0; d < 16; ++d) {
    // Also with the recent cards judged in each deal.
    SetExpertSettings(d % 4 == 3 ? judging : SmallSearch());
    TableState table;
    HeadlessHand hand(table);
    Random::InitState(500 + static_cast<uint64_t>(d));
    HandSetup setup;
    setup.hakem = d % kSeatCount;
    setup.isGameWithSaras = d % 2 == 1;
    setup.levels = d % 2 == 0
                       ? std::array{AIDiff::Expert, AIDiff::Hard, AIDiff::Expert, AIDiff::Normal}
                       : std::array{AIDiff::Normal, AIDiff::Expert, AIDiff::Hard, AIDiff::Expert};
    hand.Start(setup);
    while (!hand.Done()) {
      if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) table.fieldCards.clear();
      const int seat = hand.SeatToPlay();
      Player& p = table.players[seat];
      int legal = 0;
      for (const Card* c : p.cards) legal += table.IsLegalPlay(seat, *c) ? 1 : 0;
      if (p.ai->diff == AIDiff::Expert && legal > 1) {
        const std::vector<Card*> own = p.cards;
        const TableState::HandProgress pr = table.Progress();
        const expert::PublicInfo view =
            ExpertView(table, seat, pr.hakem, pr.team1Tricks, pr.team2Tricks);
        EXPECT_EQ(view.plays, static_cast<int>(table.playOrder.size()));
        Random::InitState(77 + static_cast<uint64_t>(compared));
        const int card = IdOf(*own[static_cast<size_t>(ExpertCardIndex(table, seat))]);
        const int hint = IdOf(*own[static_cast<size_t>(ExpertSuggestion(table, seat))]);
        for (int again = 0; again < 2; ++again) {
          differentDeals += Redeal(table, seat, rng) ? 1 : 0;
          ASSERT_EQ(p.cards, own);
          const expert::PublicInfo other =
              ExpertView(table, seat, pr.hakem, pr.team1Tricks, pr.team2Tricks);
          EXPECT_EQ(other.gone, view.gone);
          EXPECT_EQ(other.voids, view.voids);
          EXPECT_EQ(other.playedBy, view.playedBy);
          EXPECT_EQ(other.order, view.order);
          Random::InitState(77 + static_cast<uint64_t>(compared));
          EXPECT_EQ(IdOf(*own[static_cast<size_t>(ExpertCardIndex(table, seat))]), card)
              << "deal " << d << " play " << table.playOrder.size();
          EXPECT_EQ(IdOf(*own[static_cast<size_t>(ExpertSuggestion(table, seat))]), hint)
              << "deal " << d << " play " << table.playOrder.size();
        }
        ++compared;
      }
      hand.PlayNext();
    }
  }
  SetExpertSettings(saved);
  EXPECT_GT(compared, 200);
  EXPECT_GT(differentDeals, compared);
}

TEST(ExpertTable, AfterAResumeTheOrderOfPlayIsRebuiltFromThePiles) {
  // The won piles as the table keeps them (team 1's under seat 0, team 2's under seat 1, each
  // trick lead first) and the trick in progress: a resumed table knows the order again, and the
  // Expert seat decides as it did before.
  InstallComputerPlayers();
  const expert::Config saved = ExpertSettings();
  SetExpertSettings(SmallSearch());
  int rebuilt = 0;
  for (int d = 0; d < 24; ++d) {
    TableState table;
    HeadlessHand hand(table);
    Random::InitState(700 + static_cast<uint64_t>(d));
    HandSetup setup = ExpertSetup(d % kSeatCount);
    setup.isGameWithSaras = d % 3 == 0;
    hand.Start(setup);
    const int stopAt = 1 + (d * 7) % 40;
    for (int k = 0; k < stopAt && !hand.Done(); ++k) {
      const PlayRecord r = hand.PlayNext();
      if (r.trickWinner >= 0) {
        for (Card* c : table.fieldCards) table.players[r.trickWinner % 2].rafte.push_back(c);
      }
    }
    if (hand.Done()) continue;
    if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) table.fieldCards.clear();
    const std::vector<const Card*> order = table.playOrder;
    const int seat = hand.SeatToPlay();
    Random::InitState(3);
    const int card = ExpertCardIndex(table, seat);
    table.playOrder.clear();
    ASSERT_TRUE(table.RebuildPlayOrder(d % kSeatCount)) << "deal " << d;
    EXPECT_EQ(table.playOrder, order) << "deal " << d;
    Random::InitState(3);
    EXPECT_EQ(ExpertCardIndex(table, seat), card) << "deal " << d;
    // Piles that no order of play fits leave it empty.
    std::swap(table.players[0].rafte, table.players[1].rafte);
    if (!table.players[0].rafte.empty() || !table.players[1].rafte.empty()) {
      EXPECT_FALSE(table.RebuildPlayOrder(d % kSeatCount));
      EXPECT_TRUE(table.playOrder.empty());
    }
    ++rebuilt;
  }
  SetExpertSettings(saved);
  EXPECT_GT(rebuilt, 15);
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
      const int seat = hand.SeatToPlay();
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
  const int seat = hand.SeatToPlay();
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
