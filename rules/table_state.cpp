#include "rules/table_state.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/random.h"

namespace hokm {
namespace {

// The suit order of a sorted hand.
constexpr std::array<CardType, kSuitCount> kHandSuitOrder{CardType::Del, CardType::Khaj,
                                                          CardType::Khesht, CardType::Pik};

int HighestInHands(const std::array<Player, kSeatCount>& players, CardType suit) {
  int best = -1;
  for (const Player& p : players) {
    for (const Card* c : p.cards) {
      if (c->type == suit) best = std::max(best, c->getNumber());
    }
  }
  return best;
}

}  // namespace

TableState::TableState() {
  for (int i = 0; i < kDeckSize; ++i) {
    allCards[i].type = SuitOf(i / kCardsPerSuit);
    allCards[i].number = i % kCardsPerSuit;
  }
  shuffeledCards.reserve(kDeckSize);
  for (int i = 0; i < kSeatCount; ++i) {
    players[i].id = i;
    players[i].ai.table = this;
  }
  maxOfCards.fill(kTopRank);
  typesGone.fill(0);
}

TableState* TableState::Live() {
  // Only tables derive from the context, so the live context is a table.
  return static_cast<TableState*>(const_cast<TrickContext*>(LiveContext()));
}

void TableState::ShuffelCards() {
  shuffeledCards.clear();
  for (Card& c : allCards) {
    shuffeledCards.push_back(&c);
    c.isActive = true;
  }
  for (int attempt = 0; attempt < kShuffleAttempts; ++attempt) {
    const int a = Random::Range(0, kDeckSize);
    const int b = Random::Range(0, kDeckSize);
    if (a != b) std::swap(shuffeledCards[a], shuffeledCards[b]);
  }
  for (int j = 0; j < kSeatCount; ++j) {
    Player& seat = players[j];
    seat.cards.clear();
    for (int k = 0; k < kCardsPerSuit; ++k) {
      Card* c = shuffeledCards[j * kCardsPerSuit + k];
      seat.cards.push_back(c);
      TurnCardFaceDown(*c);
      c->player = &seat;
    }
  }
}

void TableState::SortHandCards() {
  for (int seat = 0; seat < kSeatCount; ++seat) {
    std::vector<Card*>& hand = players[seat].cards;
    // Strongest first. Insertion keeps cards of equal rank value in their order, as the
    // neighbour-exchange passes do, and needs no buffer.
    for (size_t i = 1; i < hand.size(); ++i) {
      Card* c = hand[i];
      const int rank = c->getNumber();
      size_t j = i;
      for (; j > 0 && hand[j - 1]->getNumber() < rank; --j) hand[j] = hand[j - 1];
      hand[j] = c;
    }
    std::array<Card*, kDeckSize> grouped{};
    size_t n = 0;
    for (CardType suit : kHandSuitOrder) {
      for (Card* c : hand) {
        if (c->type == suit && n < grouped.size()) grouped[n++] = c;
      }
    }
    std::copy(grouped.begin(), grouped.begin() + static_cast<std::ptrdiff_t>(n), hand.begin());
    LayOutHand(seat);
  }
}

bool TableState::CanPlaceCard(const Card& card) const {
  return IsLegalPlay(0, card);
}

bool TableState::CanDrag(const Card& card) const {
  return card.isActive && card.player == &players[0];
}

bool TableState::IsLegalPlay(int seat, const Card& card) const {
  if (fieldCards.empty()) return true;
  const CardType lead = fieldCards.front()->type;
  if (card.type == lead) return true;
  return seat >= 0 && seat < kSeatCount && !players[seat].HasCardWithType(lead);
}

Card* TableState::findStrongestFieldCard() const {
  if (fieldCards.empty()) return nullptr;
  Card* best = fieldCards.front();
  for (size_t i = 1; i < fieldCards.size(); ++i) {
    if (fieldCards[i]->bigger(*best)) best = fieldCards[i];
  }
  return best;
}

int TableState::TrickWinner() const {
  if (fieldCards.empty()) return -1;
  const CardType lead = fieldCards.front()->type;
  const Card* highestTrump = nullptr;
  const Card* highestLead = nullptr;
  for (const Card* c : fieldCards) {
    if (hokm != CardType::None && c->type == hokm) {
      if (highestTrump == nullptr || c->getNumber() > highestTrump->getNumber()) highestTrump = c;
    } else if (c->type == lead) {
      if (highestLead == nullptr || c->getNumber() > highestLead->getNumber()) highestLead = c;
    }
  }
  const Card* winner = highestTrump != nullptr ? highestTrump : highestLead;
  return winner->player != nullptr ? winner->player->id : -1;
}

bool TableState::ApplyHokmChoice(int ct) {
  if (ct >= 0 && ct < kSuitCount) {
    gameType = GameType::hokm;
    hokm = SuitOf(ct);
    return true;
  }
  switch (ct) {
    case kChoiceSaras:
      gameType = GameType::saras;
      break;
    case kChoiceNaras:
      gameType = GameType::naras;
      break;
    case kChoiceTaknaras:
      gameType = GameType::taknaras;
      break;
    default:
      return false;
  }
  hokm = CardType::None;
  return true;
}

Card* TableState::LegalCardAt(int seat, int index) {
  if (seat < 0 || seat >= kSeatCount) return nullptr;
  std::vector<Card*>& hand = players[seat].cards;
  if (hand.empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(hand.size()) && IsLegalPlay(seat, *hand[index])) {
    return hand[index];
  }
  size_t fallback = 0;
  if (!fieldCards.empty()) {
    const CardType lead = fieldCards.front()->type;
    for (size_t i = 0; i < hand.size(); ++i) {
      if (hand[i]->type == lead) {
        fallback = i;
        break;
      }
    }
  }
  ++mendedPlays_;
  std::fprintf(stderr, "hokm: seat %d chose card index %d, not a legal play; playing index %zu\n",
               seat, index, fallback);
  return hand[fallback];
}

void TableState::TakeToField(Card& card) {
  fieldCards.push_back(&card);
  card.isActive = false;
  if (card.player == nullptr) return;
  std::vector<Card*>& hand = card.player->cards;
  const auto it = std::find(hand.begin(), hand.end(), &card);
  if (it != hand.end()) hand.erase(it);
}

void TableState::UpdateCardMemory(const Card& card) {
  const int u = SuitIndex(card.type);
  if (u < 0 || u >= kSuitCount) return;
  // The lead card shows nothing about voids; a card on the table without a lead is its own lead.
  const Card* lead = fieldCards.empty() ? &card : fieldCards.front();

  if (maxOfCards[u] == card.getNumber()) {
    maxOfCards[u] = HighestInHands(players, card.type);
    if (memoryStore != nullptr) memoryStore->SetMaxOfCards(u, maxOfCards[u]);
  }
  if (lead != &card && card.type != lead->type && card.player != nullptr) {
    const int l = SuitIndex(lead->type);
    card.player->nadare[l] = true;
    if (memoryStore != nullptr) memoryStore->SetNadare(l, card.player->id, true);
  }
  ++typesGone[u];
  if (memoryStore != nullptr) memoryStore->SetTypesGone(u, typesGone[u]);
}

void TableState::ResetCardMemory() {
  for (int i = 0; i < kSuitCount; ++i) {
    maxOfCards[i] = kTopRank;
    if (memoryStore != nullptr) memoryStore->SetMaxOfCards(i, kTopRank);
    typesGone[i] = 0;
    if (memoryStore != nullptr) memoryStore->SetTypesGone(i, 0);
    players[i].ai.hokmlazem = false;
    if (memoryStore != nullptr) memoryStore->SetAIHokmLazem(false);
    for (int k = 0; k < kSuitCount; ++k) {
      players[i].nadare[k] = false;
      if (memoryStore != nullptr) memoryStore->SetNadare(i, k, false);
    }
  }
}

void TableState::RestoreCardMemory() {
  if (memoryStore == nullptr) return;
  for (int i = 0; i < kSuitCount; ++i) {
    // A damaged record must not carry a value no hand can have into the rules' arithmetic.
    maxOfCards[i] = std::clamp(memoryStore->GetMaxOfCards(i), -1, kTopRank);
    typesGone[i] = std::clamp(memoryStore->GetTypesGone(i), 0, kCardsPerSuit);
    players[i].ai.hokmlazem = memoryStore->GetAIHokmLazem() != 0;
    for (int k = 0; k < kSuitCount; ++k) {
      players[i].nadare[k] = memoryStore->GetNadare(k, i) != 0;
    }
  }
}

}  // namespace hokm
