#include "rules/table_state.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>

#include "platform/random.h"

namespace hokm {
namespace {

// The suit order of a sorted hand.
constexpr std::array<CardType, kSuitCount> kHandSuitOrder{CardType::Del, CardType::Khaj,
                                                          CardType::Khesht, CardType::Pik};

// Natural number of each rank value, by variant.
constexpr auto kNumberOfRank = [] {
  std::array<std::array<int8_t, kCardsPerSuit>, 5> t{};
  for (size_t v = 0; v < t.size(); ++v) {
    for (int n = 0; n < kCardsPerSuit; ++n) t[v][detail::kRankValue[v][n]] = static_cast<int8_t>(n);
  }
  return t;
}();

// Whether the card is in a hand: a played card never is; any other is when its holder's hand
// lists it (a card restored to a won pile is neither played nor held).
bool InHand(const Card& c) {
  if (!c.isActive || c.player == nullptr) return false;
  const std::vector<Card*>& hand = c.player->cards;
  return std::find(hand.begin(), hand.end(), &c) != hand.end();
}

}  // namespace

TableState::TableState() {
  playOrder.reserve(kDeckSize);
  for (int i = 0; i < kDeckSize; ++i) {
    allCards[i].type = SuitOf(i / kCardsPerSuit);
    allCards[i].number = i % kCardsPerSuit;
    allCards[i].table = this;
  }
  shuffeledCards.reserve(kDeckSize);
  for (int i = 0; i < kSeatCount; ++i) {
    players[i].id = i;
    players[i].table = this;
  }
  for (Player& p : players) p.ai = MakeSeatPlayer(*this, p);
  maxOfCards.fill(kTopRank);
  typesGone.fill(0);
}

void TableState::ShuffelCards() {
  playOrder.clear();
  shuffeledCards.resize(kDeckSize);
  for (int i = 0; i < kDeckSize; ++i) {
    shuffeledCards[i] = &allCards[i];
    allCards[i].isActive = true;
  }
  for (int attempt = 0; attempt < kShuffleAttempts; ++attempt) {
    const int a = Random::Range(0, kDeckSize);
    const int b = Random::Range(0, kDeckSize);
    if (a != b) std::swap(shuffeledCards[a], shuffeledCards[b]);
  }
  for (int j = 0; j < kSeatCount; ++j) {
    Player& seat = players[j];
    const auto first = shuffeledCards.begin() + j * kCardsPerSuit;
    seat.cards.assign(first, first + kCardsPerSuit);
    for (Card* c : seat.cards) {
      TurnCardFaceDown(*c);
      c->player = &seat;
    }
  }
}

void TableState::DealAgain(const std::array<std::array<int, kCardsPerSuit>, kSeatCount>& hands) {
  playOrder.clear();
  shuffeledCards.clear();
  for (Card& c : allCards) c.isActive = true;
  for (int j = 0; j < kSeatCount; ++j) {
    Player& seat = players[j];
    seat.cards.clear();
    for (int id : hands[j]) {
      Card* c = &allCards[id];
      shuffeledCards.push_back(c);
      seat.cards.push_back(c);
      TurnCardFaceDown(*c);
      c->player = &seat;
    }
  }
}

void TableState::SortHandCards() {
  // Position of each suit in a sorted hand.
  constexpr std::array<int, kSuitCount> kGroup = [] {
    std::array<int, kSuitCount> g{};
    for (int i = 0; i < kSuitCount; ++i) g[SuitIndex(kHandSuitOrder[i])] = i;
    return g;
  }();
  for (int seat = 0; seat < kSeatCount; ++seat) {
    std::vector<Card*>& hand = players[seat].cards;
    // Ordering by (suit group, rank value descending) is what sorting by rank value and then
    // regrouping by suit gives, since rank values within a suit never tie. That order gives each
    // card one of 52 distinct places, so the sort is a placement.
    std::array<Card*, kDeckSize> slot;
    uint64_t taken = 0;
    bool clash = false;
    for (Card* c : hand) {
      const int place = kGroup[SuitIndex(c->type)] * kCardsPerSuit + (kTopRank - c->getNumber());
      slot[place] = c;
      clash |= (taken >> place) & 1;
      taken |= uint64_t{1} << place;
    }
    // Two cards in one place can only come from a hand built outside the deal; such a hand
    // keeps its order.
    if (!clash) {
      size_t i = 0;
      for (; taken != 0; taken &= taken - 1) hand[i++] = slot[std::countr_zero(taken)];
    }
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

bool TableState::RebuildPlayOrder(int hakem) {
  playOrder.clear();
  const std::array<const std::vector<Card*>*, 2> piles = {&players[0].rafte, &players[1].rafte};
  for (const auto* pile : piles) {
    if (pile->size() % kSeatCount != 0) return false;
  }
  const size_t tricks = (piles[0]->size() + piles[1]->size()) / kSeatCount;
  if (tricks * kSeatCount + fieldCards.size() > static_cast<size_t>(kDeckSize)) return false;
  // The seat that won the trick of `cards` led by `leader`, or -1 when its cards were not played
  // in turn from the leader.
  const auto winnerOf = [&](const Card* const* cards, int leader) {
    const CardType lead = cards[0]->type;
    const Card* best = nullptr;
    for (int i = 0; i < kSeatCount; ++i) {
      const Card* c = cards[i];
      if (c->player == nullptr || c->player->id != (leader + i) % kSeatCount) return -1;
      const bool trump = hokm != CardType::None && c->type == hokm;
      const bool bestTrump = best != nullptr && hokm != CardType::None && best->type == hokm;
      if (best == nullptr || (trump && !bestTrump) ||
          (trump == bestTrump && c->type == best->type && c->getNumber() > best->getNumber()) ||
          (!trump && !bestTrump && c->type == lead && best->type != lead)) {
        best = c;
      }
    }
    return best->player->id;
  };
  // Depth first over which team's next trick came next; at most one choice a trick.
  std::vector<int> from;  // per trick taken, the team whose pile it came from
  std::array<size_t, 2> next{};
  std::vector<int> leaders{((hakem % kSeatCount) + kSeatCount) % kSeatCount};
  std::vector<int> tried{-1};
  while (true) {
    const size_t depth = from.size();
    if (depth == tricks) {
      const int leader = leaders.back();
      if (fieldCards.empty() ||
          (fieldCards[0]->player != nullptr && fieldCards[0]->player->id == leader)) {
        break;
      }
    }
    int team = tried.back() + 1;
    int winner = -1;
    for (; team < 2 && depth < tricks; ++team) {
      if (next[team] >= piles[team]->size()) continue;
      winner = winnerOf(piles[team]->data() + next[team], leaders.back());
      if (winner >= 0 && winner % 2 == team) break;
    }
    if (team < 2 && depth < tricks) {
      tried.back() = team;
      from.push_back(team);
      next[team] += kSeatCount;
      leaders.push_back(winner);
      tried.push_back(-1);
      continue;
    }
    // Nothing fits from here: back to the last choice.
    if (from.empty()) return false;
    tried.pop_back();
    leaders.pop_back();
    next[from.back()] -= kSeatCount;
    from.pop_back();
  }
  std::array<size_t, 2> at{};
  for (int team : from) {
    for (int i = 0; i < kSeatCount; ++i) playOrder.push_back((*piles[team])[at[team] + i]);
    at[team] += kSeatCount;
  }
  for (const Card* c : fieldCards) playOrder.push_back(c);
  return true;
}

Position TableState::PositionAt(int seat, const HandProgress& at) const {
  Position p;
  p.choice = ChoiceCode();
  p.hakem = at.hakem;
  p.team1Tricks = at.team1Tricks;
  p.team2Tricks = at.team2Tricks;
  for (int s = 0; s < kSeatCount; ++s) {
    for (const Card* c : players[s].cards) p.hands[s] |= uint64_t{1} << CardIdOf(*c);
  }
  const size_t count = fieldCards.size();
  if (count < static_cast<size_t>(kSeatCount)) {
    p.trickCount = static_cast<int>(count);
    for (size_t i = 0; i < count; ++i) p.trick[i] = CardIdOf(*fieldCards[i]);
  }
  p.leader = ((seat - p.trickCount) % kSeatCount + kSeatCount) % kSeatCount;
  return p;
}

bool TableState::ApplyHokmChoice(int ct) {
  const GameType type = GameTypeOfChoice(ct);
  if (type == GameType::none) return false;
  gameType = type;
  hokm = type == GameType::hokm ? SuitOf(ct) : CardType::None;
  return true;
}

int TableState::ChoiceCode() const {
  switch (gameType) {
    case GameType::hokm:
      return hokm == CardType::None ? -1 : SuitIndex(hokm);
    case GameType::saras:
      return kChoiceSaras;
    case GameType::naras:
      return kChoiceNaras;
    case GameType::taknaras:
      return kChoiceTaknaras;
    default:
      return -1;
  }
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
  playOrder.push_back(&card);
  card.isActive = false;
  if (card.player == nullptr) return;
  std::vector<Card*>& hand = card.player->cards;
  const auto it = std::find(hand.begin(), hand.end(), &card);
  if (it == hand.end()) return;
  // A hand is a handful of pointers: shifting them beats a call to memmove.
  for (auto next = it + 1; next != hand.end(); ++next) *(next - 1) = *next;
  hand.pop_back();
}

void TableState::UpdateCardMemory(const Card& card) {
  const int u = SuitIndex(card.type);
  if (u < 0 || u >= kSuitCount) return;
  // The lead card shows nothing about voids; a card on the table without a lead is its own lead.
  const Card* lead = fieldCards.empty() ? &card : fieldCards.front();

  if (maxOfCards[u] == card.getNumber()) {
    // Down the suit from its top: the first card still held is the highest.
    const auto& numberOf = kNumberOfRank[static_cast<size_t>(gameType)];
    const Card* suit = &allCards[u * kCardsPerSuit];
    int highest = kTopRank;
    while (highest >= 0 && !InHand(suit[numberOf[highest]])) --highest;
    maxOfCards[u] = highest;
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
    players[i].ai->hokmlazem = false;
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
    players[i].ai->hokmlazem = memoryStore->GetAIHokmLazem() != 0;
    for (int k = 0; k < kSuitCount; ++k) {
      players[i].nadare[k] = memoryStore->GetNadare(k, i) != 0;
    }
  }
}

}  // namespace hokm
