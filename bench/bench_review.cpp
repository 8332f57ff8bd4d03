// The review of a finished hand, as the window makes it when a hand ends: the time from the
// hand's end to a ready review on one core (the thread's own processor time), over whole hands
// played by the Expert level with seat 0 laying a random legal card one time in four. The aim:
// 95 % of hands within 2 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "ai/expert.h"
#include "ai/expert_hand.h"
#include "ai/expert_sampler.h"
#include "ai/expert_table.h"
#include "ai/hand_review.h"
#include "thread_time.h"

namespace hokm::review {
namespace {

struct PlayedHand {
  ReviewStart start;
  std::vector<int> plays;
};

const std::vector<PlayedHand>& Hands() {
  static const std::vector<PlayedHand> hands = [] {
    std::vector<PlayedHand> out;
    expert::Rng rng(2028);
    for (int i = 0; i < 100; ++i) {
      const auto deal = expert::RandomDeal(rng);
      const int choice = i % 5 == 4 ? 4 + (i / 5) % 3 : i % 4;
      const int hakem = i % kSeatCount;
      PlayedHand p{FromDeal(deal, choice, hakem), {}};
      expert::OpenHand h(deal, choice, hakem);
      while (!h.Done()) {
        int card = -1;
        if (h.ToPlay() == 0 && rng.Below(4) == 0) {
          uint64_t legal = h.Legal();
          for (int k = rng.Below(std::popcount(legal)); k > 0; --k) legal &= legal - 1;
          card = std::countr_zero(legal);
        } else {
          card = expert::ChooseCard(h.View(h.ToPlay()), rng.Next()).card;
        }
        p.plays.push_back(card);
        h.Play(card);
      }
      out.push_back(std::move(p));
    }
    return out;
  }();
  return hands;
}

using bench::Percentile;
using bench::ThreadSeconds;

void BM_HandReview(benchmark::State& state) {
  const std::vector<PlayedHand>& hands = Hands();
  ReviewConfig config;
  config.expert = ExpertSettings();
  std::vector<double> seconds;
  double estimates = 0;
  double judged = 0;
  double nodes = 0;
  size_t i = 0;
  for (auto _ : state) {
    const PlayedHand& h = hands[i++ % hands.size()];
    const double t0 = ThreadSeconds();
    const HandReview r = ReviewHand(h.start, h.plays, config);
    seconds.push_back(ThreadSeconds() - t0);
    benchmark::DoNotOptimize(r.humanCost);
    estimates += r.estimates;
    for (const CardNote& c : r.cards) judged += c.reviewed ? 1 : 0;
    nodes += static_cast<double>(r.nodes);
  }
  const double n = static_cast<double>(seconds.size());
  state.counters["median_s"] = Percentile(seconds, 0.5);
  state.counters["p95_s"] = Percentile(seconds, 0.95);
  state.counters["max_s"] = Percentile(seconds, 1.0);
  state.counters["within_2s"] =
      static_cast<double>(
          std::count_if(seconds.begin(), seconds.end(), [](double s) { return s <= 2.0; })) /
      n;
  state.counters["estimated_share"] = judged > 0 ? estimates / judged : 0;
  state.counters["nodes_per_hand"] = nodes / n;
  state.SetLabel("items = hands reviewed (seats 0 and 2, with Expert's cards)");
}
BENCHMARK(BM_HandReview)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hokm::review

BENCHMARK_MAIN();
