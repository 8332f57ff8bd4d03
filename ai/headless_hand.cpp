/*
 * Plays one hand on a table it borrows, with no display or timing. Start must come first: it
 * resets the table, deals, settles the trump choice and gives the hakem the lead. Each PlayNext
 * then moves one card from a hand to the field, and the fourth card of a trick scores it and
 * passes the lead to its winner. The scores are mirrored into the table's progress, which the
 * Expert seats read.
 */
#include "ai/headless_hand.h"

#include <cstddef>

namespace hokm {

void HeadlessHand::Start(const HandSetup& setup) {
  table_.gameType = GameType::none;
  table_.hokm = CardType::None;
  table_.fieldCards.clear();
  table_.ResetCardMemory();
  for (int seat = 0; seat < kSeatCount; ++seat) table_.players[seat].ai->diff = setup.levels[seat];
  seat0Auto_ = setup.seat0Auto;
  team1Score = 0;
  team2Score = 0;
  table_.isGameStarted = false;

  table_.ShuffelCards();
  // Any integer maps to a seat: 5 becomes 1 and -1 becomes 3.
  const int hakem = ((setup.hakem % kSeatCount) + kSeatCount) % kSeatCount;
  table_.progress = {hakem, 0, 0};
  choice = setup.choice >= 0 ? setup.choice
                             : table_.players[hakem].ai->chooseHokm(setup.isGameWithSaras);
  // A code the table refuses is replaced by 0, and choice is updated so that it reports what was
  // applied.
  if (!table_.ApplyHokmChoice(choice)) {
    choice = 0;
    table_.ApplyHokmChoice(choice);
  }
  table_.SortHandCards();
  seatToPlay = hakem;
  table_.isGameStarted = true;
}

PlayRecord HeadlessHand::PlayNext() {
  PlayRecord record;
  if (Done()) return record;
  // Clearing waits until here so that the caller can look at the finished trick between two plays.
  if (table_.fieldCards.size() >= static_cast<size_t>(kSeatCount)) table_.fieldCards.clear();

  const int seat = seatToPlay;
  Player& p = table_.players[seat];
  record.seat = seat;
  if (seat == 0 && seat0Auto_) {
    record.card = table_.PickRandomCard(0);
    // The played card's place; past the end when it was in no hand.
    int index = static_cast<int>(p.cards.size());
    // Walking down from the end leaves the lowest matching index, or the hand size if nothing
    // matches.
    for (int i = index - 1; i >= 0; --i) index = p.cards[i] == record.card ? i : index;
    record.index = index;
  } else {
    record.index = p.ai->getNextCardToPlaceIndex();
    record.card = table_.LegalCardAt(seat, record.index);
  }
  if (record.card == nullptr) {
    // No card left: nothing more can be played in this hand.
    team1Score = team2Score = kTricksToWin;
    return record;
  }
  table_.TakeToField(*record.card);
  table_.UpdateCardMemory(*record.card);
  seatToPlay = (seat + 1) % kSeatCount;

  if (table_.fieldCards.size() == static_cast<size_t>(kSeatCount)) {
    const int winner = table_.TrickWinner();
    record.trickWinner = winner;
    if (winner == 0 || winner == 2) {
      ++team1Score;
    } else {
      ++team2Score;
    }
    table_.progress.team1Tricks = team1Score;
    table_.progress.team2Tricks = team2Score;
    // Replaces the next seat in turn set above, as the winner leads.
    seatToPlay = winner;
  }
  return record;
}

}  // namespace hokm
