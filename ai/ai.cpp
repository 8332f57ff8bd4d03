#include "ai/ai.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

#include "ai/expert_table.h"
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

// The index of the no-suit entry of per-suit arrays.
constexpr int kNoSuit = SuitIndex(CardType::None);

// Rank value of each natural number under the table's variant, as `getNumber()` reads it.
const int8_t* RankRow(const TrickContext* t) {
  const GameType type = t != nullptr ? t->gameType : GameType::none;
  return detail::kRankValue[static_cast<size_t>(type)].data();
}

// Without a popcount instruction in the target, std::popcount is a library call.
constexpr int BitCount(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// The rank values a hand holds in one suit, one bit each.
uint32_t RanksInSuit(const Hand& hand, CardType suit, const TrickContext* t) {
  const int8_t* row = RankRow(t);
  uint32_t bits = 0;
  for (const Card* c : hand) bits |= static_cast<uint32_t>(c->type == suit) << row[c->number];
  return bits;
}

int Rank(const Card* c) {
  return c->getNumber();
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

// The trick as `Card::bigger` reads it, read once per decision: the live table's trump and lead
// suit and the rank values by its variant.
struct TrickRead {
  CardType trump = CardType::None;
  CardType lead = CardType::None;
  bool hasLead = false;
  const int8_t* row = nullptr;

  explicit TrickRead(const TrickContext* t) : row(RankRow(t)) {
    if (t == nullptr) return;
    trump = t->hokm;
    hasLead = !t->fieldCards.empty();
    if (hasLead) lead = t->fieldCards.front()->type;
  }
  int RankOf(const Card& c) const { return row[c.number]; }
  // `bigger`: whether a card of suit a and rank value ra beats one of suit b and rank value rb.
  bool Beats(CardType a, int ra, CardType b, int rb) const {
    const bool aTrump = a == trump;
    const bool bTrump = b == trump;
    if (aTrump != bTrump) return aTrump;
    if (a == b) return ra > rb;
    return hasLead && a == lead;
  }
  // The rank value a card of `suit` must pass to beat that card, as RankToBeat gives it.
  int ToBeat(CardType suit, CardType b, int rb) const {
    if (suit == b) return rb;
    return Beats(suit, 0, b, rb) ? -1 : kTopRank;
  }
};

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

namespace {

// Where each card goes in a view, by variant: suit s takes bits 16 s to 16 s + 12, one per rank
// value. A card without a suit goes to a spare bit that no suit reads.
constexpr int kViewBitsPerSuit = 16;
constexpr int kSpareBit = kViewBitsPerSuit - 1;
constexpr uint32_t kSuitBits = (1u << kCardsPerSuit) - 1;
// Indexed by suit times 16 plus natural number.
constexpr auto kViewPlace = [] {
  std::array<std::array<uint8_t, (kSuitCount + 1) * kViewBitsPerSuit>, 5> t{};
  for (size_t v = 0; v < t.size(); ++v) {
    for (int n = 0; n < kCardsPerSuit; ++n) {
      for (int s = 0; s < kSuitCount; ++s) {
        t[v][s * kViewBitsPerSuit + n] =
            static_cast<uint8_t>(s * kViewBitsPerSuit + detail::kRankValue[v][n]);
      }
      t[v][kSuitCount * kViewBitsPerSuit + n] = kSpareBit;
    }
  }
  return t;
}();

}  // namespace

struct AI::View {
  // Bit r of ranks[s]: the hand holds the card of suit s with rank value r. Entry 4 (no suit)
  // stays empty.
  std::array<uint32_t, 5> ranks{};
  // Hand index of each card held, by its place; read only where its bit is set.
  std::array<int8_t, kSuitCount * kViewBitsPerSuit> at;

  View(const Hand& hand, const TrickContext* t) {
    const GameType type = t != nullptr ? t->gameType : GameType::none;
    const uint8_t* place = kViewPlace[static_cast<size_t>(type)].data();
    // All four suits in one register, so that no card waits for the one before.
    uint64_t bits = 0;
    // Backwards, so that the first of two equal cards is the one kept, as a scan would.
    for (size_t i = hand.size(); i-- > 0;) {
      const Card* c = hand[i];
      const size_t where = static_cast<size_t>(SuitIndex(c->type)) * kViewBitsPerSuit +
                           static_cast<size_t>(c->number);
      const unsigned p = place[where];
      bits |= uint64_t{1} << p;
      at[p] = static_cast<int8_t>(i);
    }
    for (int s = 0; s < kSuitCount; ++s) {
      ranks[s] = static_cast<uint32_t>(bits >> (kViewBitsPerSuit * s)) & kSuitBits;
    }
  }
  bool Holds(int s) const { return ranks[s] != 0; }
  int Count(int s) const { return BitCount(ranks[s]); }
  int WeakestRank(int s) const { return std::countr_zero(ranks[s]); }
  int StrongestRank(int s) const { return 31 - std::countl_zero(ranks[s]); }
  // The hand index of the card of suit s and rank value r, which the hand must hold.
  int At(int s, int r) const { return at[s * kViewBitsPerSuit + r]; }
  int Weakest(int s) const { return Holds(s) ? At(s, WeakestRank(s)) : -1; }
  int Strongest(int s) const { return Holds(s) ? At(s, StrongestRank(s)) : -1; }
  // Whether the hand holds a card of another suit than `trump` (a suit index, 4 for none).
  bool HoldsOtherThan(int trump) const {
    uint32_t other = 0;
    for (int s = 0; s <= kNoSuit; ++s) other |= s != trump ? ranks[s] : 0;
    return other != 0;
  }
  // The cheapest card of suit s whose rank value is above `rank` (-1: any card), or -1.
  int CheapestAbove(int s, int rank) const {
    const uint32_t above = ranks[s] & (~0u << (rank + 1));
    return above != 0 ? At(s, std::countr_zero(above)) : -1;
  }
};

bool AI::HoldsMaster(const View& own, int suit) const {
  if (suit < 0 || suit >= kSuitCount) return false;
  const int top = table->maxOfCards[suit];
  return static_cast<unsigned>(top) < kCardsPerSuit && ((own.ranks[suit] >> top) & 1u) != 0;
}

int AI::findweakestcard() const {
  if (player == nullptr || table == nullptr || player->cards.empty()) return -1;
  return ThrowAway(View(player->cards, table), false);
}

int AI::findweakestcardstart() const {
  if (player == nullptr || table == nullptr || player->cards.empty()) return -1;
  return ThrowAway(View(player->cards, table), true);
}

int AI::ThrowAway(const View& own, bool avoidOpponentVoids) const {
  const int trump = SuitIndex(table->hokm);

  // The shortest held suit other than trump; the lower suit on equal counts.
  auto shortestSuit = [&](bool skipOpponentVoids) {
    int pick = kNoSuit;
    int pickCount = INT_MAX;
    for (int s = 0; s < kSuitCount; ++s) {
      if (s == trump || !own.Holds(s)) continue;
      if (skipOpponentVoids) {
        const bool shownVoid = (opponents[0] != nullptr && opponents[0]->nadare[s]) ||
                               (opponents[1] != nullptr && opponents[1]->nadare[s]);
        if (shownVoid) continue;
      }
      if (own.Count(s) < pickCount) {
        pick = s;
        pickCount = own.Count(s);
      }
    }
    return pick;
  };
  int suit = avoidOpponentVoids ? shortestSuit(true) : kNoSuit;
  if (suit == kNoSuit) suit = shortestSuit(false);
  if (suit == kNoSuit) suit = trump;

  // Suit counts leave out the no-suit entry, so without trump there is never a trump to count.
  const bool holdsTrump = trump < kSuitCount && own.Holds(trump);
  if (own.Holds(suit) && own.WeakestRank(suit) <= kShortSuitThrowLimit && holdsTrump) {
    return own.Weakest(suit);
  }
  // The weakest non-trump, else the weakest card; the first in hand order among equals.
  int best = -1;
  int bestRank = kCardsPerSuit;
  for (int s = 0; s < kSuitCount; ++s) {
    if (s == trump || !own.Holds(s)) continue;
    const int rank = own.WeakestRank(s);
    const int i = own.At(s, rank);
    if (rank < bestRank || (rank == bestRank && i < best)) {
      best = i;
      bestRank = rank;
    }
  }
  return best >= 0 ? best : own.Weakest(trump);
}

int AI::chooseHokm(bool isGameWithSaras) const {
  if (player == nullptr) return 0;
  if (diff == AIDiff::Expert) return ExpertTrumpChoice(*player, isGameWithSaras);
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

int AI::FirstMaster(const View& own, bool trumps) const {
  const int trump = SuitIndex(table->hokm);
  int first = INT_MAX;
  for (int s = 0; s < kSuitCount; ++s) {
    if ((s == trump) != trumps || !HoldsMaster(own, s)) continue;
    first = std::min(first, static_cast<int>(own.At(s, table->maxOfCards[s])));
  }
  return first == INT_MAX ? -1 : first;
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
  // Every card of the suit is wanted, so the scan keeps no branch on the suit.
  std::array<int, kDeckSize + 1> ledCards;
  int n = 0;
  for (int i = 0; i < size && n < kDeckSize; ++i) {
    ledCards[n] = i;
    n += hand[i]->type == led;
  }
  if (n > 0) return ledCards[Random::Range(0, n)];
  return Random::Range(0, size);
}

int AI::PartnersMasterStep(const View& own) const {
  const CardType trump = table->hokm;
  for (const Card* c : friend_->cards) {
    const int suit = SuitIndex(c->type);
    if (c->type != trump && own.Holds(suit) && IsMaster(*c)) return own.Weakest(suit);
  }
  return -1;
}

int AI::RuffSuitStep(const View& own, unsigned partnerSuits) const {
  unsigned marked = 0;
  for (int s = 0; s < kSuitCount; ++s) marked |= static_cast<unsigned>(own.Holds(s)) << s;
  // Suits this seat can lead and the partner lacks, trump never; then only those both opponents
  // hold. Most hands end the step before the opponents' hands are read.
  marked &= ~SuitBit(table->hokm) & ~partnerSuits;
  if (marked != 0) marked &= SuitsHeld(opponents[0]->cards);
  if (marked != 0) marked &= SuitsHeld(opponents[1]->cards);
  if (marked == 0) return -1;
  return own.Weakest(std::countr_zero(marked));
}

int AI::NormalLead(const View& own) const {
  const CardType trump = table->hokm;
  if (int i = FirstMaster(own, false); i >= 0) return i;
  if (int i = PartnersMasterStep(own); i >= 0) return i;
  if (!own.HoldsOtherThan(SuitIndex(trump))) {
    if (int i = FirstMaster(own, true); i >= 0) return i;
  }
  // The partner's suits, read once for both steps that ask.
  const unsigned partnerSuits = SuitsHeld(friend_->cards);
  if ((partnerSuits & SuitBit(trump)) == 0) return ThrowAway(own, false);
  if (int i = RuffSuitStep(own, partnerSuits); i >= 0) return i;
  return ThrowAway(own, false);
}

void AI::StoreHokmLazem(bool on) {
  hokmlazem = on;
  if (table->memoryStore != nullptr) table->memoryStore->SetAIHokmLazem(on);
}

int AI::HardLead(const View& own) {
  const Hand& hand = player->cards;
  const CardType trump = table->hokm;
  const int t = SuitIndex(trump);

  if (!hokmlazem && trump != CardType::None && own.Count(t) >= kDrawTrumpsMinTrumps) {
    // The unbroken run of trumps from the highest one still in any hand down.
    int bound = table->maxOfCards[t] + 1;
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
    const int strongest = own.Strongest(t);
    if (strongest >= 0 && IsMaster(*hand[strongest])) return strongest;
    StoreHokmLazem(false);
  }

  // The master of the suit least played so far; the later one on equal counts.
  int best = -1;
  int bestGone = INT_MAX;
  for (int s = 0; s < kSuitCount; ++s) {
    if (s == t || !HoldsMaster(own, s)) continue;
    const int i = own.At(s, table->maxOfCards[s]);
    const int gone = table->typesGone[s];
    if (gone < bestGone || (gone == bestGone && i > best)) {
      best = i;
      bestGone = gone;
    }
  }
  if (best >= 0) return best;
  if (!own.HoldsOtherThan(t)) {
    if (int i = FirstMaster(own, true); i >= 0) return i;
  }
  const unsigned partnerSuits = SuitsHeld(friend_->cards);
  if ((partnerSuits & SuitBit(trump)) == 0) return ThrowAway(own, true);
  if (int i = RuffSuitStep(own, partnerSuits); i >= 0) return i;
  if (int i = PartnersMasterStep(own); i >= 0) return i;
  return ThrowAway(own, true);
}

// The trick as the follower reads it, built once per decision: the table's cards by `bigger`, the
// best of them, whether the partner holds the trick and how the lead stands in its suit.
struct AI::TrickView {
  TrickRead read;
  int position = 0;  // the seat's place in the trick, 2 to 4
  CardType led = CardType::None;
  int l = kNoSuit;  // suit index of the lead
  CardType trump = CardType::None;
  bool hard = false;
  // The table's best card, as findStrongestFieldCard finds it.
  CardType bestSuit = CardType::None;
  int bestRank = 0;
  bool partnerWinning = false;
  int leadRank = 0;
  int masterRank = 0;
  // The lead cannot be beaten in its suit by anything still held.
  bool leadUnbeatable = false;

  TrickView(const TableState& table, AIDiff diff) : read(&table) {
    const std::vector<Card*>& field = table.fieldCards;
    position = static_cast<int>(field.size()) + 1;
    led = field[0]->type;
    l = SuitIndex(led);
    trump = table.hokm;
    hard = diff == AIDiff::Hard;
    std::array<int, kSeatCount - 1> rank{};
    for (int i = 0; i < position - 1; ++i) rank[i] = read.RankOf(*field[i]);
    auto beats = [&](int a, int b) {
      return read.Beats(field[a]->type, rank[a], field[b]->type, rank[b]);
    };
    int b = 0;
    for (int i = 1; i < position - 1; ++i) b = beats(i, b) ? i : b;
    bestSuit = field[b]->type;
    bestRank = rank[b];
    if (position == 4) {
      partnerWinning = beats(1, 0) && beats(1, 2);
    } else if (position == 3) {
      partnerWinning = beats(0, 1);
    }
    leadRank = rank[0];
    masterRank = table.maxOfCards[l];
    leadUnbeatable = leadRank > masterRank;
  }
  // Whether the seat's strongest card of the led suit beats the table's best card.
  bool StrongWins(const View& own) const {
    return read.Beats(led, own.StrongestRank(l), bestSuit, bestRank);
  }
  // That strongest card when it wins, else the weakest of the suit.
  int Candidate(const View& own) const {
    return StrongWins(own) ? own.Strongest(l) : own.Weakest(l);
  }
  int CandidateRank(const View& own) const {
    return StrongWins(own) ? own.StrongestRank(l) : own.WeakestRank(l);
  }
};

int AI::Follow(const View& own) const {
  if (table->fieldCards.size() >= static_cast<size_t>(kSeatCount)) return -1;
  const TrickView trick(*table, diff);
  if (!own.Holds(trick.l)) return FollowVoid(own, trick);
  switch (trick.position) {
    case 2:
      return FollowSecond(own, trick);
    case 3:
      return FollowThird(own, trick);
    default:
      return FollowFourth(own, trick);
  }
}

// Second seat: the partner plays last.
int AI::FollowSecond(const View& own, const TrickView& trick) const {
  const int l = trick.l;
  const Player& nextOpponent = *opponents[0];
  const unsigned partnerSuits = SuitsHeld(friend_->cards);
  if ((partnerSuits & SuitBit(trick.led)) == 0) {
    if ((partnerSuits & SuitBit(trick.trump)) == 0) return trick.Candidate(own);
    if (trick.hard && own.StrongestRank(l) == trick.masterRank) return own.Strongest(l);
    if ((SuitsHeld(nextOpponent.cards) & SuitBit(trick.led)) == 0) return trick.Candidate(own);
    return own.Weakest(l);
  }
  if (trick.hard) {
    if (trick.CandidateRank(own) == trick.masterRank && !nextOpponent.nadare[l]) {
      return trick.Candidate(own);
    }
    return own.Weakest(l);
  }
  const int partnersTop = 31 - std::countl_zero(RanksInSuit(friend_->cards, trick.led, table));
  if (partnersTop == trick.masterRank) return own.Weakest(l);
  if (trick.CandidateRank(own) >= partnersTop) return own.Strongest(l);
  return own.Weakest(l);
}

// Third seat: the partner led.
int AI::FollowThird(const View& own, const TrickView& trick) const {
  const int weak = own.Weakest(trick.l);
  if (trick.partnerWinning && trick.leadUnbeatable) return weak;
  if (!trick.hard) return trick.Candidate(own);
  // Either opponent holds a card of the suit over the lead.
  const uint32_t over = ~0u << (trick.leadRank + 1);
  const uint32_t theirs = RanksInSuit(opponents[0]->cards, trick.led, table) |
                          RanksInSuit(opponents[1]->cards, trick.led, table);
  return (theirs & over) != 0 ? trick.Candidate(own) : weak;
}

// Fourth seat: the last to play.
int AI::FollowFourth(const View& own, const TrickView& trick) const {
  const int weak = own.Weakest(trick.l);
  if (trick.hard && trick.bestSuit != trick.led) return weak;
  if (trick.partnerWinning) return weak;
  // The cheapest card that beats best, else the weakest.
  const int winner =
      own.CheapestAbove(trick.l, trick.read.ToBeat(trick.led, trick.bestSuit, trick.bestRank));
  return winner >= 0 ? winner : weak;
}

// Void in the led suit: ruff, or throw the cheapest card away.
int AI::FollowVoid(const View& own, const TrickView& trick) const {
  const CardType trump = trick.trump;
  if (trick.led == trump) return ThrowAway(own, false);
  auto ruffOrThrow = [&] {
    // The cheapest trump that beats best, else the throw-away.
    const int ruff =
        trump != CardType::None
            ? own.CheapestAbove(SuitIndex(trump),
                                trick.read.ToBeat(trump, trick.bestSuit, trick.bestRank))
            : -1;
    return ruff >= 0 ? ruff : ThrowAway(own, false);
  };
  if (trick.position == 4 || (trick.position == 3 && !trick.hard)) {
    return trick.partnerWinning ? ThrowAway(own, false) : ruffOrThrow();
  }
  if (trick.position == 2) return ruffOrThrow();
  // Third seat, hard: over the partner's trick, a trump only where the next seat cannot overruff
  // and the lead could still be beaten.
  if (!trick.partnerWinning) return ruffOrThrow();
  if (opponents[0]->Miborre(trick.led)) return ThrowAway(own, false);
  if (trick.leadUnbeatable) return ThrowAway(own, false);
  const int weakestTrump = trump != CardType::None ? own.Weakest(SuitIndex(trump)) : -1;
  return weakestTrump >= 0 ? weakestTrump : ThrowAway(own, false);
}

int AI::getNextCardToPlaceIndex() {
  if (!Linked() || player->cards.empty()) return -1;
  const bool leading = table->fieldCards.empty();
  switch (diff) {
    case AIDiff::Easy:
      return leading ? EasyLead() : EasyFollow();
    case AIDiff::Normal:
    case AIDiff::Hard:
      break;
    case AIDiff::Expert:
      return ExpertCardIndex(*table, player->id);
    default:
      return -1;
  }
  const View own(player->cards, table);
  if (!leading) return Follow(own);
  return diff == AIDiff::Hard ? HardLead(own) : NormalLead(own);
}

AI& AIOf(Player& seat) {
  return static_cast<AI&>(*seat.ai);
}
const AI& AIOf(const Player& seat) {
  return static_cast<const AI&>(*seat.ai);
}

void InstallComputerPlayers() {
  SetSeatPlayerMaker([](TableState& table, Player& seat) -> std::unique_ptr<SeatPlayer> {
    auto ai = std::make_unique<AI>();
    const int k = seat.id;
    ai->player = &seat;
    ai->friend_ = &table.players[(k + 2) % kSeatCount];
    ai->opponents = {&table.players[(k + 1) % kSeatCount], &table.players[(k + 3) % kSeatCount]};
    ai->table = &table;
    return ai;
  });
}

}  // namespace hokm
