#pragma once
// The rule state of the table and the operations on it: the deck, the four seats, the trick in
// progress, the trump, the card memory and the human's input gates. The table controller adds
// the timed match flow on top; the two hooks let it show what these operations do.
#include <array>
#include <vector>

#include "rules/card.h"
#include "rules/card_memory_store.h"
#include "rules/player.h"
#include "rules/position.h"

namespace hokm {

inline constexpr int kShuffleAttempts = 100;

class TableState : public TrickContext {
 public:
  TableState();
  virtual ~TableState() = default;

  // The 52 cards, suit by suit, each suit from the two to the ace: the card of suit s and
  // number n is allCards[13 s + n].
  std::array<Card, kDeckSize> allCards;
  // The deck in the order of the last shuffle.
  std::vector<Card*> shuffeledCards;
  std::array<Player, kSeatCount> players;
  // Per suit, the highest rank value still in some hand (-1 when none is left).
  std::array<int, kSuitCount> maxOfCards{};
  // Per suit, the number of its cards played this hand.
  std::array<int, kSuitCount> typesGone{};
  // The cards played this hand in play order; cleared with each deal, empty after a resume.
  std::vector<const Card*> playOrder;
  bool isGameStarted = false;
  bool isOurTurn = false;
  bool gameLock = false;
  // Where the card memory is written through; null writes nothing.
  CardMemoryStore* memoryStore = nullptr;

  // Exactly 100 swap attempts over the deck, then thirteen cards to each seat in seat order.
  void ShuffelCards();
  // The deal ShuffelCards left, given as each seat's thirteen cards (indices into allCards) in
  // dealing order: dealt again exactly, without a draw.
  void DealAgain(const std::array<std::array<int, kCardsPerSuit>, kSeatCount>& hands);
  // Every hand by rank value, strongest first, grouped Del, Khaj, Khesht, Pik.
  void SortHandCards();

  // Whether the human may lay `card` on the trick (follow suit when seat 0 can).
  bool CanPlaceCard(const Card& card) const;
  // Whether the human may pick `card` up at all.
  bool CanDrag(const Card& card) const;
  bool CanPlay() const { return isGameStarted && isOurTurn && !gameLock; }
  // The follow-suit rule for any seat.
  bool IsLegalPlay(int seat, const Card& card) const;

  // The card now winning the trick in progress; null for an empty trick.
  Card* findStrongestFieldCard() const;
  // The seat that wins the trick on the table: the highest trump, else the highest of the lead
  // suit; -1 for an empty trick.
  int TrickWinner() const;

  // Applies a choice code 0..6 to `gameType` and `hokm`; false (and no change) for any other.
  bool ApplyHokmChoice(int ct);
  // The choice code `gameType` and `hokm` stand for; -1 while none is chosen.
  int ChoiceCode() const;

  // A master card is the highest of its suit still in any hand.
  bool IsMaster(const Card& c) const { return c.getNumber() == maxOfCards[SuitIndex(c.type)]; }

  // The card of `seat` at `index` when it is a legal play; otherwise a legal card of the seat
  // (its first of the lead suit, else its first card), with one line on stderr. Null for an
  // empty hand or a seat out of range.
  Card* LegalCardAt(int seat, int index);
  // How often LegalCardAt had to replace the index it was given.
  int mendedPlays() const { return mendedPlays_; }

  // What every seat sees of the hand besides the cards: the hakem and the tricks each team has
  // taken. The flow that plays the hand keeps `progress`; the table controller answers from its
  // own counts instead.
  struct HandProgress {
    int hakem = 0;
    int team1Tricks = 0;
    int team2Tricks = 0;
  };
  HandProgress progress;
  virtual HandProgress Progress() const { return progress; }

  // The hand as it stands for a decision of `seat`, the seat to play, with every hand read: the
  // trick in progress, or none when a complete one still lies on the table (it counts as taken
  // and its winner leads, so `progress` must include it).
  Position PositionAt(int seat, const HandProgress& progress) const;

  // The card the timeout would play for `index`'s seat, by its computer player's automatic
  // choice; it only picks (the table controller's RandomSelect plays).
  inline Card* PickRandomCard(int index);

  // The rule part of a play: the card joins the trick, is no longer active and leaves its hand.
  void TakeToField(Card& card);

  // The card memory after `card` (already on the table) was played: highest, void, count.
  // Reads only active cards as possibly held: a played card is in no hand until the next deal.
  void UpdateCardMemory(const Card& card);
  // Hand start: the memory, every void flag and every trump-drawing flag cleared and stored.
  void ResetCardMemory();
  // Resume: the memory, the void flags and the trump-drawing flags read back from the store.
  void RestoreCardMemory();
  // Resume: `playOrder` rebuilt from the two won piles (seat 0's for team 1, seat 1's for team
  // 2; each trick in play order, a team's tricks in the order won) and the trick in progress,
  // the hakem leading the first trick and each trick's winner the next. Where more than one
  // order fits, the first found; where none does, the order is left empty and false returned.
  bool RebuildPlayOrder(int hakem);

 protected:
  // Shows a dealt card face down; nothing to show here.
  virtual void TurnCardFaceDown(Card& card) { (void)card; }
  // Lays out a sorted hand; nothing to lay out here.
  virtual void LayOutHand(int seat) { (void)seat; }

 private:
  int mendedPlays_ = 0;
};

inline Card* TableState::PickRandomCard(int index) {
  if (index < 0 || index >= kSeatCount) return nullptr;
  return LegalCardAt(index, players[index].ai->GetRandomNextCard());
}

}  // namespace hokm
