#pragma once
// The advertising service with its consent step and the crash-reporting dependency check, as the
// advert gateway calls them. Callbacks may arrive on a thread of the service's; the gateway hands
// them to the main thread through RunOnMainThread before they touch game state.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_thread.h"

namespace hokm {

class Node;

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
// The child-directed treatment tag of every request.
enum class ChildDirectedTag { Unspecified = -1, False = 0, True = 1 };
enum class CrashReportingStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableOther
};
const char* CrashReportingStatusName(CrashReportingStatus s);

// An error text, or none.
using MaybeError = std::optional<std::string>;

// A request's network extras ("npa" and the like).
using AdExtras = std::map<std::string, std::string>;

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Loads with the extras; `onLoaded` runs each time a banner has loaded (it then shows itself).
  virtual void Load(const AdExtras& extras, std::function<void()> onLoaded) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(BannerPosition position) = 0;
  virtual void Destroy() = 0;
};

// A full-screen advert that can be shown once.
class InterstitialAdvert {
 public:
  virtual ~InterstitialAdvert() = default;
  virtual bool CanShowAd() const = 0;
  // `onClosed` runs when its full-screen content closes.
  virtual void Show(std::function<void()> onClosed) = 0;
  virtual void Destroy() = 0;
  virtual std::string ResponseInfo() const = 0;
};

class RewardedAdvert {
 public:
  virtual ~RewardedAdvert() = default;
  virtual bool CanShowAd() const = 0;
  // `onReward` runs only when the user has earned the reward; closing early never calls it.
  virtual void Show(std::function<void()> onReward) = 0;
  virtual void Destroy() = 0;
  virtual std::string ResponseInfo() const = 0;
};

// A loaded native advert: its texts and pictures (file names under assets/), and the widgets
// registered to show them, in order of registration.
class NativeAd {
 public:
  virtual ~NativeAd() = default;
  virtual std::string headline() const = 0;
  virtual std::string advertiser() const = 0;
  virtual std::string callToAction() const = 0;
  // The same three texts in Farsi, from an advert that has them (one of our own); empty where
  // the advert speaks one language only, as an outside advertiser's does.
  virtual std::string headlineFa() const { return {}; }
  virtual std::string advertiserFa() const { return {}; }
  virtual std::string callToActionFa() const { return {}; }
  virtual std::string iconTexture() const = 0;
  virtual std::string adChoicesTexture() const = 0;
  virtual void RegisterViews(const std::vector<Node*>& views) = 0;
};

class AdvertService {
 public:
  template <class T>
  using Loaded = std::function<void(std::unique_ptr<T> advert, MaybeError error)>;

  virtual ~AdvertService() = default;

  virtual void SetRequestConfiguration(ChildDirectedTag tag) = 0;
  // Consent: the information update, then the form when the user has not answered yet.
  virtual void RequestConsentInfoUpdate(std::function<void(MaybeError)> done) = 0;
  virtual void LoadAndShowConsentFormIfRequired(std::function<void(MaybeError)> dismissed) = 0;
  virtual bool CanRequestAds() const = 0;
  // The user answered the consent question anew (kept for later runs).
  virtual void SetConsent(bool allowed) = 0;
  // `done` runs once the service is ready, possibly on another thread.
  virtual void Initialize(std::function<void()> done) = 0;
  // Runs `action` on the main thread in a later frame (any thread may call it).
  virtual void RunOnMainThread(std::function<void()> action) {
    mainThread_.Post(std::move(action));
  }
  // The main thread runs what was handed over; the gateway calls it every frame.
  size_t RunMainThreadActions() { return mainThread_.RunPending(); }

  // An anchored adaptive banner at the full screen width, for portrait.
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId,
                                                   BannerPosition position) = 0;
  virtual void LoadInterstitial(const std::string& unitId, Loaded<InterstitialAdvert> done) = 0;
  virtual void LoadRewarded(const std::string& unitId, Loaded<RewardedAdvert> done) = 0;
  // `loaded` runs when a native advert has loaded; nothing runs on failure.
  virtual void LoadNative(const std::string& unitId,
                          std::function<void(std::shared_ptr<NativeAd>)> loaded) = 0;
  virtual void CheckCrashReporting(std::function<void(CrashReportingStatus)> done) = 0;
  // An interstitial, a video or the consent form covers the screen now.
  virtual bool CoversScreen() const { return false; }

  // The installed service; null when the program has none (no advert is ever asked for).
  static AdvertService* Get();
  static void Install(std::unique_ptr<AdvertService> service);

 private:
  MainThreadQueue mainThread_;
};

}  // namespace hokm
