/*
 * Drives coroutine routines through a headless loop and checks when, in what order and whether
 * they resume. A test starts routines on the main scheduler under an owner object, moves the clock
 * by frames, by a span of time or until a condition holds, then reads what the routines wrote to
 * the fixture's log or to counters on the test's stack. The expected times and frame counts rest
 * on a 25 ms frame. The main-thread queue test stands apart: it uses a real thread and no loop.
 */
#include "platform/routine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/main_thread.h"

namespace hokm {
namespace {

class Routines : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
  // Routines hold this by reference across waits. As a fixture member it outlives TearDown,
  // whereas a test's own locals are gone by then.
  std::vector<std::string> log;
};

// The name is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary string would dangle after the first wait.
Routine Waits(std::vector<std::string>& log, std::string name, double game, double real) {
  log.push_back(name + " start");
  co_await WaitForSeconds{game};
  log.push_back(name + " game " + std::to_string(static_cast<int>(Time::time() * 1000)));
  co_await WaitForSecondsRealtime{real};
  log.push_back(name + " real");
  co_await NextFrame{};
  log.push_back(name + " frame");
}

TEST_F(Routines, RunAtOnceToFirstWaitThenOncePerFrameInStartOrder) {
  Object owner;
  Scheduler::Main().Start(owner, Waits(log, "a", 0.1, 0.0));
  Scheduler::Main().Start(owner, Waits(log, "b", 0.1, 0.0));
  // No frame has run yet, so both lines must come from Start itself.
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "b start"}));
  HeadlessLoop::StepFrames(3);  // 75 ms: not yet
  EXPECT_EQ(log.size(), 2u);
  HeadlessLoop::StepFrames(1);  // 100 ms
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "b start", "a game 100", "b game 100"}));
  HeadlessLoop::StepFrames(1);  // a zero real-time wait still yields one frame
  EXPECT_EQ(log.back(), "b real");
  HeadlessLoop::StepFrames(1);
  EXPECT_EQ(log.back(), "b frame");
  EXPECT_EQ(Scheduler::Main().Count(), 0u);
}

TEST_F(Routines, GameWaitsFollowTheTimeScaleRealWaitsDoNot) {
  Object owner;
  Time::setTimeScale(0.5f);
  // The log comes in as a parameter, not a capture: captures live in the lambda object, a
  // temporary that dies at the end of this statement while the routine is still suspended.
  Scheduler::Main().Start(owner, [](std::vector<std::string>& l) -> Routine {
    co_await WaitForSeconds{1.0};
    l.push_back("game");
  }(log));
  Scheduler::Main().Start(owner, [](std::vector<std::string>& l) -> Routine {
    co_await WaitForSecondsRealtime{1.0};
    l.push_back("real");
  }(log));
  HeadlessLoop::RunFor(1.0);
  // At half speed one second of running moves game time by 0.5 s, so the game wait needs the
  // second run to reach 1.0.
  EXPECT_EQ(log, std::vector<std::string>{"real"});
  HeadlessLoop::RunFor(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child in");
  co_await WaitForSeconds{0.5};
  log.push_back("child out");
}

TEST_F(Routines, AwaitingARoutineEndsWhenItEnds) {
  Object owner;
  Scheduler::Main().Start(owner, [](std::vector<std::string>& l) -> Routine {
    co_await Child(l);
    l.push_back("parent after child");
    co_await Child(l);
    l.push_back("parent done");
  }(log));
  // Six lines are two from each of the two children plus two from the parent.
  EXPECT_TRUE(HeadlessLoop::RunUntil([&] { return log.size() == 6; }, 10));
  EXPECT_EQ(log, (std::vector<std::string>{"child in", "child out", "parent after child",
                                           "child in", "child out", "parent done"}));
  EXPECT_NEAR(Time::time(), 1.0, 1e-6);  // jumped straight to the two wake-ups
}

TEST_F(Routines, TheJumpingLoopWakesAWaiterRightAfterItsRoutineEnds) {
  // The waiter comes first in the pass, so it sees the end only on the next frame.
  Object owner;
  // Filled in only after the waiter has started, so the waiter gets a pointer to it. Its NextFrame
  // wait puts off reading the handle until the assignment below is done.
  RoutineRef child;
  double wokeAt = -1;
  Scheduler::Main().Start(owner, [](RoutineRef* c, double* at) -> Routine {
    co_await NextFrame{};
    co_await WaitForRoutine(*c);
    *at = Time::time();
  }(&child, &wokeAt));
  child = Scheduler::Main().Start(owner, Child(log));
  EXPECT_TRUE(HeadlessLoop::RunUntil([&] { return wokeAt >= 0; }, 10));
  EXPECT_NEAR(wokeAt, 0.5, 1e-9);  // not past the wake-up, and not stuck
}

// Asks a shown scene for frames as the per-frame movers and clock watchers do.
class AsksForFrames : public Component {
 public:
  bool animating = false;
  double realWake = kNever;
  // Repeats its hints on each update, because a hint counts only for the frame in which it was
  // given.
  void Update() override {
    if (animating) Engine::Get().HintAnimating();
    if (realWake != kNever) Engine::Get().HintRealWakeShown(realWake);
  }
};

TEST_F(Routines, AShownSceneRestsUntilTheNextWakeOfAnyKindTheJumpingLoopSeesOnlyItsOwn) {
  Engine& e = Engine::Get();
  auto& asks = e.CreateRoot("asks").AddComponent<AsksForFrames>();
  Object owner;
  Scheduler::Main().Start(owner, Child(log));  // wakes at 0.5 s of game time
  const double frame = 1.0 / Time::targetFrameRate();
  HeadlessLoop::StepFrames(1);
  // One 25 ms frame has passed since the child began its wait: 0.5 - 0.025 = 0.475 s.
  EXPECT_NEAR(e.SecondsToRest(), 0.5 - frame, 1e-9);
  // A clock watcher's next look comes first; the jumping loop does not stop for it.
  asks.realWake = Time::realtimeSinceStartup() + 0.2;
  HeadlessLoop::StepFrames(1);
  EXPECT_NEAR(e.SecondsToRest(), 0.2 - frame, 1e-9);
  // After two frames the clock watcher is 0.175 s away and the child 0.45 s, so the two answers
  // differ.
  EXPECT_NEAR(e.SecondsToNextWake(), 0.5 - 2 * frame, 1e-9);
  // Something moving on screen needs every frame, but only on screen.
  asks.animating = true;
  HeadlessLoop::StepFrames(1);
  EXPECT_EQ(e.SecondsToRest(), frame);
  EXPECT_NEAR(e.SecondsToNextWake(), 0.5 - 3 * frame, 1e-9);
  // Hints hold for the frame that gave them.
  asks.animating = false;
  asks.realWake = kNever;
  HeadlessLoop::StepFrames(1);
  EXPECT_NEAR(e.SecondsToRest(), 0.5 - 4 * frame, 1e-9);
  // Nothing left to wait for: a rest until an event.
  EXPECT_TRUE(HeadlessLoop::RunUntil([&] { return log.size() == 2; }, 10));
  HeadlessLoop::StepFrames(1);
  EXPECT_EQ(e.SecondsToRest(), kNever);
  // Taken once the child has ended, so the idle frames that follow must leave the count unchanged.
  const uint64_t resumes = Scheduler::Main().resumes();
  HeadlessLoop::StepFrames(3);
  EXPECT_EQ(Scheduler::Main().resumes(), resumes);  // the loop can tell that nothing ran
}

TEST(MainThread, EveryPostWakesAWaitingLoopFromThePostingThread) {
  // Static, so the hook can reach it without a capture, and therefore set to zero below in case
  // the test is repeated in one process. Atomic because the posting thread increments it.
  static std::atomic<int> wakes{0};
  wakes = 0;
  MainThreadQueue::SetWakeHook([] { ++wakes; });
  MainThreadQueue q;
  int ran = 0;
  std::thread([&] {
    q.Post([&] { ++ran; });
    q.Post([&] { ++ran; });
  }).join();
  // Both wakes are counted before anything is run: posting alone triggers the hook.
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(q.RunPending(), 2u);
  EXPECT_EQ(ran, 2);
  // The hook belongs to the class, not to this queue, so it must not stay set for later tests.
  MainThreadQueue::SetWakeHook(nullptr);
  q.Post([] {});
  EXPECT_EQ(wakes, 2);
}

TEST_F(Routines, WaitForAStartedRoutine) {
  Object owner;
  RoutineRef child = Scheduler::Main().Start(owner, Child(log));
  Scheduler::Main().Start(owner, [](std::vector<std::string>& l, RoutineRef c) -> Routine {
    co_await WaitForRoutine{c};
    l.push_back("waiter");
  }(log, child));
  EXPECT_TRUE(child.IsRunning());
  HeadlessLoop::RunUntil([&] { return log.size() == 3; }, 10);
  EXPECT_EQ(log.back(), "waiter");
  EXPECT_TRUE(child.Finished());
}

// Counts live coroutine frames by being a local in them. A copy would skip the increment but still
// decrement, so it must not be copied.
struct Guard {
  int* alive;
  explicit Guard(int* a) : alive(a) { ++*alive; }
  ~Guard() { --*alive; }
};

// Loops forever, so its guard goes away only when the suspended frame is destroyed from outside.
// Both counters must outlive that frame.
Routine Guarded(int* alive, int* resumed) {
  Guard g(alive);
  for (;;) {
    co_await WaitForSeconds{0.1};
    ++*resumed;
  }
}

TEST_F(Routines, DestroyedOwnerNeverResumesAndFreesItsFrames) {
  int alive = 0, resumed = 0;
  {
    Object owner;
    Scheduler::Main().Start(
        owner, [](int* a, int* r) -> Routine { co_await Guarded(a, r); }(&alive, &resumed));
    HeadlessLoop::RunFor(0.25);
    // Wakes at 0.1 and 0.2 s fit into 0.25 s; the third would come at 0.3.
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(alive, 1);
  }
  HeadlessLoop::RunFor(1.0);
  EXPECT_EQ(resumed, 2);
  EXPECT_EQ(alive, 0);  // the nested frame's locals were destroyed too
  EXPECT_EQ(Scheduler::Main().Count(), 0u);
}

TEST_F(Routines, StopAllStopsOnlyThatOwner) {
  int alive = 0, a = 0, b = 0;
  Object one, two;
  Scheduler::Main().Start(one, Guarded(&alive, &a));
  Scheduler::Main().Start(two, Guarded(&alive, &b));
  HeadlessLoop::RunFor(0.1);
  Scheduler::Main().StopAll(one);
  // Checked before another frame runs: StopAll has already destroyed the suspended frame.
  EXPECT_EQ(alive, 1);
  HeadlessLoop::RunFor(0.5);
  EXPECT_EQ(a, 1);
  // 0.1 s before the stop and 0.5 s after it give six wakes, 0.1 s apart.
  EXPECT_EQ(b, 6);
  Scheduler::Main().Clear();  // before the counters on this stack go
  EXPECT_EQ(alive, 0);
}

TEST_F(Routines, ARoutineMayStopItselfAndRunsToItsNextWaitOnly) {
  Object owner;
  int after = 0;
  Scheduler::Main().Start(owner, [](Object& o, int& n) -> Routine {
    co_await WaitForSeconds{0.1};
    Scheduler::Main().StopAll(o);
    ++n;  // runs: the stop takes effect at the next wait
    co_await WaitForSeconds{0.1};
    ++n;
  }(owner, after));
  HeadlessLoop::RunFor(1.0);
  EXPECT_EQ(after, 1);
}

TEST_F(Routines, ManyWaitersResumeTogether) {
  Object owner;
  int count = 0;
  for (int i = 0; i < 1000; ++i)
    Scheduler::Main().Start(owner, [](int& c) -> Routine {
      co_await WaitForSeconds{0.05};
      ++c;
    }(count));
  // Two 25 ms frames make up the 0.05 s wait, so one pass must resume the whole thousand.
  HeadlessLoop::StepFrames(2);
  EXPECT_EQ(count, 1000);
}

}  // namespace
}  // namespace hokm
