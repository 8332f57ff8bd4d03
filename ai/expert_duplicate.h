#pragma once
// Duplicate hands: every deal played twice with the partnerships' levels swapped, so that the
// cards cancel out and what remains is the difference in play.
#include <cstdint>
#include <utility>
#include <vector>

#include "rules/seat_player.h"

namespace hokm {

struct DuplicateConfig {
  int hands = 100;
  uint64_t seed = 1;
  // The level of the first partnership (seats 0 and 2 in a deal's first play) and the second.
  // Levels by AIDiff value: 0 Easy, 1 Normal, 2 Hard, 3 Expert.
  int team1Level = static_cast<int>(AIDiff::Expert);
  int team2Level = static_cast<int>(AIDiff::Hard);
  bool variants = false;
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
  // Deals whose two plays laid the same cards in the same order: with one level on both sides,
  // every deal of a level that draws nothing (Normal, Hard), so the share then measures nothing.
  int sameTwice = 0;
  // Per deal, the first partnership's points and both partnerships' together (for pooling runs).
  std::vector<std::pair<double, double>> perHand;
};

DuplicateResult RunDuplicate(const DuplicateConfig& config);

}  // namespace hokm
