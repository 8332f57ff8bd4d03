// Fits the weights of the solver's guess at its search horizon (kGuessWeights) against exact
// solves: positions at a trick's start with 6 to 10 cards a seat, reached by open-handed play
// one trick deep with a little chance in it, are solved to the end; a logistic regression of
// "team 1 wins the hand" on the guess's terms gives the weights. Prints them with the log-loss
// of the weights in use and of the fitted ones on positions kept out of the fit.
//   fit_expert_guess [positions] [seed]
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ai/expert_hand.h"
#include "ai/expert_sampler.h"
#include "ai/expert_solver.h"

namespace {

using hokm::kChoiceCount;
using hokm::kSeatCount;
using hokm::kTricksPerHand;
using hokm::Position;
using hokm::TrumpOf;
using namespace hokm::expert;

constexpr int kTerms = 8;
using Row = std::array<double, kTerms>;

Row RowOf(const GuessTerms& t) {
  return {1.0, t.need1, t.need2, t.trumps, t.lead, t.ruffs, t.topTrump, t.topSide};
}

double Sigmoid(double z) {
  return 1 / (1 + std::exp(-z));
}

double LogLoss(const std::vector<Row>& x, const std::vector<int>& y, const Row& w) {
  double loss = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double z = 0;
    for (int k = 0; k < kTerms; ++k) z += w[k] * x[i][k];
    const double p = std::clamp(Sigmoid(z), 1e-9, 1 - 1e-9);
    loss -= y[i] ? std::log(p) : std::log(1 - p);
  }
  return loss / static_cast<double>(x.size());
}

// Newton's method on the logistic log-likelihood, with a little ridge for stability.
Row Fit(const std::vector<Row>& x, const std::vector<int>& y) {
  Row w{};
  for (int iter = 0; iter < 30; ++iter) {
    std::array<std::array<double, kTerms + 1>, kTerms> a{};
    for (size_t i = 0; i < x.size(); ++i) {
      double z = 0;
      for (int k = 0; k < kTerms; ++k) z += w[k] * x[i][k];
      const double p = Sigmoid(z);
      const double g = y[i] - p;
      const double h = p * (1 - p);
      for (int r = 0; r < kTerms; ++r) {
        a[r][kTerms] += g * x[i][r];
        for (int c = 0; c < kTerms; ++c) a[r][c] += h * x[i][r] * x[i][c];
      }
    }
    for (int r = 0; r < kTerms; ++r) {
      a[r][r] += 1e-3;
      a[r][kTerms] -= 1e-3 * w[r];
    }
    // Gaussian elimination for the step.
    for (int c = 0; c < kTerms; ++c) {
      int piv = c;
      for (int r = c + 1; r < kTerms; ++r) {
        if (std::abs(a[r][c]) > std::abs(a[piv][c])) piv = r;
      }
      std::swap(a[c], a[piv]);
      for (int r = 0; r < kTerms; ++r) {
        if (r == c) continue;
        const double f = a[r][c] / a[c][c];
        for (int k = c; k <= kTerms; ++k) a[r][k] -= f * a[c][k];
      }
    }
    for (int k = 0; k < kTerms; ++k) w[k] += a[k][kTerms] / a[k][k];
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  const int wanted = argc > 1 ? std::atoi(argv[1]) : 4000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 5;
  Rng rng(seed);
  Solver player(16);
  Solver exact(20);
  std::vector<Row> x;
  std::vector<int> y;
  int skipped = 0;
  for (int h = 0; static_cast<int>(x.size()) < wanted; ++h) {
    const int choice = h % kChoiceCount;
    OpenHand hand(RandomDeal(rng), choice, h % kSeatCount);
    const int stopAt = 6 + rng.Below(5);
    while (!hand.Done()) {
      const int played = hand.team1Tricks() + hand.team2Tricks();
      const Position p = hand.Open();
      if (p.trickCount == 0 && kTricksPerHand - played == stopAt) break;
      const Mask legal = MaskOfIds(choice, p.Legal());
      int bit = -1;
      if (rng.Below(5) == 0) {
        Mask m = legal;
        for (int pick = rng.Below(std::popcount(legal)); pick > 0; --pick) m &= m - 1;
        bit = std::countr_zero(m);
      } else {
        player.Clear();
        player.ResetNodes();
        player.SetHorizon(played + 1);
        std::array<int8_t, 64> values{};
        player.SolveMoves(p, values);
        const int sign = p.ToPlay() % 2 == 0 ? 1 : -1;
        for (Mask m = legal; m != 0; m &= m - 1) {
          const int b = std::countr_zero(m);
          if (bit < 0 || sign * values[b] > sign * values[bit]) bit = b;
        }
      }
      hand.Play(IdOfBit(choice, bit));
    }
    if (hand.Done()) continue;
    const Position p = hand.Open();
    exact.Clear();
    exact.ResetNodes();
    exact.SetNodeLimit(20000000);
    exact.SetHorizon(kTricksPerHand);
    const int v = exact.Solve(p);
    if (exact.aborted()) {
      ++skipped;
      continue;
    }
    std::array<Mask, kSeatCount> masks{};
    for (int s = 0; s < kSeatCount; ++s) masks[s] = MaskOfIds(choice, p.hands[s]);
    x.push_back(
        RowOf(GuessTermsOf(masks, TrumpOf(choice), p.leader, p.team1Tricks, p.team2Tricks)));
    y.push_back(v > 0 ? 1 : 0);
  }
  // Every fifth position is kept out of the fit to judge it.
  std::vector<Row> fx;
  std::vector<Row> tx;
  std::vector<int> fy;
  std::vector<int> ty;
  for (size_t i = 0; i < x.size(); ++i) {
    (i % 5 == 4 ? tx : fx).push_back(x[i]);
    (i % 5 == 4 ? ty : fy).push_back(y[i]);
  }
  const Row w = Fit(fx, fy);
  Row now{};
  for (int k = 0; k < kTerms; ++k) now[k] = kGuessWeights[static_cast<size_t>(k)];
  std::printf("%zu positions (%d too costly, skipped)\n", x.size(), skipped);
  std::printf("held-out log-loss: weights in use %.4f, fitted %.4f\n", LogLoss(tx, ty, now),
              LogLoss(tx, ty, w));
  std::printf("kGuessWeights = {");
  for (int k = 0; k < kTerms; ++k) std::printf("%.4ff%s", w[k], k + 1 < kTerms ? ", " : "};\n");
  return 0;
}
