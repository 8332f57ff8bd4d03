#pragma once
// Registers the table screen's component types with the scene-file loader, and the operations
// their controls are bound to by name: the table's ("GameManager.HokmButton",
// "GameManager.GotoHome", "GameManager.BackPanelOK", ...), the pre-game panel's
// ("GsettingCntrl.Show", "GsettingCntrl.NextSakhti", ...) and the panels' ("ResultCntrl.Hide",
// "GameoverCntrl.Hide"). Registers the screen
// services, the program-wide holder and the table controller's types too. Safe to call more than
// once.
#include <string>

namespace hokm {

void RegisterTableScreenTypes();

// The table's scene, "Game": the table controller's scene file with the table screen's file laid
// over it. It brings the objects that live for the whole run when they are not there yet.
void RegisterTableScenes();
std::string TableScreenSceneFile();

// Makes `scene` bring the objects that live for the whole run (assets/scenes/Boot.json) when it
// is the first scene loaded and they are not there yet.
void AddRunObjectsPrelude(const std::string& scene);

// The scene the table's ways out (the leave, rate, video and game-over panels) load. The screen
// above the table names it as it registers its own scene; until then leaving loads nothing.
void SetTableExitScene(std::string scene);
const std::string& TableExitScene();

}  // namespace hokm
