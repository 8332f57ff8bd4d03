/*
 * Turns the live table into the limited view that the Expert search takes, and turns the card the
 * search picks back into an index into the seat's hand. Play and hints share one path: build the
 * view, choose a card with a seed, look the card up in the hand, else take a legal one. They
 * differ in the seed, which play draws from the random generator and hints compute from the view.
 * The search settings are one shared object that every decision here reads.
 */
#include "ai/expert_table.h"

#include <cstddef>

#include "ai/ai.h"
#include "platform/random.h"
#include "rules/player.h"
#include "rules/table_state.h"

namespace hokm {

expert::PublicInfo ExpertView(const TableState& table, int seat, int hakem, int team1Tricks,
                              int team2Tricks) {
  const Position at = table.PositionAt(seat, {hakem, team1Tricks, team2Tricks});
  expert::PublicInfo v;
  v.seat = seat;
  v.hakem = at.hakem;
  v.choice = at.choice;
  v.team1Tricks = at.team1Tricks;
  v.team2Tricks = at.team2Tricks;
  v.hand = at.hands[static_cast<size_t>(seat)];
  v.leader = at.leader;
  v.trickCount = at.trickCount;
  v.trick = at.trick;
  // A complete trick on the table is already part of what has gone.
  uint64_t onTable = 0;
  for (const Card* c : table.fieldCards) onTable |= uint64_t{1} << CardIdOf(*c);
  // Played cards are no longer active; those of the open trick are not gone yet.
  for (const Card& c : table.allCards) {
    // Inactive cards include those of the open trick, so both masks pick them up here. Further
    // down they are taken out of `gone` again but stay in `playedBy`.
    if (c.isActive) continue;
    v.gone |= uint64_t{1} << CardIdOf(c);
    if (c.player != nullptr && c.player->id >= 0 && c.player->id < kSeatCount) {
      v.playedBy[static_cast<size_t>(c.player->id)] |= uint64_t{1} << CardIdOf(c);
    }
  }
  // With `trickCount` at 0 nothing is removed, so a finished trick still lying on the table stays
  // in `gone`.
  if (v.trickCount > 0) v.gone &= ~onTable;
  // The order of play when the table kept all of it (not after a resume).
  if (table.playOrder.size() <= v.order.size()) {
    for (const Card* c : table.playOrder)
      v.order[static_cast<size_t>(v.plays++)] = static_cast<int8_t>(CardIdOf(*c));
  }
  for (int s = 0; s < kSeatCount; ++s) {
    for (int k = 0; k < kSuitCount; ++k) {
      if (table.players[static_cast<size_t>(s)].nadare[static_cast<size_t>(k)]) {
        v.voids[static_cast<size_t>(s)] |= static_cast<uint8_t>(1u << k);
      }
    }
  }
  return v;
}

namespace {

int IndexOf(const Player& p, int id) {
  for (size_t i = 0; i < p.cards.size(); ++i) {
    if (CardIdOf(*p.cards[i]) == id) return static_cast<int>(i);
  }
  return -1;
}

// The seat's first legal card: for a view the table could not give consistently.
int FirstLegal(const TableState& table, int seat) {
  const Player& p = table.players[static_cast<size_t>(seat)];
  for (size_t i = 0; i < p.cards.size(); ++i) {
    if (table.IsLegalPlay(seat, *p.cards[i])) return static_cast<int>(i);
  }
  // An empty hand gives -1; a hand in which no card passes the check gives its first card.
  return p.cards.empty() ? -1 : 0;
}

int CardIndexWithSeed(const TableState& table, int seat, uint64_t seed) {
  if (seat < 0 || seat >= kSeatCount) return -1;
  const TableState::HandProgress progress = table.Progress();
  const expert::PublicInfo view =
      ExpertView(table, seat, progress.hakem, progress.team1Tricks, progress.team2Tricks);
  const int index = IndexOf(table.players[static_cast<size_t>(seat)],
                            expert::ChooseCard(view, seed, ExpertSettings()).card);
  return index >= 0 ? index : FirstLegal(table, seat);
}

}  // namespace

namespace {
expert::Config& Settings() {
  static expert::Config config;
  return config;
}
}  // namespace

const expert::Config& ExpertSettings() {
  return Settings();
}

void SetExpertSettings(const expert::Config& config) {
  Settings() = config;
}

int ExpertCardIndex(const TableState& table, int seat) {
  // The draw happens before the seat is checked, so even a seat out of range uses one up.
  return CardIndexWithSeed(table, seat, Random::Next());
}

int ExpertTrumpChoice(const Player& seat, bool variantsAllowed) {
  const uint64_t seed = Random::Next();
  uint64_t five = 0;
  // Only the first five cards in hand order count, so the hand must still be in dealing order if
  // more are held.
  for (size_t i = 0; i < seat.cards.size() && i < 5; ++i)
    five |= uint64_t{1} << CardIdOf(*seat.cards[i]);
  return expert::ChooseTrump(five, seat.id, variantsAllowed, seed, ExpertSettings()).choice;
}

int ExpertSuggestion(const TableState& table, int seat) {
  if (seat < 0 || seat >= kSeatCount || table.players[static_cast<size_t>(seat)].cards.empty()) {
    return -1;
  }
  const TableState::HandProgress progress = table.Progress();
  const expert::PublicInfo v =
      ExpertView(table, seat, progress.hakem, progress.team1Tricks, progress.team2Tricks);
  return CardIndexWithSeed(table, seat, SuggestionSeed(v));
}

uint64_t SuggestionSeed(const expert::PublicInfo& v) {
  uint64_t seed = v.hand * 0x9E3779B97F4A7C15ull ^ v.gone * 0xC2B2AE3D27D4EB4Full;
  // Multiplying before each addition makes the order of the trick count: cards 5 then 9 add 5 *
  // 131 + 9 = 664, 9 then 5 add 1184. Overflow simply wraps, as the type is unsigned.
  for (int i = 0; i < v.trickCount; ++i) seed = seed * 131 + static_cast<uint64_t>(v.trick[i]);
  return seed;
}

}  // namespace hokm
