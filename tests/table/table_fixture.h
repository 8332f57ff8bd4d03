#pragma once
// The windowed game's scenes on the headless backend: the home scene or the table with its
// screen, over in-memory stores, with silent audio, a recording device and an instant advert
// gateway. Pointer input goes in canvas units, as the window would send it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "home/home_types.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/motion.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "rules/card_view.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "table/advert_gateway.h"
#include "table/run_holders.h"
#include "table/table_screen.h"
#include "table/table_types.h"
#include "table/toast_manager.h"
#include "table/ui_dump.h"

namespace hokm::testing {

// An advert gateway whose rewarded videos are granted at once; it counts what was asked of it.
class InstantAdverts : public AdvertGateway {
 public:
  void ShowBanner() override { ++banners; }
  void showBannerBottom() override { ++banners; }
  void ShowInterstitial() override { ++interstitials; }
  void ShowRewarded() override {
    ++rewarded;
    onReward.Raise();
  }
  bool CoversScreen() const override { return covering; }
  bool covering = false;
  int banners = 0;
  int interstitials = 0;
  int rewarded = 0;
};

class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    auto audio = std::make_unique<SilentAudio>();
    audio_ = audio.get();
    AudioBackend::Install(std::move(audio));
    auto device = std::make_unique<RecordingDevice>();
    device_ = device.get();
    Device::Install(std::move(device));
    auto ads = std::make_unique<InstantAdverts>();
    ads_ = ads.get();
    AdvertGateway::Install(std::move(ads));
    disk_ = std::make_shared<MemoryPrefsDisk>();
    stores_ = PrefStores::InMemory(disk_);
    // The first launch would pick the language by the machine's time zone.
    stores_->Plain().SetInt(prefkeys::kAvalin, 1);
    SetEnglish(true);
    DataBaseHolder::UseStores(stores_.get());
    RegisterTableScenes();
    RegisterHomeTypes();
    Random::InitState(seed);
  }

  void TearDown() override {
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    DataBaseHolder::UseStores(nullptr);
    AdvertGateway::Install(nullptr);
    AudioBackend::Install(nullptr);
    Device::Install(nullptr);
  }

  void SetEnglish(bool on) {
    stores_->Plain().SetInt(prefkeys::kLang, on ? prefkeys::kLangEnglish : 0);
  }

  // Loads a scene and runs its first frame.
  void Load(const std::string& scene) {
    Engine::Get().LoadScene(scene);
    Frames(1);
  }
  static void Frames(int n) { HeadlessLoop::StepFrames(n); }
  // Runs (skipping idle stretches) until `done` holds; false when it never does.
  static bool Until(const std::function<bool()>& done, double seconds = 3600) {
    return HeadlessLoop::RunUntil(done, seconds);
  }

  DataBaseHandler& db() { return *DataBaseHandler::Instance(); }
  GameManager& table() { return *GameManager::Instance(); }
  TableScreen& screen() { return *TableScreen::Instance(); }

  // A table started with a new match, at the first moment the human may lay a card.
  void OpenTableAtHumanTurn() {
    Load("Game");
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_TRUE(UntilHumanMayAct());
  }
  // Answers the trump panel with hearts and closes result panels, until seat 0 may lay a card.
  bool UntilHumanMayAct() {
    return Until([this] {
      if (table().IsHokmPanelShown()) table().HokmButton(0);
      if (table().IsResultPanelShown()) table().startAfterDast();
      return table().HumanMayAct();
    });
  }
  // Plays seat 0's turns (its computer choice) until it must follow a suit it holds along
  // with cards of other suits: a turn with a legal and an illegal card.
  bool UntilHumanFollows() {
    for (int turns = 0; turns < 200; ++turns) {
      if (!UntilHumanMayAct()) return false;
      if (LegalCard() && IllegalCard()) return true;
      if (!table().PlayHumanByLevel()) return false;
      if (!Until([this] { return !table().HumanMayAct(); })) return false;
    }
    return false;
  }
  Card* LegalCard() { return FindCard(true); }
  Card* IllegalCard() { return FindCard(false); }
  Card* FindCard(bool legal) {
    for (Card* c : table().players[0].cards)
      if (table().CanPlaceCard(*c) == legal) return c;
    return nullptr;
  }
  Node& NodeOf(const Card& c) { return table().ViewOf(c).node(); }
  bool InHand(const Card& c) {
    const auto& hand = table().players[0].cards;
    return std::find(hand.begin(), hand.end(), &c) != hand.end();
  }
  bool OnTable(const Card& c) {
    const auto& f = table().fieldCards;
    return std::find(f.begin(), f.end(), &c) != f.end();
  }

  // Where a tap reaches the card now.
  Vec2 TapPoint(const Card& c) {
    LayoutCanvases();
    Vec2 p{};
    EXPECT_TRUE(CardTapPoint(NodeOf(c), p));
    return p;
  }
  // The table centre on the canvas.
  Vec2 TableCentre() {
    return Camera::main()->WorldToScreenPoint(MotionPosition(*table().centertr));
  }
  static void Down(Vec2 p, int id = kMousePointer) {
    LayoutCanvases();
    PointerInput::Get().PointerDown(id, p);
  }
  static void Move(Vec2 p, int id = kMousePointer) { PointerInput::Get().PointerMove(id, p); }
  static void Up(Vec2 p, int id = kMousePointer) { PointerInput::Get().PointerUp(id, p); }
  static void Tap(Vec2 p) {
    Down(p);
    Up(p);
  }
  // A press, a drag in steps to `to`, and the release there.
  static void Drag(Vec2 from, Vec2 to, int id = kMousePointer) {
    Down(from, id);
    for (int k = 1; k <= 8; ++k) Move(from + (to - from) * (static_cast<float>(k) / 8), id);
    Up(to, id);
  }

  uint64_t seed = 3;
  SilentAudio* audio_ = nullptr;
  RecordingDevice* device_ = nullptr;
  InstantAdverts* ads_ = nullptr;
  std::shared_ptr<MemoryPrefsDisk> disk_;
  std::unique_ptr<PrefStores> stores_;
};

}  // namespace hokm::testing
