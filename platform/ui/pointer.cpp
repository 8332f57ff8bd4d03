/*
 * Turns raw presses, moves, releases and wheel steps into handler calls on scene nodes. Raycast
 * picks one node, HandlerNode climbs from it to the nearest node with the wanted interface, and
 * SendTo calls the enabled handlers there. PointerDown stores one Gesture per pointer id with its
 * targets fixed at press time; PointerMove and PointerUp work from that record and cast a new ray
 * only to confirm a click or find a drop target. Key state is separate: a list of held keys and a
 * list of released ones that lasts until EndFrame.
 */
#include "platform/ui/pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {

// Calls every enabled handler of type T on `n` alone; false when it has none.
template <class T, class F>
bool SendTo(Node* n, F&& call) {
  if (!n || n->destroyed() || !n->activeInHierarchy()) return false;
  // Handlers are collected before the first call because a call may add or destroy components,
  // which would upset a loop over the live list. Each one's life token is checked again just
  // before its turn.
  std::vector<std::pair<T*, std::weak_ptr<void>>> found;
  for (auto& c : n->components())
    if (c->isActiveAndEnabled())
      if (auto* t = dynamic_cast<T*>(c.get())) found.emplace_back(t, c->Life());
  for (auto& [t, life] : found)
    if (!life.expired()) call(*t);
  return !found.empty();
}

// The first node from `n` up its parents with a handler of type T.
template <class T>
Node* HandlerNode(Node* n) {
  // FindHandler writes this only on success, so it has to start as null.
  Node* on = nullptr;
  FindHandler<T>(n, &on);
  return on;
}

// An enabled ScrollRect hides whatever lies outside its rectangle, so a point out there misses the
// node and its whole subtree.
bool Clips(const Node& n, Vec2 p) {
  if (auto* s = n.GetComponent<ScrollRect>(); s && s->isActiveAndEnabled())
    if (auto* rt = n.GetComponent<RectTransform>())
      return !rt->rect().Contains(rt->CanvasToLocal(p));
  return false;
}

// Searches front to back: children before the node's own graphics, and the last child first. An
// inactive, ignored or clipping node takes its whole subtree out of the search.
Node* HitUi(Node& n, Vec2 p, const Node* ignore) {
  if (!n.activeSelf() || n.destroyed() || &n == ignore) return nullptr;
  if (Clips(n, p)) return nullptr;
  auto& kids = n.children();
  for (size_t i = kids.size(); i-- > 0;)
    if (Node* hit = HitUi(*kids[i], p, ignore)) return hit;
  for (auto& c : n.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()))
      if (g->raycastTarget && g->isActiveAndEnabled() && g->HitTest(p)) return &n;
  return nullptr;
}

struct WorldHit {
  Node* node = nullptr;
  int order = 0;
  float z = 0;
};

// Visits the whole active subtree and keeps the best hit in `best`. A higher sortingOrder wins,
// then the smaller z: order 2 at z 5 beats order 1 at z 0, while at equal order z -1 beats z 0. A
// node without a SpriteRenderer counts as order 0.
void HitWorld(Node& n, Vec3 w, const Node* ignore, WorldHit& best) {
  if (!n.activeSelf() || n.destroyed() || &n == ignore) return;
  if (auto* box = n.GetComponent<BoxCollider2D>();
      box && box->isActiveAndEnabled() && box->OverlapPoint(w)) {
    const auto* sr = n.GetComponent<SpriteRenderer>();
    const int order = sr ? sr->sortingOrder : 0;
    const float z = n.position().z;
    // Later in scene order wins a tie, as it is drawn later.
    if (!best.node || order > best.order || (order == best.order && z <= best.z))
      best = {&n, order, z};
  }
  for (auto& c : n.children()) HitWorld(*c, w, ignore, best);
}

}  // namespace

Vec3 PointerEvent::WorldPosition(const Camera* camera) const {
  // With no camera at all the canvas coordinates are passed through as world coordinates.
  if (!camera) camera = Camera::main();
  if (!camera) return {position.x, position.y, 0};
  return camera->ScreenToWorldPoint(position);
}

PointerInput& PointerInput::Get() {
  static PointerInput p;
  return p;
}

PointerInput::Tracked PointerInput::Track(Node* n) {
  Tracked t;
  if (n) {
    t.node = n;
    t.life = n->Life();
  }
  return t;
}

Node* PointerInput::Raycast(Vec2 p, const Node* ignore) const {
  std::vector<std::pair<int, Node*>> canvases;
  for (auto& r : Engine::Get().roots())
    if (auto* c = r->GetComponent<Canvas>(); c && r->activeSelf() && !r->destroyed())
      canvases.emplace_back(c->sortingOrder, r.get());
  // Highest order first; among equals the later root is on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  // The sort is ascending and stable, so walking backwards gives both rules. Roots A, B, C with
  // orders 1, 0, 1 sort to B, A, C and are tried as C, A, B.
  for (size_t i = canvases.size(); i-- > 0;)
    if (Node* hit = HitUi(*canvases[i].second, p, ignore)) return hit;
  const Camera* cam = Camera::main();
  if (!cam) return nullptr;
  const Vec3 w = cam->ScreenToWorldPoint(p);
  WorldHit best;
  for (auto& r : Engine::Get().roots())
    if (!r->GetComponent<Canvas>()) HitWorld(*r, w, ignore, best);
  return best.node;
}

PointerEvent PointerInput::MakeEvent(int id, const Gesture& g, Vec2 pos) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = pos;
  e.pressPosition = g.press;
  // `last` is updated only at the end of PointerMove, so the begin-drag and drag events of one
  // move carry the same delta.
  e.delta = pos - g.last;
  e.dragging = g.dragging;
  e.pressed = g.pressed.get();
  e.dragged = g.dragging ? g.dragTarget.get() : nullptr;
  return e;
}

void PointerInput::PointerDown(int id, Vec2 pos) {
  // A handler may destroy what the dispatcher still holds, or leave the scene.
  Engine::DeferScope defer;
  // A second press with the same id replaces an unfinished gesture, and the old target gets no up
  // event.
  gestures_.erase(id);
  Node* hit = Raycast(pos);
  Gesture g;
  g.press = g.last = pos;
  g.clickTarget = Track(HandlerNode<IPointerClickHandler>(hit));
  g.dragTarget = Track(HandlerNode<IDragHandler>(hit));
  Node* down = HandlerNode<IPointerDownHandler>(hit);
  // Without a down handler the press belongs to the click handler, as the toolkit does.
  g.pressed = Track(down ? down : g.clickTarget.get());
  // Stored before the handler runs, so a handler that cancels gestures also removes this one.
  gestures_[id] = g;
  const PointerEvent e = MakeEvent(id, g, pos);
  SendTo<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void PointerInput::PointerMove(int id, Vec2 pos) {
  Engine::DeferScope defer;
  auto it = gestures_.find(id);
  if (it == gestures_.end()) return;
  Gesture& g = it->second;
  Node* drag = g.dragTarget.get();
  // Without a living drag target no drag starts, however far the pointer travels, and the press
  // can still end as a click.
  if (drag && !g.dragging) {
    const Vec2 d = pos - g.press;
    // Measured from the press point, not the last move: from (100, 100) to (106, 108) is exactly
    // 10 units and starts the drag.
    if (std::sqrt(d.x * d.x + d.y * d.y) >= kDragThreshold) {
      g.dragging = true;
      // A drag is no click; a press held by another object is released.
      g.clickTarget = {};
      // When the pressed node is also the drag target it stays pressed and gets its up event on
      // release instead.
      if (Node* p = g.pressed.get(); p && p != drag) {
        const PointerEvent up = MakeEvent(id, g, pos);
        SendTo<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
        g.pressed = {};
      }
      const PointerEvent e = MakeEvent(id, g, pos);
      SendTo<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
  }
  it = gestures_.find(id);  // a handler may have cancelled the gesture
  if (it == gestures_.end()) return;
  if (it->second.dragging) {
    const PointerEvent e = MakeEvent(id, it->second, pos);
    SendTo<IDragHandler>(it->second.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(e); });
  }
  it = gestures_.find(id);
  if (it != gestures_.end()) it->second.last = pos;
}

void PointerInput::PointerUp(int id, Vec2 pos) {
  Engine::DeferScope defer;
  auto it = gestures_.find(id);
  if (it == gestures_.end()) return;
  // Copied and erased before any handler runs, so a handler that presses, releases or cancels
  // pointers cannot disturb the rest of this release.
  const Gesture g = it->second;
  gestures_.erase(it);
  const PointerEvent e = MakeEvent(id, g, pos);
  SendTo<IPointerUpHandler>(g.pressed.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (!g.dragging) {
    Node* click = g.clickTarget.get();
    // Compares handler nodes, not hit nodes: pressing a button's label and releasing on its icon
    // still resolves to the same button and clicks.
    if (click && HandlerNode<IPointerClickHandler>(Raycast(pos)) == click)
      SendTo<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    return;
  }
  Node* drag = g.dragTarget.get();
  // The dragged node usually sits under the pointer, so it is skipped to reach what lies beneath.
  Node* over = Raycast(pos, drag);
  SendTo<IDropHandler>(HandlerNode<IDropHandler>(over), [&](IDropHandler& h) { h.OnDrop(e); });
  // The end follows the drop, so the dragged object can react to its outcome. The target is looked
  // up again because OnDrop may have destroyed it.
  SendTo<IEndDragHandler>(g.dragTarget.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

void PointerInput::Scroll(Vec2 pos, Vec2 delta) {
  Engine::DeferScope defer;
  PointerEvent e;
  e.position = pos;
  e.scrollDelta = delta;
  Node* n = HandlerNode<IScrollHandler>(Raycast(pos));
  SendTo<IScrollHandler>(n, [&](IScrollHandler& h) { h.OnScroll(e); });
}

void PointerInput::ReleaseAll() {
  // PointerUp erases from gestures_, so the ids and positions are copied out first.
  std::vector<std::pair<int, Vec2>> open;
  for (auto& [id, g] : gestures_) open.emplace_back(id, g.last);
  for (auto& [id, at] : open) PointerUp(id, at);
  // Held keys are forgotten without entering released_, so GetKeyUp does not report them.
  down_.clear();
}

void PointerInput::CancelAll() {
  gestures_.clear();
  down_.clear();
  released_.clear();
}

void PointerInput::KeyDown(Key k) {
  // Key repeat may send several downs for one press; the list keeps each key once.
  if (std::find(down_.begin(), down_.end(), k) == down_.end()) down_.push_back(k);
}

void PointerInput::KeyUp(Key k) {
  std::erase(down_, k);
  released_.push_back(k);
}

bool PointerInput::GetKeyUp(Key k) const {
  return std::find(released_.begin(), released_.end(), k) != released_.end();
}

bool PointerInput::GetKey(Key k) const {
  return std::find(down_.begin(), down_.end(), k) != down_.end();
}

void PointerInput::EndFrame() {
  released_.clear();
}

}  // namespace hokm
