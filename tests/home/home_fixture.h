/*
 * Gives each home-screen test a fresh engine, stores and set of fake services, and takes them down
 * afterwards. SetUp hands every fake to its service as a unique_ptr and keeps a raw pointer,
 * through which a test moves the clock, holds a video or reads what was recorded. HomeFixture
 * builds the core and toast nodes by hand; HomeScene runs that setup, then drops the nodes and the
 * handler so that the loaded scene supplies its own over the same stores.
 */
#pragma once
// The home screen's parts on the headless backend over in-memory stores, with a fixed wall
// clock, silent audio, a recording device and an advert gateway whose videos are granted at
// once (or held, to test who is paid).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "home/fortune_wheel.h"
#include "home/home_types.h"
#include "home/main_menu.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "platform/wall_clock.h"
#include "rules/core.h"
#include "table/advert_gateway.h"
#include "table/run_holders.h"
#include "table/table_types.h"
#include "table/toast_manager.h"

namespace hokm::testing {

// Videos are granted at once unless held; a held video is granted by Grant().
class TestAdverts : public AdvertGateway {
 public:
  void ShowRewarded() override {
    // Counted before the hold check, so a held request counts too: two held requests and one
    // Grant() leave rewarded at 2 with one reward raised.
    ++rewarded;
    if (!hold) onReward.Raise();
  }
  void ShowInterstitial() override { ++interstitials; }
  void RegisterNativeViews(const std::vector<Node*>& views) override {
    for (Node* n : views) registered.push_back(n->name());
  }
  void Grant() { onReward.Raise(); }
  std::vector<std::string> registered;
  bool hold = false;
  int rewarded = 0;
  int interstitials = 0;
};

inline constexpr int64_t kHourMs = 3600000;
inline constexpr int64_t kMinuteMs = 60000;
// 2026-03-01 12:00 UTC.
inline constexpr int64_t kNoon = 1772366400000;

class HomeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    auto audio = std::make_unique<SilentAudio>();
    // Taken before the move, which leaves the unique_ptr null; the same order holds for each fake
    // below.
    audio_ = audio.get();
    AudioBackend::Install(std::move(audio));
    auto device = std::make_unique<RecordingDevice>();
    device_ = device.get();
    Device::Install(std::move(device));
    auto ads = std::make_unique<TestAdverts>();
    ads_ = ads.get();
    AdvertGateway::Install(std::move(ads));
    auto clock = std::make_unique<FixedWallClock>();
    clock_ = clock.get();
    clock_->nowMs = kNoon;
    // 31 + 28 + 1: 1 March, to agree with kNoon. It is set apart from nowMs, so a test that moves
    // the clock to another day sets both.
    clock_->dayOfYear = 60;
    WallClock::Install(std::move(clock));
    stores_ = PrefStores::InMemory();
    // Written before the handler is built, so it finds them however early it reads.
    stores_->Plain().SetInt(prefkeys::kAvalin, 1);
    stores_->Plain().SetInt(prefkeys::kLang, prefkeys::kLangEnglish);
    db_ = std::make_unique<DataBaseHandler>(*stores_);
    Node& core = Engine::Get().CreateRoot("Core");
    core_ = &core.AddComponent<Core>();
    Node& services = Engine::Get().CreateRoot("Services");
    Node& box = services.AddChild("Toast");
    box.SetActive(false);
    Text& text = box.AddChild("Text").AddComponent<Text>();
    toasts_ = &services.AddComponent<ToastManager>();
    toasts_->toastObject.Set(&box);
    toasts_->text.Set(&text);
    Random::InitState(7);
  }

  void TearDown() override {
    // The nodes go first, while the handler, stores and services their components may use still
    // exist.
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    db_.reset();
    AdvertGateway::Install(nullptr);
    AudioBackend::Install(nullptr);
    Device::Install(nullptr);
    WallClock::Install(nullptr);
  }

  static void Frames(int n) { HeadlessLoop::StepFrames(n); }
  static void RunFor(double seconds) { HeadlessLoop::RunFor(seconds); }
  // Not for HomeScene, whose SetUp resets db_; use store() there. The same goes for Coins() and
  // SetCoins().
  DataBaseHandler& db() { return *db_; }
  int Coins() { return db_->GetCoinCoint(); }
  // Adds the difference: from a balance of 200, SetCoins(1000) adds 800.
  void SetCoins(int n) { db_->AddCoinCount(n - db_->GetCoinCoint()); }
  // The toast shown last (the scene's toast service, or the fixture's).
  std::string LastToast() const {
    // Looked up rather than read from toasts_, which HomeScene's second engine reset leaves
    // dangling.
    const ToastManager* t = ToastManager::Instance();
    return t ? t->lastText() : std::string();
  }
  void SetLang(int lang) { stores_->Plain().SetInt(prefkeys::kLang, lang); }

  SilentAudio* audio_ = nullptr;
  RecordingDevice* device_ = nullptr;
  TestAdverts* ads_ = nullptr;
  FixedWallClock* clock_ = nullptr;
  std::unique_ptr<PrefStores> stores_;
  // Declared after stores_, so it is destroyed before the stores it was built over.
  std::unique_ptr<DataBaseHandler> db_;
  Core* core_ = nullptr;
  ToastManager* toasts_ = nullptr;
};

// The home scene as its file builds it, over the fixture's stores, clock and adverts.
class HomeScene : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    // The scene brings its own holders and services.
    Engine::Get().Reset();
    db_.reset();
    // Must come before Load().
    DataBaseHolder::UseStores(stores_.get());
    RegisterTableScenes();
    RegisterHomeTypes();
  }
  void TearDown() override {
    HomeFixture::TearDown();
    DataBaseHolder::UseStores(nullptr);
  }
  void Load() {
    Engine::Get().LoadScene("Home");
    Frames(1);
    ASSERT_NE(MainMenu::Instance(), nullptr);
  }
  MainMenu& menu() { return *MainMenu::Instance(); }
  DataBaseHandler& store() { return *DataBaseHandler::Instance(); }
  Node& Find(const std::string& path) {
    Node* n = Engine::Get().FindRoot("HomeCanvas")->Find(path);
    // ASSERT_NE needs a void function, so this only names the missing path before the dereference.
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  FortuneWheelManager& wheel() { return *Find("WheelDialog").GetComponent<FortuneWheelManager>(); }
  std::string Balance() { return Find("Balance/Coins").GetComponent<Text>()->text(); }
};

}  // namespace hokm::testing
