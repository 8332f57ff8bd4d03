#pragma once
// One seat at the table: its hand, its won pile, its computer player and its void flags.
// Seat 0 is the human at the bottom, 1 right, 2 top (the partner), 3 left; play goes 0, 1, 2, 3.
#include <array>
#include <memory>
#include <vector>

#include "rules/card.h"
#include "rules/seat_player.h"

namespace hokm {

class Player {
 public:
  Player() { cards.reserve(kCardsPerSuit); }
  // The computer player points back at its seat; a copy would share neither safely.
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  int id = 0;
  // The hand, in the order of the hand sort once sorted.
  std::vector<Card*> cards;
  // Won-trick pile; filled only when a saved match is restored.
  std::vector<Card*> rafte;
  // Seated by the table; null for a seat of no table.
  std::unique_ptr<SeatPlayer> ai;
  // The table the seat belongs to; null for a seat of no table.
  const TrickContext* table = nullptr;
  // True once the seat has failed to follow the suit.
  std::array<bool, kSuitCount> nadare{};

  bool HasCardWithType(CardType c) const {
    for (const Card* card : cards) {
      if (card->type == c) return true;
    }
    return false;
  }

  // Whether the seat could trump a lead of `c`: it holds a trump and no card of `c`.
  bool Miborre(CardType c) const {
    if (table == nullptr || table->hokm == CardType::None) return false;
    return HasCardWithType(table->hokm) && !HasCardWithType(c);
  }

  // Cards held per suit, indexed by suit; the last entry (no suit) is always 0.
  std::array<int, 5> numOfTypes() const {
    std::array<int, 5> counts{};
    for (const Card* card : cards) ++counts[SuitIndex(card->type)];
    counts[SuitIndex(CardType::None)] = 0;
    return counts;
  }

  // Team 1 is seats 0 and 2.
  bool IsTeam1() const { return id == 0 || id == 2; }
};

// Sets the levels of seats 1 to 3 by LevelForSeat; the human seat keeps its level.
void ApplyDifficulty(std::array<Player, kSeatCount>& players, int gameDifficulty);

}  // namespace hokm
