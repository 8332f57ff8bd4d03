#pragma once
// The computer player a seat holds, as the table sees it: its level, its trump-drawing flag and
// the three decisions the table asks of it. The players themselves live above the rules; the
// layer that builds tables installs a maker, and every table made afterwards seats its players.
#include <array>
#include <memory>

#include "rules/card.h"

namespace hokm {

class Player;
class TableState;

// Expert sees only what a player at the table sees; the other three read every hand.
enum class AIDiff : int { Easy = 0, Normal = 1, Hard = 2, Expert = 3 };

class SeatPlayer {
 public:
  virtual ~SeatPlayer() = default;
  SeatPlayer(const SeatPlayer&) = delete;
  SeatPlayer& operator=(const SeatPlayer&) = delete;

  AIDiff diff = AIDiff::Easy;
  // Trump-drawing mode of the Hard lead; part of the card memory.
  bool hokmlazem = false;

  // The hakem's choice code from the first five cards of the hand, in dealing order.
  virtual int chooseHokm(bool isGameWithSaras) const = 0;
  // Index of the card to play now, by the seat's level; -1 when there is none.
  virtual int getNextCardToPlaceIndex() = 0;
  // The card played for the human when its turn timer runs out; -1 when there is none.
  virtual int GetRandomNextCard() const = 0;

 protected:
  SeatPlayer() = default;
};

// Makes the computer player of `seat` at `table` (whose seats all exist and are numbered).
using SeatPlayerMaker = std::unique_ptr<SeatPlayer> (*)(TableState& table, Player& seat);
// The maker of every table made from now on. Before one is installed, seats hold a player that
// decides nothing (-1 for every card, suit 0 for the trump).
void SetSeatPlayerMaker(SeatPlayerMaker maker);
std::unique_ptr<SeatPlayer> MakeSeatPlayer(TableState& table, Player& seat);

// Seat 2 plays Hard and seats 1 and 3 Easy, Normal or Hard by the difficulty setting 0..2;
// difficulty 3 seats Expert at all three.
AIDiff LevelForSeat(int gameDifficulty, int seat);

}  // namespace hokm
