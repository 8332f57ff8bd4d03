#pragma once
// Builds table positions from card texts so that a test reads like the position it sets up.
// A card is its rank (2..9, T, J, Q, K, A) and its suit: H hearts (Del), S spades (Pik),
// D diamonds (Khesht), C clubs (Khaj). "QH" is the queen of hearts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <string_view>

#include "rules/table_state.h"

namespace hokm {
class AI;
}

namespace hokm::testing {

inline constexpr std::string_view kRankChars = "23456789TJQKA";
inline constexpr std::string_view kSuitChars = "HSDC";  // in suit number order

// Index into allCards of a card text, or -1.
inline int CardIndex(std::string_view text) {
  if (text.size() != 2) return -1;
  const size_t rank = kRankChars.find(text[0]);
  const size_t suit = kSuitChars.find(text[1]);
  if (rank == std::string_view::npos || suit == std::string_view::npos) return -1;
  return static_cast<int>(suit) * kCardsPerSuit + static_cast<int>(rank);
}

inline std::string CardText(const Card& c) {
  return {kRankChars[static_cast<size_t>(c.number)],
          kSuitChars[static_cast<size_t>(SuitIndex(c.type))]};
}

inline std::string HandText(const std::vector<Card*>& cards) {
  std::string s;
  for (const Card* c : cards) {
    if (!s.empty()) s += ' ';
    s += CardText(*c);
  }
  return s;
}

// The card memory as it must be after any sequence of plays, computed from the hands alone.
struct Memory {
  std::array<int, kSuitCount> maxOfCards{};
  std::array<int, kSuitCount> typesGone{};
};
inline Memory MemoryFromHands(const TableState& t) {
  Memory m;
  m.maxOfCards.fill(-1);
  m.typesGone.fill(kCardsPerSuit);
  for (const Player& p : t.players) {
    for (const Card* c : p.cards) {
      const int s = SuitIndex(c->type);
      m.maxOfCards[s] = std::max(m.maxOfCards[s], c->getNumber());
      --m.typesGone[s];
    }
  }
  return m;
}

class Position {
 public:
  TableState table;

  Position() = default;

  Card& C(std::string_view text) {
    const int i = CardIndex(text);
    if (i < 0) {
      ADD_FAILURE() << "bad card text " << text;
      return table.allCards[0];
    }
    return table.allCards[static_cast<size_t>(i)];
  }

  Position& Trump(CardType suit) {
    table.gameType = GameType::hokm;
    table.hokm = suit;
    return Refresh();
  }
  Position& Variant(GameType type) {
    table.gameType = type;
    table.hokm = CardType::None;
    return Refresh();
  }

  // Replaces the seat's hand; hands are kept sorted and the memory follows the hands (every card
  // in no hand counts as played).
  Position& Hand(int seat, std::string_view cards) {
    Player& p = table.players[static_cast<size_t>(seat)];
    p.cards.clear();
    ForEachCard(cards, [&](Card& c) {
      c.player = &p;
      c.isActive = true;
      p.cards.push_back(&c);
    });
    return Refresh();
  }

  // The trick on the table, led by `leadSeat` and played on in seat order.
  Position& Field(int leadSeat, std::string_view cards) {
    table.fieldCards.clear();
    int seat = leadSeat;
    ForEachCard(cards, [&](Card& c) {
      c.player = &table.players[static_cast<size_t>(seat)];
      c.isActive = false;
      table.fieldCards.push_back(&c);
      seat = (seat + 1) % kSeatCount;
    });
    return *this;
  }

  Position& Level(int seat, AIDiff d) {
    table.players[static_cast<size_t>(seat)].ai->diff = d;
    return *this;
  }
  Position& Levels(AIDiff d) {
    for (int s = 0; s < kSeatCount; ++s) Level(s, d);
    return *this;
  }
  Position& Void(int seat, CardType suit) {
    table.players[static_cast<size_t>(seat)].nadare[static_cast<size_t>(SuitIndex(suit))] = true;
    return *this;
  }
  Position& Gone(CardType suit, int count) {
    table.typesGone[static_cast<size_t>(SuitIndex(suit))] = count;
    return *this;
  }

  // The seat's computer player; defined with the computer players' tests, the layer above.
  AI& Ai(int seat);
  Player& Seat(int seat) { return table.players[static_cast<size_t>(seat)]; }

  // The card at `index` of the seat's hand, as text; "-" for -1 and "?" for any other miss.
  std::string At(int seat, int index) {
    const auto& cards = Seat(seat).cards;
    if (index == -1) return "-";
    if (index < 0 || index >= static_cast<int>(cards.size())) return "?";
    return CardText(*cards[static_cast<size_t>(index)]);
  }
  // The card the seat's computer player would play now.
  std::string Choice(int seat) { return At(seat, Seat(seat).ai->getNextCardToPlaceIndex()); }
  std::string HandOf(int seat) { return HandText(Seat(seat).cards); }

 private:
  template <class F>
  void ForEachCard(std::string_view cards, F&& f) {
    std::istringstream in{std::string(cards)};
    std::string word;
    while (in >> word) f(C(word));
  }

  Position& Refresh() {
    table.SortHandCards();
    const Memory m = MemoryFromHands(table);
    table.maxOfCards = m.maxOfCards;
    table.typesGone = m.typesGone;
    return *this;
  }
};

}  // namespace hokm::testing
