#pragma once
// Pointer events on widgets and scene nodes, backend-neutral. A backend (or a test) feeds raw
// pointer and key input in canvas units; the dispatcher finds the object under the pointer
// (widgets first, topmost canvas first, then world colliders through the main camera) and calls
// the handler interfaces its components implement, looking up the parent chain like a phone UI
// toolkit does.
//
// A press sends down; a movement beyond kDragThreshold starts a drag (begin drag, then drag for
// that and every later movement); a release sends up, a click when no drag started and the
// release is over the pressed object, then (after a drag) a drop on the drop target under the
// pointer, the dragged object itself ignored, and the end of the drag.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"

namespace hokm {

class Camera;

inline constexpr int kMousePointer = -1;
// Canvas units a pointer must travel before a press becomes a drag.
inline constexpr float kDragThreshold = 10;

struct PointerEvent {
  int pointerId = kMousePointer;
  Vec2 position{};       // canvas units
  Vec2 pressPosition{};  // where the press began
  Vec2 delta{};          // movement since the last event of this pointer
  Vec2 scrollDelta{};    // wheel, for scroll events
  bool dragging = false;
  Node* pressed = nullptr;  // the object that took the press, if it still lives
  Node* dragged = nullptr;  // the object being dragged, if it still lives

  // The pointer in world units of `camera` (the main camera when null), at z 0.
  Vec3 WorldPosition(const Camera* camera = nullptr) const;
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEvent& e) = 0;
};
struct IDropHandler {
  virtual ~IDropHandler() = default;
  virtual void OnDrop(const PointerEvent& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEvent& e) = 0;
};

// The platform's back key (Escape on desktop) and the few others a scene or the keyboard play
// may use.
enum class Key {
  Back,
  Enter,
  Space,
  Left,
  Right,
  Up,
  Down,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  PageUp,
  PageDown,
  L
};

class PointerInput {
 public:
  static PointerInput& Get();

  // Raw input, in canvas units. A pointer id is kMousePointer or a finger number.
  void PointerDown(int id, Vec2 position);
  void PointerMove(int id, Vec2 position);
  void PointerUp(int id, Vec2 position);
  void Scroll(Vec2 position, Vec2 delta);
  // Releases every gesture where its pointer last was (the window lost focus mid-gesture), so
  // a held object is put down the normal way.
  void ReleaseAll();
  // Drops every gesture and key without sending anything (tests, shutdown).
  void CancelAll();

  void KeyDown(Key k);
  void KeyUp(Key k);
  // Keys released since the last EndFrame; the frame loop calls EndFrame after each frame.
  bool GetKeyUp(Key k) const;
  // Takes a released key for the caller alone: nothing later in the frame sees it.
  void ConsumeKeyUp(Key k) { std::erase(released_, k); }
  bool GetKey(Key k) const;
  void EndFrame();

  // The topmost object under a canvas point that takes pointer input, skipping `ignore` and
  // everything under it; null when nothing is hit.
  Node* Raycast(Vec2 position, const Node* ignore = nullptr) const;

  bool IsPointerDown(int id) const { return gestures_.count(id) != 0; }
  size_t activeGestures() const { return gestures_.size(); }

 private:
  struct Tracked {
    Node* node = nullptr;
    std::weak_ptr<void> life;
    Node* get() const { return node && !life.expired() && !node->destroyed() ? node : nullptr; }
  };
  struct Gesture {
    Vec2 press{}, last{};
    Tracked pressed, clickTarget, dragTarget;
    bool dragging = false;
  };
  static Tracked Track(Node* n);
  PointerEvent MakeEvent(int id, const Gesture& g, Vec2 pos) const;

  std::map<int, Gesture> gestures_;
  std::vector<Key> down_, released_;
};

// Finds the first component of type T on `n` or up its parent chain, and the node it is on.
template <class T>
T* FindHandler(Node* n, Node** on = nullptr) {
  for (; n; n = n->parent()) {
    if (!n->activeInHierarchy()) continue;
    for (auto& c : n->components())
      if (c->isActiveAndEnabled())
        if (auto* t = dynamic_cast<T*>(c.get())) {
          if (on) *on = n;
          return t;
        }
  }
  return nullptr;
}

}  // namespace hokm
