/*
 * Passes the home screen's requests to the shared AdvertGateway, which holds the state they read
 * and write. Calls go out through these functions. Control comes back through the reward listener
 * and the update callback registered here.
 */
#include "home/adverts.h"

#include "home/main_menu.h"
#include "platform/device.h"
#include "table/advert_gateway.h"

namespace hokm {

void RequestRewardedVideo(const Object& owner, std::function<void()> onReward, RewardOffer offer) {
  AdvertGateway& ads = AdvertGateway::Get();
  ads.rewardOffer = offer;
  // Emptied before the add and filled before the video is asked for, so an earlier requester's
  // listener cannot be paid for this one.
  ads.onReward.RemoveAll();
  ads.onReward.Add(owner, std::move(onReward));
  ads.ShowRewarded();
}

void ShowInterstitialIfReady() {
  AdvertGateway::Get().ShowInterstitial();
}

const NativeAdvert* LoadedNativeAdvert() {
  const AdvertGateway& ads = AdvertGateway::Get();
  return ads.nativeLoaded2 ? &ads.nativeAdvert : nullptr;
}

void RegisterNativeAdvertViews(const std::vector<Node*>& views) {
  AdvertGateway::Get().RegisterNativeViews(views);
}

UpdatePrompt CurrentUpdatePrompt() {
  const AdvertGateway& ads = AdvertGateway::Get();
  return {ads.downloadLink, ads.minVer, ads.isForceUpdate};
}

bool OpenDownloadLink() {
  const std::string link = CurrentUpdatePrompt().downloadLink;
  const std::string scheme = Device::SchemeOf(link);
  if (scheme != "http" && scheme != "https") return false;
  return Device::Get().OpenURL(link);
}

void ConnectUpdatePrompt() {
  AdvertGateway::SetUpdatePrompt([] {
    // Looked up when the callback runs, so connecting needs no menu yet.
    if (MainMenu* menu = MainMenu::Instance()) menu->forceUpdate();
  });
}

}  // namespace hokm
