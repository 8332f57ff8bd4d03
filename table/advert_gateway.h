#pragma once
// What the table and the home screen ask of the advertising service: banners, interstitials and
// rewarded videos, with the reward channel `onReward`. A requester clears the channel's
// listeners, adds its own and asks for a video, so only the latest requester is paid. The gateway
// itself lives above the table (services/) and puts itself in use; with none in use nothing
// shows and no video pays.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

namespace hokm {

class Node;

// What a loaded native advert shows: its icon and AdChoices pictures, and its texts.
// What watching a rewarded video to its end gives, so the video can say so.
enum class RewardOffer { Coins, DailyGift, WheelMultiplier, WheelSpin };

struct NativeAdvert {
  std::string iconTexture, adChoicesTexture;
  std::string headline, advertiser, callToAction;
  // Its Farsi texts, empty when it has one language only.
  std::string headlineFa{}, advertiserFa{}, callToActionFa{};
};

class AdvertGateway {
 public:
  virtual ~AdvertGateway() = default;

  virtual void ShowBanner() {}
  virtual void HideBanner() {}
  virtual void showBannerTop() {}
  virtual void showBannerBottom() {}
  virtual void ShowInterstitial() {}
  // Raises onReward once the video has been watched to its end.
  virtual void ShowRewarded() {}
  // The widgets showing the native advert (icon, AdChoices, headline, call to action,
  // advertiser), so the advertising service can attribute views and clicks.
  virtual void RegisterNativeViews(const std::vector<Node*>&) {}
  // An advert covers the screen (an interstitial, a video or its loading cover, the consent
  // question): the human's countdowns wait meanwhile.
  virtual bool CoversScreen() const { return false; }
  // The user's answer to the adverts question (stored as `adconsent`), and a new answer: allowing
  // starts the adverts in this run, refusing stops them.
  virtual bool AdvertsAllowed() const { return false; }
  virtual void SetAdvertsAllowed(bool) {}

  // The banner has loaded (the screens then make room for it).
  bool bannerloaded = false;
  // A native advert has loaded (the exit dialog then grows to show it).
  bool nativeLoaded2 = false;
  NativeAdvert nativeAdvert;
  // From the remote configuration: where the new version is, the version that calls for an
  // update (greater than 1 prompts), and whether the prompt may be dismissed.
  std::string downloadLink;
  int minVer = 0;
  bool isForceUpdate = false;
  Event<> onReward;
  // What the video asked for last gives; set by the requester with its reward operation.
  RewardOffer rewardOffer = RewardOffer::Coins;

  // The gateway in use: the installed one, else one that shows nothing.
  static AdvertGateway& Get();
  static void Install(std::unique_ptr<AdvertGateway> gateway);
  // A gateway owned elsewhere (an object of the scene) in use instead of the installed one;
  // null goes back to the installed one.
  static void Use(AdvertGateway* gateway);
  static AdvertGateway* InUse();

  // What opens the update prompt when the remote configuration arrives while the home screen is
  // present; set by the program, which knows the home screen.
  static void SetUpdatePrompt(std::function<void()> open);
  static void OpenUpdatePrompt();
};

}  // namespace hokm
