#pragma once
// Controls are bound to operations by name in scene files:
//   "onClick": [{"target": "Canvas/Panel", "call": "AnimatedClose.Open", "args": [0.5]}]
// An operation is registered once by the layer that owns it; a binding names its target node by
// path ("Root/child/grandchild" from a scene root, "." for the control's own node, "./child" below
// it) and is resolved when it fires, so scene order does not matter. A binding whose target or
// component is missing does nothing.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine.h"
#include "platform/node.h"

namespace hokm {

using Operation = std::function<void(Node& target, const nlohmann::json& args)>;

void RegisterOperation(const std::string& name, Operation op);
bool HasOperation(const std::string& name);

// An operation that calls `fn` on the target node's T; nothing when the node has none.
template <class T>
void RegisterComponentOperation(const std::string& name, void (T::*fn)()) {
  RegisterOperation(name, [fn](Node& n, const nlohmann::json&) {
    if (T* t = n.GetComponent<T>()) (t->*fn)();
  });
}

struct Binding {
  std::string target;  // node path; empty or "." for the control's node
  std::string call;    // operation name
  nlohmann::json args = nlohmann::json::array();
};

// Reads an array of bindings; an error text names the place, empty when fine.
std::string ParseBindings(const nlohmann::json& j, std::vector<Binding>& out);
// Runs the bindings in order for a control on `self`.
void InvokeBindings(const std::vector<Binding>& bindings, Node& self);

// A node by path: from a scene root ("Canvas/Toast"), or relative to `self` ("." or "./a/b").
Node* FindNodeByPath(const std::string& path, Node* self);

// A scene link to a component on another node, given by path and found on first use (the
// linked node's components may be created after the linking one). A link to an object that has
// been destroyed is searched again, so a reloaded scene relinks.
template <class T>
class SceneLink {
 public:
  SceneLink() = default;
  explicit SceneLink(std::string path) : path_(std::move(path)) {}
  void SetPath(std::string p) {
    path_ = std::move(p);
    cached_ = nullptr;
  }
  const std::string& path() const { return path_; }
  // Links directly (code-built scenes, tests).
  void Set(T* t) {
    cached_ = t;
    life_ = t ? t->Life() : std::weak_ptr<void>();
    path_.clear();
  }
  T* Get(Node* self) const {
    if (cached_ && !life_.expired()) return cached_;
    cached_ = nullptr;
    if (path_.empty()) return nullptr;
    if (Node* n = FindNodeByPath(path_, self)) {
      if constexpr (std::is_same_v<T, Node>)
        cached_ = n;
      else
        cached_ = n->GetComponent<T>();
    }
    if (cached_) life_ = cached_->Life();
    return cached_;
  }

 private:
  std::string path_;
  mutable T* cached_ = nullptr;
  mutable std::weak_ptr<void> life_;
};

}  // namespace hokm
