// The scheduler's cost per frame with many routines waiting for the next frame.
#include <benchmark/benchmark.h>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/routine.h"

namespace hokm {
namespace {

// Never finishes by itself, so `counter` must stay valid until the scheduler is cleared.
Routine EveryFrame(long* counter) {
  for (;;) {
    co_await NextFrame{};
    ++*counter;
  }
}

void BM_ResumeWaitingRoutinesPerFrame(benchmark::State& state) {
  Engine::Get().Reset();
  Object owner;
  long counter = 0;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) Scheduler::Main().Start(owner, EveryFrame(&counter));
  for (auto _ : state) {
    // Moves the clock and ticks the scheduler directly, leaving the rest of the engine's step out
    // of the measurement.
    Time::Advance(1.0 / 40);
    Scheduler::Main().Tick();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * n);
  // The endless routines hold a pointer to the local `counter`, so they are dropped before it goes
  // out of scope.
  Scheduler::Main().Clear();
}
BENCHMARK(BM_ResumeWaitingRoutinesPerFrame)->Arg(10000);

// At 1/40 s a frame, one wait spans about 40,000 frames, so nearly every frame finds all sleepers
// still waiting.
Routine Sleeper() {
  for (;;) co_await WaitForSeconds{1000.0};
}

void BM_FrameWithManyTimedWaiters(benchmark::State& state) {
  Engine::Get().Reset();
  Object owner;
  for (int i = 0; i < 10000; ++i) Scheduler::Main().Start(owner, Sleeper());
  for (auto _ : state) Engine::Get().Step(1.0 / 40);
  Scheduler::Main().Clear();
}
BENCHMARK(BM_FrameWithManyTimedWaiters);

}  // namespace
}  // namespace hokm

BENCHMARK_MAIN();
