#pragma once
// The one engine random source. Every random choice of the game draws from it, so a seed fixes a
// whole match; the generator and the range mappings are our own so the sequence is the same on
// every standard library.
#include <cstdint>

namespace hokm {

namespace detail {
// xoshiro256** state; inline so that a shuffle's hundreds of draws run without a call each.
struct RandomState {
  uint64_t s[4]{0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
  uint64_t seed = 0;
};
inline RandomState g_randomState;
}  // namespace detail

class Random {
 public:
  // Restarts the sequence; the same seed always gives the same draws.
  static void InitState(uint64_t seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive], both ends reachable.
  static float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1], both ends reachable.
  static float Value();
  // Raw 64 random bits.
  static uint64_t Next();
  // The seed of the last InitState.
  static uint64_t Seed();

 private:
  static constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
};

inline uint64_t Random::Next() {
  // xoshiro256**
  uint64_t* s = detail::g_randomState.s;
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

inline int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject keeps every value equally likely.
  uint64_t x = Next() >> 32;
  uint64_t m = x * span;
  uint64_t low = m & 0xFFFFFFFFull;
  if (low < span) [[unlikely]] {
    const uint64_t threshold = (0x100000000ull - span) % span;
    while (low < threshold) {
      x = Next() >> 32;
      m = x * span;
      low = m & 0xFFFFFFFFull;
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

}  // namespace hokm
