/*
 * Fills the shared generator state from one seed, expanding it with SplitMix into four differing
 * words, and scales raw draws to floats.
 */
#include "platform/random.h"

namespace hokm {
namespace {

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::InitState(uint64_t seed) {
  detail::g_randomState.seed = seed;
  uint64_t x = seed;
  for (auto& w : detail::g_randomState.s) w = SplitMix(x);
}

uint64_t Random::Seed() {
  return detail::g_randomState.seed;
}

float Random::Value() {
  // Keeps the top 24 bits; dividing by 16777215 rather than 16777216 lets the largest draw give
  // exactly 1.
  constexpr uint64_t kSteps = (1ull << 24) - 1;
  return static_cast<float>(static_cast<double>(Next() >> 40 & kSteps) /
                            static_cast<double>(kSteps));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace hokm
