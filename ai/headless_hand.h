#pragma once
// One hand played by four computer seats with nothing shown: the hand start's rule steps, then
// card after card through the table's own operations until a team has seven tricks, counted
// by the rules' position. For the simulation checks and the benchmarks; the timed flow of the
// table does the same with motion.
#include <array>

#include "ai/ai.h"
#include "rules/position.h"
#include "rules/table_state.h"

namespace hokm {

struct HandSetup {
  int hakem = 0;
  std::array<AIDiff, kSeatCount> levels{AIDiff::Easy, AIDiff::Easy, AIDiff::Easy, AIDiff::Easy};
  // Seat 0 plays the timeout choice instead of its level.
  bool seat0Auto = false;
  // Whether the hakem may choose a no-trump variant.
  bool isGameWithSaras = false;
  // A fixed choice code 0..6, or -1 to let the hakem choose.
  int choice = -1;
};

struct PlayRecord {
  int seat = -1;
  // The index the seat's computer player returned (for the timeout seat, the played card's).
  int index = -1;
  Card* card = nullptr;
  // The trick's winner when this card completed it, else -1.
  int trickWinner = -1;
};

class HeadlessHand {
 public:
  explicit HeadlessHand(TableState& table) : table_(table) {}

  // Resets the memory, links and levels the seats, deals, takes the trump choice and sorts.
  void Start(const HandSetup& setup);
  bool Done() const { return position_.Done(); }
  // One decision of the seat to play and its play. A completed trick stays on the table until
  // the next play, so it can be inspected.
  PlayRecord PlayNext();
  void PlayToEnd() {
    while (!Done()) PlayNext();
  }

  // The hand as the rules count it: the table gives it at each decision and the card played is
  // played on it, so the seat to play, the tricks and the points are the position's.
  const Position& position() const { return position_; }
  int SeatToPlay() const { return position_.ToPlay(); }
  // The choice code the hand is played under.
  int choice() const { return position_.choice; }

 private:
  TableState& table_;
  Position position_;
  bool seat0Auto_ = false;
};

}  // namespace hokm
