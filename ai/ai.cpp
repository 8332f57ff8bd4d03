#include "ai/ai.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

#include "platform/random.h"
#include "rules/player.h"
#include "rules/table_state.h"

namespace hokm {
namespace {

// A short suit is thrown from only while its weakest card is no better than a jack.
constexpr int kShortSuitThrowLimit = 9;
// The trump-drawing mode needs this many trumps and a top run this long.
constexpr int kDrawTrumpsMinTrumps = 6;
constexpr int kDrawTrumpsMinRun = 3;
// The trump choice looks at the first packet of the deal.
constexpr int kFirstPacket = 5;

using Hand = std::vector<Card*>;

int Rank(const Card* c) {
  return c->getNumber();
}

int CountOfSuit(const Hand& hand, CardType suit) {
  int n = 0;
  for (const Card* c : hand) n += c->type == suit;
  return n;
}

// The suits a hand holds, one bit per suit.
unsigned SuitsHeld(const Hand& hand) {
  unsigned held = 0;
  for (const Card* c : hand) held |= 1u << SuitIndex(c->type);
  return held;
}

constexpr unsigned SuitBit(CardType suit) {
  return 1u << SuitIndex(suit);
}

bool HasNonTrump(const Hand& hand, CardType trump) {
  for (const Card* c : hand) {
    if (c->type != trump) return true;
  }
  return false;
}

}  // namespace

bool AI::Linked() const {
  return player != nullptr && friend_ != nullptr && opponents[0] != nullptr &&
         opponents[1] != nullptr && table != nullptr;
}

bool AI::IsMaster(const Card& c) const {
  return table != nullptr && table->IsMaster(c);
}

// The scans keep their choice without branching on the suit of each card, which no predictor
// can guess.
int AI::findstrongestindex(CardType type, const Player& p) const {
  const Card* const* cards = p.cards.data();
  const int n = static_cast<int>(p.cards.size());
  int best = -1;
  int bestRank = -1;
  for (int i = 0; i < n; ++i) {
    const int rank = Rank(cards[i]);
    const bool take = (cards[i]->type == type) & (rank > bestRank);
    best = take ? i : best;
    bestRank = take ? rank : bestRank;
  }
  return best;
}

int AI::findweakestindex(CardType type, const Player& p) const {
  const Card* const* cards = p.cards.data();
  const int n = static_cast<int>(p.cards.size());
  int best = -1;
  int bestRank = kCardsPerSuit;
  for (int i = 0; i < n; ++i) {
    const int rank = Rank(cards[i]);
    const bool take = (cards[i]->type == type) & (rank < bestRank);
    best = take ? i : best;
    bestRank = take ? rank : bestRank;
  }
  return best;
}

int AI::findweakestindex(CardType type) const {
  return player != nullptr ? findweakestindex(type, *player) : -1;
}

namespace {

// Which cards of one suit beat `n`, decided once per scan: `bigger` between two cards of one
// suit compares rank values, and against another suit it gives the same answer for every card of
// the suit, so a single rank threshold says it for the whole suit.
int RankToBeat(CardType type, const Card& n) {
  if (type == n.type) return n.getNumber();
  Card probe;
  probe.type = type;
  return probe.bigger(n) ? -1 : kTopRank;
}

}  // namespace

int AI::findweakeststrongindex(CardType type, const Player& p, const Card& n) const {
  const Card* const* cards = p.cards.data();
  const int count = static_cast<int>(p.cards.size());
  const int toBeat = RankToBeat(type, n);
  int choice = -1;
  int choiceRank = 0;
  for (int i = 0; i < count; ++i) {
    if (cards[i]->type != type) continue;
    const int rank = Rank(cards[i]);
    const bool xBeats = rank > toBeat;
    const bool choiceBeats = choice >= 0 && choiceRank > toBeat;
    // A cheaper winner, or while nothing wins, a cheaper loser.
    const bool take = choice < 0 || (xBeats ? !choiceBeats || choiceRank > rank
                                            : !choiceBeats && choiceRank > rank);
    if (take) {
      choice = i;
      choiceRank = rank;
    }
  }
  return choice;
}

int AI::findweakeststrongindex2(CardType type, const Player& p, const Card& n) const {
  const Card* const* cards = p.cards.data();
  const int count = static_cast<int>(p.cards.size());
  const int toBeat = RankToBeat(type, n);
  if (toBeat >= kTopRank) return -1;
  int choice = -1;
  int choiceRank = kCardsPerSuit;
  for (int i = 0; i < count; ++i) {
    const int rank = Rank(cards[i]);
    const bool take = (cards[i]->type == type) & (rank > toBeat) & (rank < choiceRank);
    choice = take ? i : choice;
    choiceRank = take ? rank : choiceRank;
  }
  return choice;
}

int AI::findweakestcard() const {
  return ThrowAway(false);
}

int AI::findweakestcardstart() const {
  return ThrowAway(true);
}

int AI::ThrowAway(bool avoidOpponentVoids) const {
  if (player == nullptr || table == nullptr || player->cards.empty()) return -1;
  const Hand& hand = player->cards;
  const CardType trump = table->hokm;
  const std::array<int, 5> counts = player->numOfTypes();

  // The shortest held suit other than trump; the lower suit on equal counts.
  auto shortestSuit = [&](bool skipOpponentVoids) {
    CardType pick = CardType::None;
    int pickCount = INT_MAX;
    for (int s = 0; s < kSuitCount; ++s) {
      if (SuitOf(s) == trump || counts[s] == 0) continue;
      if (skipOpponentVoids) {
        const bool shownVoid = (opponents[0] != nullptr && opponents[0]->nadare[s]) ||
                               (opponents[1] != nullptr && opponents[1]->nadare[s]);
        if (shownVoid) continue;
      }
      if (counts[s] < pickCount) {
        pick = SuitOf(s);
        pickCount = counts[s];
      }
    }
    return pick;
  };
  CardType suit = avoidOpponentVoids ? shortestSuit(true) : CardType::None;
  if (suit == CardType::None) suit = shortestSuit(false);
  if (suit == CardType::None) suit = trump;

  const int shortWeakest = findweakestindex(suit, *player);
  if (shortWeakest >= 0 && Rank(hand[shortWeakest]) <= kShortSuitThrowLimit &&
      counts[SuitIndex(trump)] >= 1) {
    return shortWeakest;
  }
  // The weakest non-trump, else the weakest card; the first in hand order among equals.
  int best = -1;
  int bestRank = kCardsPerSuit;
  int weakest = -1;
  int weakestRank = kCardsPerSuit;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    const int rank = Rank(hand[i]);
    const bool take = (hand[i]->type != trump) & (rank < bestRank);
    best = take ? i : best;
    bestRank = take ? rank : bestRank;
    const bool lower = rank < weakestRank;
    weakest = lower ? i : weakest;
    weakestRank = lower ? rank : weakestRank;
  }
  return best >= 0 ? best : weakest;
}

int AI::chooseHokm(bool isGameWithSaras) const {
  if (player == nullptr) return 0;
  std::array<int, kSuitCount> count{};
  std::array<int, kSuitCount> lowest;
  std::array<int, kSuitCount> highest;
  lowest.fill(kCardsPerSuit);
  highest.fill(-1);
  int sumAll = 0;
  const int n = std::min(kFirstPacket, static_cast<int>(player->cards.size()));
  for (int i = 0; i < n; ++i) {
    const Card* c = player->cards[i];
    const int s = SuitIndex(c->type);
    if (s < 0 || s >= kSuitCount) continue;
    ++count[s];
    sumAll += c->number;
    lowest[s] = std::min(lowest[s], c->number);
    highest[s] = std::max(highest[s], c->number);
  }
  int best = 0;
  for (int s = 1; s < kSuitCount; ++s) {
    if (count[s] > count[best]) best = s;
  }
  if (!isGameWithSaras) return best;

  if (count[best] == 2) {
    const int lo = lowest[best];
    const int hi = highest[best];
    const int r = Random::Range(0, 2);
    if (kTopRank - lo < hi) return r == 1 ? kChoiceSaras : best;
    if (r == 1) return hi == kTopRank ? kChoiceTaknaras : kChoiceNaras;
    return best;
  }
  int sumLow = 0;
  for (int s = 0; s < kSuitCount; ++s) sumLow += lowest[s];
  if (sumLow < 15 || sumAll <= 21) {
    return Random::Range(0, 5) == 1 ? kChoiceNaras : best;
  }
  return best;
}

int AI::FirstMaster(bool trumps) const {
  const Hand& hand = player->cards;
  const CardType trump = table->hokm;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    if ((hand[i]->type == trump) == trumps && IsMaster(*hand[i])) return i;
  }
  return -1;
}

int AI::EasyLead() const {
  const Hand& hand = player->cards;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    if (IsMaster(*hand[i])) return i;
  }
  return Random::Range(0, static_cast<int>(hand.size()));
}

int AI::EasyFollow() const {
  const Hand& hand = player->cards;
  const CardType led = table->fieldCards.front()->type;
  int first = -1;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    if (hand[i]->type != led) continue;
    if (IsMaster(*hand[i])) return i;
    if (first < 0) first = i;
  }
  if (first >= 0) return first;
  return Random::Range(0, static_cast<int>(hand.size()));
}

int AI::GetRandomNextCard() const {
  if (player == nullptr || table == nullptr || player->cards.empty()) return -1;
  const Hand& hand = player->cards;
  const int size = static_cast<int>(hand.size());
  if (table->fieldCards.empty()) {
    for (int i = 0; i < size; ++i) {
      if (IsMaster(*hand[i])) return i;
    }
    return Random::Range(0, size);
  }
  const CardType led = table->fieldCards.front()->type;
  std::array<int, kDeckSize> ledCards;
  int n = 0;
  for (int i = 0; i < size && n < kDeckSize; ++i) {
    if (hand[i]->type == led) ledCards[n++] = i;
  }
  if (n > 0) return ledCards[Random::Range(0, n)];
  return Random::Range(0, size);
}

int AI::PartnersMasterStep() const {
  const CardType trump = table->hokm;
  const unsigned own = SuitsHeld(player->cards);
  for (const Card* c : friend_->cards) {
    if (c->type != trump && (own & SuitBit(c->type)) != 0 && IsMaster(*c)) {
      return findweakestindex(c->type, *player);
    }
  }
  return -1;
}

int AI::RuffSuitStep() const {
  // Suits the partner lacks, both opponents hold and this seat can lead, trump never.
  const unsigned marked = ~SuitsHeld(friend_->cards) & SuitsHeld(opponents[0]->cards) &
                          SuitsHeld(opponents[1]->cards) & SuitsHeld(player->cards) &
                          ~SuitBit(table->hokm) & ((1u << kSuitCount) - 1);
  if (marked == 0) return -1;
  return findweakestindex(SuitOf(std::countr_zero(marked)), *player);
}

int AI::NormalLead() const {
  const CardType trump = table->hokm;
  if (int i = FirstMaster(false); i >= 0) return i;
  if (int i = PartnersMasterStep(); i >= 0) return i;
  if (!HasNonTrump(player->cards, trump)) {
    if (int i = FirstMaster(true); i >= 0) return i;
  }
  if (!friend_->HasCardWithType(trump)) return findweakestcard();
  if (int i = RuffSuitStep(); i >= 0) return i;
  return findweakestcard();
}

void AI::StoreHokmLazem(bool on) {
  hokmlazem = on;
  if (table->memoryStore != nullptr) table->memoryStore->SetAIHokmLazem(on);
}

int AI::HardLead() {
  const Hand& hand = player->cards;
  const CardType trump = table->hokm;

  if (!hokmlazem && trump != CardType::None && CountOfSuit(hand, trump) >= kDrawTrumpsMinTrumps) {
    // The unbroken run of trumps from the highest one still in any hand down.
    int bound = table->maxOfCards[SuitIndex(trump)] + 1;
    int runLength = 0;
    int runLowest = INT_MAX;
    for (const Card* c : hand) {
      if (c->type != trump) continue;
      if (runLength > 0 && runLowest < bound) bound = runLowest;
      if (Rank(c) == bound - 1) {
        ++runLength;
        runLowest = std::min(runLowest, Rank(c));
      }
    }
    if (runLength >= kDrawTrumpsMinRun) StoreHokmLazem(true);
  }
  if (hokmlazem) {
    const int strongest = findstrongestindex(trump, *player);
    if (strongest >= 0 && IsMaster(*hand[strongest])) return strongest;
    StoreHokmLazem(false);
  }

  // The master of the suit least played so far; the later one on equal counts.
  int best = -1;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    const Card* c = hand[i];
    if (c->type == trump || !IsMaster(*c)) continue;
    if (best < 0 ||
        table->typesGone[SuitIndex(c->type)] <= table->typesGone[SuitIndex(hand[best]->type)]) {
      best = i;
    }
  }
  if (best >= 0) return best;
  if (!HasNonTrump(hand, trump)) {
    if (int i = FirstMaster(true); i >= 0) return i;
  }
  if (!friend_->HasCardWithType(trump)) return findweakestcardstart();
  if (int i = RuffSuitStep(); i >= 0) return i;
  if (int i = PartnersMasterStep(); i >= 0) return i;
  return findweakestcardstart();
}

int AI::Follow() const {
  const std::vector<Card*>& field = table->fieldCards;
  const int position = static_cast<int>(field.size()) + 1;
  if (position > kSeatCount) return -1;
  const Hand& hand = player->cards;
  const Card& lead = *field[0];
  const CardType led = lead.type;
  const CardType trump = table->hokm;
  const Card& best = *table->findStrongestFieldCard();
  const bool hard = diff == AIDiff::Hard;
  const Player& partner = *friend_;
  const Player& nextOpponent = *opponents[0];

  bool partnerWinning = false;
  if (position == 4) {
    partnerWinning = field[1]->bigger(*field[0]) && field[1]->bigger(*field[2]);
  } else if (position == 3) {
    partnerWinning = field[0]->bigger(*field[1]);
  }
  // The lead cannot be beaten in its suit by anything still held.
  const bool leadUnbeatable = lead.getNumber() > table->maxOfCards[SuitIndex(led)];

  // The own weakest and strongest of the led suit, in one pass.
  int weak = -1;
  int strong = -1;
  for (int i = 0, weakRank = kCardsPerSuit, strongRank = -1; i < static_cast<int>(hand.size());
       ++i) {
    const int rank = Rank(hand[i]);
    const bool ofLed = hand[i]->type == led;
    const bool weaker = ofLed & (rank < weakRank);
    const bool stronger = ofLed & (rank > strongRank);
    weak = weaker ? i : weak;
    weakRank = weaker ? rank : weakRank;
    strong = stronger ? i : strong;
    strongRank = stronger ? rank : strongRank;
  }
  if (weak >= 0) {
    const int candidate = hand[strong]->bigger(best) ? strong : weak;
    if (position == 4) {
      if (hard && best.type != led) return weak;
      if (partnerWinning) return weak;
      return findweakeststrongindex(led, *player, best);
    }
    if (position == 3) {
      if (partnerWinning && leadUnbeatable) return weak;
      if (!hard) return candidate;
      if (findweakeststrongindex2(led, *opponents[0], lead) >= 0 ||
          findweakeststrongindex2(led, *opponents[1], lead) >= 0) {
        return candidate;
      }
      return weak;
    }
    // Second position: the partner plays last.
    if (!partner.HasCardWithType(led)) {
      if (!partner.HasCardWithType(trump)) return candidate;
      if (hard && IsMaster(*hand[strong])) return strong;
      if (!nextOpponent.HasCardWithType(led)) return candidate;
      return weak;
    }
    if (hard) {
      if (IsMaster(*hand[candidate]) && !nextOpponent.nadare[SuitIndex(led)]) return candidate;
      return weak;
    }
    const Card& partnersTop = *partner.cards[findstrongestindex(led, partner)];
    if (IsMaster(partnersTop)) return weak;
    if (Rank(hand[candidate]) >= Rank(&partnersTop)) return strong;
    return weak;
  }

  // Void in the led suit.
  if (led == trump) return findweakestcard();
  auto ruffOrThrow = [&] {
    const int ruff = findweakeststrongindex2(trump, *player, best);
    return ruff >= 0 ? ruff : findweakestcard();
  };
  if (position == 4 || (position == 3 && !hard)) {
    return partnerWinning ? findweakestcard() : ruffOrThrow();
  }
  if (position == 3) {
    if (!partnerWinning) return ruffOrThrow();
    if (nextOpponent.Miborre(led)) return findweakestcard();
    if (leadUnbeatable) return findweakestcard();
    const int weakestTrump = findweakestindex(trump, *player);
    return weakestTrump >= 0 ? weakestTrump : findweakestcard();
  }
  return ruffOrThrow();
}

int AI::getNextCardToPlaceIndex() {
  if (!Linked() || player->cards.empty()) return -1;
  const bool leading = table->fieldCards.empty();
  switch (diff) {
    case AIDiff::Easy:
      return leading ? EasyLead() : EasyFollow();
    case AIDiff::Normal:
      return leading ? NormalLead() : Follow();
    case AIDiff::Hard:
      return leading ? HardLead() : Follow();
  }
  return -1;
}

void LinkSeats(std::array<Player, 4>& players) {
  for (int k = 0; k < kSeatCount; ++k) {
    AI& ai = players[k].ai;
    ai.player = &players[k];
    ai.opponents = {&players[(k + 1) % kSeatCount], &players[(k + 3) % kSeatCount]};
    ai.friend_ = &players[(k + 2) % kSeatCount];
  }
}

AIDiff LevelForSeat(int gameDifficulty, int seat) {
  if (seat == 0) return AIDiff::Easy;
  if (seat == 2) return AIDiff::Hard;
  switch (gameDifficulty) {
    case 0:
      return AIDiff::Easy;
    case 1:
      return AIDiff::Normal;
    default:
      return AIDiff::Hard;
  }
}

void ApplyDifficulty(std::array<Player, 4>& players, int gameDifficulty) {
  for (int seat = 1; seat < kSeatCount; ++seat) {
    players[seat].ai.diff = LevelForSeat(gameDifficulty, seat);
  }
}

}  // namespace hokm
