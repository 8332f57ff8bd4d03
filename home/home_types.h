#pragma once
// Registers the home screen's types with the scene-file loader ("MainMenu", "MsgboxExit",
// "FortuneWheelManager", "DailyReward"), their operations ("MainMenu.Rate",
// "FortuneWheelManager.Collect", "DailyReward.collect", ...), the home screen's line of the
// screen description, and the scene "Home" (assets/scenes/Home.json), which the table's ways out
// then load. Safe to call more than once.

namespace hokm {

void RegisterHomeTypes();

}  // namespace hokm
