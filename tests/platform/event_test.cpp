/*
 * Pins down the listener rules of Event: calling order, removal by the id that Add returns, owners
 * whose destruction silences their listeners, and changes made while a raise is running. Listeners
 * write to a string, counter or list captured by reference, which the tests compare after raising.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hokm {

TEST(Event, RaiseCallsListenersInOrderAndRemoveWorks) {
  Event<> e;
  std::string got;
  e.Add([&] { got += "a"; });
  auto b = e.Add([&] { got += "b"; });
  e.Add([&] { got += "c"; });
  e.Raise();
  e.Remove(b);
  EXPECT_EQ(e.ListenerCount(), 2u);
  e.Raise();
  // The first raise gives abc; the second gives only ac because b was removed.
  EXPECT_EQ(got, "abcac");
  e.RemoveAll();
  e.Raise();
  EXPECT_EQ(got, "abcac");
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(Event, ListenerOfDestroyedOwnerIsNeverCalled) {
  Event<> e;
  int calls = 0;
  auto owner = std::make_unique<Object>();
  e.Add(*owner, [&] { ++calls; });
  e.Add([&] { calls += 10; });
  e.Raise();
  owner.reset();
  // Counted as gone before any raise drops it.
  EXPECT_EQ(e.ListenerCount(), 1u);
  e.Raise();
  // The first raise adds 1 and 10, the second only 10: 21.
  EXPECT_EQ(calls, 21);
}

TEST(Event, ListenersMayChangeTheEventWhileItIsRaised) {
  Event<> e;
  std::string got;
  // Declared ahead of the lambda that captures it by reference; Add fills it in before the first
  // raise.
  Event<>::Id self = 0;
  self = e.Add([&] {
    got += "x";
    e.Remove(self);
    e.Add([&] { got += "y"; });  // waits for the next raise
  });
  e.Add([&] { got += "z"; });
  e.Raise();
  EXPECT_EQ(got, "xz");
  e.Raise();
  // x removed itself, so the second raise appends z and then the y added during the first.
  EXPECT_EQ(got, "xzzy");
}

// The valued form keeps every rule of the plain one; each listener gets the raised value.
TEST(Event, ValuedEventPassesTheValueUnderTheSameRules) {
  using Heard = std::vector<std::pair<std::string, int>>;
  Event<int> e;
  Heard got;
  auto owner = std::make_unique<Object>();
  e.Add([&](int v) { got.emplace_back("a", v); });
  e.Add(*owner, [&](int v) { got.emplace_back("owned", v); });
  Event<int>::Id later = 0;
  const auto clearer = e.Add([&](int v) {
    got.emplace_back("clear", v);
    e.Remove(later);  // removed before its turn: not called
    e.Add([&](int w) { got.emplace_back("new", w); });
  });
  later = e.Add([&](int v) { got.emplace_back("later", v); });
  EXPECT_EQ(e.ListenerCount(), 4u);
  e.Raise(1);
  EXPECT_EQ(got, (Heard{{"a", 1}, {"owned", 1}, {"clear", 1}}));
  e.Remove(clearer);
  owner.reset();
  // Left are a and the listener added during the raise; the owned one, clearer and later are gone.
  EXPECT_EQ(e.ListenerCount(), 2u);
  got.clear();
  e.Raise(2);
  EXPECT_EQ(got, (Heard{{"a", 2}, {"new", 2}}));
  e.RemoveAll();
  EXPECT_EQ(e.ListenerCount(), 0u);
  e.Raise(3);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace hokm
