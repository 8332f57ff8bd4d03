#pragma once
// One hand played by four computer seats with nothing shown: the hand start's rule steps, then
// card after card through the table's own operations until a team has seven tricks. For the
// simulation checks and the benchmarks; the timed flow of the table does the same with motion.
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
  bool Done() const { return team1Score >= kTricksToWin || team2Score >= kTricksToWin; }
  // One decision of the seat to play and its play. A completed trick stays on the table until
  // the next play, so it can be inspected.
  PlayRecord PlayNext();
  void PlayToEnd() {
    while (!Done()) PlayNext();
  }

  int seatToPlay = 0;
  int team1Score = 0;
  int team2Score = 0;
  int choice = -1;

 private:
  TableState& table_;
  bool seat0Auto_ = false;
};

}  // namespace hokm
