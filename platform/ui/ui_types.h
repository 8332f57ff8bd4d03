#pragma once
// Registers the engine's widget, world and audio component types with the scene-file loader,
// and the engine's own bindable operations ("Application.Quit", "Application.OpenURL",
// "Node.SetActive", "AudioSource.Play"). Safe to call more than once.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/node.h"
#include "platform/ui/fields.h"

namespace hokm {

void RegisterUiComponentTypes();

// Builds a component of type T from its fields: `read` fills an unattached copy, and only a
// fully read one is attached, so a malformed entry adds nothing to the node.
template <class T, class Read>
std::string AddComponentFromFields(Node& node, const nlohmann::json& j, Read&& read) {
  T tmp;
  FieldReader r(j);
  read(r, tmp);
  if (!r.error().empty()) return r.error();
  node.AddComponent<T>(tmp);
  return {};
}

}  // namespace hokm
