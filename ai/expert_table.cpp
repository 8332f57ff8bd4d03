#include "ai/expert_table.h"

#include <cstddef>

#include "ai/ai.h"
#include "rules/table_state.h"

namespace hokm {

int ChoiceOfTable(const TableState& table) {
  switch (table.gameType) {
    case GameType::hokm:
      return table.hokm == CardType::None ? -1 : SuitIndex(table.hokm);
    case GameType::saras:
      return kChoiceSaras;
    case GameType::naras:
      return kChoiceNaras;
    case GameType::taknaras:
      return kChoiceTaknaras;
    default:
      return -1;
  }
}

expert::PublicInfo ExpertView(const TableState& table, int seat, int hakem, int team1Tricks,
                              int team2Tricks) {
  expert::PublicInfo v;
  v.seat = seat;
  v.hakem = hakem;
  v.choice = ChoiceOfTable(table);
  v.team1Tricks = team1Tricks;
  v.team2Tricks = team2Tricks;
  const auto idOf = [](const Card& c) { return expert::CardId(SuitIndex(c.type), c.number); };
  for (const Card* c : table.players[static_cast<size_t>(seat)].cards) {
    v.hand |= uint64_t{1} << idOf(*c);
  }
  // The trick in progress; a complete one on the table is already part of what has gone.
  uint64_t onTable = 0;
  const size_t count = table.fieldCards.size();
  for (size_t i = 0; i < count; ++i) onTable |= uint64_t{1} << idOf(*table.fieldCards[i]);
  if (count < static_cast<size_t>(kSeatCount)) {
    v.trickCount = static_cast<int>(count);
    for (size_t i = 0; i < count; ++i) v.trick[i] = idOf(*table.fieldCards[i]);
  }
  v.leader = ((seat - v.trickCount) % kSeatCount + kSeatCount) % kSeatCount;
  // Played cards are no longer active; those of the open trick are not gone yet.
  for (const Card& c : table.allCards) {
    if (!c.isActive) v.gone |= uint64_t{1} << idOf(c);
  }
  if (v.trickCount > 0) v.gone &= ~onTable;
  for (int s = 0; s < kSeatCount; ++s) {
    for (int k = 0; k < kSuitCount; ++k) {
      if (table.players[static_cast<size_t>(s)].nadare[static_cast<size_t>(k)]) {
        v.voids[static_cast<size_t>(s)] |= static_cast<uint8_t>(1u << k);
      }
    }
  }
  return v;
}

}  // namespace hokm
