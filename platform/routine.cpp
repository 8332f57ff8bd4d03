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

Scheduler& Scheduler::Main() {
  static Scheduler s;
  return s;
}

RoutineRef Scheduler::Start(const Object& owner, Routine routine) {
  if (routine.Done()) return {};
  auto task = std::make_unique<RoutineTask>();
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

void Scheduler::Resume(RoutineTask& t) {
  t.wait = WaitKind::None;
  auto leaf = t.leaf;
  t.leaf = {};
  ++running_;
  leaf.resume();
  --running_;
  if (t.root.Done()) t.state->finished = true;
}

void Scheduler::StopAll(const Object& owner) {
  for (auto& t : tasks_)
    if (t->owner == &owner) {
      t->stopped = true;
      t->state->finished = true;
    }
  if (running_ == 0) Sweep();
}

void Scheduler::Stop(const RoutineRef& ref) {
  for (auto& t : tasks_)
    if (t->state == ref.state()) {
      t->stopped = true;
      t->state->finished = true;
    }
  if (running_ == 0) Sweep();
}

void Scheduler::Clear() {
  for (auto& t : tasks_) {
    t->stopped = true;
    t->state->finished = true;
  }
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
  for (size_t i = 0; i < n; ++i) {
    RoutineTask& t = *tasks_[i];
    if (Dead(t) || t.root.Done()) continue;
    if (Due(t)) Resume(t);
  }
  if (running_ == 0) Sweep();
}

void Scheduler::Sweep() {
  std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) {
    const bool over = Dead(*t) || t->root.Done();
    if (over) t->state->finished = true;
    return over;
  });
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
