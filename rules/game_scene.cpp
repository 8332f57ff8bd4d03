#include "rules/game_scene.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets.h"
#include "platform/engine.h"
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
  RegisterComponentType("MoveScript", [](Node& n, const nlohmann::json&, const std::string&) {
    n.AddComponent<MoveScript>();
    return std::string();
  });
}

void RegisterGameScene() {
  RegisterTableTypes();
  // Read once: a simulated run loads the table for every match.
  auto text = std::make_shared<std::string>();
  auto read = std::make_shared<bool>(false);
  Engine::Get().RegisterScene("Game", [text, read](Engine& e) {
    const std::string path = GameSceneFile();
    if (!*read) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream ss;
      if (in) ss << in.rdbuf();
      *text = ss.str();
      *read = true;
    }
    const SceneFileResult r = LoadSceneText(*text, path, e);
    if (!r.ok) std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
  });
}

}  // namespace hokm
