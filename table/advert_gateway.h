#pragma once
// What the table and the home screen ask of the advertising service: banners, interstitials and
// rewarded videos, with the reward channel `onReward`. A requester clears the channel's
// listeners, adds its own and asks for a video, so only the latest requester is paid. The service
// itself lives above the table (services/) and is installed by the program; with none installed
// nothing shows and no video pays.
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

  // The gateway in use: the installed one, else one that shows nothing.
  static AdvertGateway& Get();
  static void Install(std::unique_ptr<AdvertGateway> gateway);
};

}  // namespace hokm
