/*
 * Turns changes to the saved match into small Write records and passes them to the store in the
 * order asked. Apart from names, which have their own path, setters go through Put: it applies a
 * write at once or, inside a step, queues it until EndStep replays the queue through Apply in one
 * batch. Hands and the seat to play are tracked twice, as asked for by a setter and as applied to
 * the store, so repeats can be skipped and a dropped step rolled back. With no store attached,
 * writes are discarded and reads give defaults.
 */
#include "rules/match_writer.h"

#include <algorithm>

#include "persistence/data_base_handler.h"
#include "rules/player.h"

namespace hokm {

namespace sk = savedkeys;

StoredCard ToStoredCard(const Card& card) {
  // A card no seat holds is written as the last seat's, as the record has always had it.
  return {SuitIndex(card.type), card.player != nullptr ? card.player->id : kSeatCount - 1,
          card.number};
}

void MatchWriter::BeginStep() {
  if (inStep_) return;
  inStep_ = true;
  // DropStep empties ops_ but leaves names_, so both are cleared here; the name indexes of the new
  // queue then start from 0 again.
  ops_.clear();
  names_.clear();
}

// The flag falls and the queue is emptied before afterCommit runs, so the callback may begin a
// step of its own without losing its writes. It is also called for a step that queued nothing or
// had no store, but not when no step was open.
void MatchWriter::EndStep(StepKind kind) {
  if (!inStep_) return;
  inStep_ = false;
  if (db_ != nullptr && !ops_.empty()) {
    // The batch lives only to the end of this block, so it is closed before afterCommit is called.
    PrefsBatch batch(db_->Stores());
    for (const Write& w : ops_) Apply(w);
  }
  ops_.clear();
  names_.clear();
  if (afterCommit) afterCommit(kind);
}

// Writes still queued in an open step have not reached the store, so they are not covered.
void MatchWriter::Sync() {
  if (db_ != nullptr) db_->Stores().Sync();
}

void MatchWriter::Put(const Write& w) {
  if (db_ == nullptr) return;
  if (inStep_)
    ops_.push_back(w);
  else
    Apply(w);
}

// The two flags share one int: bit 0 for won, bit 1 for a shut-out. A hand won by a shut-out is
// queued as 3, a plain win as 1, a plain loss as 0, and Apply takes the bits apart again.
void MatchWriter::CountHand(int difficulty, const HandOutcome& hand) {
  Put({.op = Op::StatsHand,
       .a = difficulty,
       .b = (hand.won ? 1 : 0) | (hand.shutOut ? 2 : 0),
       .c = hand.chosenTrump});
}

void MatchWriter::CountMatch(int difficulty, bool won) {
  Put({.op = Op::StatsMatch, .a = difficulty, .b = won ? 1 : 0});
}

// Needs db_ set, which Put and EndStep check before calling. Besides writing, it records the hand
// or seat that reached the store, the state DropStep returns to.
void MatchWriter::Apply(const Write& w) {
  DataBaseHandler& db = *db_;
  switch (w.op) {
    case Op::StatsHand:
      PlayerStats(db.Stores()).CountHand(w.a, {(w.b & 1) != 0, (w.b & 2) != 0, w.c});
      break;
    case Op::StatsMatch:
      PlayerStats(db.Stores()).CountMatch(w.a, w.b != 0);
      break;
    case Op::ResumeOn:
      db.SetResumeOn();
      break;
    case Op::ResumeOff:
      db.SetResumeOff();
      break;
    case Op::HandCards: {
      std::array<StoredCard, 13> hand;
      // Cards wait in the queue as pointers and take their stored form only here, so the seat
      // written is the card's holder at the step's end, not at the time of the call.
      for (int i = 0; i < w.count; ++i) hand[i] = ToStoredCard(*w.cards[i]);
      db.SetHandCards(std::span<const StoredCard>(hand.data(), w.count), w.a);
      if (w.a >= 0 && w.a < static_cast<int>(applied_.size()))
        applied_[w.a] = {true, w.count, w.cards};
      break;
    }
    case Op::FieldCard:
      db.AddCardToField(w.a != 0, ToStoredCard(*w.cards[0]));
      break;
    case Op::ResetField:
      db.ResetFieldCards();
      break;
    case Op::WinCard:
      db.AddCardToWin(w.a != 0, ToStoredCard(*w.cards[0]));
      break;
    case Op::ResetWin:
      db.ResetHandCards();
      break;
    case Op::Score:
      db.SetScore(w.a, w.b);
      break;
    case Op::Result:
      db.SetResult(w.a, w.b);
      break;
    case Op::Hokm:
      db.SetHokm(w.a);
      break;
    case Op::HokmPlayer:
      db.SetHokmPlayer(w.a);
      break;
    case Op::CurrentPlayer:
      db.SetCurrentPlayer(w.a);
      appliedCurrent_ = w.a;
      break;
    case Op::Difficulty:
      db.SetDifficulity(w.a);
      break;
    case Op::DastCount:
      db.SetDastCount(w.a);
      break;
    case Op::PlayerName:
      db.SetPlayerName(
          w.a, w.b >= 0 && static_cast<size_t>(w.b) < names_.size() ? names_[w.b] : names_.back());
      break;
    case Op::PlayerAvatar:
      db.SetPlayerAvatar(w.a, w.b);
      break;
    case Op::GameType:
      db.SetGameType(w.a);
      break;
    case Op::WithSaras:
      db.SetWithSaras(w.a != 0);
      break;
    case Op::Dealing:
      db.SetDealing(w.a != 0);
      break;
    case Op::HandNumber:
      db.SetHandNumber(w.a);
      break;
    case Op::MaxOfCards:
      db.SetMaxOfCards(w.a, w.b);
      break;
    case Op::TypesGone:
      db.SetTypesGone(w.a, w.b);
      break;
    case Op::Nadare:
      db.SetNadare(w.a, w.b, w.c != 0);
      break;
    case Op::HokmLazem:
      db.SetAIHokmLazem(w.a != 0);
      break;
  }
}

void MatchWriter::SetResumeOn() {
  Put({Op::ResumeOn});
}
void MatchWriter::SetResumeOff() {
  Put({Op::ResumeOff});
}

// A hand equal to the last one asked for is skipped. Cards are compared by pointer and in order,
// so the same cards sorted differently count as a change and are written.
void MatchWriter::SetHandCards(const std::vector<Card*>& cards, int id) {
  Write w{Op::HandCards, id};
  // A Write has room for 13 cards; further ones are left out.
  w.count = static_cast<uint8_t>(std::min(cards.size(), w.cards.size()));
  std::copy_n(cards.begin(), w.count, w.cards.begin());
  if (db_ != nullptr && id >= 0 && id < static_cast<int>(asked_.size())) {
    const Hand hand{true, w.count, w.cards};
    if (asked_[id] == hand) return;
    // Noted before the write is applied, so a second identical call within the same step is
    // skipped too.
    asked_[id] = hand;
  }
  Put(w);
}

void MatchWriter::AddCardToField(bool isOwn, const Card& card) {
  Write w{Op::FieldCard, isOwn ? 1 : 0};
  w.count = 1;
  // Only the address is kept, so inside a step the card must outlive the step's end.
  w.cards[0] = &card;
  Put(w);
}

void MatchWriter::ResetFieldCards() {
  Put({Op::ResetField});
}

void MatchWriter::AddCardToWin(bool isOwn, const Card& card) {
  Write w{Op::WinCard, isOwn ? 1 : 0};
  w.count = 1;
  w.cards[0] = &card;
  Put(w);
}

void MatchWriter::ResetHandCards() {
  Put({Op::ResetWin});
}
void MatchWriter::SetScore(int p1, int p2) {
  Put({Op::Score, p1, p2});
}
void MatchWriter::SetResult(int p1, int p2) {
  Put({Op::Result, p1, p2});
}
void MatchWriter::SetHokm(int id) {
  Put({Op::Hokm, id});
}
void MatchWriter::SetHokmPlayer(int id) {
  Put({Op::HokmPlayer, id});
}
void MatchWriter::SetCurrentPlayer(int id) {
  if (db_ == nullptr) return;
  // The turn passing writes the seat its card's step already wrote: no transaction for that.
  if (askedCurrent_ == id) return;
  // The value starts at -1 and Attach sets it back, so the first seat from 0 to 3 is written after
  // either.
  askedCurrent_ = id;
  Put({Op::CurrentPlayer, id});
}
void MatchWriter::SetDifficulity(int d) {
  Put({Op::Difficulty, d});
}
void MatchWriter::SetDastCount(int dast) {
  Put({Op::DastCount, dast});
}

void MatchWriter::SetPlayerName(int id, std::string name) {
  if (db_ == nullptr) return;
  if (!inStep_) {
    db_->SetPlayerName(id, name);
    return;
  }
  // A Write holds only numbers and card pointers, so the text waits in names_ and the write
  // carries its index: the second name of a step is queued with b = 1.
  names_.push_back(std::move(name));
  ops_.push_back({Op::PlayerName, id, static_cast<int>(names_.size() - 1)});
}

void MatchWriter::SetPlayerAvatar(int id, int indx) {
  Put({Op::PlayerAvatar, id, indx});
}
void MatchWriter::SetGameType(int type) {
  Put({Op::GameType, type});
}
void MatchWriter::SetWithSaras(bool on) {
  Put({Op::WithSaras, on ? 1 : 0});
}
void MatchWriter::SetDealing(bool on) {
  Put({Op::Dealing, on ? 1 : 0});
}
void MatchWriter::SetHandNumber(int n) {
  Put({Op::HandNumber, n});
}

void MatchWriter::SetMaxOfCards(int index, int num) {
  Put({Op::MaxOfCards, index, num});
}
int MatchWriter::GetMaxOfCards(int index) {
  // The getters read the store directly, so a value set earlier in an open step is not seen until
  // that step ends.
  return db_ ? db_->GetMaxOfCards(index) : sk::kMaxOfCardsDefault;
}
void MatchWriter::SetTypesGone(int index, int num) {
  Put({Op::TypesGone, index, num});
}
int MatchWriter::GetTypesGone(int index) {
  return db_ ? db_->GetTypesGone(index) : sk::kTypesGoneDefault;
}
void MatchWriter::SetNadare(int index, int pid, bool nad) {
  Put({Op::Nadare, index, pid, nad ? 1 : 0});
}
int MatchWriter::GetNadare(int index, int pid) {
  return db_ ? db_->GetNadare(index, pid) : 0;
}
void MatchWriter::SetAIHokmLazem(bool hl) {
  Put({Op::HokmLazem, hl ? 1 : 0});
}
int MatchWriter::GetAIHokmLazem() {
  return db_ ? db_->GetAIHokmLazem() : 0;
}

}  // namespace hokm
