#pragma once
// One hand with all four hands known, played card by card under the table's rules, that can
// tell each seat what it may see. For the Expert checks and benchmarks, which need positions
// without a table.
#include <array>
#include <bit>
#include <cstdint>

#include <utility>

#include "ai/expert.h"
#include "ai/expert_sampler.h"

namespace hokm::expert {

class OpenHand {
 public:
  // `hands` are natural-id masks of 13 cards each; the hakem leads the first trick.
  OpenHand(const std::array<uint64_t, kSeatCount>& hands, int choice, int hakem)
      : hands_(hands), choice_(choice) {
    info_.choice = choice;
    info_.hakem = hakem;
    info_.leader = hakem;
  }

  // A hand already under way at a trick's start: `leader` to lead, the tricks so far taken.
  static OpenHand Ending(const std::array<uint64_t, kSeatCount>& hands, int choice, int hakem,
                         int leader, int team1Tricks, int team2Tricks) {
    OpenHand h(hands, choice, hakem);
    h.info_.leader = leader;
    h.info_.team1Tricks = team1Tricks;
    h.info_.team2Tricks = team2Tricks;
    return h;
  }

  bool Done() const {
    return info_.team1Tricks >= kTricksToWin || info_.team2Tricks >= kTricksToWin;
  }
  int ToPlay() const { return (info_.leader + info_.trickCount) % kSeatCount; }
  const std::array<uint64_t, kSeatCount>& hands() const { return hands_; }
  int team1Tricks() const { return info_.team1Tricks; }
  int team2Tricks() const { return info_.team2Tricks; }

  // The same history with the cards now held dealt otherwise (for checks of what a view reads).
  OpenHand WithHands(const std::array<uint64_t, kSeatCount>& hands) const {
    OpenHand h = *this;
    h.hands_ = hands;
    return h;
  }

  // What `seat` sees now.
  PublicInfo View(int seat) const {
    PublicInfo v = info_;
    v.seat = seat;
    v.hand = hands_[static_cast<size_t>(seat)];
    return v;
  }

  // The cards the seat to play may play.
  uint64_t Legal() const {
    const uint64_t hand = hands_[static_cast<size_t>(ToPlay())];
    if (info_.trickCount == 0) return hand;
    const uint64_t follow = hand & (uint64_t{0x1FFF} << (SuitOfId(info_.trick[0]) * kCardsPerSuit));
    return follow != 0 ? follow : hand;
  }

  // Plays `id` for the seat to play; false (and nothing changes) when it is not legal.
  bool Play(int id) {
    if (id < 0 || id >= kDeckSize || ((Legal() >> id) & 1) == 0 || Done()) return false;
    const int seat = ToPlay();
    hands_[static_cast<size_t>(seat)] &= ~(uint64_t{1} << id);
    info_.playedBy[static_cast<size_t>(seat)] |= uint64_t{1} << id;
    info_.order[static_cast<size_t>(info_.plays++)] = static_cast<int8_t>(id);
    const int lead = info_.trickCount == 0 ? SuitOfId(id) : SuitOfId(info_.trick[0]);
    if (SuitOfId(id) != lead) info_.voids[seat] |= static_cast<uint8_t>(1u << lead);
    info_.trick[static_cast<size_t>(info_.trickCount++)] = id;
    if (info_.trickCount < kSeatCount) return true;
    // The highest trump wins, else the highest card of the led suit.
    const int trump = TrumpOf(choice_);
    int winner = 0;
    int bestStrength = -1;
    for (int i = 0; i < kSeatCount; ++i) {
      const int c = info_.trick[i];
      const int s = SuitOfId(c);
      const int strength = (s == trump  ? 32
                            : s == lead ? 16
                                        : 0) +
                           RankValue(choice_, NumberOfId(c));
      if (strength > bestStrength) {
        bestStrength = strength;
        winner = (info_.leader + i) % kSeatCount;
      }
      info_.gone |= uint64_t{1} << c;
    }
    if (winner % 2 == 0) {
      ++info_.team1Tricks;
    } else {
      ++info_.team2Tricks;
    }
    info_.leader = winner;
    info_.trickCount = 0;
    return true;
  }

  // The hand's points for team 1 (positive) or team 2 (negative) once Done().
  int Points() const {
    const bool team1 = info_.team1Tricks >= kTricksToWin;
    const int loser = team1 ? info_.team2Tricks : info_.team1Tricks;
    if (loser > 0) return team1 ? 1 : -1;
    const bool hakemTeam1 = info_.hakem % 2 == 0;
    const int points = team1 == hakemTeam1 ? 2 : 3;
    return team1 ? points : -points;
  }

  // The position as the solver reads it.
  Position Open() const {
    Position p;
    p.choice = choice_;
    p.hakem = info_.hakem;
    p.leader = info_.leader;
    p.trickCount = info_.trickCount;
    for (int i = 0; i < info_.trickCount; ++i) p.trick[i] = BitOfId(choice_, info_.trick[i]);
    for (int s = 0; s < kSeatCount; ++s) p.hands[s] = MaskOfIds(choice_, hands_[s]);
    p.team1Tricks = info_.team1Tricks;
    p.team2Tricks = info_.team2Tricks;
    return p;
  }

 private:
  std::array<uint64_t, kSeatCount> hands_;
  int choice_;
  PublicInfo info_;
};

// Four hands of 13 from a shuffled deck.
inline std::array<uint64_t, kSeatCount> RandomDeal(Rng& rng) {
  std::array<int, kDeckSize> deck{};
  for (int i = 0; i < kDeckSize; ++i) deck[i] = i;
  for (int i = kDeckSize - 1; i > 0; --i) std::swap(deck[i], deck[rng.Below(i + 1)]);
  std::array<uint64_t, kSeatCount> hands{};
  for (int i = 0; i < kDeckSize; ++i) hands[i / kCardsPerSuit] |= uint64_t{1} << deck[i];
  return hands;
}

}  // namespace hokm::expert
