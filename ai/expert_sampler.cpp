/*
 * Draws random deals of the unseen cards by counting first and sampling after. The constructor
 * works from the last suit back to the first, tabling how many deals remain for each number of
 * cards the first two receiving seats still need. Deal() then walks the suits forward through that
 * table, picking each suit's split by its weight and shuffling which cards make it up. Because the
 * weights are exact counts up to rounding, no deal has to be rejected and retried. The generator
 * supplies all the randomness, so equal seeds and constraints repeat the same deals.
 */
#include "ai/expert_sampler.h"

#include <bit>

namespace hokm::expert {
namespace {

constexpr uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

double Factorial(int n) {
  double f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

}  // namespace

// Stepping and mixing the seed for each word spreads even seed 0 over the state; four zero words
// would make Next() return 0 forever.
Rng::Rng(uint64_t seed) {
  for (auto& v : s_) {
    uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    v = z ^ (z >> 31);
  }
}

uint64_t Rng::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Rng::Below(int n) {
  if (n <= 1) return 0;
  // The bias of a 32-bit multiply over at most 52 values is far below anything measurable.
  return static_cast<int>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32);
}

double Rng::Unit() {
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds up
  // to 1.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

Sampler::Sampler(const DealConstraint& c) : c_(c) {
  int total = 0;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    // The range keeps later indices inside ways_; each early return leaves feasible_ false.
    if (c.counts[seat] < 0 || c.counts[seat] > kTricksPerHand) return;
    if (c.counts[seat] > 0) {
      if (seatCount_ == 3) return;
      seats_[seatCount_++] = seat;
      total += c.counts[seat];
    }
  }
  for (int s = 0; s < kSuitCount; ++s) {
    for (int n = 0; n < kCardsPerSuit; ++n) {
      if ((c.unseen >> (s * kCardsPerSuit + n)) & 1)
        suitCards_[s][suitCount_[s]++] = static_cast<uint64_t>(s * kCardsPerSuit + n);
    }
  }
  if (std::popcount(c.unseen) != total) return;
  // Seats beyond the receiving ones take nothing.
  for (int i = seatCount_; i < 3; ++i) seats_[i] = -1;

  auto allowed = [&](int i, int s) {
    // A missing seat may take no card, which also keeps Deal() from indexing hands with -1.
    return seats_[i] >= 0 && ((c_.voids[seats_[i]] >> s) & 1) == 0;
  };
  const int n0 = seatCount_ > 0 ? c.counts[seats_[0]] : 0;
  const int n1 = seatCount_ > 1 ? c.counts[seats_[1]] : 0;
  // With no suits left and nothing owed there is one way, so an empty constraint is feasible and
  // deals empty hands.
  ways_[4][0][0] = 1;
  int rest = 0;
  for (int s = 3; s >= 0; --s) {
    const int cs = suitCount_[s];
    rest += cs;
    const double fcs = Factorial(cs);
    for (int r0 = 0; r0 <= n0; ++r0) {
      for (int r1 = 0; r1 <= n1; ++r1) {
        const int r2 = rest - r0 - r1;
        if (r2 < 0) continue;
        double w = 0;
        for (int k0 = 0; k0 <= cs && k0 <= r0; ++k0) {
          if (k0 > 0 && !allowed(0, s)) break;
          for (int k1 = 0; k0 + k1 <= cs && k1 <= r1; ++k1) {
            if (k1 > 0 && !allowed(1, s)) break;
            const int k2 = cs - k0 - k1;
            if (k2 > r2 || (k2 > 0 && !allowed(2, s))) continue;
            const double next = ways_[s + 1][r0 - k0][r1 - k1];
            if (next == 0) continue;
            // Multinomial count of this suit's splits times the deals of the later suits: 3 cards
            // shared 2, 1, 0 give 6 / (2 * 1 * 1) = 3 ways.
            w += fcs / (Factorial(k0) * Factorial(k1) * Factorial(k2)) * next;
          }
        }
        ways_[s][r0][r1] = w;
      }
    }
  }
  feasible_ = ways_[0][n0][n1] > 0;
}

std::array<uint64_t, kSeatCount> Sampler::Deal(Rng& rng) const {
  std::array<uint64_t, 4> hands{};
  int r0 = seatCount_ > 0 ? c_.counts[seats_[0]] : 0;
  int r1 = seatCount_ > 1 ? c_.counts[seats_[1]] : 0;
  auto allowed = [&](int i, int s) {
    return seats_[i] >= 0 && ((c_.voids[seats_[i]] >> s) & 1) == 0;
  };
  int rest = 0;
  for (int s = 0; s < kSuitCount; ++s) rest += suitCount_[s];
  for (int s = 0; s < kSuitCount; ++s) {
    const int cs = suitCount_[s];
    const int r2 = rest - r0 - r1;
    // From here rest counts only the later suits, while r2 was taken with this suit included.
    rest -= cs;
    const double fcs = Factorial(cs);
    // Draw this suit's split in proportion to the deals it leaves for the later suits.
    double pick = rng.Unit() * ways_[s][r0][r1];
    int k0 = -1;
    int k1 = -1;
    int lastK0 = -1;
    int lastK1 = -1;
    for (int a = 0; a <= cs && a <= r0 && k0 < 0; ++a) {
      if (a > 0 && !allowed(0, s)) break;
      for (int b = 0; a + b <= cs && b <= r1; ++b) {
        if (b > 0 && !allowed(1, s)) break;
        const int k2 = cs - a - b;
        if (k2 > r2 || (k2 > 0 && !allowed(2, s))) continue;
        const double next = ways_[s + 1][r0 - a][r1 - b];
        // Skipping dead ends keeps the fallback split below one that the later suits can complete.
        if (next == 0) continue;
        lastK0 = a;
        lastK1 = b;
        pick -= fcs / (Factorial(a) * Factorial(b) * Factorial(k2)) * next;
        if (pick < 0) {
          k0 = a;
          k1 = b;
          break;
        }
      }
    }
    // Rounding may leave a sliver past the last split; it belongs to the last.
    if (k0 < 0) {
      k0 = lastK0;
      k1 = lastK1;
    }
    // A random order of the suit's cards, cut into the three shares.
    std::array<uint64_t, 13> cards = suitCards_[s];
    for (int i = cs - 1; i > 0; --i) std::swap(cards[i], cards[rng.Below(i + 1)]);
    for (int i = 0; i < cs; ++i) {
      const int share = i < k0 ? 0 : i < k0 + k1 ? 1 : 2;
      hands[seats_[share]] |= uint64_t{1} << cards[i];
    }
    r0 -= k0;
    r1 -= k1;
  }
  return hands;
}

}  // namespace hokm::expert
