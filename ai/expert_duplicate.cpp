#include "ai/expert_duplicate.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "ai/ai.h"
#include "ai/headless_hand.h"
#include "platform/random.h"
#include "rules/table_state.h"

namespace hokm {

DuplicateResult RunDuplicate(const DuplicateConfig& config) {
  DuplicateResult out;
  InstallComputerPlayers();
  TableState table;
  HeadlessHand hand(table);
  std::vector<double> x;
  std::vector<double> y;
  for (int d = 0; d < config.hands; ++d) {
    const uint64_t dealSeed = config.seed * 1000003ull + static_cast<uint64_t>(d);
    HandSetup setup;
    setup.hakem = d % kSeatCount;
    setup.isGameWithSaras = config.variants;
    double first = 0;
    double total = 0;
    std::array<std::vector<const Card*>, 2> plays;
    for (int pass = 0; pass < 2; ++pass) {
      // The first partnership sits at seats 0 and 2 in the first play, 1 and 3 in the second;
      // the same seed gives the same deal.
      for (int s = 0; s < kSeatCount; ++s) {
        const bool firstTeam = (s % 2 == 0) == (pass == 0);
        setup.levels[static_cast<size_t>(s)] =
            static_cast<AIDiff>(firstTeam ? config.team1Level : config.team2Level);
      }
      Random::InitState(dealSeed);
      hand.Start(setup);
      // The play after the deal draws from a stream of its own in each pass, so that a level
      // that draws (Easy, Expert) plays each deal afresh against itself.
      Random::InitState(dealSeed * 2654435761ull + 1 + static_cast<uint64_t>(pass));
      while (!hand.Done()) plays[static_cast<size_t>(pass)].push_back(hand.PlayNext().card);
      const int points = hand.position().Points();
      const bool team1Won = points > 0;
      if (team1Won == (pass == 0)) first += std::abs(points);
      total += std::abs(points);
    }
    out.team1Points += first;
    out.team2Points += total - first;
    x.push_back(first);
    y.push_back(total);
    out.perHand.emplace_back(first, total);
    out.sameTwice += plays[0] == plays[1] ? 1 : 0;
    ++out.hands;
  }
  const double sum = out.team1Points + out.team2Points;
  if (out.hands == 0 || sum <= 0) return out;
  // A ratio of means; its spread by the delta method over the deals.
  const double share = out.team1Points / sum;
  const double n = out.hands;
  const double meanY = sum / n;
  double var = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double r = x[i] - share * y[i];
    var += r * r;
  }
  var /= (n > 1 ? n - 1 : 1);
  const double se = std::sqrt(var / n) / meanY;
  out.share = 100 * share;
  out.low = 100 * (share - 1.96 * se);
  out.high = 100 * (share + 1.96 * se);
  return out;
}

}  // namespace hokm
