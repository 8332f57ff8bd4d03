#pragma once
// The screens and dialogs open over a scene, in the order they opened. One place answers the
// back key: it closes the topmost (each screen says how, or that the key does nothing while it
// is on top); only with nothing open does the scene itself answer. The keyboard's focus lives in
// the topmost too.
#include <functional>
#include <memory>

#include "platform/node.h"

namespace hokm {

class ScreenStack {
 public:
  // `screen` opened (or came to the top again). `back` runs when the back key comes while it is
  // the topmost; without one the key does nothing while it is. `open` says whether it still
  // shows (by default: its node is active); a screen that no longer does leaves the stack.
  static void Opened(const Component& owner, Node& screen, std::function<void()> back,
                     std::function<bool()> open = {});
  static void Closed(const Node& screen);
  // Whether `screen` is on the stack and shows.
  static bool IsOpen(const Node* screen);
  // The topmost screen that still shows, or null.
  static Node* Top();
  // Whether `n` is the topmost screen or lies inside it.
  static bool InTop(const Node& n);
  // The back key, when it came this frame and a screen is open: answered (and consumed). False
  // when it did not come or nothing is open, so that the scene answers it.
  static bool TakeBackKey();
  // The human is being asked something: the trump panel (also about to open: a match or hand
  // starting whose trump is not chosen yet), or a screen or dialog open on top.
  static bool HumanIsAsked();
  // What the human decides is hidden (the rules or a hand's review over the table, an advert):
  // their countdowns wait meanwhile.
  static bool DecisionsHidden();

 private:
  struct Entry {
    std::weak_ptr<void> life;
    Node* screen;
    std::function<void()> back;
    std::function<bool()> open;
  };
  static std::vector<Entry>& Entries();
  static void Prune();
};

}  // namespace hokm
