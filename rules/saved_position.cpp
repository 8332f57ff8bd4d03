/*
 * Decides how far a saved match can be restored, and puts its cards back on the table.
 * ClassifySavedMatch goes from the match-wide entries to the trick counts, then to the cards and
 * the card memory, and stops at the first check that fails, leaving the reason in `why`. The order
 * matters, since later checks read optional entries that earlier ones have found present.
 * CheckPosition works on plain lists and also serves SavedDeal; LoadData does no checking and
 * relies on lists already found valid.
 */
#include "rules/saved_position.h"

#include <algorithm>
#include <array>
#include <vector>

#include "rules/card.h"
#include "rules/position.h"
#include "rules/table_state.h"

namespace hokm {

namespace {

constexpr int kLongestMatch = 9;
// Every decided hand gives a point, so no match of the longest length has more hands than this.
constexpr int kMostHands = 2 * kLongestMatch;

// Returns false in every case, so a check can give its reason and leave in one statement. A null
// `why` drops the text.
bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// Tests presence only: a stored 0 or false counts as present.
template <class... T>
bool AllPresent(const std::optional<T>&... entries) {
  return (entries.has_value() && ...);
}

// The entries every kind of record needs: who deals, the match so far and its settings.
bool CheckMatchEntries(const SavedMatch& m, std::string* why) {
  if (!m.damaged.empty()) return Fail(why, "entry " + m.damaged.front() + " unreadable");
  if (!m.hakem) return Fail(why, "no hakem");
  if (!AllPresent(m.points[0], m.points[1])) return Fail(why, "match points unreadable");
  if (!m.matchLength || *m.matchLength > kLongestMatch)
    return Fail(why, "match length out of range");
  if (*m.points[0] + *m.points[1] >= *m.matchLength) return Fail(why, "match already decided");
  if (!AllPresent(m.difficulty, m.withSaras, m.dealing)) return Fail(why, "match settings lost");
  if (!m.handNumber || *m.handNumber > kMostHands) return Fail(why, "hand number out of range");
  // Starts at seat 1, so a record without a name for seat 0 still passes.
  for (int s = 1; s < kSeatCount; ++s)
    if (!m.names[s]) return Fail(why, "name of seat " + std::to_string(s) + " lost");
  return true;
}

// The trick counts of the hand; a hand with seven tricks for one team is decided.
bool CheckTrickCounts(const SavedMatch& m, std::string* why) {
  if (!AllPresent(m.tricks[0], m.tricks[1])) return Fail(why, "trick counts unreadable");
  const int a = *m.tricks[0];
  const int b = *m.tricks[1];
  // A hand has 13 tricks and 7 win it, so 7 and 5 is a possible count, while 7 and 7 would need 14
  // tricks.
  if (a > kTricksToWin || b > kTricksToWin || (a == kTricksToWin && b == kTricksToWin))
    return Fail(why, "trick counts unreadable");
  return true;
}

// The entries a position of play needs beyond the match's: the lists, the seat to play, the
// variant and its trump, and the card memory.
bool CheckPositionEntries(const SavedMatch& m, std::string* why) {
  if (!m.seatToPlay) return Fail(why, "no seat to play");
  for (int s = 0; s < kSeatCount; ++s)
    if (!m.hands[s]) return Fail(why, "hand of seat " + std::to_string(s) + " unreadable");
  if (!m.field) return Fail(why, "trick unreadable");
  if (!AllPresent(m.piles[0], m.piles[1])) return Fail(why, "won pile unreadable");
  if (!m.gameType) return Fail(why, "variant lost");
  // The trump entry is required only for the variant that has a trump suit; in the others it may
  // be absent.
  if (*m.gameType == static_cast<int>(GameType::hokm) && !m.hokm) return Fail(why, "trump lost");
  if (!m.hokmLazem) return Fail(why, "card memory lost");
  for (int u = 0; u < kSuitCount; ++u) {
    if (!AllPresent(m.maxOfCards[u], m.typesGone[u])) return Fail(why, "card memory lost");
    for (int s = 0; s < kSeatCount; ++s)
      if (!m.nadare[u][s]) return Fail(why, "card memory lost");
  }
  return true;
}

// Reads the optionals without testing them, so CheckTrickCounts and CheckPositionEntries must have
// passed first.
PositionLists ListsOf(const SavedMatch& m) {
  PositionLists p;
  for (int s = 0; s < kSeatCount; ++s) p.hands[s] = *m.hands[s];
  p.field = *m.field;
  p.piles = {*m.piles[0], *m.piles[1]};
  p.tricks = {*m.tricks[0], *m.tricks[1]};
  p.seatToPlay = *m.seatToPlay;
  return p;
}

// The card memory as the cards of the position say under the record's variant.
bool CheckCardMemory(const SavedMatch& m, const PositionLists& p, std::string* why) {
  const int type = *m.gameType;
  std::array<int, kSuitCount> gone{};
  // A suit with no card left in any hand keeps -1, and the record must say the same.
  std::array<int, kSuitCount> top{-1, -1, -1, -1};
  // Cards of the trick in progress count as gone along with the won piles: one card of a suit on
  // the table and three in the piles give 4.
  for (const auto* list : {&p.field, &p.piles[0], &p.piles[1]})
    for (const StoredCard& c : *list) ++gone[c.suit];
  for (const auto& h : p.hands)
    for (const StoredCard& c : h)
      top[c.suit] = std::max<int>(top[c.suit], detail::kRankValue[type][c.number]);
  for (int u = 0; u < kSuitCount; ++u)
    if (*m.typesGone[u] != gone[u] || *m.maxOfCards[u] != top[u])
      return Fail(why, "card memory does not fit the cards");
  return true;
}

}  // namespace

// Checks that the lists make up one possible moment of a hand: 52 real cards, each in one place,
// piles that match the trick counts, a trick laid in turn and hands of the right size.
bool CheckPosition(const PositionLists& p, std::string* why) {
  std::array<int, kDeckSize> seen{};
  auto mark = [&](const std::vector<StoredCard>& list) {
    for (const StoredCard& c : list) {
      // The range test comes first because suit and number form the index into `seen`.
      if (c.suit < 0 || c.suit >= kSuitCount || c.number < 0 || c.number >= kCardsPerSuit)
        return false;
      ++seen[c.suit * kCardsPerSuit + c.number];
    }
    return true;
  };
  bool known = true;
  for (const auto& h : p.hands) known = mark(h) && known;
  known = mark(p.field) && known;
  known = mark(p.piles[0]) && mark(p.piles[1]) && known;
  if (!known) return Fail(why, "a card that does not exist");
  // Finds lost cards (0 places) and doubled ones (2 or more). The number reported is 13 * suit +
  // number, so card 17 is suit 1, number 4.
  for (int i = 0; i < kDeckSize; ++i)
    if (seen[i] != 1)
      return Fail(why,
                  "card " + std::to_string(i) + " is in " + std::to_string(seen[i]) + " places");

  if (p.field.size() > p.longestTrick) return Fail(why, "trick too long");
  // Each finished trick puts four cards in its winner's pile, so three tricks need a pile of 12.
  for (int t = 0; t < 2; ++t)
    if (p.tricks[t] < 0 || p.piles[t].size() != static_cast<size_t>(kSeatCount * p.tricks[t]))
      return Fail(why, "won piles do not fit the trick counts");

  std::array<int, kSeatCount> inTrick{};
  const int n = static_cast<int>(p.field.size());
  for (int k = 0; k < n; ++k) {
    const int seat = p.field[k].seat;
    if (seat < 0 || seat >= kSeatCount) return Fail(why, "a trick card of no seat");
    // The last card laid belongs to the seat just before the one to play. With seat 1 to play and
    // three cards down, the seats must be 2, 3, 0; the first comes from 1 - 3 = -2, which the
    // added 4 brings back to 2. A negative seatToPlay skips this test.
    if (p.seatToPlay >= 0 &&
        seat != ((p.seatToPlay - n + k) % kSeatCount + kSeatCount) % kSeatCount)
      return Fail(why, "trick cards out of turn");
    ++inTrick[seat];
  }
  for (int s = 0; s < kSeatCount; ++s) {
    for (const StoredCard& c : p.hands[s])
      if (c.seat != s)
        return Fail(why, "a card in seat " + std::to_string(s) + "'s hand names another seat");
    // Hand, own card in the trick and finished tricks always add up to 13. After five tricks, a
    // seat that has played to the sixth holds 7 (7 + 1 + 5) and one still to play holds 8.
    const size_t held = p.hands[s].size() + static_cast<size_t>(inTrick[s]) +
                        static_cast<size_t>(p.tricks[0] + p.tricks[1]);
    if (held != static_cast<size_t>(kCardsPerSuit))
      return Fail(why, "seat " + std::to_string(s) + " holds " + std::to_string(p.hands[s].size()) +
                           " cards");
  }
  return true;
}

SavedPositionKind ClassifySavedMatch(const SavedMatch& m, std::string* why) {
  if (!CheckMatchEntries(m, why)) return SavedPositionKind::Broken;
  // A record saved while dealing is settled here, so its trick counts, piles and card memory may
  // be missing or stale.
  if (*m.dealing) return SavedPositionKind::Deal;
  if (!CheckTrickCounts(m, why)) return SavedPositionKind::Broken;
  // A decided hand needs no position either, so it returns before the cards are looked at.
  if (*m.tricks[0] == kTricksToWin || *m.tricks[1] == kTricksToWin)
    return SavedPositionKind::HandOver;
  if (!CheckPositionEntries(m, why)) return SavedPositionKind::Broken;
  const PositionLists lists = ListsOf(m);
  if (!CheckPosition(lists, why)) return SavedPositionKind::Broken;
  if (!CheckCardMemory(m, lists, why)) return SavedPositionKind::Broken;
  return SavedPositionKind::Position;
}

std::optional<std::array<std::array<int, kCardsPerSuit>, kSeatCount>> SavedDeal(
    const SavedMatch& m) {
  PositionLists p;
  for (int s = 0; s < kSeatCount; ++s) {
    if (!m.hands[s]) return std::nullopt;
    p.hands[s] = *m.hands[s];
  }
  // Only the hands are filled in, so passing means that they hold the whole deck, thirteen cards
  // each; the fixed loops below depend on that.
  if (!CheckPosition(p, nullptr)) return std::nullopt;
  std::array<std::array<int, kCardsPerSuit>, kSeatCount> deal{};
  for (int s = 0; s < kSeatCount; ++s)
    for (int i = 0; i < kCardsPerSuit; ++i)
      deal[s][i] = p.hands[s][i].suit * kCardsPerSuit + p.hands[s][i].number;
  return deal;
}

// Cards are appended in saved order and nothing is cleared first, so the hands, trick and piles of
// the table must be empty beforehand. Suit, number and seat serve directly as indexes and must be
// in range.
void LoadData(const SavedMatch& m, TableState& table) {
  auto restore = [&](const std::optional<std::vector<StoredCard>>& list,
                     std::vector<Card*>* fixedTarget) {
    if (!list) return;
    for (const StoredCard& s : *list) {
      Card& card = table.allCards[static_cast<size_t>(s.suit * kCardsPerSuit + s.number)];
      Player& holder = table.players[static_cast<size_t>(s.seat)];
      // The holder is the seat saved with the card, also for cards in the trick or a pile. A hand
      // card goes to that seat's hand, whichever list it came from.
      card.player = &holder;
      (fixedTarget != nullptr ? *fixedTarget : holder.cards).push_back(&card);
    }
  };
  for (int seat = 0; seat < kSeatCount; ++seat) restore(m.hands[seat], nullptr);
  restore(m.field, &table.fieldCards);
  // Each team's pile is kept on one seat: seat 0 for the first team, seat 1 for the second.
  restore(m.piles[0], &table.players[0].rafte);
  restore(m.piles[1], &table.players[1].rafte);
}

}  // namespace hokm
