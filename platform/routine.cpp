/*
 * Runs coroutines as tasks of a scheduler: Start resumes a new routine at once, each await records
 * in the task what it waits for, and Tick resumes the tasks whose wait is over. Ending and
 * stopping merely mark a task; Sweep takes marked tasks out once running_ is zero, so a routine
 * can stop itself or its owner's others while it executes. Frames and tasks go back to free lists
 * without a lock, so everything here belongs on one thread.
 */
#include "platform/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/clock.h"

namespace hokm {

namespace {
// Guards float drift when the headless loop jumps time straight to a wake-up.
constexpr double kWakeSlack = 1e-9;
}  // namespace

namespace {

// Free lists of coroutine frames by size, in steps of 64 bytes. Address-sanitizer builds use
// the plain heap so a frame used after its end is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
constexpr size_t kFrameStep = 64;
constexpr size_t kFrameClasses = 32;  // frames up to 2 KiB

struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* freeFrames[kFrameClasses] = {};

}  // namespace

// Sizes are rounded up to a class, so a block on a list fits every size of that class: 100 bytes
// give (100 + 63) / 64 = 2, a block of 128. Class 32 and above, from 1985 bytes on, use the plain
// heap.
void* Routine::promise_type::operator new(std::size_t size) {
  const size_t c = (size + kFrameStep - 1) / kFrameStep;
  if (!kPoolFrames || c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* f = freeFrames[c]) {
    freeFrames[c] = f->next;
    return f;
  }
  return ::operator new(c* kFrameStep);
}

// Works out the class as operator new does; the two must agree, or a block would land on a list of
// another size. The link to the next free block is written into the dead frame itself.
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  const size_t c = (size + kFrameStep - 1) / kFrameStep;
  if (!kPoolFrames || c >= kFrameClasses) {
    ::operator delete(p);
    return;
  }
  auto* f = static_cast<FreeFrame*>(p);
  f->next = freeFrames[c];
  freeFrames[c] = f;
}

void Routine::promise_type::unhandled_exception() {
  std::fputs("hokm: a timed routine threw; stopping\n", stderr);
  std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Scheduler::~Scheduler() {
  Clear();
}

// An empty or ended routine gives an empty reference. The task is listed before the first resume
// because the routine may itself call Start and grow tasks_; `t` refers to the task on the heap,
// which growth does not move.
RoutineRef Scheduler::Start(const Object& owner, Routine routine) {
  if (routine.Done()) return {};
  std::unique_ptr<RoutineTask> task;
  if (!spare_.empty()) {
    task = std::move(spare_.back());
    spare_.pop_back();
  } else {
    task = std::make_unique<RoutineTask>();
  }
  task->root = std::move(routine);
  task->ownerLife = owner.Life();
  task->owner = &owner;
  task->root.handle().promise().task = task.get();
  RoutineTask& t = *task;
  tasks_.push_back(std::move(task));
  RoutineRef ref(t.state);
  t.leaf = t.root.handle();
  Resume(t);
  return ref;
}

#ifdef __EMSCRIPTEN__
void ResumeOutOfLine(std::coroutine_handle<> h) noexcept {
  h.resume();
}
#endif

// Leaf and wait are cleared before the resume, since the next await fills them in again from
// inside it. running_ is a depth, as a resumed routine may start another. The root can be done
// although a nested routine was resumed: an ending one hands over to the one awaiting it.
void Scheduler::Resume(RoutineTask& t) {
  t.wait = WaitKind::None;
  auto leaf = t.leaf;
  t.leaf = {};
  ++resumes_;
  ++running_;
  leaf.resume();
  --running_;
  if (t.root.Done()) {
    t.state->finished = true;
    sweepDue_ = true;
  }
}

// Sets finished at once, so routines waiting for these become ready, but leaves the frames alone
// while any routine runs, as the caller may be one of them.
void Scheduler::StopAll(const Object& owner) {
  for (auto& t : tasks_)
    if (t->owner == &owner) {
      t->stopped = true;
      t->state->finished = true;
      sweepDue_ = true;
    }
  if (running_ == 0 && sweepDue_) Sweep();
}

void Scheduler::Stop(const RoutineRef& ref) {
  for (auto& t : tasks_)
    if (t->state == ref.state()) {
      t->stopped = true;
      t->state->finished = true;
      sweepDue_ = true;
    }
  if (running_ == 0 && sweepDue_) Sweep();
}

void Scheduler::Clear() {
  for (auto& t : tasks_) {
    t->stopped = true;
    t->state->finished = true;
  }
  sweepDue_ = true;
  if (running_ == 0) tasks_.clear();
}

bool Scheduler::Due(const RoutineTask& t) const {
  if (t.leaf == nullptr || t.suspendedFrame >= Time::frameCount()) return false;
  switch (t.wait) {
    case WaitKind::Frame:
      return true;
    case WaitKind::GameTime:
      return Time::time() + kWakeSlack >= t.wakeAt;
    case WaitKind::RealTime:
      return Time::realtimeSinceStartup() + kWakeSlack >= t.wakeAt;
    case WaitKind::Other:
      return !t.awaited || t.awaited->finished;
    case WaitKind::None:
      return false;
  }
  return false;
}

void Scheduler::Tick() {
  // Routines started during the pass already ran up to their first wait.
  const size_t n = tasks_.size();
  // Indices hold through the pass: while a routine runs, Stop and StopAll just mark tasks and
  // Start appends, so nothing before i shifts.
  for (size_t i = 0; i < n; ++i) {
    RoutineTask& t = *tasks_[i];
    if (Dead(t) || t.root.Done()) {
      // An owner may have gone without stopping its routines.
      sweepDue_ = true;
      continue;
    }
    if (Due(t)) Resume(t);
  }
  // Most frames end nothing; the list is only compacted when something may have ended.
  if (running_ == 0 && sweepDue_) Sweep();
}

void Scheduler::Sweep() {
  sweepDue_ = false;
  size_t out = 0;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    std::unique_ptr<RoutineTask>& t = tasks_[i];
    if (!Dead(*t) && !t->root.Done()) {
      if (out != i) tasks_[out] = std::move(t);
      ++out;
      continue;
    }
    t->state->finished = true;
    ended_.push_back(std::move(t));
  }
  tasks_.resize(out);
  // Frames are freed only once the list is whole again: a frame's end may reach the scheduler.
  std::vector<std::unique_ptr<RoutineTask>> ended;
  // Destroying a frame may stop other routines and so sweep again, which fills ended_; the swap
  // gives this call its own list.
  ended.swap(ended_);
  for (auto& t : ended) Recycle(std::move(t));
  ended.clear();
  // Hands the emptied buffer back so its capacity serves the next sweep.
  if (ended_.empty()) ended_.swap(ended);
}

void Scheduler::Recycle(std::unique_ptr<RoutineTask> t) {
  t->root = Routine();
  t->ownerLife.reset();
  t->owner = nullptr;
  t->leaf = {};
  t->wait = WaitKind::None;
  t->wakeAt = 0;
  t->suspendedFrame = 0;
  t->awaited.reset();
  // The state is shared with the routine's references; a fresh one unless nobody holds it.
  if (t->state.use_count() == 1)
    t->state->finished = false;
  else
    t->state = std::make_shared<RoutineRef::State>();
  t->stopped = false;
  spare_.push_back(std::move(t));
}

Scheduler::Wakes Scheduler::NextWakes() const {
  Wakes w;
  for (auto& t : tasks_) {
    if (Dead(*t)) continue;
    switch (t->wait) {
      case WaitKind::Other:
        if (!t->awaited || t->awaited->finished) w.ready = true;
        break;
      case WaitKind::Frame:
        w.frame = true;
        break;
      case WaitKind::GameTime:
        w.game = std::min(w.game, t->wakeAt);
        break;
      case WaitKind::RealTime:
        w.real = std::min(w.real, t->wakeAt);
        break;
      case WaitKind::None:
        break;
    }
  }
  return w;
}

bool Scheduler::HasFrameWaiters() const {
  for (auto& t : tasks_)
    if (!Dead(*t) && t->wait == WaitKind::Frame) return true;
  return false;
}

bool Scheduler::HasReadyWaiters() const {
  for (auto& t : tasks_)
    if (!Dead(*t) && t->wait == WaitKind::Other && (!t->awaited || t->awaited->finished))
      return true;
  return false;
}

double Scheduler::NextGameWake() const {
  double w = kNever;
  for (auto& t : tasks_)
    if (!Dead(*t) && t->wait == WaitKind::GameTime) w = std::min(w, t->wakeAt);
  return w;
}

double Scheduler::NextRealWake() const {
  double w = kNever;
  for (auto& t : tasks_)
    if (!Dead(*t) && t->wait == WaitKind::RealTime) w = std::min(w, t->wakeAt);
  return w;
}

size_t Scheduler::Count() const {
  size_t n = 0;
  for (auto& t : tasks_) n += !Dead(*t) && !t->root.Done();
  return n;
}

// `h` is the routine that executed the await, perhaps several awaits below the root, and becomes
// the one to resume. Without a task nothing is recorded and nobody here will resume it.
void Scheduler::Suspend(Routine::Handle h, WaitKind kind, double wakeAt) {
  RoutineTask* t = h.promise().task;
  if (!t) return;
  t->leaf = h;
  t->wait = kind;
  t->wakeAt = wakeAt;
  t->suspendedFrame = Time::frameCount();
}

void Scheduler::SuspendOn(Routine::Handle h, std::shared_ptr<RoutineRef::State> other) {
  RoutineTask* t = h.promise().task;
  if (!t) return;
  t->leaf = h;
  t->wait = WaitKind::Other;
  t->awaited = std::move(other);
  t->suspendedFrame = Time::frameCount();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  Scheduler::Suspend(h, WaitKind::GameTime, Time::time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  Scheduler::Suspend(h, WaitKind::RealTime, Time::realtimeSinceStartup() + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  Scheduler::Suspend(h, WaitKind::Frame, 0);
}

}  // namespace hokm
