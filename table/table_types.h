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

// The scenes of the windowed game: "Game" is the table controller's scene file with the table
// screen's file laid over it; "Home" is its own file. Either brings the objects that live for
// the whole run (assets/scenes/Boot.json) when they are not there yet.
void RegisterTableScenes();
std::string TableScreenSceneFile();

}  // namespace hokm
