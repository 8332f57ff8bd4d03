#pragma once
// A card's rule data and the two readings every comparison rests on: its rank value under the
// variant of its table, and whether it beats another card in the table's trick in progress.
#include <array>
#include <cstdint>
#include <vector>

#include "persistence/table_size.h"

namespace hokm {

// Suit values index every per-suit array, so the numbering is binding.
enum class CardType : int { Del = 0, Pik = 1, Khesht = 2, Khaj = 3, None = 4 };

// The variant of the current hand; `none` until the hakem has chosen.
enum class GameType : int { hokm = 0, naras = 1, saras = 2, taknaras = 3, none = 4 };

// The highest rank value of a suit in every variant (the ace by nature).
inline constexpr int kTopRank = kCardsPerSuit - 1;

// Choice codes of the hakem: 0..3 a trump suit, then the three no-trump variants.
inline constexpr int kChoiceSaras = 4;
inline constexpr int kChoiceNaras = 5;
inline constexpr int kChoiceTaknaras = 6;
static_assert(kChoiceTaknaras + 1 == kChoiceCount);

// The variant a choice code stands for; `none` for a code that is no choice.
constexpr GameType GameTypeOfChoice(int code) {
  if (code >= 0 && code < kSuitCount) return GameType::hokm;
  switch (code) {
    case kChoiceSaras:
      return GameType::saras;
    case kChoiceNaras:
      return GameType::naras;
    case kChoiceTaknaras:
      return GameType::taknaras;
    default:
      return GameType::none;
  }
}

constexpr int SuitIndex(CardType t) {
  return static_cast<int>(t);
}
constexpr CardType SuitOf(int index) {
  return static_cast<CardType>(index);
}

class Card;
class Player;

// The part of the table that a card's rank value and comparison read. The table derives from it
// and every card and seat of the table points back at it.
class TrickContext {
 public:
  // The trump suit; `None` before the choice and throughout a no-trump hand.
  CardType hokm = CardType::None;
  GameType gameType = GameType::none;
  // The trick in progress in play order; the first card is the lead.
  std::vector<Card*> fieldCards;

  TrickContext(const TrickContext&) = delete;
  TrickContext& operator=(const TrickContext&) = delete;

 protected:
  TrickContext() { fieldCards.reserve(4); }
  ~TrickContext() = default;
};

namespace detail {
// Rank value by variant and natural number: naras reverses the suit, taknaras keeps the ace on
// top and reverses the rest.
constexpr std::array<std::array<int8_t, kCardsPerSuit>, 5> MakeRankTable() {
  std::array<std::array<int8_t, kCardsPerSuit>, 5> t{};
  for (int n = 0; n < kCardsPerSuit; ++n) {
    const auto natural = static_cast<int8_t>(n);
    t[static_cast<int>(GameType::hokm)][n] = natural;
    t[static_cast<int>(GameType::saras)][n] = natural;
    t[static_cast<int>(GameType::none)][n] = natural;
    t[static_cast<int>(GameType::naras)][n] = static_cast<int8_t>(kTopRank - n);
    t[static_cast<int>(GameType::taknaras)][n] =
        static_cast<int8_t>(n == kTopRank ? kTopRank : kTopRank - 1 - n);
  }
  return t;
}
inline constexpr auto kRankValue = MakeRankTable();
}  // namespace detail

class Card {
 public:
  CardType type = CardType::None;
  // Natural rank: 0 is the two, 8 the ten, 9 the jack, 10 the queen, 11 the king, 12 the ace.
  int number = 0;
  // The seat that holds, or last held, the card.
  Player* player = nullptr;
  // False once the card has been played.
  bool isActive = true;
  // The table the card belongs to; null for a card of no table.
  const TrickContext* table = nullptr;

  // Rank value under the variant of its table; the natural number with no table.
  int getNumber() const {
    if (table == nullptr) return number;
    return detail::kRankValue[static_cast<int>(table->gameType)][number];
  }

  // Whether this card beats `c` in its table's trick in progress.
  bool bigger(const Card& c) const {
    const TrickContext* t = table;
    const CardType trump = t != nullptr ? t->hokm : CardType::None;
    const bool mineTrump = type == trump;
    const bool theirsTrump = c.type == trump;
    if (mineTrump != theirsTrump) return mineTrump;
    if (type == c.type) return getNumber() > c.getNumber();
    return t != nullptr && !t->fieldCards.empty() && type == t->fieldCards.front()->type;
  }
};

}  // namespace hokm
