/*
 * Takes adverts from consent to display. Start asks the service for consent information, a form
 * follows if one is required, then the service is initialised, Starts downloads the configuration,
 * and LoadAds creates the formats that are switched on. Service callbacks that touch the object go
 * through PostToMain with a weak life token, because they may come from another thread or after
 * its destruction. Update drives all of this: it runs the queued download answers and service
 * actions, so no step after Start goes on without it. The flags claimed_, started_, configured_
 * and consentFailed_ decide which steps may still run.
 */
#include "services/admob_ads.h"

#include <cstdio>
#include <mutex>

#include "persistence/data_base_handler.h"
#include "services/remote_config.h"
#include "table/localized_text.h"
#include "table/screen_stack.h"
#include "table/toast_manager.h"

namespace hokm {

namespace {

// A function-local static, so it exists before its first use whatever the order of static
// initialisation. Callers hold LogMutex while they read, replace or call it.
std::function<void(const std::string&)>& LogSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

// The crash-reporting check logs from a worker thread.
void Log(const std::string& line) {
  // The lock is held while the sink runs, so a sink must not call Log or SetLog itself: the mutex
  // is not recursive.
  std::lock_guard<std::mutex> lock(LogMutex());
  if (LogSink())
    LogSink()(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The "npa" setting: non-personalised adverts unless it is 0.
constexpr const char* kNpaKey = "npa";
constexpr int kNpaDefault = 1;

// An identifier of length 0 or 1 switches its format off.
bool FormatOn(const std::string& id) {
  return id.size() > 1;
}

// Hands `action` to the main thread, to run there only while its owner lives; touches nothing of
// the owner here, so it is safe from any thread and after the owner has gone.
void PostToMain(std::weak_ptr<void> life, std::function<void()> action) {
  // Without a service there is no main-thread queue to post to, and the action is dropped.
  if (AdvertService* s = AdvertService::Get())
    s->RunOnMainThread([life = std::move(life), action = std::move(action)] {
      // Tested when the action runs, not when it is posted, since the owner can be destroyed in
      // between.
      if (!life.expired()) action();
    });
}

}  // namespace

void AdmobAds::SetLog(std::function<void(const std::string&)> log) {
  std::lock_guard<std::mutex> lock(LogMutex());
  LogSink() = std::move(log);
}

AdvertService* AdmobAds::service() const {
  return AdvertService::Get();
}

// The returned function keeps its own copy of the action and posts a fresh copy at each call, so a
// service may call it more than once.
std::function<void()> AdmobAds::OnMain(std::function<void()> action) {
  return [life = Life(), action = std::move(action)] { PostToMain(life, action); };
}

// ------------------------------------------------------------------ creation and start

void AdmobAds::Awake() {
  // A duplicate leaves here with claimed_ still false, which turns its Start, Update and consent
  // methods into no-ops.
  if (!ClaimInstance(this, node())) return;
  claimed_ = true;
  Engine::Get().DontDestroyOnLoad(node());
  // With no advertising service the gateway already in use stays in place.
  if (service() != nullptr) AdvertGateway::Use(this);
}

void AdmobAds::Start() {
  AdvertService* s = service();
  if (!claimed_ || s == nullptr) return;
  s->SetRequestConfiguration(_tagForChildDirectedTreatment);
  // The outer callback only carries `this` along; it is first dereferenced inside the posted
  // action, after the life check.
  s->RequestConsentInfoUpdate([this, life = Life()](MaybeError error) {
    PostToMain(life, [this, error] { OnConsentInfo(error); });
  });
  // Nothing waits for the crash-reporting check; it only says whether it is ready.
  s->CheckCrashReporting([](CrashReportingStatus status) {
    if (status == CrashReportingStatus::Available)
      Log("Firebase is ready");
    else
      Log(std::string("Could not resolve all Firebase dependencies: ") +
          CrashReportingStatusName(status));
  });
}

void AdmobAds::OnConsentInfo(const MaybeError& error) {
  if (error) {
    Log(*error);
    // Nothing sets this back, so adverts stay off for the rest of the run and SetAdvertsAllowed
    // ignores later answers.
    consentFailed_ = true;
    return;
  }
  service()->LoadAndShowConsentFormIfRequired([this, life = Life()](MaybeError formError) {
    PostToMain(life, [this, formError] { OnConsentForm(formError); });
  });
}

void AdmobAds::OnConsentForm(const MaybeError& error) {
  // Unlike a failed information update, a form error leaves consentFailed_ alone, so a later yes
  // through SetAdvertsAllowed can come back here.
  if (error) {
    Log(*error);
    return;
  }
  // A refusal leaves started_ false, so a later yes gets through; once it is true, a second yes
  // cannot start a second chain of downloads.
  if (!service()->CanRequestAds() || started_) return;
  started_ = true;
  InitializeThen([this] {
    _isInitComplete = true;
    StartRoutine(Starts(kFirstFetchDelay));
  });
}

// Runs once after consent and again before LoadAds, so the service has to accept repeated
// initialisation.
void AdmobAds::InitializeThen(std::function<void()> then) {
  service()->Initialize(OnMain(std::move(then)));
}

void AdmobAds::Update() {
  if (!claimed_) return;
  inbox_->RunPending();
  if (AdvertService* s = service()) s->RunMainThreadActions();
  // Comes after the queued actions, so an interstitial delivered in this frame can already answer
  // the waiting request.
  if (interstitialWaiting_ && !ScreenStack::HumanIsAsked()) ShowInterstitial();
}

void AdmobAds::OnDestroy() {
  if (banner_) banner_->Destroy();
  if (interstitial_) interstitial_->Destroy();
  banner_.reset();
  interstitial_.reset();
  // Only the gateway in use removes itself; a destroyed duplicate must not unhook the first one.
  if (AdvertGateway::InUse() == this) AdvertGateway::Use(nullptr);
}

// ------------------------------------------------------------------ remote configuration

Routine AdmobAds::Starts(double delay) {
  co_await WaitForSeconds{delay};
  auto arrived = std::make_shared<RoutineRef::State>();
  auto answer = std::make_shared<HttpResponse>();
  // Weak, because the download can outlast this object; an answer that finds no queue is thrown
  // away.
  std::weak_ptr<MainThreadQueue> inbox = inbox_;
  HttpClient::Instance().Get(endpoint, httpLimits, [inbox, arrived, answer](HttpResponse r) {
    auto q = inbox.lock();
    if (!q) return;
    q->Post([arrived, answer, r = std::move(r)]() mutable {
      *answer = std::move(r);
      // Set after the answer is stored, so the routine waiting on this flag finds the answer in
      // place.
      arrived->finished = true;
    });
  });
  co_await WaitForRoutine(RoutineRef(arrived));

  RemoteConfig config;
  std::string error = answer->error;
  bool ok = answer->ok;
  if (ok) {
    Log("addd: " + answer->body);
    ok = ParseRemoteConfig(answer->body, config, error);
  }
  if (!ok) {
    // Compared before the increment: failures one to nine see 0 to 8 and schedule another attempt,
    // the tenth sees 9 and falls back.
    const bool tenth = trycount == kFetchAttempts - 1;
    ++trycount;
    if (!tenth) {
      StartRoutine(Starts(kFetchRetrySeconds));
    } else if (!alreadyinit) {
      alreadyinit = true;
      InitializeThen([this] { LoadAds(); });
    }
    Log("ERROR: " + error);
    co_return;
  }
  // Copied only after a successful parse, so a failed attempt leaves the present identifiers
  // untouched.
  BannerID = config.bannerId;
  InterstitialID = config.interstitialId;
  RewardedID = config.rewardedId;
  idNative = config.nativeId;
  downloadLink = config.downloadLink;
  minVer = config.minVer;
  isForceUpdate = config.forceUpdate;
  // Comes after the link, version and force flag are filled in, so the prompt can rely on them.
  AdvertGateway::OpenUpdatePrompt();
  Log("admob id:" + RewardedID);
  InitializeThen([this] { LoadAds(); });
}

// ------------------------------------------------------------------ loading

bool AdmobAds::AdvertsAllowed() const {
  const AdvertService* s = service();
  return claimed_ && s && !consentFailed_ && s->CanRequestAds();
}

void AdmobAds::SetAdvertsAllowed(bool allowed) {
  AdvertService* s = service();
  if (!claimed_ || s == nullptr || consentFailed_ || allowed == AdvertsAllowed()) return;
  // Stored first, because LoadAds and OnConsentForm both ask CanRequestAds again.
  s->SetConsent(allowed);
  // Three cases: a no drops the adverts held; a yes with known identifiers loads at once; any
  // other yes goes through OnConsentForm. If the download is still under way, started_ stops it
  // there and the coming LoadAds uses the new answer.
  if (!allowed) {
    StopAds();
  } else if (configured_) {
    LoadAds();
  } else {
    // Not started in this run: as after a first answer of yes.
    OnConsentForm(std::nullopt);
  }
}

void AdmobAds::StopAds() {
  if (banner_) banner_->Destroy();
  banner_.reset();
  bannerloaded = false;
  if (interstitial_) interstitial_->Destroy();
  interstitial_.reset();
  interstitialWaiting_ = false;
  adNative.reset();
  // Must be cleared, or RequestNativeAd would discard the advert loaded after a renewed yes.
  nativeLoaded2 = false;
}

void AdmobAds::LoadAds() {
  // Set before the consent check, so that a later yes knows it can load directly.
  configured_ = true;
  // Refused while the configuration was on its way.
  if (!service()->CanRequestAds()) return;
  _isInitComplete = true;
  if (FormatOn(BannerID)) {
    banner_ = service()->CreateBanner(BannerID, _bannerPosition);
    DataBaseHandler* db = DataBaseHandler::Instance();
    // Read at each load, so a changed setting takes effect with the next banner.
    const int npa = db ? db->Prefs().GetInt(kNpaKey, kNpaDefault) : kNpaDefault;
    banner_->Load({{"npa", std::to_string(npa)}}, OnMain([this] { bannerloaded = true; }));
  }
  if (FormatOn(InterstitialID)) RequestInterstitialAd();
  if (FormatOn(idNative)) RequestNativeAd();
}

void AdmobAds::RequestInterstitialAd() {
  // The old advert goes before the new request, so at most one is held and hasInterstitial is
  // false while loading.
  if (interstitial_) {
    interstitial_->Destroy();
    interstitial_.reset();
  }
  Log("Loading the interstitial ad.");
  service()->LoadInterstitial(
      InterstitialID, [this, life = Life()](std::unique_ptr<InterstitialAdvert> ad, MaybeError e) {
        // std::function needs a copyable callable and unique_ptr is move-only, hence the shared
        // box. It also frees the advert if the action never runs.
        auto held = std::make_shared<std::unique_ptr<InterstitialAdvert>>(std::move(ad));
        PostToMain(life, [this, held, e] {
          if (e || !*held) {
            Log("interstitial ad failed to load an ad with error : " + e.value_or("no advert"));
            ++intertry;
            // Already incremented: failures 1 to 19 each retry after three seconds, the 20th does
            // not. A successful load does not reset the count.
            if (intertry < kInterstitialFailureLimit)
              StartRoutine([](AdmobAds* self) -> Routine {
                // `self` is a parameter, not a capture: parameters live in the coroutine frame,
                // while the lambda object is gone by the time the wait ends.
                co_await WaitForSeconds{kInterstitialRetrySeconds};
                self->RequestInterstitialAd();
              }(this));
            return;
          }
          Log("Interstitial ad loaded with response : " + (*held)->ResponseInfo());
          interstitial_ = std::move(*held);
        });
      });
}

void AdmobAds::HandleInterstitialAdClosed() {
  if (interstitial_) {
    interstitial_->Destroy();
    interstitial_.reset();
  }
  // Loads the next one straight away, so that it can be ready for the next request.
  RequestInterstitialAd();
}

bool AdmobAds::CoversScreen() const {
  const Node* cover = loadingPanel.Get(&node());
  const AdvertService* s = service();
  return (cover && cover->activeSelf()) || (s && s->CoversScreen());
}

void AdmobAds::ShowInterstitial() {
  // Never over a question to the human (the trump panel, a dialog): it comes once answered.
  if (ScreenStack::HumanIsAsked()) {
    interstitialWaiting_ = true;
    return;
  }
  interstitialWaiting_ = false;
  // A request with no advert ready is dropped, not kept waiting.
  if (!interstitial_ || !interstitial_->CanShowAd()) return;
  interstitial_->Show(OnMain([this] { HandleInterstitialAdClosed(); }));
}

void AdmobAds::RequestNativeAd() {
  service()->LoadNative(idNative, [this, life = Life()](std::shared_ptr<NativeAd> ad) {
    PostToMain(life, [this, ad] {
      // Only the first native advert is kept until StopAds clears the flag.
      if (!ad || nativeLoaded2) return;
      adNative = ad;
      nativeLoaded2 = true;
      // Filled by position, so this order has to match the order of the fields.
      nativeAdvert = {ad->iconTexture(),  ad->adChoicesTexture(), ad->headline(),
                      ad->advertiser(),   ad->callToAction(),     ad->headlineFa(),
                      ad->advertiserFa(), ad->callToActionFa()};
    });
  });
}

void AdmobAds::RegisterNativeViews(const std::vector<Node*>& views) {
  if (adNative) adNative->RegisterViews(views);
}

// ------------------------------------------------------------------ rewarded video

void AdmobAds::SetLoadingPanel(bool on) {
  if (Node* p = loadingPanel.Get(&node())) p->SetActive(on);
}

void AdmobAds::RequestRewardAd() {
  AdvertService* s = service();
  if (s == nullptr) return;
  // Covers the screen while the video loads; both outcomes below must switch it off again.
  SetLoadingPanel(true);
  if (rewarded_) {
    rewarded_->Destroy();
    rewarded_.reset();
  }
  Log("Loading the rewarded ad.");
  s->LoadRewarded(
      RewardedID, [this, life = Life()](std::unique_ptr<RewardedAdvert> ad, MaybeError e) {
        auto held = std::make_shared<std::unique_ptr<RewardedAdvert>>(std::move(ad));
        PostToMain(life, [this, held, e] {
          if (e || !*held) {
            SetLoadingPanel(false);
            if (ToastManager* t = ToastManager::Instance())
              t->ShowToast(IsEnglish() ? adverttext::kNotReadyEn : adverttext::kNotReadyFa, 1,
                           kToastSeconds);
            Log("Rewarded ad failed to load an ad with error : " + e.value_or("no advert"));
            return;
          }
          Log("Rewarded ad loaded with response : " + (*held)->ResponseInfo());
          SetLoadingPanel(false);
          rewarded_ = std::move(*held);
          // Shown as soon as it arrives, since the user is waiting for it. The reward is raised on
          // the main thread, and only if the gateway still lives.
          if (rewarded_->CanShowAd()) rewarded_->Show(OnMain([this] { onReward.Raise(); }));
        });
      });
}

// ------------------------------------------------------------------ banner

void AdmobAds::ShowBanner() {
  if (_isInitComplete && banner_) banner_->Show();
}

void AdmobAds::HideBanner() {
  if (banner_) banner_->Hide();
}

void AdmobAds::showBannerTop() {
  // Moves are ignored until the load callback has set bannerloaded.
  if (bannerloaded && banner_) banner_->SetPosition(BannerPosition::Top);
}

void AdmobAds::showBannerBottom() {
  if (bannerloaded && banner_) banner_->SetPosition(BannerPosition::Bottom);
}

}  // namespace hokm
