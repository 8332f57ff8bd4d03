#pragma once
// The advertising service until a real one is built in: no banner ever loads, interstitials show
// nothing, and a rewarded video counts as watched at once.
#include "table/advert_gateway.h"

namespace hokm {

// The stand-in: every rewarded video is granted at once; it counts what was asked of it.
class StandInAdverts : public AdvertGateway {
 public:
  void ShowBanner() override { ++banners; }
  void showBannerBottom() override { ++banners; }
  void ShowInterstitial() override { ++interstitials; }
  void ShowRewarded() override {
    ++rewarded;
    onReward.Raise();
  }

  int banners = 0;
  int interstitials = 0;
  int rewarded = 0;
};

// Installs a fresh stand-in as the gateway in use and returns it.
StandInAdverts& InstallStandInAdverts();

}  // namespace hokm
