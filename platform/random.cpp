#include "platform/random.h"

namespace hokm {
namespace {

struct State {
  uint64_t s[4]{0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
  uint64_t seed = 0;
};
State g_state;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::InitState(uint64_t seed) {
  g_state.seed = seed;
  uint64_t x = seed;
  for (auto& w : g_state.s) w = SplitMix(x);
}

uint64_t Random::Seed() { return g_state.seed; }

uint64_t Random::Next() {
  // xoshiro256**
  uint64_t* s = g_state.s;
  const uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject keeps every value equally likely.
  uint64_t x = Next() >> 32;
  uint64_t m = x * span;
  uint64_t low = m & 0xFFFFFFFFull;
  if (low < span) {
    const uint64_t threshold = (0x100000000ull - span) % span;
    while (low < threshold) {
      x = Next() >> 32;
      m = x * span;
      low = m & 0xFFFFFFFFull;
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
  constexpr uint64_t kSteps = (1ull << 24) - 1;
  return static_cast<float>(static_cast<double>(Next() >> 40 & kSteps) / static_cast<double>(kSteps));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace hokm
