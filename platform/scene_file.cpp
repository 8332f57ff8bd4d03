/*
 * Turns JSON scene files into live node trees and keeps them in step with the canvas's shape. A
 * load parses the document into a cache keyed by path, checks its nodes into plain descriptions,
 * then creates the nodes, switches the inactive ones off and adds components last. A scene is a
 * list of preludes and files; building it lays each in the variant for the current shape and
 * records it, so a later switch can compare both variants and set the differences on the live
 * nodes. Component types must be registered before a file naming them is read, or that file fails
 * as a whole. The tables are unlocked statics.
 */
#include "platform/scene_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/canvas_shape.h"
#include "platform/engine.h"

namespace hokm {
namespace {

using nlohmann::json;

// Constructed on the first call, so a type can be registered even from a static initialiser in
// another translation unit. The tables below follow the same pattern.
std::map<std::string, ComponentFactory>& Registry() {
  static std::map<std::string, ComponentFactory> r;
  return r;
}

struct Prelude {
  std::string file;
  // An empty function counts as yes. It is asked each time the scene is built, not when the
  // prelude is added.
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

// The document of a file (read once per run), defined with the parsed files below.
const json* ParsedDoc(const std::string& path, std::string& error);

struct LayoutFields {
  // Used only when two variants are checked for mismatches; RelayNode calls `apply` for a
  // component with any difference, listed here or not.
  std::vector<std::string> fields;
  LayoutUpdater apply;
};
std::map<std::string, LayoutFields>& LayoutRegistry() {
  static std::map<std::string, LayoutFields> r;
  return r;
}

constexpr const char* kTransformKeys[] = {"position", "rotation", "scale"};

// The files laid so far, as registered (not their variants), and whether the scene now shown
// laid them: of an earlier scene's files only the persistent roots are still there.
std::map<std::string, bool>& LaidFiles() {
  static std::map<std::string, bool> f;
  return f;
}

void Lay(const std::string& file, Engine& engine) {
  // Recorded under the registered name, so RelayScene can work out both variants from it. A load
  // error is printed and the scene's remaining files are still laid.
  LaidFiles()[file] = true;
  const SceneFileResult r = LoadSceneFile(SceneFileFor(file, IsLandscape()), engine);
  if (!r.ok) std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
}

// Stands for an absent key, so two nodes that both lack a field compare equal, and an explicit
// null equals an absent one.
const json kNull;

// Does not throw when `j` is an array, a number or null, since find gives end() for anything but
// an object. The relay depends on this, as it works on documents that were parsed but perhaps
// never checked.
const json& At(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? kNull : *it;
}

const json& Kids(const json& j, const char* key) {
  const json& k = At(j, key);
  static const json empty = json::array();
  return k.is_array() ? k : empty;
}

// Lenient where ReadVec3 is strict: bad or missing entries keep the fallback and entries past the
// third are ignored. With fallback {1, 1, 1}, the array [5, 7] gives {5, 7, 1}.
void SetVec3(Vec3& out, const json& v, Vec3 fallback) {
  out = fallback;
  if (!v.is_array()) return;
  float f[3] = {fallback.x, fallback.y, fallback.z};
  for (size_t i = 0; i < v.size() && i < 3; ++i)
    if (v[i].is_number()) f[i] = v[i].get<float>();
  out = {f[0], f[1], f[2]};
}

// Sets on `n` what differs between the old variant's node `a` and the new one's `b`.
void RelayNode(const json& a, const json& b, Node& n) {
  // Only a field on which the variants disagree is written. If both give the same position, a node
  // that has moved since the load stays where it is.
  if (At(a, "position") != At(b, "position")) SetVec3(n.localPosition, At(b, "position"), {});
  if (At(a, "rotation") != At(b, "rotation")) SetVec3(n.localEulerAngles, At(b, "rotation"), {});
  if (At(a, "scale") != At(b, "scale")) SetVec3(n.localScale, At(b, "scale"), {1, 1, 1});
  const json &ca = Kids(a, "components"), &cb = Kids(b, "components");
  // Components are paired by index up to the shorter list, so both variants must list them in the
  // same order.
  for (size_t i = 0; i < cb.size() && i < ca.size(); ++i) {
    if (ca[i] == cb[i]) continue;
    auto it = LayoutRegistry().find(At(cb[i], "type").is_string() ? cb[i]["type"].get<std::string>()
                                                                  : std::string());
    if (it != LayoutRegistry().end()) it->second.apply(n, cb[i]);
  }
  const json &ka = Kids(a, "children"), &kb = Kids(b, "children");
  for (size_t i = 0; i < kb.size() && i < ka.size(); ++i) {
    if (ka[i] == kb[i] || !At(kb[i], "name").is_string()) continue;
    const std::string name = kb[i]["name"].get<std::string>();
    // The live child is found by name, not by index, because siblings may have come or gone since
    // the load. Siblings in a file need distinct names, since the search stops at the first live
    // match.
    for (auto& c : n.children())
      if (c->name() == name && !c->destroyed()) {
        RelayNode(ka[i], kb[i], *c);
        break;
      }
  }
}

// The laid files' layout for the canvas's new shape, set on the live scene.
void RelayScene() {
  // IsLandscape must already report the new shape here: the opposite one is taken as the layout to
  // move away from.
  const bool landscape = IsLandscape();
  Engine& engine = Engine::Get();
  for (const auto& [file, current] : LaidFiles()) {
    const std::string from = SceneFileFor(file, !landscape), to = SceneFileFor(file, landscape);
    // Without a landscape variant both shapes resolve to the same path and there is nothing to
    // change.
    if (from == to) continue;
    std::string error;
    const json* a = ParsedDoc(from, error);
    // The second document is read only if the first one was, so `error` describes the one that
    // failed.
    const json* b = a ? ParsedDoc(to, error) : nullptr;
    if (!b) {
      std::fprintf(stderr, "hokm: %s\n", error.c_str());
      continue;
    }
    const json &na = Kids(*a, "nodes"), &nb = Kids(*b, "nodes");
    for (size_t i = 0; i < nb.size() && i < na.size(); ++i) {
      if (!At(nb[i], "name").is_string()) continue;
      // For a file of an earlier scene only persistent roots are looked up; otherwise a root of
      // the present scene that happens to share a name would be given the old file's layout.
      if (!current && At(nb[i], "persistent") != json(true)) continue;
      if (Node* root = engine.FindRoot(nb[i]["name"].get<std::string>()))
        RelayNode(na[i], nb[i], *root);
    }
  }
}

void BuildScene(const std::string& scene, Engine& engine) {
  // The static's initialiser subscribes RelayScene once, at the first scene built, however many
  // scenes follow.
  static const bool listening = [] {
    CanvasSwitch().relay.Add(RelayScene);
    return true;
  }();
  (void)listening;
  // Everything laid so far now counts as an earlier scene's; Lay sets the flag again for each file
  // this scene lays.
  for (auto& [file, current] : LaidFiles()) current = false;
  // A copy: a component may register more while the scene is built.
  const SceneFiles s = Scenes()[scene];
  for (const Prelude& p : s.preludes)
    if (!p.needed || p.needed()) Lay(p.file, engine);
  for (const std::string& f : s.files) Lay(f, engine);
}

void InstallScene(const std::string& scene) {
  // The callback holds just the scene's name and looks up its files when it runs, so files added
  // after this call are laid too.
  Engine::Get().RegisterScene(scene, [scene](Engine& e) { BuildScene(scene, e); });
}

// Nodes are first read into a plain description, so a file that fails half-way builds nothing.
struct NodeDesc {
  std::string name;
  Vec3 position{}, rotation{}, scale{1, 1, 1};
  bool active = true;
  bool persistent = false;
  // The pointers lead into the JSON document, which must outlive the description and stay
  // unmodified.
  std::vector<std::pair<const json*, std::string>> components;  // data, pointer
  std::vector<NodeDesc> children;
};

// An absent key succeeds and leaves the default in `out`, and so does the third number when only
// two are given: a scale of [2, 3] becomes {2, 3, 1}. On a fault `out` is left as it was.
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

// Checks a node and its whole subtree, stopping at the first fault with its place in `err`. `d`
// may then be half filled, so callers must not build from it.
bool ReadNode(const json& j, const std::string& where, NodeDesc& d, std::string& err, int depth) {
  // Bounds the recursion. Roots are at depth 0, so 65 levels pass and a node on the 66th is
  // refused.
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
      // Rejecting unknown types here, before a node exists, lets AddComponents index the registry
      // without a check; entries are never removed from it.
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
      // The child is added first and filled in place. The reference from back() stays good because
      // the recursion grows only the child's own vectors.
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
  // The descriptions in `roots` point into this document, so the two are kept together and `doc`
  // is not changed once stored.
  json doc;
  bool read = false;
  std::vector<NodeDesc> roots;
};

// Entries are never erased and a std::map does not move them, so pointers to them, such as the one
// in BuiltFile, hold while more files are parsed.
std::map<std::string, ParsedScene>& Parsed() {
  static std::map<std::string, ParsedScene> p;
  return p;
}

// What the last load of a file built: its nodes, depth first, each with its description.
struct BuiltFile {
  const ParsedScene* scene = nullptr;
  std::vector<std::pair<Node*, const NodeDesc*>> nodes;
  // Tested for expiry before a node in `nodes` is dereferenced, as those are plain pointers that
  // do not keep anything alive.
  std::weak_ptr<void> rootLife;
  // Each node's place in `nodes`, by address.
  std::vector<std::pair<const Node*, size_t>> index;
};

std::map<std::string, BuiltFile>& Built() {
  static std::map<std::string, BuiltFile> b;
  return b;
}

// Only a successful parse is cached. A file that is missing or malformed is opened again at the
// next request.
ParsedScene* ParsedFile(const std::string& path, std::string& error) {
  if (auto it = Parsed().find(path); it != Parsed().end()) return &it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return nullptr;
  }
  // The false argument turns parse exceptions off; a syntax error comes back as a discarded value
  // instead.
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
  // Starts afresh, dropping whatever an earlier failed read left in the cached vector.
  roots.assign(nodes->size(), NodeDesc{});
  std::string err;
  for (size_t i = 0; i < nodes->size(); ++i)
    if (!ReadNode((*nodes)[i], "/nodes/" + std::to_string(i), roots[i], err, 0)) {
      error = name + ": " + err;
      return false;
    }
  return true;
}

using Made = std::vector<std::pair<Node*, const NodeDesc*>>;

SceneFileResult AddComponents(const Made& made, const std::string& name, Engine& engine);

SceneFileResult BuildRoots(const std::vector<NodeDesc>& roots, const std::string& name,
                           Engine& engine, Node* parent, Made* out = nullptr) {
  Made made;
  for (const auto& d : roots) {
    Node& n = parent ? parent->AddChild(d.name) : engine.CreateRoot(d.name);
    Build(d, n, made);
    // The persistent flag counts only for roots of the engine. On nested nodes, or when loading
    // under a parent, it is read but has no effect.
    if (d.persistent && !parent) engine.DontDestroyOnLoad(n);
  }
  // Switch nodes off before components are added, so only active ones get OnEnable.
  for (auto& [n, d] : made)
    if (!d->active) n->SetActive(false);
  SceneFileResult r = AddComponents(made, name, engine);
  // Handed over even when a component reported an error: the nodes stay built and only the result
  // tells of it.
  if (out) *out = std::move(made);
  return r;
}

SceneFileResult AddComponents(const Made& made, const std::string& name, Engine& engine) {
  SceneFileResult r;
  // A component may destroy its node (a duplicate single instance); nothing is freed until all
  // are added, and destroyed nodes get no more components.
  engine.BeginDefer();
  for (auto& [n, d] : made)
    for (auto& [data, where] : d->components) {
      if (n->destroyed()) break;
      std::string e = Registry()[(*data)["type"].get<std::string>()](*n, *data, where);
      // The first error is kept and later ones are dropped, but the remaining components are still
      // added.
      if (!e.empty() && r.error.empty()) r.error = name + ": " + where + ": " + e;
    }
  engine.EndDefer();
  r.ok = r.error.empty();
  return r;
}

// The document of a file, read once per run.
const json* ParsedDoc(const std::string& path, std::string& error) {
  const ParsedScene* p = ParsedFile(path, error);
  return p ? &p->doc : nullptr;
}

// Compares two nodes and their subtrees, adding a line per difference the relay could not set
// live. It goes on after most findings, so one run lists them all.
void Mismatches(const json& a, const json& b, const std::string& where,
                std::vector<std::string>& out) {
  if (At(a, "name") != At(b, "name")) {
    out.push_back(where + ": the nodes' names differ");
    // Nodes with different names are taken as unrelated, so comparing their contents would only
    // add noise.
    return;
  }
  for (auto& [key, value] : b.items()) {
    const std::string& name = key;  // clang cannot capture a structured binding
    // Transform differences are allowed, while components and children are compared piece by piece
    // further down.
    const bool layout = std::any_of(std::begin(kTransformKeys), std::end(kTransformKeys),
                                    [&](const char* k) { return name == k; });
    if (!layout && key != "components" && key != "children" && value != At(a, key.c_str()))
      out.push_back(where + "/" + key + ": differs");
  }
  for (auto& [key, value] : a.items())
    if (!b.contains(key)) out.push_back(where + "/" + key + ": only in one variant");
  const json &ca = Kids(a, "components"), &cb = Kids(b, "components");
  if (ca.size() != cb.size()) out.push_back(where + "/components: differ in number");
  for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) {
    const std::string cw = where + "/components/" + std::to_string(i);
    if (At(ca[i], "type") != At(cb[i], "type")) {
      out.push_back(cw + "/type: differs");
      continue;
    }
    const std::string type = At(cb[i], "type").is_string() ? cb[i]["type"].get<std::string>() : "";
    auto it = LayoutRegistry().find(type);
    auto settable = [&](const std::string& key) {
      return it != LayoutRegistry().end() &&
             std::find(it->second.fields.begin(), it->second.fields.end(), key) !=
                 it->second.fields.end();
    };
    // The union of both objects' keys, so a field present on one side only is checked as well.
    // With {"w": 10} against {"h": 5}, both w and h are compared with null and pass only if the
    // type lists them as layout fields.
    json all = ca[i];
    all.update(cb[i]);
    for (auto& [key, v] : all.items())
      if (At(ca[i], key.c_str()) != At(cb[i], key.c_str()) && !settable(key))
        out.push_back(cw + "/" + key + ": differs and cannot change live");
  }
  const json &ka = Kids(a, "children"), &kb = Kids(b, "children");
  // Unequal counts give one line, and the children both sides have are still compared.
  if (ka.size() != kb.size()) out.push_back(where + "/children: differ in number");
  for (size_t i = 0; i < ka.size() && i < kb.size(); ++i)
    Mismatches(ka[i], kb[i], where + "/children/" + std::to_string(i), out);
}

}  // namespace

void RegisterLayoutFields(const std::string& type, std::vector<std::string> fields,
                          LayoutUpdater apply) {
  LayoutRegistry()[type] = {std::move(fields), std::move(apply)};
}

// For "scenes/Table.json" in landscape this looks for "scenes/landscape/Table.json" and returns
// the plain path if that is not a regular file.
std::string SceneFileFor(const std::string& file, bool landscape) {
  if (!landscape) return file;
  // The choice is remembered for the run, so the disk is asked once per file and a variant added
  // later goes unnoticed.
  static std::map<std::string, std::string> known;
  if (auto it = known.find(file); it != known.end()) return it->second;
  const std::filesystem::path p(file);
  const std::filesystem::path v = p.parent_path() / "landscape" / p.filename();
  // With an error code the query does not throw; a failure counts as having no variant.
  std::error_code ec;
  const std::string chosen = std::filesystem::is_regular_file(v, ec) ? v.string() : file;
  return known.emplace(file, chosen).first->second;
}

// RelayScene does not call this. It pairs nodes by index without reporting misfits, so variants
// have to be checked separately.
std::vector<std::string> VariantMismatches(const json& portrait, const json& landscape,
                                           const std::string& name) {
  std::vector<std::string> out;
  const json &na = Kids(portrait, "nodes"), &nb = Kids(landscape, "nodes");
  if (na.size() != nb.size()) out.push_back(name + ": /nodes: differ in number");
  for (size_t i = 0; i < na.size() && i < nb.size(); ++i)
    Mismatches(na[i], nb[i], name + ": /nodes/" + std::to_string(i), out);
  return out;
}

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
  // A prelude already listed keeps its first `needed`; the one passed now is dropped.
  if (std::none_of(preludes.begin(), preludes.end(), [&](auto& p) { return p.file == file; }))
    preludes.push_back({file, std::move(needed)});
  InstallScene(scene);
}

// Compares the names as registered, so the path of a landscape variant does not match unless it
// was added itself.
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
  // The descriptions live for this call only and no record is kept of the nodes, so such a load
  // cannot be repeated by ReloadSceneInPlace.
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
  Made made;
  // The old record goes before the build, so a load that fails or goes under a parent does not
  // leave one describing earlier nodes.
  Built().erase(path);
  SceneFileResult r = BuildRoots(scene->roots, path, engine, parent, &made);
  // Kept for laying the file again over its nodes when it built whole and nothing else came.
  const bool whole = std::all_of(made.begin(), made.end(), [](const auto& m) {
    return !m.first->destroyed() && m.first->childCount() == m.second->children.size() &&
           m.first->components().size() == m.second->components.size();
  });
  if (r.ok && parent == nullptr && whole) {
    BuiltFile& b = Built()[path];
    b.scene = scene;
    b.nodes = std::move(made);
    if (!b.nodes.empty()) b.rootLife = b.nodes.front().first->Life();
    b.index.clear();
    for (size_t i = 0; i < b.nodes.size(); ++i) b.index.emplace_back(b.nodes[i].first, i);
    // Ordered by address for the binary search in ReloadSceneInPlace.
    std::sort(b.index.begin(), b.index.end());
  }
  return r;
}

// All checks come before the first change, so a false return leaves the scene untouched and the
// caller can do a normal load.
bool ReloadSceneInPlace(const std::string& scene, Engine& engine) {
  if (engine.inFrame() || engine.loadPending() || engine.activeScene() != scene) return false;
  const auto s = Scenes().find(scene);
  if (s == Scenes().end() || !s->second.preludes.empty() || s->second.files.size() != 1)
    return false;
  // If the shape has since changed to one with its own variant, this names that other file, not
  // the one whose nodes are shown.
  const std::string path = SceneFileFor(s->second.files.front(), IsLandscape());
  const auto b = Built().find(path);
  const auto p = Parsed().find(path);
  if (b == Built().end() || p == Parsed().end() || b->second.scene != &p->second ||
      p->second.roots.size() != 1 || b->second.nodes.empty() || b->second.rootLife.expired())
    return false;
  const Made& made = b->second.nodes;
  // One root, the last of the engine's, every other one persistent: a fresh load would leave
  // the roots in the same order.
  Node* root = made.front().first;
  const auto& roots = engine.roots();
  if (roots.empty() || roots.back().get() != root || root->persistent() || root->destroyed() ||
      root->parent() != nullptr)
    return false;
  for (size_t i = 0; i + 1 < roots.size(); ++i)
    if (!roots[i]->persistent() || roots[i]->destroyed()) return false;
  // The nodes below the root are exactly those built, none destroyed: nothing was added, none
  // was removed or moved out.
  const std::vector<std::pair<const Node*, size_t>>& index = b->second.index;
  auto place = [&index](const Node* n) -> size_t {
    // Zero is the smallest place, so the probe sorts at or before the node's own entry and
    // lower_bound lands on it if there is one. An unknown node gives index.size().
    auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(n, size_t{0}));
    return it != index.end() && it->first == n ? it->second : index.size();
  };
  size_t seen = 0;
  bool fits = true;
  // Takes itself as a parameter because a lambda cannot name itself. It visits nodes reached from
  // the root and compares recorded pointers by address only, so a recorded node that has been
  // freed is not touched.
  auto walk = [&](auto& self, const Node& n) -> void {
    if (!fits) return;
    ++seen;
    if (n.destroyed() || (&n != root && n.persistent()) || place(&n) == index.size()) fits = false;
    for (const auto& ch : n.children()) self(self, *ch);
  };
  walk(walk, *root);
  // Each node visited was built from the file; the count shows that none is missing. With five
  // built and one removed, the other four are all known but 4 is not 5.
  if (!fits || seen != made.size()) return false;

  // Lives until the function returns, spanning the teardown, the rebuild and the defer pair inside
  // AddComponents.
  Engine::DeferScope defer;
  // Components end while the tree is still whole; the nodes are taken apart only afterwards.
  root->DropComponentsTree();
  std::vector<std::unique_ptr<Node>> owned;
  owned.reserve(made.size());
  root->ReleaseSubtree(owned);
  std::vector<std::unique_ptr<Node>> byPlace(made.size());
  // Sorted by recorded place, so neither the order of release nor any move within the tree
  // matters. The root's slot 0 is not used below.
  for (auto& o : owned) byPlace[place(o.get())] = std::move(o);
  // Built depth first, so each parent gets its children back in the file's order.
  std::vector<Node*> parents{root};
  // Runs beside `parents` and counts the children each still awaits. For A (B (C), D) it starts as
  // {2}; B makes it {1, 1}, C makes it {1, 0, 0}, and before D the two zeros are popped, so D goes
  // under A.
  std::vector<size_t> left{made.front().second->children.size()};
  for (size_t i = 1; i < made.size(); ++i) {
    const auto& [n, d] = made[i];
    while (left.back() == 0) {
      parents.pop_back();
      left.pop_back();
    }
    --left.back();
    parents.back()->AdoptChild(std::move(byPlace[i]));
    parents.push_back(n);
    left.push_back(d->children.size());
  }
  for (const auto& [n, d] : made) {
    Apply(*d, *n);
    if (n->name() != d->name) n->setName(d->name);
    // Set before the components are added, the same order as in BuildRoots, so a component meets
    // its node's proper state from the start.
    n->SetActiveFlag(d->active);
  }
  engine.TreeChanged();
  const SceneFileResult r = AddComponents(made, path, engine);
  if (!r.ok) std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
  // True even after a component error: the old components are gone by now, so the fault is just
  // printed, as in Lay.
  return true;
}

}  // namespace hokm
