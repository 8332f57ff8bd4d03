#pragma once
// Registers the shop's and the settings screen's types ("cardsCtrl", "backCtrl", "avatarCtrl",
// their rows, "settingCtrl") and their operations ("cardsCtrl.show" with [isFront],
// "backCtrl.show", "settingCtrl.NextSpeed", ...), and their line of the screen description.
// Safe to call more than once.

#include <string>

namespace hokm {

void RegisterShopTypes();

// The shop's and settings screen's lines of the screen description, for scripted checks:
//   shop list=cards|backs|tables|avatars rows=N selected=I
//   settings speed=I speedprev=0|1 speednext=0|1 lang=I sfx=0|1 click=0|1 sfxAt=X,Y clickAt=X,Y
std::string DescribeShop();

}  // namespace hokm
