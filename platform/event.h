#pragma once
// An event with no value (Event<>) or with one (Event<bool>: a toggle's new value). A listener
// may name an owner; once the owner is destroyed the listener is skipped and dropped, so a
// destroyed screen is never called back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace hokm {

template <class... Args>
class Event {
  static_assert(sizeof...(Args) <= 1, "an event carries at most one value");

 public:
  using Id = uint64_t;
  using Listener = std::function<void(Args...)>;

  // Adds a listener without an owner; it lives until removed.
  Id Add(Listener fn) { return Insert(std::move(fn), {}, false); }
  // Adds a listener that is dropped when `owner` is destroyed.
  Id Add(const Object& owner, Listener fn) { return Insert(std::move(fn), owner.Life(), true); }
  void Remove(Id id) {
    for (auto& l : listeners_)
      if (l.id == id) l.fn = nullptr;
  }
  void RemoveAll() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  // Calls every listener in the order added. Listeners added during the call wait for the next;
  // one removed during the call is not called after its removal.
  void Raise(Args... value) {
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
      fn(value...);
    }
    --raising_;
    if (raising_ == 0) Compact();
  }
  // The listeners that would be called now: neither removed nor of a destroyed owner.
  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_) n += Live(l);
    return n;
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
    std::weak_ptr<void> owner;
    bool owned;
  };
  static bool Live(const Entry& l) { return l.fn && !(l.owned && l.owner.expired()); }
  Id Insert(Listener fn, std::weak_ptr<void> owner, bool owned) {
    if (raising_ == 0) Compact();
    listeners_.push_back({++next_, std::move(fn), std::move(owner), owned});
    return next_;
  }
  void Compact() {
    std::erase_if(listeners_, [](const Entry& l) { return !Live(l); });
  }
  std::vector<Entry> listeners_;
  Id next_ = 0;
  int raising_ = 0;
};

}  // namespace hokm
