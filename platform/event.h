#pragma once
// An argument-less event. A listener may name an owner; once the owner is destroyed the
// listener is skipped and dropped, so a destroyed screen is never called back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace hokm {

class Event {
 public:
  using Id = uint64_t;

  // Adds a listener without an owner; it lives until removed.
  Id Add(std::function<void()> fn) { return Insert(std::move(fn), {}, false); }
  // Adds a listener that is dropped when `owner` is destroyed.
  Id Add(const Object& owner, std::function<void()> fn) {
    return Insert(std::move(fn), owner.Life(), true);
  }
  void Remove(Id id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAll() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  // Calls every listener in the order added. Listeners added during the call wait for the next.
  void Raise() {
    const size_t n = listeners_.size();
    ++raising_;
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      auto& l = listeners_[i];
      if (!l.fn) continue;
      if (l.owned && l.owner.expired()) {
        l.fn = nullptr;
        continue;
      }
      auto fn = l.fn;  // a listener may remove itself while running
      fn();
    }
    --raising_;
    if (raising_ == 0) Compact();
  }
  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_) n += l.fn && !(l.owned && l.owner.expired());
    return n;
  }

 private:
  struct Listener {
    Id id;
    std::function<void()> fn;
    std::weak_ptr<void> owner;
    bool owned;
  };
  Id Insert(std::function<void()> fn, std::weak_ptr<void> owner, bool owned) {
    if (raising_ == 0) Compact();
    listeners_.push_back({++next_, std::move(fn), std::move(owner), owned});
    return next_;
  }
  void Compact() {
    std::erase_if(listeners_,
                  [](const Listener& l) { return !l.fn || (l.owned && l.owner.expired()); });
  }
  std::vector<Listener> listeners_;
  Id next_ = 0;
  int raising_ = 0;
};

}  // namespace hokm
