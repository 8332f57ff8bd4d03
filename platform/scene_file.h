#pragma once
// Scene data files (assets/scenes/<Name>.json): a tree of nodes with transforms, active flags and
// components. Components are created by type name through a registry, so layers above the
// engine (widgets, the table) add their own types without the loader knowing them.
//
//   {"nodes": [{"name": "table", "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//               "active": true, "persistent": false,
//               "components": [{"type": "Image", ...fields of that type...}],
//               "children": [ ...nodes... ]}]}
//
// Every field but "name" is optional.
//
// A file may have a landscape variant, landscape/<Name>.json beside it: the same tree of nodes
// and components, differing only in layout (transforms, rectangles and the fields each type
// declares below). The registry lays the variant of the canvas's shape, and when the shape
// changes it sets the differing fields on the live nodes, so whatever the scene holds stays. A
// malformed file never crashes: the loader reports one line naming the file and the place (a JSON
// pointer such as /nodes/3/children/0/position) and builds nothing from it.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace hokm {

class Node;
class Engine;

// Builds a component of a registered type on `node` from its JSON object; returns an error text
// (empty when fine). `where` is the JSON pointer of the component, for messages.
using ComponentFactory =
    std::function<std::string(Node& node, const nlohmann::json& data, const std::string& where)>;

void RegisterComponentType(const std::string& type, ComponentFactory factory);

// The fields of a component type that may differ between a file's variants, and how to set
// them on a live node from the variant's object (an absent field takes its default).
using LayoutUpdater = std::function<void(Node& node, const nlohmann::json& data)>;
void RegisterLayoutFields(const std::string& type, std::vector<std::string> fields,
                          LayoutUpdater apply);
// The file laid for a canvas shape: the landscape variant when there is one, else the file.
std::string SceneFileFor(const std::string& file, bool landscape);
// Where two variants differ in more than layout (the tree, component types, other fields), one
// line each; empty when they fit.
std::vector<std::string> VariantMismatches(const nlohmann::json& portrait,
                                           const nlohmann::json& landscape,
                                           const std::string& name);

struct SceneFileResult {
  bool ok = false;
  std::string error;  // "<file>: <pointer>: <what>"
};

// Creates the file's root nodes under the engine (or under `parent`). A file is read and parsed
// once per run; later loads build from the parsed document.
SceneFileResult LoadSceneFile(const std::string& path, Engine& engine, Node* parent = nullptr);
// The same from text (`name` stands for the file in messages), or from a parsed document.
SceneFileResult LoadSceneText(const std::string& text, const std::string& name, Engine& engine,
                              Node* parent = nullptr);
SceneFileResult LoadSceneDocument(const nlohmann::json& doc, const std::string& name,
                                  Engine& engine, Node* parent = nullptr);

// The scenes of the run. Each layer adds, once, its component types (above) and the files it
// lays into a named scene; the engine builds the scene by laying them in order, reporting a bad
// file on stderr. Adding a file a scene already lays changes nothing.
void AddSceneFile(const std::string& scene, const std::string& file);
// Lays `file` before the scene's own files whenever `needed` holds as the scene loads: the
// objects that live for the whole run come with the first scene that needs them.
void AddScenePrelude(const std::string& scene, const std::string& file,
                     std::function<bool()> needed);
// Some scene lays `file`.
bool IsSceneFileUsed(const std::string& file);

// Loads `scene` again, outside a frame, as LoadScene would, but over the nodes its file built
// the last time: every component of the old scene ends as a load's destruction ends it, each
// node goes back under its parent in its place with the file's transform, name and active flag,
// and the components are made anew. Only for the scene now shown, of one file with one root,
// whose nodes are still all there and alone; false (nothing done) otherwise.
bool ReloadSceneInPlace(const std::string& scene, Engine& engine);

}  // namespace hokm
