#include "platform/scene_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine.h"

namespace hokm {
namespace {

using nlohmann::json;

std::map<std::string, ComponentFactory>& Registry() {
  static std::map<std::string, ComponentFactory> r;
  return r;
}

struct Prelude {
  std::string file;
  std::function<bool()> needed;
};
struct SceneFiles {
  std::vector<Prelude> preludes;
  std::vector<std::string> files;
};

std::map<std::string, SceneFiles>& Scenes() {
  static std::map<std::string, SceneFiles> s;
  return s;
}

void Lay(const std::string& file, Engine& engine) {
  const SceneFileResult r = LoadSceneFile(file, engine);
  if (!r.ok) std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
}

void BuildScene(const std::string& scene, Engine& engine) {
  // A copy: a component may register more while the scene is built.
  const SceneFiles s = Scenes()[scene];
  for (const Prelude& p : s.preludes)
    if (!p.needed || p.needed()) Lay(p.file, engine);
  for (const std::string& f : s.files) Lay(f, engine);
}

void InstallScene(const std::string& scene) {
  Engine::Get().RegisterScene(scene, [scene](Engine& e) { BuildScene(scene, e); });
}

// Nodes are first read into a plain description, so a file that fails half-way builds nothing.
struct NodeDesc {
  std::string name;
  Vec3 position{}, rotation{}, scale{1, 1, 1};
  bool active = true;
  bool persistent = false;
  std::vector<std::pair<const json*, std::string>> components;  // data, pointer
  std::vector<NodeDesc> children;
};

bool ReadVec3(const json& j, const char* key, Vec3& out, const std::string& where,
              std::string& err) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  const json& v = *it;
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    err = where + "/" + key + ": expected an array of 2 or 3 numbers";
    return false;
  }
  float f[3] = {out.x, out.y, out.z};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      err = where + "/" + key + "/" + std::to_string(i) + ": expected a number";
      return false;
    }
    f[i] = v[i].get<float>();
  }
  out = {f[0], f[1], f[2]};
  return true;
}

bool ReadNode(const json& j, const std::string& where, NodeDesc& d, std::string& err, int depth) {
  if (depth > 64) {
    err = where + ": nodes nested too deep";
    return false;
  }
  if (!j.is_object()) {
    err = where + ": expected an object";
    return false;
  }
  auto name = j.find("name");
  if (name == j.end() || !name->is_string()) {
    err = where + "/name: expected a string";
    return false;
  }
  d.name = name->get<std::string>();
  if (!ReadVec3(j, "position", d.position, where, err) ||
      !ReadVec3(j, "rotation", d.rotation, where, err) ||
      !ReadVec3(j, "scale", d.scale, where, err))
    return false;
  for (const char* flag : {"active", "persistent"}) {
    auto it = j.find(flag);
    if (it == j.end()) continue;
    if (!it->is_boolean()) {
      err = where + "/" + flag + ": expected true or false";
      return false;
    }
    (std::string(flag) == "active" ? d.active : d.persistent) = it->get<bool>();
  }
  if (auto comps = j.find("components"); comps != j.end()) {
    if (!comps->is_array()) {
      err = where + "/components: expected an array";
      return false;
    }
    for (size_t i = 0; i < comps->size(); ++i) {
      const json& c = (*comps)[i];
      const std::string cw = where + "/components/" + std::to_string(i);
      auto type = c.is_object() ? c.find("type") : c.end();
      if (!c.is_object() || type == c.end() || !type->is_string()) {
        err = cw + "/type: expected a string";
        return false;
      }
      if (!Registry().count(type->get<std::string>())) {
        err = cw + "/type: unknown component type '" + type->get<std::string>() + "'";
        return false;
      }
      d.components.emplace_back(&c, cw);
    }
  }
  if (auto kids = j.find("children"); kids != j.end()) {
    if (!kids->is_array()) {
      err = where + "/children: expected an array";
      return false;
    }
    for (size_t i = 0; i < kids->size(); ++i) {
      d.children.emplace_back();
      if (!ReadNode((*kids)[i], where + "/children/" + std::to_string(i), d.children.back(), err,
                    depth + 1))
        return false;
    }
  }
  return true;
}

void Apply(const NodeDesc& d, Node& n) {
  n.localPosition = d.position;
  n.localEulerAngles = d.rotation;
  n.localScale = d.scale;
}

// Creates the nodes first and the components after, so a component's Awake sees its subtree.
void Build(const NodeDesc& d, Node& n, std::vector<std::pair<Node*, const NodeDesc*>>& made) {
  Apply(d, n);
  made.emplace_back(&n, &d);
  for (const auto& c : d.children) Build(c, n.AddChild(c.name), made);
}

// A file read so far: its document and, once read without fault, its nodes, so later loads only
// build.
struct ParsedScene {
  json doc;
  bool read = false;
  std::vector<NodeDesc> roots;
};

std::map<std::string, ParsedScene>& Parsed() {
  static std::map<std::string, ParsedScene> p;
  return p;
}

ParsedScene* ParsedFile(const std::string& path, std::string& error) {
  if (auto it = Parsed().find(path); it != Parsed().end()) return &it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return nullptr;
  }
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = path + ": not valid JSON";
    return nullptr;
  }
  return &Parsed().emplace(path, ParsedScene{std::move(doc), false, {}}).first->second;
}

// Reads the nodes of a document; one line naming the place of the first fault.
bool ReadRoots(const json& doc, const std::string& name, std::vector<NodeDesc>& roots,
               std::string& error) {
  auto nodes = doc.is_object() ? doc.find("nodes") : doc.end();
  if (!doc.is_object() || nodes == doc.end() || !nodes->is_array()) {
    error = name + ": /nodes: expected an array";
    return false;
  }
  roots.assign(nodes->size(), NodeDesc{});
  std::string err;
  for (size_t i = 0; i < nodes->size(); ++i)
    if (!ReadNode((*nodes)[i], "/nodes/" + std::to_string(i), roots[i], err, 0)) {
      error = name + ": " + err;
      return false;
    }
  return true;
}

SceneFileResult BuildRoots(const std::vector<NodeDesc>& roots, const std::string& name,
                           Engine& engine, Node* parent) {
  SceneFileResult r;
  std::vector<std::pair<Node*, const NodeDesc*>> made;
  for (const auto& d : roots) {
    Node& n = parent ? parent->AddChild(d.name) : engine.CreateRoot(d.name);
    Build(d, n, made);
    if (d.persistent && !parent) engine.DontDestroyOnLoad(n);
  }
  // Switch nodes off before components are added, so only active ones get OnEnable.
  for (auto& [n, d] : made)
    if (!d->active) n->SetActive(false);
  // A component may destroy its node (a duplicate single instance); nothing is freed until all
  // are added, and destroyed nodes get no more components.
  engine.BeginDefer();
  for (auto& [n, d] : made)
    for (auto& [data, where] : d->components) {
      if (n->destroyed()) break;
      std::string e = Registry()[(*data)["type"].get<std::string>()](*n, *data, where);
      if (!e.empty() && r.error.empty()) r.error = name + ": " + where + ": " + e;
    }
  engine.EndDefer();
  r.ok = r.error.empty();
  return r;
}

}  // namespace

void RegisterComponentType(const std::string& type, ComponentFactory factory) {
  Registry()[type] = std::move(factory);
}

void AddSceneFile(const std::string& scene, const std::string& file) {
  auto& files = Scenes()[scene].files;
  if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  InstallScene(scene);
}

void AddScenePrelude(const std::string& scene, const std::string& file,
                     std::function<bool()> needed) {
  auto& preludes = Scenes()[scene].preludes;
  if (std::none_of(preludes.begin(), preludes.end(), [&](auto& p) { return p.file == file; }))
    preludes.push_back({file, std::move(needed)});
  InstallScene(scene);
}

bool IsSceneFileUsed(const std::string& file) {
  for (const auto& [name, s] : Scenes()) {
    if (std::find(s.files.begin(), s.files.end(), file) != s.files.end()) return true;
    for (const Prelude& p : s.preludes)
      if (p.file == file) return true;
  }
  return false;
}

SceneFileResult LoadSceneText(const std::string& text, const std::string& name, Engine& engine,
                              Node* parent) {
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return {false, name + ": not valid JSON"};
  return LoadSceneDocument(doc, name, engine, parent);
}

SceneFileResult LoadSceneDocument(const json& doc, const std::string& name, Engine& engine,
                                  Node* parent) {
  std::vector<NodeDesc> roots;
  std::string error;
  if (!ReadRoots(doc, name, roots, error)) return {false, error};
  return BuildRoots(roots, name, engine, parent);
}

SceneFileResult LoadSceneFile(const std::string& path, Engine& engine, Node* parent) {
  std::string error;
  ParsedScene* scene = ParsedFile(path, error);
  if (scene == nullptr) return {false, error};
  // A file that failed is read again: a component type it names may have been added since.
  if (!scene->read) {
    if (!ReadRoots(scene->doc, path, scene->roots, error)) return {false, error};
    scene->read = true;
  }
  return BuildRoots(scene->roots, path, engine, parent);
}

}  // namespace hokm
