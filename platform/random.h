#pragma once
// The one engine random source. Every random choice of the game draws from it, so a seed fixes a
// whole match; the generator and the range mappings are our own so the sequence is the same on
// every standard library.
#include <cstdint>

namespace hokm {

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
};

}  // namespace hokm
