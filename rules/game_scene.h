#pragma once
// The table scene: its component types and the scene "Game", built from assets/scenes/Game.json.
#include <string>

namespace hokm {

// Registers "GameManager", "CardView" and "MoveScript" with the scene-file loader. Safe to call
// more than once.
void RegisterTableTypes();

// Lays the table controller's file into the scene "Game" (and registers the types above). The
// windowed game lays the table screen's file over it.
void RegisterGameScene();

// The scene file's path.
std::string GameSceneFile();

}  // namespace hokm
