#pragma once
// What the table and the home screen ask of the advertising service: banners, interstitials and
// rewarded videos, with the reward channel `onReward`. A requester clears the channel's
// listeners, adds its own and asks for a video, so only the latest requester is paid. Until the
// advertising service is built in, a stand-in answers: no banner ever loads, interstitials show
// nothing, and a rewarded video counts as watched at once.
#include <memory>

#include "platform/event.h"

namespace hokm {

class AdvertGateway {
 public:
  virtual ~AdvertGateway() = default;

  virtual void ShowBanner() {}
  virtual void showBannerBottom() {}
  virtual void ShowInterstitial() {}
  // Raises onReward once the video has been watched to its end.
  virtual void ShowRewarded() {}

  // The banner has loaded (the screens then make room for it).
  bool bannerloaded = false;
  Event<> onReward;

  // The gateway in use: the installed one, else the stand-in.
  static AdvertGateway& Get();
  static void Install(std::unique_ptr<AdvertGateway> gateway);
};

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

}  // namespace hokm
