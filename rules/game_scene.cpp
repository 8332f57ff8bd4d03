/*
 * Registers the table's component types and then adds the "Game" scene file, whose path is built
 * from the asset directory.
 */
#include "rules/game_scene.h"

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/motion.h"
#include "platform/scene_file.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"

namespace hokm {

std::string GameSceneFile() {
  return AssetDir() + "/scenes/Game.json";
}

void RegisterTableTypes() {
  RegisterGameManagerType();
  RegisterCardViewType();
  // MoveScript takes nothing from its scene entry; the node just gets the component.
  RegisterComponentType("MoveScript", [](Node& n, const nlohmann::json&, const std::string&) {
    n.AddComponent<MoveScript>();
    return std::string();
  });
}

void RegisterGameScene() {
  RegisterTableTypes();
  AddSceneFile("Game", GameSceneFile());
}

}  // namespace hokm
