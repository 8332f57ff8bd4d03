#pragma once
// Deals the cards a seat cannot see among the other seats, every consistent deal equally likely:
// each seat gets exactly the number of cards it holds and no card of a suit it has shown void in.
#include <array>
#include <cstdint>

#include "rules/position.h"

namespace hokm::expert {

// A small generator of our own, so that a decision depends only on the seed it was given.
class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint64_t Next();
  // Uniform in [0, n); 0 when n <= 1.
  int Below(int n);
  // Uniform in [0, 1).
  double Unit();

 private:
  std::array<uint64_t, 4> s_{};
};

// What the dealing must honour for the seats that receive unseen cards.
struct DealConstraint {
  // Natural card ids (13 * suit + number) no seat of the deal has shown to the decider.
  uint64_t unseen = 0;
  // Cards each seat must receive; seats that get nothing have 0.
  std::array<int, kSeatCount> counts{};
  // Per seat the suits (one bit each) it cannot hold.
  std::array<uint8_t, kSeatCount> voids{};
};

class Sampler {
 public:
  // Prepares the counts of consistent deals; Feasible() is false when there is none (the
  // counts do not add up, or the voids leave some card nowhere to go).
  explicit Sampler(const DealConstraint& c);
  bool Feasible() const { return feasible_; }
  // One deal: per seat the natural card ids it receives. Requires Feasible().
  std::array<uint64_t, kSeatCount> Deal(Rng& rng) const;

 private:
  static constexpr int kMax = kTricksPerHand + 1;
  DealConstraint c_;
  // The receiving seats, in seat order, and how many.
  std::array<int, kSeatCount - 1> seats_{};
  int seatCount_ = 0;
  std::array<std::array<uint64_t, kCardsPerSuit>, kSuitCount> suitCards_{};
  std::array<int, kSuitCount> suitCount_{};
  // ways_[s][r0][r1]: deals of suits s..3 giving r0 more cards to the first receiving seat and
  // r1 to the second (the third takes the rest).
  std::array<std::array<std::array<double, kMax>, kMax>, kSuitCount + 1> ways_{};
  bool feasible_ = false;
};

}  // namespace hokm::expert
