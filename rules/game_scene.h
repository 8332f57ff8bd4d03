#pragma once
// The table scene: its component types and the scene "Game", built from assets/scenes/Game.json.
#include <string>

namespace hokm {

// Registers "GameManager", "CardView" and "MoveScript" with the scene-file loader. Safe to call
// more than once.
void RegisterTableTypes();

// Registers the scene "Game" with the engine (and the types above). The file is read once.
void RegisterGameScene();

// The scene file's path.
std::string GameSceneFile();

}  // namespace hokm
