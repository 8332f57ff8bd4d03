// Whole seven-point matches on the headless table, as `hokm sim` plays them (every seat by the
// computer, the human seat by its automatic choice, the record hashed), with the match written
// through to the memory store or to SQLite; and the write-through of one card played.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "app/sim_runner.h"
#include "persistence/data_base_handler.h"
#include "platform/prefs.h"
#include "rules/game_manager.h"
#include "rules/match_writer.h"
#include "rules/table_state.h"

namespace {

// The tables measured here seat the computer players, as the program does.
[[maybe_unused]] const bool kComputerPlayers = (hokm::InstallComputerPlayers(), true);

using namespace hokm;

struct TempDir {
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hokm-bench-XXXXXX").string();
    path = mkdtemp(tmpl.data()) ? tmpl : "hokm-bench";
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string path;
};

void Matches(benchmark::State& state, bool sqlite, bool record) {
  TempDir dir;
  auto stores = sqlite ? PrefStores::Open(dir.path) : PrefStores::InMemory();
  SimConfig cfg;
  cfg.length = 7;
  cfg.seed = 1;
  SimSession session(cfg, *stores);
  int m = 0;
  long plays = 0;
  for (auto _ : state) {
    GameManager* table = session.StartMatch(m++, false);
    if (!record) table->recordSink = nullptr;
    if (!session.PlayToEnd()) state.SkipWithError(session.error().c_str());
  }
  plays = session.record().totals().plays;
  state.counters["matches/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (record) state.counters["plays/match"] = static_cast<double>(plays) / static_cast<double>(m);
}

void BM_SevenPointMatchMemory(benchmark::State& state) {
  Matches(state, false, true);
}
BENCHMARK(BM_SevenPointMatchMemory)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same without the game record, to see what the record costs.
void BM_SevenPointMatchMemoryNoRecord(benchmark::State& state) {
  Matches(state, false, false);
}
BENCHMARK(BM_SevenPointMatchMemoryNoRecord)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_SevenPointMatchSqlite(benchmark::State& state) {
  Matches(state, true, true);
}
BENCHMARK(BM_SevenPointMatchSqlite)->Unit(benchmark::kMillisecond)->MinTime(2);

// One card played, written through to SQLite as the table writes it, one transaction per card:
// the trick, the player's hand, the card memory and the seat to play; the fourth card of a trick
// also settles the trick (won pile, counts, cleared trick, all four hands). Reported as the
// median and the 99th percentile of the single cards.
void BM_WriteThroughPerCard(benchmark::State& state) {
  TempDir dir;
  auto stores = PrefStores::Open(dir.path);
  DataBaseHandler db(*stores);
  TableState table;
  MatchWriter writer;
  writer.Attach(&db);
  table.memoryStore = &writer;
  std::vector<double> micros;
  micros.reserve(1 << 16);
  int step = 0;
  int tricks[2] = {0, 0};
  for (auto _ : state) {
    if (step % kDeckSize == 0) {
      state.PauseTiming();
      writer.BeginStep();
      table.ShuffelCards();
      table.SortHandCards();
      table.fieldCards.clear();
      table.ResetCardMemory();
      writer.ResetFieldCards();
      writer.ResetHandCards();
      for (int s = 0; s < kSeatCount; ++s) writer.SetHandCards(table.players[s].cards, s);
      writer.EndStep(StepKind::DealEnd);
      tricks[0] = tricks[1] = 0;
      state.ResumeTiming();
    }
    const int seat = step % kSeatCount;
    Card* card = table.players[seat].cards.front();
    const auto t0 = std::chrono::steady_clock::now();
    writer.BeginStep();
    table.TakeToField(*card);
    if (table.fieldCards.size() < static_cast<size_t>(kSeatCount)) {
      writer.AddCardToField(seat % 2 == 0, *card);
      writer.SetHandCards(table.players[seat].cards, seat);
    }
    table.UpdateCardMemory(*card);
    writer.SetCurrentPlayer((seat + 1) % kSeatCount);
    if (table.fieldCards.size() == static_cast<size_t>(kSeatCount)) {
      const int winner = table.TrickWinner();
      ++tricks[winner % 2];
      writer.SetScore(tricks[0], tricks[1]);
      writer.SetCurrentPlayer(winner);
      for (Card* c : table.fieldCards) writer.AddCardToWin(winner % 2 == 0, *c);
      table.fieldCards.clear();
      writer.SetResult(0, 0);
      writer.ResetFieldCards();
      for (int s = 0; s < kSeatCount; ++s) writer.SetHandCards(table.players[s].cards, s);
    }
    writer.EndStep(StepKind::Play);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++step;
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  }
}
BENCHMARK(BM_WriteThroughPerCard)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
