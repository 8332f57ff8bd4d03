// The cost of the computer player's decisions, and of whole hands played by four computer seats
// with nothing shown (decisions and rules only).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ai/ai.h"
#include "ai/headless_hand.h"
#include "platform/random.h"
#include "rules/table_state.h"

namespace hokm {
namespace {

// The tables measured here seat the computer players, as the program does.
[[maybe_unused]] const bool kComputerPlayers = (InstallComputerPlayers(), true);

// A table as the difficulty setting seats it, the human's cards by the timeout choice.
void BM_HandByDifficulty(benchmark::State& state) {
  const int difficulty = static_cast<int>(state.range(0));
  Random::InitState(1);
  TableState table;
  HeadlessHand hand(table);
  HandSetup setup;
  for (int seat = 1; seat < kSeatCount; ++seat) {
    setup.levels[static_cast<size_t>(seat)] = LevelForSeat(difficulty, seat);
  }
  setup.seat0Auto = true;
  setup.isGameWithSaras = true;
  int h = 0;
  for (auto _ : state) {
    setup.hakem = h++ % kSeatCount;
    hand.Start(setup);
    hand.PlayToEnd();
    benchmark::DoNotOptimize(hand.position().team1Tricks);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = hands");
}
BENCHMARK(BM_HandByDifficulty)->Arg(0)->Arg(1)->Arg(2);

// All four seats at one level.
void BM_HandOneLevel(benchmark::State& state) {
  const auto level = static_cast<AIDiff>(state.range(0));
  Random::InitState(2);
  TableState table;
  HeadlessHand hand(table);
  HandSetup setup;
  setup.levels = {level, level, level, level};
  setup.isGameWithSaras = true;
  int h = 0;
  for (auto _ : state) {
    setup.hakem = h++ % kSeatCount;
    hand.Start(setup);
    hand.PlayToEnd();
    benchmark::DoNotOptimize(hand.position().team1Tricks);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = hands");
}
BENCHMARK(BM_HandOneLevel)->Arg(0)->Arg(1)->Arg(2);

// One decision, over positions taken from random points of random hands. Few enough tables to stay
// in cache, as the one table of a real match does.
void BM_Decision(benchmark::State& state) {
  const auto level = static_cast<AIDiff>(state.range(0));
  constexpr int kPositions = 48;
  std::vector<std::unique_ptr<TableState>> tables;
  std::vector<int> seats;
  for (int i = 0; i < kPositions; ++i) {
    Random::InitState(1000 + static_cast<uint64_t>(i));
    auto table = std::make_unique<TableState>();
    HeadlessHand hand(*table);
    HandSetup setup;
    setup.levels = {level, level, level, level};
    setup.hakem = i % kSeatCount;
    setup.choice = i % 7;
    hand.Start(setup);
    const int plays = Random::Range(0, 40);
    for (int k = 0; k < plays && !hand.Done(); ++k) hand.PlayNext();
    if (hand.Done()) continue;
    if (table->fieldCards.size() == static_cast<size_t>(kSeatCount)) table->fieldCards.clear();
    seats.push_back(hand.SeatToPlay());
    tables.push_back(std::move(table));
  }
  size_t i = 0;
  for (auto _ : state) {
    TableState& t = *tables[i];
    benchmark::DoNotOptimize(
        t.players[static_cast<size_t>(seats[i])].ai->getNextCardToPlaceIndex());
    if (++i == tables.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = decisions");
}
BENCHMARK(BM_Decision)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace hokm

BENCHMARK_MAIN();
