#include "rules/saved_position.h"

#include <algorithm>
#include <array>
#include <vector>

#include "persistence/data_base_handler.h"
#include "rules/card.h"

namespace hokm {

namespace {

constexpr int kSeats = 4;
constexpr int kTricksToWinHand = 7;
constexpr int kLongestMatch = 9;

SavedPositionKind Broken(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return SavedPositionKind::Broken;
}

}  // namespace

SavedPositionKind ClassifySavedMatch(DataBaseHandler& db, std::string* why) {
  const SavedMatchKeys& keys = db.matchKeys;
  const ObscuredPrefs& obs = db.Obscured();

  const int hakem = db.GetHokmPlayer();
  if (hakem < 0 || hakem >= kSeats) return Broken(why, "no hakem");
  const int points1 = db.GetResult(0);
  const int points2 = db.GetResult(1);
  const int length = db.GetDastCount();
  if (points1 < 0 || points2 < 0) return Broken(why, "match points unreadable");
  if (length < 1 || length > kLongestMatch) return Broken(why, "match length out of range");
  if (points1 + points2 >= length) return Broken(why, "match already decided");
  if (db.GetDealing()) return SavedPositionKind::Deal;

  const int score1 = db.GetScore(0);
  const int score2 = db.GetScore(1);
  if (score1 < 0 || score2 < 0 || score1 > kTricksToWinHand || score2 > kTricksToWinHand ||
      (score1 == kTricksToWinHand && score2 == kTricksToWinHand))
    return Broken(why, "trick counts unreadable");
  if (score1 == kTricksToWinHand || score2 == kTricksToWinHand) return SavedPositionKind::HandOver;

  const int current = db.GetCurrentPlayer();
  if (current < 0 || current >= kSeats) return Broken(why, "no seat to play");

  std::array<std::vector<StoredCard>, kSeats> hands;
  std::vector<StoredCard> field;
  std::array<std::vector<StoredCard>, 2> piles;
  for (int s = 0; s < kSeats; ++s)
    if (!ParseCardListStrict(obs.GetString(keys.playerHandCardsString[s]), hands[s]))
      return Broken(why, "hand of seat " + std::to_string(s) + " unreadable");
  if (!ParseCardListStrict(obs.GetString(keys.fieldCardString), field))
    return Broken(why, "trick unreadable");
  for (int t = 0; t < 2; ++t)
    if (!ParseCardListStrict(obs.GetString(keys.playerWinCardsString[t]), piles[t]))
      return Broken(why, "won pile unreadable");

  std::array<int, kDeckSize> seen{};
  auto mark = [&](const std::vector<StoredCard>& list) {
    for (const StoredCard& c : list) ++seen[c.suit * kCardsPerSuit + c.number];
  };
  for (const auto& h : hands) mark(h);
  mark(field);
  mark(piles[0]);
  mark(piles[1]);
  for (int i = 0; i < kDeckSize; ++i)
    if (seen[i] != 1) return Broken(why, "a card is missing or named twice");

  if (field.size() >= static_cast<size_t>(kSeats)) return Broken(why, "trick too long");
  if (piles[0].size() != static_cast<size_t>(kSeats * score1) ||
      piles[1].size() != static_cast<size_t>(kSeats * score2))
    return Broken(why, "won piles do not fit the trick counts");
  const int n = static_cast<int>(field.size());
  std::array<bool, kSeats> inTrick{};
  for (int k = 0; k < n; ++k) {
    const int seat = ((current - n + k) % kSeats + kSeats) % kSeats;
    if (field[k].seat != seat) return Broken(why, "trick cards out of turn");
    inTrick[seat] = true;
  }
  for (int s = 0; s < kSeats; ++s) {
    for (const StoredCard& c : hands[s])
      if (c.seat != s) return Broken(why, "a hand names another seat");
    const size_t expected = kCardsPerSuit - (score1 + score2) - (inTrick[s] ? 1 : 0);
    if (hands[s].size() != expected) return Broken(why, "hand sizes do not fit the tricks");
  }

  const int type = db.GetGameType();
  if (type == -1) return SavedPositionKind::Position;  // an older record: read as it always was
  if (type < 0 || type > static_cast<int>(GameType::taknaras))
    return Broken(why, "variant out of range");
  std::array<int, kSuitCount> gone{};
  std::array<int, kSuitCount> top{-1, -1, -1, -1};
  for (const auto& list : {field, piles[0], piles[1]})
    for (const StoredCard& c : list) ++gone[c.suit];
  for (const auto& h : hands)
    for (const StoredCard& c : h)
      top[c.suit] = std::max<int>(top[c.suit], detail::kRankValue[type][c.number]);
  for (int u = 0; u < kSuitCount; ++u) {
    if (db.GetTypesGone(u) != gone[u]) return Broken(why, "card memory does not fit the cards");
    if (db.GetMaxOfCards(u) != top[u]) return Broken(why, "card memory does not fit the cards");
  }
  return SavedPositionKind::Position;
}

}  // namespace hokm
