#pragma once
// One hand with all four hands known, played card by card by the rules' position, that can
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
      : at_(Position::Deal(hands, choice, hakem)) {
    info_.choice = choice;
    info_.hakem = hakem;
  }

  // A hand already under way at a trick's start: `leader` to lead, the tricks so far taken.
  static OpenHand Ending(const std::array<uint64_t, kSeatCount>& hands, int choice, int hakem,
                         int leader, int team1Tricks, int team2Tricks) {
    OpenHand h(hands, choice, hakem);
    h.at_.leader = leader;
    h.at_.team1Tricks = team1Tricks;
    h.at_.team2Tricks = team2Tricks;
    return h;
  }

  bool Done() const { return at_.Done(); }
  int ToPlay() const { return at_.ToPlay(); }
  const std::array<uint64_t, kSeatCount>& hands() const { return at_.hands; }
  int team1Tricks() const { return at_.team1Tricks; }
  int team2Tricks() const { return at_.team2Tricks; }

  // The same history with the cards now held dealt otherwise (for checks of what a view reads).
  OpenHand WithHands(const std::array<uint64_t, kSeatCount>& hands) const {
    OpenHand h = *this;
    h.at_.hands = hands;
    return h;
  }

  // What `seat` sees now.
  PublicInfo View(int seat) const {
    PublicInfo v = info_;
    v.seat = seat;
    v.hand = at_.hands[static_cast<size_t>(seat)];
    v.leader = at_.leader;
    v.trick = at_.trick;
    v.trickCount = at_.trickCount;
    v.team1Tricks = at_.team1Tricks;
    v.team2Tricks = at_.team2Tricks;
    return v;
  }

  // The cards the seat to play may play.
  uint64_t Legal() const { return at_.Legal(); }

  // Plays `id` for the seat to play; false (and nothing changes) when it is not legal.
  bool Play(int id) {
    if (!at_.IsLegal(id)) return false;
    const int seat = ToPlay();
    info_.playedBy[static_cast<size_t>(seat)] |= uint64_t{1} << id;
    info_.order[static_cast<size_t>(info_.plays++)] = static_cast<int8_t>(id);
    const int lead = at_.trickCount == 0 ? SuitOfId(id) : SuitOfId(at_.trick[0]);
    if (SuitOfId(id) != lead) info_.voids[seat] |= static_cast<uint8_t>(1u << lead);
    if (at_.trickCount == kSeatCount - 1) {
      for (int i = 0; i < at_.trickCount; ++i) info_.gone |= uint64_t{1} << at_.trick[i];
      info_.gone |= uint64_t{1} << id;
    }
    at_.Apply(id);
    return true;
  }

  // The hand's points for team 1 (positive) or team 2 (negative) once Done().
  int Points() const { return at_.Points(); }

  // The position with every hand open, as the solver reads it.
  const Position& Open() const { return at_; }

 private:
  Position at_;
  // What the seats have seen of the play; the position keeps the rest.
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
