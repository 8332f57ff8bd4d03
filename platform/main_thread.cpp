/*
 * Collects actions under a mutex and runs them a batch at a time; neither an action nor the wake
 * hook runs with the mutex held.
 */
#include "platform/main_thread.h"

#include <atomic>

namespace hokm {

namespace {
std::atomic<void (*)()> wakeHook{nullptr};
}  // namespace

void MainThreadQueue::SetWakeHook(void (*hook)()) {
  wakeHook.store(hook);
}

void MainThreadQueue::Post(std::function<void()> action) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(action));
  }
  if (auto hook = wakeHook.load()) hook();
}

size_t MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the batch out lets an action call Post without deadlocking on mutex_.
    now.swap(pending_);
  }
  for (auto& action : now)
    if (action) action();
  return now.size();
}

bool MainThreadQueue::HasPending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !pending_.empty();
}

}  // namespace hokm
