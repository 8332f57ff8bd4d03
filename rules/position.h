#pragma once
// One hand as the rules see it at any moment, with every hand known: the four hands as sets of
// card ids, the hakem's choice, the trick in progress and the tricks each team has taken; the
// seat to play, its legal cards, and a card's play with the trick it completes decided. A small
// value type: the open-hand searches copy and play it millions of times.
#include <array>
#include <cstddef>
#include <cstdint>

#include "rules/card.h"

namespace hokm {

inline constexpr int kTricksPerHand = kDeckSize / kSeatCount;
// The first team to this many tricks wins the hand; the rest is not played.
inline constexpr int kTricksToWin = kTricksPerHand / 2 + 1;

// A card as an id 0..51: 13 * suit + natural number (0 the two .. 12 the ace). Sets of cards
// are 52-bit masks of ids.
constexpr int CardId(int suit, int number) {
  return suit * kCardsPerSuit + number;
}
constexpr int SuitOfId(int id) {
  return id / kCardsPerSuit;
}
constexpr int NumberOfId(int id) {
  return id % kCardsPerSuit;
}
inline int CardIdOf(const Card& c) {
  return CardId(SuitIndex(c.type), c.number);
}
inline constexpr uint64_t kAllCards = (uint64_t{1} << kDeckSize) - 1;
// The ids of one suit.
constexpr uint64_t SuitCards(int suit) {
  return ((uint64_t{1} << kCardsPerSuit) - 1) << (suit * kCardsPerSuit);
}

// Rank value of a natural number under a choice code (natural before any choice).
constexpr int RankValue(int choice, int number) {
  return detail::kRankValue[static_cast<int>(GameTypeOfChoice(choice))][number];
}
// The trump suit of a choice code, or -1 for the no-trump variants and no choice.
constexpr int TrumpOf(int choice) {
  return choice >= 0 && choice < kSuitCount ? choice : -1;
}

struct Position {
  // Per seat the ids it holds.
  std::array<uint64_t, kSeatCount> hands{};
  // The hakem's choice code 0..6; -1 before the choice (no trump, natural ranks).
  int choice = -1;
  int hakem = 0;
  // The seat that led the trick in progress, or that leads the next one.
  int leader = 0;
  // The trick in progress in play order, lead first; `trickCount` of them are valid.
  std::array<int, kSeatCount> trick{};
  int trickCount = 0;
  int team1Tricks = 0;
  int team2Tricks = 0;

  // A hand's start: thirteen cards each, the hakem to lead.
  static Position Deal(const std::array<uint64_t, kSeatCount>& hands, int choice, int hakem) {
    Position p;
    p.hands = hands;
    p.choice = choice;
    p.hakem = hakem;
    p.leader = hakem;
    return p;
  }

  int ToPlay() const { return (leader + trickCount) % kSeatCount; }
  bool Done() const { return team1Tricks >= kTricksToWin || team2Tricks >= kTricksToWin; }
  // The cards the seat to play may play: those of the led suit when it holds any, else all.
  uint64_t Legal() const {
    const uint64_t hand = hands[static_cast<size_t>(ToPlay())];
    if (trickCount == 0) return hand;
    const uint64_t follow = hand & SuitCards(SuitOfId(trick[0]));
    return follow != 0 ? follow : hand;
  }
  bool IsLegal(int id) const {
    return id >= 0 && id < kDeckSize && !Done() && ((Legal() >> id) & 1) != 0;
  }
  // How strongly a card stands in a trick led in `lead`: trumps over the led suit over the rest.
  int Strength(int id, int lead) const {
    const int suit = SuitOfId(id);
    return (suit == TrumpOf(choice) ? 32
            : suit == lead          ? 16
                                    : 0) +
           RankValue(choice, NumberOfId(id));
  }
  // The seat winning the trick in progress so far; -1 for an empty trick.
  int TrickWinner() const {
    if (trickCount == 0) return -1;
    const int lead = SuitOfId(trick[0]);
    int best = 0;
    for (int i = 1; i < trickCount; ++i) {
      if (Strength(trick[static_cast<size_t>(i)], lead) >
          Strength(trick[static_cast<size_t>(best)], lead)) {
        best = i;
      }
    }
    return (leader + best) % kSeatCount;
  }
  // Plays a legal `id` for the seat to play; a fourth card decides the trick, counts it and
  // gives its winner the lead. Returns that winner, or -1 while the trick is open.
  int Apply(int id) {
    hands[static_cast<size_t>(ToPlay())] &= ~(uint64_t{1} << id);
    trick[static_cast<size_t>(trickCount++)] = id;
    if (trickCount < kSeatCount) return -1;
    const int winner = TrickWinner();
    ++(winner % 2 == 0 ? team1Tricks : team2Tricks);
    leader = winner;
    trickCount = 0;
    return winner;
  }
  // Apply for a card that is legal now; false, and no change, for any other.
  bool Play(int id) {
    if (!IsLegal(id)) return false;
    Apply(id);
    return true;
  }
  // The hand's points once Done(), positive for team 1 (seats 0 and 2), negative for team 2:
  // 1 for a hand won, 2 for a shut-out won by the hakem's team, 3 for one of the hakem's team.
  int Points() const {
    const bool team1 = team1Tricks >= kTricksToWin;
    const int loser = team1 ? team2Tricks : team1Tricks;
    if (loser > 0) return team1 ? 1 : -1;
    const int points = team1 == (hakem % 2 == 0) ? 2 : 3;
    return team1 ? points : -points;
  }

  // The same hand at the same moment; places past the trick's cards hold nothing of it.
  friend bool operator==(const Position& a, const Position& b) {
    if (a.hands != b.hands || a.choice != b.choice || a.hakem != b.hakem || a.leader != b.leader ||
        a.trickCount != b.trickCount || a.team1Tricks != b.team1Tricks ||
        a.team2Tricks != b.team2Tricks) {
      return false;
    }
    for (int i = 0; i < a.trickCount; ++i) {
      if (a.trick[static_cast<size_t>(i)] != b.trick[static_cast<size_t>(i)]) return false;
    }
    return true;
  }
};

}  // namespace hokm
