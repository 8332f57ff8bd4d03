#pragma once
// What the home screen asks of the advert gateway. A rewarded video goes through the single
// reward channel: every listener of the channel is removed, the requester's reward operation is
// added as the only one, and the video is asked for, so only the latest requester is paid.
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "table/advert_gateway.h"

namespace hokm {

// `onReward` runs once the user has earned the reward, unless `owner` is gone by then; `offer`
// is what the video says the watch gives.
void RequestRewardedVideo(const Object& owner, std::function<void()> onReward, RewardOffer offer);
// Shows an interstitial advert if one is ready; nothing otherwise.
void ShowInterstitialIfReady();

class Node;
struct NativeAdvert;
// The native advert once one has loaded; null before.
const NativeAdvert* LoadedNativeAdvert();
void RegisterNativeAdvertViews(const std::vector<Node*>& views);

// The update prompt's data from the remote configuration.
struct UpdatePrompt {
  std::string downloadLink;
  int minVer = 0;
  bool isForceUpdate = false;
};
UpdatePrompt CurrentUpdatePrompt();
// Opens the update's download link, only when it is an http or https address (it comes from
// outside); false when refused.
bool OpenDownloadLink();
// Lets the advert gateway open the update prompt of the home screen, when one is present, as
// the remote configuration arrives.
void ConnectUpdatePrompt();

}  // namespace hokm
