// The cost of the Expert level: card decisions (rate, median and 99th percentile, deals per
// decision), trump choices, and the open-hand solver's node rate. Times are the thread's own
// processor time, so a busy machine does not inflate them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "ai/expert.h"
#include "ai/expert_hand.h"
#include "ai/expert_sampler.h"
#include "ai/expert_solver.h"
#include "thread_time.h"

namespace hokm::expert {
namespace {

// Positions met in play: every decision of a few whole hands played by four Expert seats.
struct Corpus {
  std::vector<PublicInfo> infos;
  std::vector<uint64_t> seeds;
};

const Corpus& DecisionCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    Rng rng(42);
    for (int h = 0; h < 24; ++h) {
      OpenHand hand(RandomDeal(rng), h % kChoiceCount, h % kSeatCount);
      while (!hand.Done()) {
        const PublicInfo info = hand.View(hand.ToPlay());
        const uint64_t seed = rng.Next();
        c.infos.push_back(info);
        c.seeds.push_back(seed);
        hand.Play(ChooseCard(info, seed).card);
      }
    }
    return c;
  }();
  return corpus;
}

using bench::Percentile;
using bench::ThreadSeconds;

void BM_CardDecision(benchmark::State& state) {
  const Corpus& corpus = DecisionCorpus();
  std::vector<double> ms;
  double worlds = 0;
  double nodes = 0;
  double seconds = 0;
  size_t i = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const Decision d = ChooseCard(corpus.infos[i], corpus.seeds[i]);
    const double t1 = ThreadSeconds();
    benchmark::DoNotOptimize(d.card);
    const double s = t1 - t0;
    ms.push_back(s * 1000);
    seconds += s;
    worlds += d.worlds;
    nodes += static_cast<double>(d.nodes);
    if (++i == corpus.infos.size()) i = 0;
  }
  const double n = static_cast<double>(ms.size());
  state.counters["decisions_per_s"] = n / seconds;
  state.counters["worlds_per_decision"] = worlds / n;
  state.counters["solver_nodes_per_s"] = nodes / seconds;
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = Percentile(ms, 1.0);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = card decisions over " + std::to_string(corpus.infos.size()) +
                 " positions");
}
BENCHMARK(BM_CardDecision)->Iterations(2000)->Unit(benchmark::kMillisecond);

// The first lead only: the largest search of a hand.
void BM_FirstLead(benchmark::State& state) {
  Rng rng(7);
  std::vector<double> ms;
  double nodes = 0;
  double seconds = 0;
  int h = 0;
  for (auto _ : state) {
    OpenHand hand(RandomDeal(rng), h % kChoiceCount, h % kSeatCount);
    ++h;
    const PublicInfo info = hand.View(hand.ToPlay());
    const double t0 = ThreadSeconds();
    const Decision d = ChooseCard(info, rng.Next());
    const double t1 = ThreadSeconds();
    benchmark::DoNotOptimize(d.card);
    const double s = t1 - t0;
    ms.push_back(s * 1000);
    seconds += s;
    nodes += static_cast<double>(d.nodes);
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["solver_nodes_per_s"] = nodes / seconds;
}
BENCHMARK(BM_FirstLead)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_TrumpChoice(benchmark::State& state) {
  Rng rng(9);
  std::vector<double> ms;
  double worlds = 0;
  double nodes = 0;
  double seconds = 0;
  int h = 0;
  for (auto _ : state) {
    const auto deal = RandomDeal(rng);
    // Five cards of a hand, as the hakem holds them before the rest is dealt.
    uint64_t five = 0;
    uint64_t hand = deal[0];
    for (int k = 0; k < 5; ++k) {
      five |= hand & (~hand + 1);
      hand &= hand - 1;
    }
    const double t0 = ThreadSeconds();
    const TrumpDecision d = ChooseTrump(five, h++ % kSeatCount, true, rng.Next());
    const double t1 = ThreadSeconds();
    benchmark::DoNotOptimize(d.choice);
    const double s = t1 - t0;
    ms.push_back(s * 1000);
    seconds += s;
    worlds += d.worlds;
    nodes += static_cast<double>(d.nodes);
  }
  const double n = static_cast<double>(ms.size());
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["worlds_per_choice"] = worlds / n;
  state.counters["solver_nodes_per_s"] = nodes / seconds;
}
BENCHMARK(BM_TrumpChoice)->Iterations(40)->Unit(benchmark::kMillisecond);

// The solver alone on the same 40 positions each run: endings of eight cards a seat searched to
// the end (where the decisions start to search exactly), and whole hands searched three tricks
// deep as the first decisions are.
void BM_Solve(benchmark::State& state) {
  const bool ending = state.range(0) == 8;
  Solver solver(16);
  uint64_t nodes = 0;
  double seconds = 0;
  std::vector<double> ms;
  int h = 0;
  Rng rng(11);
  for (auto _ : state) {
    if (h % 40 == 0) rng = Rng(11);
    OpenHand hand(RandomDeal(rng), h % kChoiceCount, h % kSeatCount);
    ++h;
    for (int k = 0; ending && k < kSeatCount * (kTricksPerHand - 8); ++k) {
      uint64_t legal = hand.Legal();
      for (int pick = rng.Below(std::popcount(legal)); pick > 0; --pick) legal &= legal - 1;
      hand.Play(std::countr_zero(legal));
    }
    if (hand.Done()) continue;
    solver.Clear();
    solver.ResetNodes();
    solver.SetHorizon(ending ? kTricksPerHand : 3);
    const double t0 = ThreadSeconds();
    std::array<int8_t, 64> values{};
    benchmark::DoNotOptimize(solver.SolveMoves(hand.Open(), values));
    const double s = ThreadSeconds() - t0;
    ms.push_back(s * 1000);
    seconds += s;
    nodes += solver.nodes();
  }
  state.counters["solver_nodes_per_s"] = static_cast<double>(nodes) / seconds;
  state.counters["nodes_per_solve"] = static_cast<double>(nodes) / static_cast<double>(ms.size());
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["max_ms"] = Percentile(ms, 1.0);
}
BENCHMARK(BM_Solve)->Arg(8)->Arg(13)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hokm::expert

BENCHMARK_MAIN();
