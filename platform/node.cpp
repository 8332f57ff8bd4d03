/*
 * Keeps a tree of nodes whose world transforms are worked out on demand, and makes the lifecycle
 * calls of their components. Reads that depend on a parent go through World, which checks cached
 * transforms up to the root and calls Recompute where one is stale; the setters just write local
 * fields, and the next read notices. Changes of parent or activity hand the earlier active state
 * to Activation, which makes the OnEnable and OnDisable calls. Destroy marks and queues a node,
 * and DestroyNow later ends its components.
 */
#include "platform/node.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <numbers>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine.h"

namespace hokm {

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Set before the callbacks, so that they read the new value and a nested call with the same
  // value returns at once.
  enabled_ = on;
  if (node_ && node_->activeInHierarchy()) Engine::Get().TreeChanged();
  if (node_ && node_->activeInHierarchy() && !destroyed_) {
    if (on)
      OnEnable();
    else
      OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

RoutineRef Component::StartRoutine(Routine r) {
  // A switched-off or destroyed object starts nothing.
  if (!node_ || destroyed_ || !node_->activeInHierarchy()) return {};
  return Scheduler::Main().Start(*this, std::move(r));
}

void Component::StopAllRoutines() {
  Scheduler::Main().StopAll(*this);
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children first, so a child's OnDestroy may still see its parent.
  children_.clear();
  // Routines were started with a reference to their component, so they are stopped before it is
  // freed.
  for (auto& c : components_) Scheduler::Main().StopAll(*c);
  components_.clear();
}

namespace {

// Shared by all nodes, so two recomputations do not get the same stamp, even on different nodes.
// Counting starts at 1 because 0 means not worked out yet, or no parent.
uint64_t nextStamp = 0;

// Bit for bit, so a changed sign of zero or a NaN counts as a change too.
[[maybe_unused]] bool Same(const Vec3& a, const Vec3& b) {
  // With == a NaN would differ from itself and force a recompute on each read.
  const uint32_t d = (std::bit_cast<uint32_t>(a.x) ^ std::bit_cast<uint32_t>(b.x)) |
                     (std::bit_cast<uint32_t>(a.y) ^ std::bit_cast<uint32_t>(b.y)) |
                     (std::bit_cast<uint32_t>(a.z) ^ std::bit_cast<uint32_t>(b.z));
  return d == 0;
}

}  // namespace

bool Node::SameLocal(const WorldCache& c) const {
  // The nine floats of the local transform are read as one block, as are the cache's copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(Node, localEulerAngles) == offsetof(Node, localPosition) + sizeof(Vec3) &&
                offsetof(Node, localScale) == offsetof(Node, localEulerAngles) + sizeof(Vec3));
#pragma GCC diagnostic pop
  static_assert(offsetof(WorldCache, euler) == offsetof(WorldCache, position) + sizeof(Vec3) &&
                offsetof(WorldCache, scale) == offsetof(WorldCache, euler) + sizeof(Vec3));
  // 36 bytes are compared from here, so the three vectors must stay adjacent and in the same order
  // in both structs, as the assertions demand.
  const auto* a = reinterpret_cast<const unsigned char*>(&localPosition);
  const auto* b = reinterpret_cast<const unsigned char*>(&c.position);
#if defined(__SSE2__)
  // Bit for bit, as Same: two 16-byte pieces and the last float.
  const __m128i d =
      _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(b))),
                   _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16))));
  uint32_t lastA, lastB;
  std::memcpy(&lastA, a + 32, 4);
  std::memcpy(&lastB, b + 32, 4);
  // d is zero in all 16 bytes when the first 32 bytes match, which sets all 16 mask bits (0xFFFF).
  // The ninth float, at offset 32, is compared as an integer to stay bitwise.
  return _mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())) == 0xFFFF && lastA == lastB;
#else
  (void)a;
  (void)b;
  return Same(c.position, localPosition) && Same(c.euler, localEulerAngles) &&
         Same(c.scale, localScale);
#endif
}

// The parent is brought up to date first, so its stamp can be trusted in the comparison. A change
// high in the chain gives that node a new stamp, which makes its child recompute and take a new
// stamp too, and so on down to this node.
const Node::WorldCache& Node::World() const {
  // The check is all most reads do; working the transform out again is kept out of line.
  const WorldCache* up = parent_ ? &parent_->World() : nullptr;
  const WorldCache& c = cache_;
  if (c.stamp != 0 && c.parent == parent_ && c.parentStamp == (up ? up->stamp : 0) && SameLocal(c))
    return c;
  return Recompute(up);
}

// `up` must be the parent's current cache, or null for a root.
const Node::WorldCache& Node::Recompute(const WorldCache* up) const {
  WorldCache& c = cache_;
  const uint64_t upStamp = up ? up->stamp : 0;
  c.position = localPosition;
  c.euler = localEulerAngles;
  c.scale = localScale;
  c.parent = parent_;
  c.parentStamp = upStamp;
  // A new stamp is taken even if the matrix comes out the same; children see that their
  // parentStamp no longer matches when they are next read.
  c.stamp = ++nextStamp;
  const Vec3 e = localEulerAngles, s = localScale;
  c.eulerSum = up ? up->eulerSum + e : e;
  const bool planar = e.x == 0 && e.y == 0;
  // One turned or scaled ancestor clears translatesOnly for the whole chain below it, since a
  // plain sum of offsets would then be wrong.
  if (planar && e.z == 0 && s == Vec3{1, 1, 1} && (!up || up->translatesOnly)) {
    // Only translations up the chain: the common case of anchors and moving cards.
    c.translatesOnly = true;
    c.offset = up ? up->offset + localPosition : localPosition;
    c.world = Mat4::Translation(c.offset);
    return c;
  }
  c.translatesOnly = false;
  Mat4 local;
  if (planar) {
    // One angle: the same numbers as the full product, which multiplies by ones and zeros.
    if (e.z != c.angleZ) {
      // The initial cache (angle 0, sin 0, cos 1) is a valid entry, so a node that is scaled but
      // not turned calls neither sin nor cos.
      constexpr float k = std::numbers::pi_v<float> / 180.0f;
      c.angleZ = e.z;
      c.sinZ = std::sin(e.z * k);
      c.cosZ = std::cos(e.z * k);
    }
    // Scale multiplies the columns of the rotation: z = 90 with scale (2, 3, 1) gives the columns
    // (0, 2) and (-3, 0).
    local.at(0, 0) = c.cosZ * s.x;
    local.at(0, 1) = -c.sinZ * s.y;
    local.at(1, 0) = c.sinZ * s.x;
    local.at(1, 1) = c.cosZ * s.y;
    local.at(2, 2) = s.z;
    local.at(0, 3) = localPosition.x;
    local.at(1, 3) = localPosition.y;
    local.at(2, 3) = localPosition.z;
  } else {
    local = Mat4::TRS(localPosition, e, s);
  }
  if (up)
    MulAffine(up->world, local, c.world);
  else
    c.world = local;
  return c;
}

const Mat4& Node::LocalToWorld() const {
  return World().world;
}

const Mat4& Node::WorldToLocal() const {
  // Refreshes cache_, so that the stamps compared below are current. The inverse is then worked
  // out once per stamp, and not at all for nodes nobody asks about.
  World();
  WorldCache& c = cache_;
  if (c.inverseStamp != c.stamp) {
    c.inverse = c.world.InverseAffine();
    c.inverseStamp = c.stamp;
  }
  return c.inverse;
}

Vec3 Node::position() const {
  // Under a parent that only translates, the parent's offset plus ours: the same sum the full
  // transform would give, without working out this node's own.
  if (!parent_) return localPosition;
  const WorldCache& up = parent_->World();
  if (up.translatesOnly) return up.offset + localPosition;
  // The last column is where the node's own origin lands.
  const Mat4& m = World().world;
  return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

void Node::GetWorldPose(Vec3& position, Vec3& euler) const {
  if (!parent_) {
    position = localPosition;
    euler = {NormalizeAngle(localEulerAngles.x), NormalizeAngle(localEulerAngles.y),
             NormalizeAngle(localEulerAngles.z)};
    return;
  }
  const WorldCache& up = parent_->World();
  if (up.translatesOnly) {
    position = up.offset + localPosition;
  } else {
    const Mat4& m = World().world;
    position = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
  }
  // Angles add up the chain: a local 30 under a parent sum of 350 gives 380, returned as 20.
  const Vec3 e = up.eulerSum + localEulerAngles;
  euler = {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)};
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
  return LocalOf(World(), world);
}

// `c` must be this node's own current cache. SetWorldPose calls this on the parent with the cache
// it has already looked up, which saves another walk to the root. The subtraction spares a matrix
// inverse in the common case.
Vec3 Node::LocalOf(const WorldCache& c, Vec3 world) const {
  if (c.translatesOnly) return world - c.offset;
  return WorldToLocal().TransformPoint(world);
}

void Node::setPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Node::SetWorldPose(Vec3 position, Vec3 euler) {
  if (!parent_) {
    localPosition = position;
    localEulerAngles = {NormalizeAngle(euler.x), NormalizeAngle(euler.y), NormalizeAngle(euler.z)};
    return;
  }
  // Setting our own position changes nothing up the chain, so one look at the parent serves both.
  const WorldCache& up = parent_->World();
  localPosition = parent_->LocalOf(up, position);
  // The reverse of the sum in GetWorldPose: world 10 under a parent sum of 350 gives -340, stored
  // as 20.
  const Vec3 e = euler - up.eulerSum;
  localEulerAngles = {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)};
}

Vec3 Node::SetWorldPoseZ(Vec3 position, float z) {
  const WorldCache* up = parent_ ? &parent_->World() : nullptr;
  const Vec3 sum = up ? up->eulerSum + localEulerAngles : localEulerAngles;
  // z goes in and comes back as given, so the returned z can lie outside [0, 360); the local angle
  // stored below is normalized.
  const Vec3 world{NormalizeAngle(sum.x), NormalizeAngle(sum.y), z};
  Vec3 e = world;
  if (up) {
    localPosition = parent_->LocalOf(*up, position);
    e = world - up->eulerSum;
  } else {
    localPosition = position;
  }
  localEulerAngles = {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)};
  return world;
}

Vec3 Node::eulerAngles() const {
  // From the parent's sum, so a node that has just moved need not work out its transform.
  const Vec3 e = parent_ ? parent_->World().eulerSum + localEulerAngles : localEulerAngles;
  return {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)};
}

void Node::setEulerAngles(Vec3 world) {
  const Vec3 e = parent_ ? world - parent_->World().eulerSum : world;
  localEulerAngles = {NormalizeAngle(e.x), NormalizeAngle(e.y), NormalizeAngle(e.z)};
}

void Node::SetParent(Node* p, bool worldPositionStays) {
  if (p == parent_) return;
  // The walk starts at `p` itself, so making a node its own parent is refused along with moving it
  // under a descendant.
  for (Node* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // Pose and active state are read while the old parent is still in place; both would come out
  // differently once parent_ changes.
  const Vec3 worldPos = worldPositionStays ? position() : Vec3{};
  const Vec3 worldRot = worldPositionStays ? eulerAngles() : Vec3{};
  const bool wasActive = activeInHierarchy();
  std::unique_ptr<Node> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    // `self` holds the ownership while the node is in neither list. Erasing the entry without
    // moving it out first would free this node in the middle of its own method.
    self = std::move(*it);
    sib.erase(it);
  } else {
    self = Engine::Get().ReleaseRoot(this);
  }
  // Without the ownership there is nothing to hand on, so the node keeps its place.
  if (!self) return;
  if (Updates()) Engine::Get().TreeChanged();
  parent_ = p;
  if (p)
    p->children_.push_back(std::move(self));
  else
    Engine::Get().AdoptRoot(std::move(self));
  if (worldPositionStays) SetWorldPose(worldPos, worldRot);
  // Comes last so that OnEnable and OnDisable see the new parent and the final pose. Moving from
  // an inactive parent to an active one enables the subtree; between two active parents nothing is
  // called.
  Activation(wasActive);
}

// The returned reference survives growth of children_, because the vector holds pointers. The new
// node has no components, so there is no update list change to report.
Node& Node::AddChild(std::string name) {
  auto n = std::make_unique<Node>(std::move(name));
  n->parent_ = this;
  Node& ref = *n;
  children_.push_back(std::move(n));
  return ref;
}

// Takes the first direct child with each name and does not go back: for "a/b", if two children are
// called a and the second alone holds b, the result is null.
Node* Node::Find(const std::string& path) {
  Node* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Node* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur;
}

int Node::GetSiblingIndex() const {
  if (!parent_) {
    auto& r = Engine::Get().roots();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].get() == this) return static_cast<int>(i);
    return 0;
  }
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  sib.erase(it);
  if (Updates()) Engine::Get().TreeChanged();
  // The index counts places after the node has been taken out: moving A to 1 in A, B, C gives B,
  // A, C. Negative values go to the front, and large ones, such as the 1 << 30 of
  // SetAsLastSibling, to the end.
  const size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, sib.size());
  sib.insert(sib.begin() + static_cast<long>(at), std::move(self));
}

bool Node::Updates() const {
  for (auto& c : components_)
    if (c->enabled_ && !c->destroyed_) return true;
  for (auto& ch : children_)
    if (ch->active_ && ch->Updates()) return true;
  return false;
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetActive(bool on) {
  if (active_ == on) return;
  const bool was = activeInHierarchy();
  active_ = on;
  // Updates ignores this node's own flag, so the answer is the same for switching on and off.
  if (Updates()) Engine::Get().TreeChanged();
  Activation(was);
}

// `wasActive` must be read before the change that led here. If the hierarchy state did not change,
// as when a node is switched on under an inactive parent, nothing is called.
void Node::Activation(bool wasActive) {
  const bool now = activeInHierarchy();
  if (now == wasActive || destroyed_) return;
  // Walk the subtree; children whose own flag is off were inactive before and after.
  for (auto& c : components_) {
    if (!c->enabled_ || c->destroyed_) continue;
    if (now) {
      c->OnEnable();
    } else {
      Scheduler::Main().StopAll(*c);
      c->OnDisable();
    }
  }
  for (auto& ch : children_)
    if (ch->active_) ch->Activation(wasActive);
}

void Node::Attach(std::unique_ptr<Component> c) {
  // Node and list are set up before Awake, so that Awake can use node() and find its own component
  // through GetComponent.
  c->node_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  Engine::Get().TreeChanged();
  Engine::Get().BeginDefer();
  ref.Awake();
  // Tested again because Awake may have changed things: MoveScript switches itself off there and
  // so gets no OnEnable.
  if (!ref.destroyed_ && ref.enabled_ && activeInHierarchy() && !destroyed_) ref.OnEnable();
  Engine::Get().EndDefer();
}

void Node::StopRoutinesTree() {
  for (auto& c : components_) Scheduler::Main().StopAll(*c);
  for (auto& ch : children_) ch->StopRoutinesTree();
}

void Node::DropComponentsTree() {
  // As Destroy, then the end-of-frame DestroyNow and the nodes' destructors, would.
  Engine::Get().TreeChanged();
  StopRoutinesTree();
  std::vector<Node*> order;  // children before their parent, as destruction goes
  // For a node P with children A and B, where A holds A1, the order is A1, A, B, P.
  auto postOrder = [&order](auto& self, Node& n) -> void {
    for (auto& ch : n.children_) self(self, *ch);
    order.push_back(&n);
  };
  postOrder(postOrder, *this);
  // While the mark is set, Destroy and Activation on these nodes return early, so callbacks cannot
  // queue them. It is cleared at the end because the nodes live on.
  for (Node* n : order) n->destroyed_ = true;
  for (Node* n : order)
    for (auto& c : n->components_) {
      if (c->destroyed_) continue;
      Scheduler::Main().StopAll(*c);
      if (c->enabled_ && n->active_) c->OnDisable();
      c->destroyed_ = true;
      c->OnDestroy();
    }
  for (Node* n : order) {
    // OnDisable runs before the component is marked destroyed and may have started a routine, so
    // they are stopped once more before the memory goes. Freeing waits until the whole subtree has
    // had OnDestroy, which may still reach other components.
    for (auto& c : n->components_) Scheduler::Main().StopAll(*c);
    n->components_.clear();
  }
  for (Node* n : order) n->destroyed_ = false;
}

// A node's children are moved out before the node itself, so the entries in `out` own nothing of
// each other and can be freed or reused in any order.
void Node::ReleaseSubtree(std::vector<std::unique_ptr<Node>>& out) {
  for (auto& ch : children_) {
    ch->ReleaseSubtree(out);
    ch->parent_ = nullptr;
    out.push_back(std::move(ch));
  }
  children_.clear();
}

// `child` must already be out of its former tree, as no other list is updated. Unlike SetParent,
// this makes no activation calls and does not report a tree change.
void Node::AdoptChild(std::unique_ptr<Node> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void Node::Destroy() {
  // Keeps a node from being queued twice. Only this node is marked here; its descendants are
  // marked when DestroyNow reaches them.
  if (destroyed_) return;
  destroyed_ = true;
  Engine::Get().TreeChanged();
  StopRoutinesTree();
  Engine::Get().QueueDestroy(this);
}

void Node::DestroyNow() {
  destroyed_ = true;
  for (auto& ch : children_) ch->DestroyNow();
  for (auto& c : components_) {
    // Makes a repeated call harmless: when a parent and its child were both queued, OnDestroy
    // still runs once per component.
    if (c->destroyed_) continue;
    Scheduler::Main().StopAll(*c);
    if (c->enabled_ && active_) c->OnDisable();
    // Marked before OnDestroy, so StartRoutine refuses a routine begun from there.
    c->destroyed_ = true;
    c->OnDestroy();
  }
}

}  // namespace hokm
