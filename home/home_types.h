#pragma once
// Registers the home screen's types with the scene-file loader ("MainMenu", "MsgboxExit",
// "FortuneWheelManager", "DailyReward"), their operations ("MainMenu.Rate",
// "FortuneWheelManager.Collect", "DailyReward.collect", ...) and the home screen's line of the
// screen description. Safe to call more than once.

namespace hokm {

void RegisterHomeTypes();

}  // namespace hokm
