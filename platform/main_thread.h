#pragma once
// Work handed to the main thread from other threads (an outside service's callbacks, a finished
// download). Any thread may post; the main thread runs what is pending once per frame, in the
// order posted, so game state is only ever touched there.
#include <functional>
#include <mutex>
#include <vector>

namespace hokm {

class MainThreadQueue {
 public:
  void Post(std::function<void()> action);
  // Runs what was posted before this call; actions posted meanwhile wait for the next call.
  // Returns how many ran.
  size_t RunPending();
  bool HasPending() const;

  // Called on the posting thread after every post, so a frame loop that waits for events wakes
  // for it; a plain function, set by the loop for its run (null: nothing to wake).
  static void SetWakeHook(void (*hook)());

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace hokm
