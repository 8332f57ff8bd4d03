// Cost of the preference stores: one write plus Save, one step of play as a batch, a read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs.h"

namespace {

struct TempDir {
  TempDir() {
    char tmpl[] = "/tmp/hokm-bench-XXXXXX";
    path = mkdtemp(tmpl) ? tmpl : "hokm-bench";
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string path;
};

std::unique_ptr<hokm::PrefStores> Make(bool sqlite, const TempDir& dir) {
  return sqlite ? hokm::PrefStores::Open(dir.path) : hokm::PrefStores::InMemory();
}

void BM_WriteAndSave(benchmark::State& state) {
  TempDir dir;
  auto stores = Make(state.range(0) != 0, dir);
  int i = 0;
  for (auto _ : state) {
    stores->Obscured().SetInt("coincount", ++i);
    stores->Save();
  }
  state.SetLabel(state.range(0) ? "sqlite" : "memory");
}
BENCHMARK(BM_WriteAndSave)->Arg(0)->Arg(1);

// Roughly what one card played writes: the trick, the hand, the card memory, the seat to play.
void BM_PlayStepBatch(benchmark::State& state) {
  TempDir dir;
  auto stores = Make(state.range(0) != 0, dir);
  std::string hand = "de/p0/12*de/p0/7*pi/p0/3*ke/p0/11*ka/p0/1*ka/p0/5*pi/p0/9*de/p0/0*";
  int i = 0;
  for (auto _ : state) {
    hokm::PrefsBatch step(*stores);
    ++i;
    stores->Obscured().SetString("field", hand.substr(0, static_cast<size_t>(i % 3 + 1) * 9));
    stores->Obscured().SetString("hand0", hand.substr(0, static_cast<size_t>(i % 8) * 9));
    stores->Obscured().SetInt("MaxOfCards" + std::to_string(i % 4), i % 13);
    stores->Obscured().SetInt("TypesGone" + std::to_string(i % 4), i % 13);
    stores->Obscured().SetInt("Nadare" + std::to_string(i % 4) + ":1", i % 2);
    stores->Obscured().SetInt("current", i % 4);
    stores->Save();
  }
  state.SetLabel(state.range(0) ? "sqlite" : "memory");
}
BENCHMARK(BM_PlayStepBatch)->Arg(0)->Arg(1);

void BM_ObscuredRead(benchmark::State& state) {
  auto stores = hokm::PrefStores::InMemory();
  stores->Obscured().SetInt("coincount", 50);
  for (int k = 0; k < 100; ++k) stores->Obscured().SetInt("card" + std::to_string(k), k);
  for (auto _ : state) benchmark::DoNotOptimize(stores->Obscured().GetInt("coincount", 50));
}
BENCHMARK(BM_ObscuredRead);

// Opening decrypts every obscured entry once; about the size of a store after some matches.
void BM_OpenSqlite(benchmark::State& state) {
  TempDir dir;
  {
    auto stores = hokm::PrefStores::Open(dir.path);
    for (int k = 0; k < 150; ++k) stores->Obscured().SetInt("entry" + std::to_string(k), k);
    for (int k = 0; k < 10; ++k) stores->Plain().SetInt("plain" + std::to_string(k), k);
    stores->Save();
  }
  for (auto _ : state) benchmark::DoNotOptimize(hokm::PrefStores::Open(dir.path));
}
BENCHMARK(BM_OpenSqlite);

}  // namespace

BENCHMARK_MAIN();
