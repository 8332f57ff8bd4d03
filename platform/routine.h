#pragma once
// Timed routines: C++20 coroutines that wait in game time, in real time, for the next frame, or
// for another routine. A routine is started for an owner and stops for good when the owner is
// destroyed or switched off; the scheduler resumes waiting routines once per frame, after the
// per-frame updates, in the order they were started, on the main thread.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace hokm {

struct RoutineTask;

// A routine that ends, or one that awaits another, hands over to the next one to run: on the
// desktop by returning it (a tail call). This web compiler gets the wasm form of that tail call
// wrong (the stack pointer is left behind), so there the next one runs by a plain call, out of
// line so that it stays one.
#ifdef __EMSCRIPTEN__
using RoutineHandOver = void;
[[gnu::noinline]] void ResumeOutOfLine(std::coroutine_handle<> h) noexcept;
inline void HandOverToRoutine(std::coroutine_handle<> next) noexcept {
  if (next) ResumeOutOfLine(next);
}
#else
using RoutineHandOver = std::coroutine_handle<>;
inline std::coroutine_handle<> HandOverToRoutine(std::coroutine_handle<> next) noexcept {
  return next ? next : std::noop_coroutine();
}
#endif

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::coroutine_handle<> continuation;
    RoutineTask* task = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      RoutineHandOver await_suspend(Handle h) noexcept {
        return HandOverToRoutine(h.promise().continuation);
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // Frames come from a pool: a match starts and ends thousands of routines.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
  };

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool Done() const { return !h_ || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a routine runs it inside the awaiting one; the await ends when it ends.
  bool await_ready() const noexcept { return Done(); }
  RoutineHandOver await_suspend(Handle parent) noexcept {
    h_.promise().continuation = parent;
    h_.promise().task = parent.promise().task;
    return HandOverToRoutine(h_);
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

// Shared view of a started routine, to test or await its end.
class RoutineRef {
 public:
  RoutineRef() = default;
  bool IsRunning() const { return state_ && !state_->finished; }
  bool Finished() const { return state_ && state_->finished; }
  struct State {
    bool finished = false;
  };
  explicit RoutineRef(std::shared_ptr<State> s) : state_(std::move(s)) {}
  const std::shared_ptr<State>& state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

enum class WaitKind : uint8_t { None, Frame, GameTime, RealTime, Other };

struct RoutineTask {
  Routine root;
  std::weak_ptr<void> ownerLife;
  const Object* owner = nullptr;
  std::coroutine_handle<> leaf;  // the innermost suspended routine of the chain
  WaitKind wait = WaitKind::None;
  double wakeAt = 0;
  uint64_t suspendedFrame = 0;
  std::shared_ptr<RoutineRef::State> awaited;  // for WaitKind::Other
  std::shared_ptr<RoutineRef::State> state = std::make_shared<RoutineRef::State>();
  bool stopped = false;
};

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // The scheduler the frame loop drives.
  static Scheduler& Main() {
    static Scheduler s;
    return s;
  }

  // Runs `routine` at once up to its first wait, then once per frame as its waits end.
  RoutineRef Start(const Object& owner, Routine routine);
  // Stops every routine of `owner`; none of them resumes again.
  void StopAll(const Object& owner);
  void Stop(const RoutineRef& ref);
  // Stops everything (scene change in tests, shutdown).
  void Clear();

  // One pass: resumes each routine whose wait is over. Called by the frame loop after updates.
  void Tick();

  // For the headless loop: does any routine wait for the next frame, and when is the earliest
  // game-time and real-time wake-up (infinity when none).
  bool HasFrameWaiters() const;
  // A routine whose awaited routine has ended runs on the very next frame.
  bool HasReadyWaiters() const;
  double NextGameWake() const;
  double NextRealWake() const;
  // The four above in one pass.
  struct Wakes {
    bool ready = false;
    bool frame = false;
    double game = std::numeric_limits<double>::infinity();
    double real = std::numeric_limits<double>::infinity();
  };
  Wakes NextWakes() const;
  size_t Count() const;
  // Resumes so far, starts included: a frame loop tells from it whether a frame ran a routine.
  uint64_t resumes() const { return resumes_; }

  // Used by the awaitables.
  static void Suspend(Routine::Handle h, WaitKind kind, double wakeAt);
  static void SuspendOn(Routine::Handle h, std::shared_ptr<RoutineRef::State> other);

 private:
  bool Due(const RoutineTask& t) const;
  void Resume(RoutineTask& t);
  void Sweep();
  void Recycle(std::unique_ptr<RoutineTask> t);
  static bool Dead(const RoutineTask& t) { return t.stopped || t.ownerLife.expired(); }

  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  // Ended tasks kept for the next Start.
  std::vector<std::unique_ptr<RoutineTask>> spare_, ended_;
  int running_ = 0;
  uint64_t resumes_ = 0;
  // Something may have ended or been stopped since the last sweep.
  bool sweepDue_ = false;
};

// Awaitables. Each ends at the first frame after the one it started in where its condition
// holds, so even a zero wait yields one frame.
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for a routine started elsewhere to end. It has a constructor on purpose: g++ 12
// destroys an aggregate awaiter temporary twice when it has members with destructors.
struct WaitForRoutine {
  explicit WaitForRoutine(RoutineRef r) : ref(std::move(r)) {}
  RoutineRef ref;
  bool await_ready() const noexcept { return !ref.IsRunning(); }
  void await_suspend(Routine::Handle h) const { Scheduler::SuspendOn(h, ref.state()); }
  void await_resume() const noexcept {}
};

inline constexpr double kNever = std::numeric_limits<double>::infinity();

}  // namespace hokm
