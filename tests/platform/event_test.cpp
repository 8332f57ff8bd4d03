#include "platform/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hokm {

TEST(Event, RaiseCallsListenersInOrderAndRemoveWorks) {
  Event e;
  std::string got;
  e.Add([&] { got += "a"; });
  auto b = e.Add([&] { got += "b"; });
  e.Add([&] { got += "c"; });
  e.Raise();
  e.Remove(b);
  e.Raise();
  EXPECT_EQ(got, "abcac");
  e.RemoveAll();
  e.Raise();
  EXPECT_EQ(got, "abcac");
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(Event, ListenerOfDestroyedOwnerIsNeverCalled) {
  Event e;
  int calls = 0;
  auto owner = std::make_unique<Object>();
  e.Add(*owner, [&] { ++calls; });
  e.Raise();
  owner.reset();
  e.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(Event, ListenersMayChangeTheEventWhileItIsRaised) {
  Event e;
  std::string got;
  Event::Id self = 0;
  self = e.Add([&] {
    got += "x";
    e.Remove(self);
    e.Add([&] { got += "y"; });  // waits for the next raise
  });
  e.Add([&] { got += "z"; });
  e.Raise();
  EXPECT_EQ(got, "xz");
  e.Raise();
  EXPECT_EQ(got, "xzzy");
}

}  // namespace hokm
