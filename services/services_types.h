#pragma once
// The component types and bindable operations of the advert part of the home scene
// (assets/scenes/parts/HomeAdverts.json): "AdmobAds", "HouseAdvertScreen", "ReminderBanner",
// "VersionCtrl", and "HouseAdvertScreen.CloseInterstitial", ".CloseRewarded", ".ConsentAllow",
// ".ConsentRefuse". Safe to call more than once.
#include <string>

namespace hokm {

void RegisterServicesTypes();
std::string HomeAdvertsSceneFile();

}  // namespace hokm
