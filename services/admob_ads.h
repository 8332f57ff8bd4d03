#pragma once
// The advert gateway: asks for the user's consent, starts the advertising service, fetches the
// remote configuration, loads a banner, interstitials and one native advert, and shows rewarded
// videos on request, paying through the reward channel. Created with the first home scene and
// kept for the run; a later duplicate destroys itself. Every callback of the service and of the
// download reaches this object on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/advert_service.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/main_thread.h"
#include "platform/ui/bindings.h"
#include "table/advert_gateway.h"

namespace hokm {

class AdmobAds : public Component, public AdvertGateway, public SingleInstance<AdmobAds> {
 public:
  static constexpr int kInterstitialFailureLimit = 20;
  static constexpr double kInterstitialRetrySeconds = 3;
  static constexpr int kFetchAttempts = 10;
  static constexpr double kFirstFetchDelay = 0.1;
  static constexpr double kFetchRetrySeconds = 5;
  static constexpr float kToastSeconds = 2;

  BannerPosition _bannerPosition = BannerPosition::Top;
  ChildDirectedTag _tagForChildDirectedTreatment = ChildDirectedTag::False;
  std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string InterstitialID = "ca-app-pub-3940256099942544/1033173712";
  std::string RewardedID = "ca-app-pub-3940256099942544/5224354917";
  std::string idNative;
  SceneLink<Node> loadingPanel;
  bool _isInitComplete = false;
  std::shared_ptr<NativeAd> adNative;
  int intertry = 0;
  int trycount = 0;
  bool alreadyinit = false;
  // The configuration endpoint and the bounds of its requests.
  std::string endpoint;
  HttpLimits httpLimits;

  // The debug log; stderr unless a test listens.
  static void SetLog(std::function<void(const std::string&)> log);

  void ShowBanner() override;
  void HideBanner() override;
  void showBannerTop() override;
  void showBannerBottom() override;
  void ShowInterstitial() override;
  void ShowRewarded() override { RequestRewardAd(); }
  void RegisterNativeViews(const std::vector<Node*>& views) override;

  // The fetch of the remote configuration, after `delay` seconds of game time; it starts itself
  // again 5 s after a failure, up to ten attempts, then falls back to the built-in identifiers.
  Routine Starts(double delay);
  // The loading step once the identifiers are known: each format whose identifier is longer
  // than one character.
  void LoadAds();
  void RequestInterstitialAd();
  void RequestNativeAd();
  void RequestRewardAd();
  void HandleInterstitialAdClosed();

  bool hasBanner() const { return banner_ != nullptr; }
  bool hasInterstitial() const { return interstitial_ != nullptr; }
  bool CoversScreen() const override;
  bool AdvertsAllowed() const override;
  void SetAdvertsAllowed(bool allowed) override;
  // An interstitial asked for while the human is being asked something, shown once nothing is.
  bool interstitialWaiting() const { return interstitialWaiting_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  AdvertService* service() const;
  void OnConsentInfo(const MaybeError& error);
  void OnConsentForm(const MaybeError& error);
  // Initialises the service and runs `then` on the main thread when it is ready.
  void InitializeThen(std::function<void()> then);
  // A service callback, run on the main thread and only while this gateway lives.
  std::function<void()> OnMain(std::function<void()> action);
  void SetLoadingPanel(bool on);
  void StopAds();

  bool claimed_ = false;
  bool interstitialWaiting_ = false;
  bool started_ = false;     // the service initialised and the configuration asked for
  bool configured_ = false;  // the formats' units known (LoadAds ran)
  bool consentFailed_ = false;
  std::unique_ptr<BannerView> banner_;
  std::unique_ptr<InterstitialAdvert> interstitial_;
  std::unique_ptr<RewardedAdvert> rewarded_;
  // Downloads finish on a worker thread and drop their answer here.
  std::shared_ptr<MainThreadQueue> inbox_ = std::make_shared<MainThreadQueue>();
};

namespace adverttext {
inline constexpr const char* kNotReadyEn = "ads not ready yet!";
// Stored shaped, in visual order.
inline constexpr const char* kNotReadyFa = "ﺪﯿﻨﮑﺑ ﺵﻼﺗ ﺍﺪﻌﺑ.ﺖﺴﯿﻧ ﻩﺩﺎﻣﺁ ﻎﯿﻠﺒﺗ";
}  // namespace adverttext

}  // namespace hokm
