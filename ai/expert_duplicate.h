#pragma once
// Duplicate hands: every deal played twice with the partnerships' levels swapped, so that the
// cards cancel out and what remains is the difference in play.
#include <cstdint>

#include "ai/expert.h"

namespace hokm {

// A partnership's level: 0 Easy, 1 Normal, 2 Hard, 3 Expert.
inline constexpr int kLevelExpert = 3;

struct DuplicateConfig {
  int hands = 100;
  uint64_t seed = 1;
  // The level of the first partnership (seats 0 and 2 in a deal's first play) and the second.
  int team1Level = kLevelExpert;
  int team2Level = 2;
  bool variants = false;
  expert::Config expert;
};

struct DuplicateResult {
  int hands = 0;
  // Hand points won over both plays of every deal by the first partnership and the second.
  double team1Points = 0;
  double team2Points = 0;
  // The first partnership's share of the points and its 95% confidence interval, in percent.
  double share = 0;
  double low = 0;
  double high = 0;
  long expertDecisions = 0;
  double expertSeconds = 0;
};

DuplicateResult RunDuplicate(const DuplicateConfig& config);

}  // namespace hokm
