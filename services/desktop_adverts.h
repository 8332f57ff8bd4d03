#pragma once
// The desktop advertising service: our own house adverts promoting the game's shop and wheel. A
// consent dialog asked once and remembered; a banner strip; interstitial and rewarded panels
// with a visible countdown (a rewarded video pays only when its countdown completes, closing it
// early pays nothing); a native advert with texts and pictures. Each format's load can be made to
// fail or to answer late, so every failure path of the gateway can be run.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/advert_service.h"
#include "platform/engine.h"
#include "platform/ui/bindings.h"
#include "table/advert_gateway.h"

namespace hokm {

class Text;

struct AdvertLoadRule {
  bool fail = false;
  double delaySeconds = 0.5;  // real time until the answer
};

struct DesktopAdvertSettings {
  // ask: the dialog unless answered before; granted / refused: as if so answered; error: the
  // consent information cannot be updated.
  enum class Consent { Ask, Granted, Refused, Error };
  Consent consent = Consent::Ask;
  AdvertLoadRule banner, interstitial, rewarded, native;
  double videoSeconds = 5;         // a rewarded video's countdown
  double interstitialSeconds = 3;  // until an interstitial may be closed
  bool crashReportingAvailable = true;
  // A panel closes itself when its countdown completes (scripted runs).
  bool autoClose = false;
};

// What the rewarded panel says before and after a watch of `offer`: Farsi (logical order) and
// English.
struct RewardOfferTexts {
  const char* bodyFa;
  const char* bodyEn;
  const char* earnedFa;
  const char* earnedEn;
};
RewardOfferTexts TextsOfOffer(RewardOffer offer);
// The seconds a video has left, in words of the language ("4 seconds left", "۴ ثانیه مانده").
std::string SecondsLeftText(int seconds, bool english);

// The service's screen, from the home scene's advert part: the banner, the two full-screen
// panels and the consent dialog. It lives for the run; a later copy removes itself.
class HouseAdvertScreen : public Component, public SingleInstance<HouseAdvertScreen> {
 public:
  SceneLink<Node> banner, interstitial, rewarded, consent;

  // Full-screen panels. `onDone` runs when the countdown completes, `onClosed` when the user
  // closes the panel (allowed at once for a video, after the countdown for an interstitial).
  void ShowPanel(bool video, double seconds, bool autoClose, std::function<void()> onDone,
                 std::function<void()> onClosed);
  void CloseInterstitial();
  void CloseRewarded();
  bool panelShown(bool video);
  // The seconds the panel's countdown shows.
  std::string countdownText(bool video);

  void ShowConsent(std::function<void(bool allowed)> answered);
  void ConsentAllow() { AnswerConsent(true); }
  void ConsentRefuse() { AnswerConsent(false); }

  void Awake() override;

 private:
  Node* Panel(bool video);
  void ClosePanel(bool video);
  void AnswerConsent(bool allowed);
  Routine Countdown(bool video, double seconds, bool autoClose);

  std::function<void()> onDone_[2], onClosed_[2];
  bool counting_[2] = {false, false};
  std::function<void(bool)> consentAnswered_;
};

class DesktopAdvertService : public AdvertService {
 public:
  explicit DesktopAdvertService(DesktopAdvertSettings settings);
  ~DesktopAdvertService() override;

  void SetRequestConfiguration(ChildDirectedTag tag) override { tag_ = tag; }
  void RequestConsentInfoUpdate(std::function<void(MaybeError)> done) override;
  void LoadAndShowConsentFormIfRequired(std::function<void(MaybeError)> dismissed) override;
  bool CanRequestAds() const override;
  void SetConsent(bool allowed) override;
  bool CoversScreen() const override;
  void Initialize(std::function<void()> done) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& unitId,
                                           BannerPosition position) override;
  void LoadInterstitial(const std::string& unitId, Loaded<InterstitialAdvert> done) override;
  void LoadRewarded(const std::string& unitId, Loaded<RewardedAdvert> done) override;
  void LoadNative(const std::string& unitId,
                  std::function<void(std::shared_ptr<NativeAd>)> loaded) override;
  void CheckCrashReporting(std::function<void(CrashReportingStatus)> done) override;

  const DesktopAdvertSettings& settings() const { return settings_; }
  // The stored consent answer: 0 none yet, 1 allowed, 2 refused.
  static constexpr const char* kConsentKey = "adconsent";

 private:
  // Why a load fails before it is tried: no consent, or the service not started.
  MaybeError Refusal() const;

  DesktopAdvertSettings settings_;
  bool initialized_ = false;
  ChildDirectedTag tag_ = ChildDirectedTag::Unspecified;
};

}  // namespace hokm
