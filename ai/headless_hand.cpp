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
  table_.isGameStarted = false;

  table_.ShuffelCards();
  const int hakem = ((setup.hakem % kSeatCount) + kSeatCount) % kSeatCount;
  table_.progress = {hakem, 0, 0};
  int choice = setup.choice >= 0 ? setup.choice
                                 : table_.players[hakem].ai->chooseHokm(setup.isGameWithSaras);
  if (!table_.ApplyHokmChoice(choice)) {
    choice = 0;
    table_.ApplyHokmChoice(choice);
  }
  table_.SortHandCards();
  position_ = table_.PositionAt(hakem, table_.progress);
  table_.isGameStarted = true;
}

PlayRecord HeadlessHand::PlayNext() {
  PlayRecord record;
  if (Done()) return record;
  if (table_.fieldCards.size() >= static_cast<size_t>(kSeatCount)) table_.fieldCards.clear();

  const int seat = position_.ToPlay();
  // The table's hands as they are now: a check may have dealt the hidden cards again.
  position_ = table_.PositionAt(seat, table_.progress);
  Player& p = table_.players[seat];
  record.seat = seat;
  if (seat == 0 && seat0Auto_) {
    record.card = table_.PickRandomCard(0);
    // The played card's place; past the end when it was in no hand.
    int index = static_cast<int>(p.cards.size());
    for (int i = index - 1; i >= 0; --i) index = p.cards[i] == record.card ? i : index;
    record.index = index;
  } else {
    record.index = p.ai->getNextCardToPlaceIndex();
    record.card = table_.LegalCardAt(seat, record.index);
  }
  if (record.card == nullptr || !position_.IsLegal(CardIdOf(*record.card))) {
    // No card left to play: nothing more can be played in this hand.
    position_.team1Tricks = position_.team2Tricks = kTricksToWin;
    return record;
  }
  table_.TakeToField(*record.card);
  table_.UpdateCardMemory(*record.card);
  record.trickWinner = position_.Apply(CardIdOf(*record.card));
  table_.progress.team1Tricks = position_.team1Tricks;
  table_.progress.team2Tricks = position_.team2Tricks;
  return record;
}

}  // namespace hokm
