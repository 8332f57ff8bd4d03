#pragma once
// The scene graph: nodes with a local transform, a parent, ordered children, an active flag, and
// components that give them behaviour. Nodes are owned by their parent (or by the scene for a
// root); destruction is deferred to the end of the frame so a routine never runs on freed state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace hokm {

class Node;
class Engine;

// Behaviour attached to a node. Lifecycle: Awake when added, OnEnable when it becomes active,
// Start before its first Update, Update every frame while active, OnDisable, OnDestroy.
class Component : public Object {
 public:
  ~Component() override = default;

  Node& node() const { return *node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Routines of this component stop when it or its node is destroyed or switched off.
  RoutineRef StartRoutine(Routine r);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class Engine;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool destroyed_ = false;
};

class Node : public Object {
 public:
  explicit Node(std::string name = "node");
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Local transform.
  Vec3 localPosition{};
  Vec3 localEulerAngles{};
  Vec3 localScale{1, 1, 1};

  Mat4 LocalMatrix() const { return Mat4::TRS(localPosition, localEulerAngles, localScale); }
  // World transforms are cached per node and worked out again only when a local transform on
  // the chain up to the root has changed since (the fields above are compared, so writing them
  // directly stays correct).
  const Mat4& LocalToWorld() const;
  const Mat4& WorldToLocal() const;
  Vec3 position() const;
  void setPosition(Vec3 world);
  // Sum of the euler angles up the chain; exact for the planar rotations of the table.
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 world);
  // position() and eulerAngles() together, the parent's transform looked up once.
  void GetWorldPose(Vec3& position, Vec3& euler) const;
  // setPosition then setEulerAngles, the parent's transform looked up once.
  void SetWorldPose(Vec3 position, Vec3 euler);
  // The same keeping the world x and y angles, with world z angle `z`; returns the world angles.
  Vec3 SetWorldPoseZ(Vec3 position, float z);
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().TransformPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Hierarchy.
  Node* parent() const { return parent_; }
  // Moves this node under `p` (nullptr: to the scene root). With worldPositionStays the world
  // position and rotation are kept.
  void SetParent(Node* p, bool worldPositionStays = true);
  Node& AddChild(std::string name);
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Node* GetChild(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  Node* Find(const std::string& path);  // "a/b/c" under this node
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Active flag; a node is active in the hierarchy when it and all its parents are active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Marks this node and its subtree for destruction at the end of the frame; its routines stop
  // at once.
  void Destroy();
  bool destroyed() const { return destroyed_; }

  // A persistent root survives scene loads.
  bool persistent() const { return persistent_; }

  // For the scene loader laying a file again over the nodes it built: ends and frees every
  // component of the subtree in the order and with the calls a destruction of the subtree makes,
  // keeping the nodes.
  void DropComponentsTree();
  // Takes every node below this one out of the tree (each then has no parent and no children),
  // adding their ownership to `out`.
  void ReleaseSubtree(std::vector<std::unique_ptr<Node>>& out);
  // Gives this node `child` as its last child, as built.
  void AdoptChild(std::unique_ptr<Node> child);
  // The active flag set without any calls; for a subtree that has no components.
  void SetActiveFlag(bool on) { active_ = on; }

 private:
  friend class Engine;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void Activation(bool wasActive);
  void DestroyNow();  // OnDestroy for the subtree, then free children (called by Engine)
  void StopRoutinesTree();
  // Whether some enabled component of this subtree takes part in frames when the subtree is
  // active (its own flag aside): only then do moves and switches change the update list.
  bool Updates() const;

  // The world transform as last worked out, and what it was worked out from.
  struct WorldCache {
    Vec3 position{}, euler{}, scale{};
    const Node* parent = nullptr;
    uint64_t parentStamp = 0;
    // Changes whenever `world` does; 0 before the first time.
    uint64_t stamp = 0;
    // Only translations from the root down to here: `world` is the identity moved by `offset`.
    // (Next to the check's fields: most reads need no more than these.)
    bool translatesOnly = true;
    Vec3 offset{};
    // The euler angles summed up the chain.
    Vec3 eulerSum{};
    Mat4 world;
    uint64_t inverseStamp = 0;
    Mat4 inverse;
    // sin and cos of the last z angle seen.
    float sinZ = 0, cosZ = 1, angleZ = 0;
  };
  const WorldCache& World() const;
  // Whether the local transform is the one `c` was worked out from, bit for bit.
  bool SameLocal(const WorldCache& c) const;
  Vec3 LocalOf(const WorldCache& up, Vec3 world) const;
  [[gnu::noinline]] const WorldCache& Recompute(const WorldCache* up) const;

  Node* parent_ = nullptr;
  mutable WorldCache cache_;
  std::string name_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;
};

}  // namespace hokm
