/*
 * Keeps a process-wide table of named operations and runs the bindings that refer to them.
 * ParseBindings rejects names not yet in the table, so operations must be registered before scene
 * data is read. Target nodes are looked up only when a binding fires.
 */
#include "platform/ui/bindings.h"

#include <cstdio>
#include <map>

namespace hokm {

namespace {

std::map<std::string, Operation>& Operations() {
  // Built on first use, so registration does not depend on the order in which static objects are
  // initialised.
  static std::map<std::string, Operation> ops;
  return ops;
}

}  // namespace

void RegisterOperation(const std::string& name, Operation op) {
  // Registering a name again replaces the earlier operation.
  Operations()[name] = std::move(op);
}

bool HasOperation(const std::string& name) {
  return Operations().count(name) != 0;
}

std::string ParseBindings(const nlohmann::json& j, std::vector<Binding>& out) {
  if (!j.is_array()) return "expected an array of bindings";
  // Filled separately so that an error at any entry leaves `out` as it was.
  std::vector<Binding> read;
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& b = j[i];
    const std::string at = std::to_string(i);
    if (!b.is_object()) return at + ": expected an object";
    auto call = b.find("call");
    if (call == b.end() || !call->is_string()) return at + "/call: expected a string";
    if (!HasOperation(call->get<std::string>()))
      return at + "/call: unknown operation '" + call->get<std::string>() + "'";
    Binding bind;
    bind.call = call->get<std::string>();
    if (auto t = b.find("target"); t != b.end()) {
      if (!t->is_string()) return at + "/target: expected a string";
      bind.target = t->get<std::string>();
    }
    if (auto a = b.find("args"); a != b.end()) {
      if (!a->is_array()) return at + "/args: expected an array";
      bind.args = *a;
    }
    read.push_back(std::move(bind));
  }
  out = std::move(read);
  return {};
}

void InvokeBindings(const std::vector<Binding>& bindings, Node& self) {
  auto life = self.Life();
  for (const Binding& b : bindings) {
    // An earlier operation may have destroyed the control's node, and relative paths would then
    // start from a dead object.
    if (life.expired()) return;
    auto op = Operations().find(b.call);
    if (op == Operations().end()) continue;
    Node* target = FindNodeByPath(b.target, &self);
    if (!target || target->destroyed()) {
      std::fprintf(stderr, "hokm: %s: no node '%s'\n", b.call.c_str(), b.target.c_str());
      continue;
    }
    op->second(*target, b.args);
  }
}

Node* FindNodeByPath(const std::string& path, Node* self) {
  if (path.empty() || path == ".") return self;
  if (path.rfind("./", 0) == 0) return self ? self->Find(path.substr(2)) : nullptr;
  // "Canvas/Panel/Title" finds the root "Canvas", then searches it for "Panel/Title"; without a
  // slash the root itself is the result.
  const size_t slash = path.find('/');
  const std::string root = path.substr(0, slash);
  Node* r = Engine::Get().FindRoot(root);
  if (!r || slash == std::string::npos) return r;
  return r->Find(path.substr(slash + 1));
}

}  // namespace hokm
