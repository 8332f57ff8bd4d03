/*
 * Gives the services tests a repeatable home scene without network, sound or files of the player.
 * SetUp installs the scripted services and registers the scene; a test then adjusts the fakes,
 * calls LoadHome and moves game time on with RunFor. Because the fakes answer inside the call,
 * their script has to be set before the action that uses it. Results are read from the fakes'
 * records, the stores and the captured gateway log. The installed services belong to their
 * holders, and the fixture keeps plain pointers that hold good until another service is installed.
 * TearDown resets the engine before it removes what the scene relied on.
 */
#pragma once
// The home scene with its advert part on the headless backend, over in-memory stores, with an
// advertising service and an HTTP client of the test's own: each answers at once as scripted and
// notes what was asked of it, and when (game time, from the virtual clock).
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "home/adverts.h"
#include "home/home_types.h"
#include "home/main_menu.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/advert_service.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/http.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "platform/wall_clock.h"
#include "services/admob_ads.h"
#include "services/services_config.h"
#include "services/services_types.h"
#include "table/advert_gateway.h"
#include "table/run_holders.h"
#include "table/table_types.h"
#include "table/toast_manager.h"

namespace hokm::testing {

// Requests are noted before they are answered, so failed ones count as well. Callbacks run before
// the call returns, which means the gateway must cope with an answer arriving in the middle of its
// own request.
struct FakeAdverts : AdvertService {
  // Script.
  MaybeError consentInfoError, consentFormError;
  // Both a script value and a state: SetConsent overwrites it, as a changed answer in the settings
  // would.
  bool canRequest = true;
  bool interstitialFails = false, rewardedFails = false, nativeFails = false;
  // Record.
  int initializations = 0, interstitialLoads = 0, rewardedLoads = 0, nativeLoads = 0;
  int interstitialShows = 0, rewardedShows = 0;
  std::vector<std::string> bannerUnits, interstitialUnits, rewardedUnits, nativeUnits;
  std::vector<double> interstitialLoadTimes, initTimes;
  AdExtras bannerExtras;
  std::vector<BannerPosition> bannerMoves;
  std::function<void()> pendingReward;  // the shown video's reward, paid by Watch()

  struct Banner : BannerView {
    // Not owned; the adverts handed out write their records through it, so the service has to
    // outlive them.
    FakeAdverts* f;
    explicit Banner(FakeAdverts* o) : f(o) {}
    void Load(const AdExtras& e, std::function<void()> loaded) override {
      f->bannerExtras = e;
      loaded();
    }
    void Show() override {}
    void Hide() override {}
    void SetPosition(BannerPosition p) override { f->bannerMoves.push_back(p); }
    void Destroy() override {}
  };
  struct Interstitial : InterstitialAdvert {
    FakeAdverts* f;
    explicit Interstitial(FakeAdverts* o) : f(o) {}
    bool CanShowAd() const override { return true; }
    void Show(std::function<void()> closed) override {
      ++f->interstitialShows;
      // Closes within Show, as if the player had dismissed it at once, so code that runs after an
      // interstitial can be tested without waiting.
      closed();
    }
    void Destroy() override {}
    std::string ResponseInfo() const override { return "test"; }
  };
  struct Rewarded : RewardedAdvert {
    FakeAdverts* f;
    explicit Rewarded(FakeAdverts* o) : f(o) {}
    bool CanShowAd() const override { return true; }
    void Show(std::function<void()> reward) override {
      ++f->rewardedShows;
      // Keeps the reward instead of paying it. A test that does not call Watch() has a video left
      // unfinished.
      f->pendingReward = std::move(reward);
    }
    void Destroy() override {}
    std::string ResponseInfo() const override { return "test"; }
  };
  struct Native : NativeAd {
    std::string headline() const override { return "Headline"; }
    std::string advertiser() const override { return "Advertiser"; }
    std::string callToAction() const override { return "Install"; }
    std::string iconTexture() const override { return "art/adverts/icon.png"; }
    std::string adChoicesTexture() const override { return "art/adverts/adchoices.png"; }
    void RegisterViews(const std::vector<Node*>& views) override {
      // Notes node names, so a test can check which views the gateway registered for clicks.
      for (Node* n : views) registered.push_back(n->name());
    }
    std::vector<std::string> registered;
  };
  // One object for all native loads. It is shared, so a test can still read the registered views
  // after the gateway has received it.
  std::shared_ptr<Native> native = std::make_shared<Native>();

  void SetRequestConfiguration(ChildDirectedTag) override {}
  void RequestConsentInfoUpdate(std::function<void(MaybeError)> done) override {
    done(consentInfoError);
  }
  void LoadAndShowConsentFormIfRequired(std::function<void(MaybeError)> done) override {
    done(consentFormError);
  }
  bool CanRequestAds() const override { return canRequest; }
  void SetConsent(bool allowed) override { canRequest = allowed; }
  void Initialize(std::function<void()> done) override {
    ++initializations;
    initTimes.push_back(Time::time());
    done();
  }
  std::unique_ptr<BannerView> CreateBanner(const std::string& unit, BannerPosition) override {
    bannerUnits.push_back(unit);
    return std::make_unique<Banner>(this);
  }
  void LoadInterstitial(const std::string& unit, Loaded<InterstitialAdvert> done) override {
    ++interstitialLoads;
    interstitialUnits.push_back(unit);
    interstitialLoadTimes.push_back(Time::time());
    if (interstitialFails)
      done(nullptr, std::string("No fill."));
    else
      done(std::make_unique<Interstitial>(this), std::nullopt);
  }
  void LoadRewarded(const std::string& unit, Loaded<RewardedAdvert> done) override {
    ++rewardedLoads;
    rewardedUnits.push_back(unit);
    if (rewardedFails)
      done(nullptr, std::string("Network error."));
    else
      done(std::make_unique<Rewarded>(this), std::nullopt);
  }
  void LoadNative(const std::string& unit,
                  std::function<void(std::shared_ptr<NativeAd>)> loaded) override {
    ++nativeLoads;
    nativeUnits.push_back(unit);
    // This callback has no place for an error, so a failed native load is simply silence.
    if (!nativeFails) loaded(native);
  }
  void CheckCrashReporting(std::function<void(CrashReportingStatus)> done) override {
    done(CrashReportingStatus::UnavailableMissing);
  }
  // The user watches the shown video to its end.
  void Watch() {
    // The reward is moved out before it is called, so a handler that shows another video can store
    // a new one. With nothing pending the call does nothing.
    if (auto r = std::move(pendingReward)) r();
  }
};

// Answers at once from its script; past the script's end, the endpoint is down.
struct FakeHttp : HttpClient {
  // Taken from the front, one for each request.
  std::deque<HttpResponse> answers;
  std::vector<double> times;
  std::vector<std::string> urls;
  void Get(const std::string& url, const HttpLimits&, Done done) override {
    times.push_back(Time::time());
    urls.push_back(url);
    HttpResponse r;
    if (answers.empty()) {
      r.error = "Could not connect to server";
    } else {
      r = answers.front();
      answers.pop_front();
    }
    done(std::move(r));
  }
  // A complete answer with status 200; whether the body is a usable document is left to the
  // parser.
  static HttpResponse Ok(const std::string& body) {
    HttpResponse r;
    r.ok = true;
    r.status = 200;
    r.body = body;
    return r;
  }
};

// FakeHttp answers for this address, so it is never looked up.
inline constexpr const char* kEndpoint = "https://config.test/hokm.json";

// The version goes in without quotes, so the caller decides its JSON type: "7" gives the number 7,
// while text with its own quotes gives a string, which is useful for malformed documents.
inline std::string Document(const std::string& version, bool force,
                            const std::string& banner = "doc-banner") {
  return R"({"Ad_unit_ID_Banner": ")" + banner +
         R"(", "Ad_unit_ID_Interstitial": "doc-inter", "Ad_unit_ID_Rewarded_Video": "doc-reward",
 "Ad_unit_ID_Native": "doc-native", "Download_Link": "https://example.test/hokm.apk",
 "Version_For_Update": )" +
         version + R"(, "Force_Update": )" + (force ? "true" : "false") + "}";
}

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears whatever an earlier test left before new services go in. Pointer state is held apart
    // from the engine and needs its own reset.
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    AudioBackend::Install(std::make_unique<SilentAudio>());
    auto device = std::make_unique<RecordingDevice>();
    // The plain pointer is taken before the move; afterwards the unique_ptr is empty. The same
    // goes for the adverts and HTTP client below.
    device_ = device.get();
    Device::Install(std::move(device));
    auto ads = std::make_unique<FakeAdverts>();
    ads_ = ads.get();
    AdvertService::Install(std::move(ads));
    auto http = std::make_unique<FakeHttp>();
    http_ = http.get();
    HttpClient::Install(std::move(http));
    stores_ = PrefStores::InMemory();
    stores_->Plain().SetInt(prefkeys::kAvalin, 1);
    // English is set so that expected texts do not depend on the default language.
    stores_->Plain().SetInt(prefkeys::kLang, prefkeys::kLangEnglish);
    // The holder gets a borrowed pointer; stores_ keeps ownership.
    DataBaseHolder::UseStores(stores_.get());
    // The configuration is global, so it is set back to its defaults before the test values go in.
    ServicesConfig::Current() = ServicesConfig();
    ServicesConfig::Current().configUrl = kEndpoint;
    ServicesConfig::Current().nativeUnitId = "house-native";
    // Types and scenes have to be registered before LoadHome can build the scene by name.
    RegisterTableScenes();
    RegisterHomeTypes();
    RegisterServicesTypes();
    AddSceneFile("Home", HomeAdvertsSceneFile());
    ConnectUpdatePrompt();
    // The callback captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    AdmobAds::SetLog([this](const std::string& line) { log_.push_back(line); });
    // A fixed seed makes the shuffles and other draws the same in each run.
    Random::InitState(7);
  }

  void TearDown() override {
    // First, so that scene objects are destroyed while the services and stores they may use are
    // still installed.
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    AdmobAds::SetLog(nullptr);
    AdvertGateway::SetUpdatePrompt(nullptr);
    AdvertService::Install(nullptr);
    HttpClient::Install(nullptr);
    AudioBackend::Install(nullptr);
    Device::Install(nullptr);
    // Has to happen before stores_ is destroyed along with the fixture, or the holder would keep a
    // dangling pointer.
    DataBaseHolder::UseStores(nullptr);
  }

  // The one frame lets the scene's objects start. A failed assertion here leaves this helper but
  // not the calling test, which goes on.
  void LoadHome() {
    Engine::Get().LoadScene("Home");
    HeadlessLoop::StepFrames(1);
    ASSERT_NE(MainMenu::Instance(), nullptr);
    ASSERT_NE(AdmobAds::Instance(), nullptr);
  }
  static void RunFor(double seconds) { HeadlessLoop::RunFor(seconds); }
  AdmobAds& gateway() { return *AdmobAds::Instance(); }
  // Paths start below HomeCanvas and have to exist, as the result is a reference.
  Node& Find(const std::string& path) {
    Node* n = Engine::Get().FindRoot("HomeCanvas")->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  bool PromptOpen() { return Find("UpdateDialog").activeSelf(); }
  // Matches a whole line, not part of one.
  bool Logged(const std::string& line) const {
    for (const std::string& l : log_)
      if (l == line) return true;
    return false;
  }
  // Empty when the scene has no toast manager, so a comparison fails with a message and does not
  // crash.
  std::string LastToast() const {
    const ToastManager* t = ToastManager::Instance();
    return t ? t->lastText() : std::string();
  }
  int Coins() { return DataBaseHandler::Instance()->GetCoinCoint(); }

  RecordingDevice* device_ = nullptr;
  FakeAdverts* ads_ = nullptr;
  FakeHttp* http_ = nullptr;
  std::unique_ptr<PrefStores> stores_;
  std::vector<std::string> log_;
};

}  // namespace hokm::testing
