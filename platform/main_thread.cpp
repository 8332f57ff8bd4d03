/*
 * Collects callbacks under a mutex and runs them in posting order on the thread that calls
 * RunPending.
 */
#include "platform/main_thread.h"

namespace hokm {

void MainThreadQueue::Post(std::function<void()> action) {
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(action));
}

size_t MainThreadQueue::RunPending() {
  std::vector<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping lets the actions run unlocked, so one of them may call Post without a deadlock.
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
