#pragma once
// An event with one argument (a toggle's new value): add, remove all, raise. Like Event, a
// listener with an owner is skipped once the owner is destroyed.
#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace hokm {

template <class T>
class ValueEvent {
 public:
  void AddListener(std::function<void(T)> fn) { listeners_.push_back({std::move(fn), {}, false}); }
  void AddListener(const Object& owner, std::function<void(T)> fn) {
    listeners_.push_back({std::move(fn), owner.Life(), true});
  }
  void RemoveAllListeners() { listeners_.clear(); }
  void Invoke(T value) {
    // A copy: a listener may replace the listeners while it runs.
    auto now = listeners_;
    for (auto& l : now)
      if (l.fn && !(l.owned && l.owner.expired())) l.fn(value);
  }
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  struct Listener {
    std::function<void(T)> fn;
    std::weak_ptr<void> owner;
    bool owned;
  };
  std::vector<Listener> listeners_;
};

}  // namespace hokm
