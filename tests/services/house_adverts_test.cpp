// The desktop advertising service with its screen from the home scene's advert part, through
// the gateway: the consent dialog asked once and remembered, a rewarded video paid only when its
// countdown completes, one closed early paying nothing, an interstitial that waits for its
// countdown and never opens over a question to the human, loads that fail or answer late, the
// banner and the room the screens make for it; and the version label.
#include "services/desktop_adverts.h"

#include "home/daily_reward.h"
#include "home/fortune_wheel.h"
#include "home/settings_screen.h"
#include "platform/canvas_shape.h"
#include "platform/notifications.h"
#include "platform/package_info.h"
#include "platform/store_pages.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "services/version_ctrl.h"
#include "table/animated_close.h"
#include "tests/services/services_fixture.h"

namespace hokm::testing {
namespace {

// Swaps the fixture's scripted advertising service for the desktop one. The fixture's HTTP client
// stays in place with no scripted answers, so a configuration request fails at once and the
// gateway has to go on without a document.
class HouseAdverts : public ServicesFixture {
 protected:
  // Call it before LoadHome, so the scene starts with this service. ads_ pointed into the service
  // that is replaced here, so it is cleared and these tests read the screen instead.
  void Use(DesktopAdvertSettings s) {
    AdvertService::Install(std::make_unique<DesktopAdvertService>(s));
    ads_ = nullptr;
  }
  // Consent is settled in advance and loads take 0.2 seconds, so a test can go straight to an
  // advert. The waits in the tests are worked out from the 5 and 3 second countdowns; change these
  // and the waits must change too.
  static DesktopAdvertSettings Quick() {
    DesktopAdvertSettings s;
    s.consent = DesktopAdvertSettings::Consent::Granted;
    s.banner.delaySeconds = s.interstitial.delaySeconds = s.rewarded.delaySeconds = 0.2;
    s.native.delaySeconds = 0.2;
    s.videoSeconds = 5;
    s.interstitialSeconds = 3;
    return s;
  }
  // Needs a loaded scene: the instance is dereferenced without a check.
  HouseAdvertScreen& screen() { return *HouseAdvertScreen::Instance(); }
  // Paths start below the HouseAdverts root, not the HomeCanvas that Find uses. The path has to
  // exist, because a reference is returned either way; the expectation just prints which path was
  // wrong.
  Node& Part(const std::string& path) {
    Node* n = Engine::Get().FindRoot("HouseAdverts")->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  // Goes straight to the button component, with no pointer event or hit test.
  void Press(const std::string& path) { Part(path).GetComponent<Button>()->Press(); }
  // Waits out the fallback (the endpoint is down), so every format has loaded.
  void LoadHomeWithAdverts() {
    LoadHome();
    RunFor(50);
  }
};

TEST_F(HouseAdverts, ARewardedVideoPaysTwentyCoinsOnlyWhenItsCountdownCompletes) {
  Use(Quick());
  LoadHomeWithAdverts();
  const int before = Coins();
  MainMenu::Instance()->onVideoRewardClick();
  // About 4.5 seconds remain and the label reads 5, so the count is rounded up. Two seconds later
  // about 2.5 remain and it reads 3.
  RunFor(0.5);
  ASSERT_TRUE(screen().panelShown(true));
  EXPECT_EQ(screen().countdownText(true), "5");
  RunFor(2);
  EXPECT_EQ(screen().countdownText(true), "3");
  EXPECT_EQ(Coins(), before);
  // In total 0.5 + 2 + 3.2 = 5.7 seconds, just past the 5 second video. The coins are there before
  // the panel is closed.
  RunFor(3.2);
  EXPECT_EQ(Coins(), before + MainMenu::kVideoCoins);
  EXPECT_TRUE(Part("Rewarded/Earned").activeSelf());
  Press("Rewarded/Close");
  RunFor(0.5);
  EXPECT_FALSE(screen().panelShown(true));
  // Closing after the reward must not pay a second time.
  EXPECT_EQ(Coins(), before + MainMenu::kVideoCoins);
}

TEST_F(HouseAdverts, TheVideoSaysWhatThisWatchGivesAndTheSecondsLeft) {
  // Each case starts its video through a different feature, because the words of the offer depend
  // on who asked. The lambdas capture nothing, which lets them convert to plain function pointers.
  struct Case {
    const char* what;
    void (*request)(Node& home);
    const char* en;  // words the English offer and its earned line both hold
    const char* fa;  // and the Farsi ones
  } cases[] = {
      {"daily gift", [](Node& h) { h.Find("Daily")->GetComponent<DailyReward>()->collect(); },
       "50 coins", "۵۰ سکه"},
      {"home video", [](Node&) { MainMenu::Instance()->onVideoRewardClick(); }, "20 coins",
       "۲۰ سکه"},
      {"wheel boost",
       [](Node& h) { h.Find("WheelDialog")->GetComponent<FortuneWheelManager>()->boostbyAd(); },
       "multipl", "ضریب"},
      {"wheel reset",
       [](Node& h) {
         h.Find("WheelDialog")->GetComponent<FortuneWheelManager>()->resetWheelbyAd();
       },
       "spin", "چرخ"},
  };
  Use(Quick());
  LoadHomeWithAdverts();
  Node& home = *Engine::Get().FindRoot("HomeCanvas");
  // Right-to-left labels are read through baseText() and the others through text(), so the Farsi
  // words can be searched for as they are written in the table above.
  auto words = [&](const std::string& path) {
    const Text* t = Part(path).GetComponent<Text>();
    return t->rightToLeft ? t->baseText() : t->text();
  };
  for (const bool english : {true, false}) {
    // The preference alone does not reach labels that are already on screen, so onChangeLang is
    // raised after it is stored. Here 0 selects Farsi.
    stores_->Plain().SetInt(prefkeys::kLang, english ? prefkeys::kLangEnglish : 0);
    Core::Instance()->onChangeLang.Raise();
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (english ? " en" : " fa");
      c.request(home);
      RunFor(0.5);
      ASSERT_TRUE(screen().panelShown(true)) << what;
      const std::string gives = english ? c.en : c.fa;
      // The offer and the earned line are both filled in while the video is still running, so both
      // can be checked before the countdown ends.
      EXPECT_NE(words("Rewarded/Body").find(gives), std::string::npos)
          << what << ": " << words("Rewarded/Body");
      EXPECT_NE(words("Rewarded/Earned").find(gives), std::string::npos)
          << what << ": " << words("Rewarded/Earned");
      EXPECT_TRUE(Part("Rewarded/Left").activeSelf()) << what;
      EXPECT_EQ(words("Rewarded/Left"), english ? "5 seconds left" : "۵ ثانیه مانده") << what;
      RunFor(2);
      EXPECT_EQ(words("Rewarded/Left"), english ? "3 seconds left" : "۳ ثانیه مانده") << what;
      // Past the end of the countdown (5.7 seconds in total): the seconds line gives way to the
      // earned line.
      RunFor(3.2);
      EXPECT_FALSE(Part("Rewarded/Left").activeSelf()) << what;
      EXPECT_TRUE(Part("Rewarded/Earned").activeSelf()) << what;
      Press("Rewarded/Close");
      // Leaves time for the panel to close and for a 0.2 second load before the next case asks for
      // its video.
      RunFor(0.5);
    }
  }
}

TEST_F(HouseAdverts, WithAdvertsRefusedAVideoAskedForSaysItIsNotReadyAndPaysNothing) {
  struct Case {
    const char* what;
    void (*request)(Node& home);
  } cases[] = {
      {"daily gift", [](Node& h) { h.Find("Daily")->GetComponent<DailyReward>()->collect(); }},
      {"home video", [](Node&) { MainMenu::Instance()->onVideoRewardClick(); }},
  };
  // Same quick settings, with just the answer changed, so a missing video can be put down to the
  // refusal.
  DesktopAdvertSettings s = Quick();
  s.consent = DesktopAdvertSettings::Consent::Refused;
  Use(s);
  LoadHomeWithAdverts();
  Node& home = *Engine::Get().FindRoot("HomeCanvas");
  for (const bool english : {true, false}) {
    // Unlike the test above, onChangeLang is not raised: the toast must pick its language from the
    // preference when it appears.
    stores_->Plain().SetInt(prefkeys::kLang, english ? prefkeys::kLangEnglish : 0);
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (english ? " en" : " fa");
      const int before = Coins();
      // Counts whole log lines equal to this text. The log keeps growing over the cases, so each
      // one compares with the count taken just before its request.
      const auto refusals = [this] {
        return std::count(log_.begin(), log_.end(),
                          "Rewarded ad failed to load an ad with error : adverts may not be "
                          "requested");
      };
      const auto refusedBefore = refusals();
      c.request(home);
      RunFor(0.5);
      // Exactly one more: a request makes one refused load attempt and does not go on retrying
      // within the half second.
      EXPECT_EQ(refusals(), refusedBefore + 1) << what;
      EXPECT_FALSE(screen().panelShown(true)) << what;
      EXPECT_EQ(LastToast(), english ? adverttext::kNotReadyEn : adverttext::kNotReadyFa) << what;
      // Twice the length of a video, so a reward paid late would show up in the coins.
      RunFor(10);
      EXPECT_EQ(Coins(), before) << what;
    }
  }
}

TEST_F(HouseAdverts, ARewardedVideoClosedEarlyPaysNothing) {
  Use(Quick());
  LoadHomeWithAdverts();
  const int before = Coins();
  MainMenu::Instance()->onVideoRewardClick();
  // Two of the five seconds have passed when the video is closed.
  RunFor(2);
  Press("Rewarded/Close");
  // Runs well past the three seconds that were left, so a countdown still going behind the closed
  // panel would be caught if it paid.
  RunFor(10);
  EXPECT_FALSE(screen().panelShown(true));
  EXPECT_EQ(Coins(), before);
}

TEST_F(HouseAdverts, AnInterstitialClosesOnlyAfterItsCountdownAndTheNextOneLoads) {
  Use(Quick());
  LoadHomeWithAdverts();
  ASSERT_TRUE(gateway().hasInterstitial());
  gateway().ShowInterstitial();
  RunFor(0.2);
  ASSERT_TRUE(screen().panelShown(false));
  EXPECT_FALSE(Part("Interstitial/Close").activeSelf());
  // The close button is hidden at this point, so the method is called directly; the screen itself
  // has to refuse, not just the missing button.
  screen().CloseInterstitial();
  EXPECT_TRUE(screen().panelShown(false)) << "not before the countdown";
  // 0.2 + 3.2 = 3.4 seconds, past the 3 second countdown, so the close button has appeared.
  RunFor(3.2);
  EXPECT_TRUE(Part("Interstitial/Close").activeSelf());
  Press("Interstitial/Close");
  RunFor(0.1);
  EXPECT_FALSE(screen().panelShown(false));
  // The next interstitial needs 0.2 seconds to load once this one has closed.
  RunFor(1);
  EXPECT_TRUE(gateway().hasInterstitial()) << "the next one loaded";
}

TEST_F(HouseAdverts, FailingLoadsRunTheGatewaysFailurePaths) {
  DesktopAdvertSettings s = Quick();
  // The consent stays granted, so the requests are made and fail in the loads themselves, not at
  // the consent check.
  s.rewarded.fail = s.interstitial.fail = s.native.fail = s.banner.fail = true;
  Use(s);
  LoadHome();
  // Long enough for the gateway to use up its interstitial retries; the counter must then stand at
  // the limit.
  RunFor(120);
  EXPECT_EQ(gateway().intertry, AdmobAds::kInterstitialFailureLimit);
  EXPECT_FALSE(gateway().bannerloaded);
  EXPECT_FALSE(gateway().nativeLoaded2);
  const int before = Coins();
  MainMenu::Instance()->onVideoRewardClick();
  // Checked before a frame has run: asking for a video that is not loaded shows the loading sign
  // within the call itself.
  EXPECT_TRUE(Engine::Get().FindRoot("AdmobAds")->Find("Loading")->activeSelf());
  // The new load fails after 0.2 seconds, which must take the sign away and show the toast in its
  // place.
  RunFor(1);
  EXPECT_FALSE(Engine::Get().FindRoot("AdmobAds")->Find("Loading")->activeSelf());
  EXPECT_EQ(LastToast(), adverttext::kNotReadyEn);
  EXPECT_EQ(Coins(), before);
}

TEST_F(HouseAdverts, ALateNativeAdvertGrowsTheOpenExitDialog) {
  DesktopAdvertSettings s = Quick();
  // Ten seconds instead of 0.2, so that the dialog is open before the advert arrives.
  s.native.delaySeconds = 10;
  Use(s);
  LoadHome();
  RunFor(50);
  MainMenu::Instance()->exitGame();
  RunFor(1);
  RectTransform* frame = Find("ExitDialog").GetChild(0)->GetComponent<RectTransform>();
  // After 51 seconds the advert is still on its way, so the dialog has its plain height. The 12
  // seconds below outlast the 10 second load, and the open dialog has to grow without being opened
  // again.
  EXPECT_FLOAT_EQ(frame->sizeDelta.y, MsgboxExit::kPlainHeight);
  RunFor(12);
  EXPECT_FLOAT_EQ(frame->sizeDelta.y, MsgboxExit::kAdvertHeight);
  EXPECT_EQ(Find("ExitDialog/Box/Fill/Advert/Headline").GetComponent<Text>()->text(),
            "Free coins every day");
  // Ours has its Farsi texts too.
  EXPECT_FALSE(gateway().nativeAdvert.headlineFa.empty());
  EXPECT_FALSE(gateway().nativeAdvert.advertiserFa.empty());
  EXPECT_FALSE(gateway().nativeAdvert.callToActionFa.empty());
}

TEST_F(HouseAdverts, TheNativeAdvertsCallToActionIsAControlThatOpensTheAdvertisedStorePage) {
  Use(Quick());
  LoadHomeWithAdverts();
  // The second round shows whether opening the dialog again adds another button to the same node.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    MainMenu::Instance()->exitGame();
    RunFor(1);
    Node& action = Find("ExitDialog/Box/Fill/Advert/Action");
    ASSERT_TRUE(action.activeInHierarchy());
    // One control however often the dialog opens.
    size_t buttons = 0;
    // Goes through the component list because GetComponent would return one button and hide a
    // duplicate.
    for (const auto& comp : action.components())
      buttons += dynamic_cast<Button*>(comp.get()) != nullptr;
    ASSERT_EQ(buttons, 1u);
    // Emptied in each round, so the comparison below also fails if one press opens the page twice.
    device_->opened.clear();
    action.GetComponent<Button>()->Press();
    const StorePages& store = StorePages::Shipped();
    EXPECT_EQ(device_->opened, std::vector<std::string>{store.DetailsWebPage(store.packageId)});
    // The dialog has to be closed before the next round can open it afresh.
    Find("ExitDialog").GetComponent<AnimatedClose>()->Close();
    RunFor(1);
  }
}

TEST_F(HouseAdverts, TheBannerStripShowsAtTheTopAndMovesToTheBottom) {
  Use(Quick());
  LoadHomeWithAdverts();
  ASSERT_TRUE(gateway().bannerloaded);
  Node& strip = Part("Banner");
  EXPECT_TRUE(strip.activeSelf());
  // An anchor of 1 is the top edge and 0 the bottom.
  EXPECT_FLOAT_EQ(strip.GetComponent<RectTransform>()->anchorMin.y, 1);
  const float h = strip.GetComponent<RectTransform>()->size().y;
  // The screens make room for it at its edge, and have the whole canvas again once it hides.
  EXPECT_EQ(GetCanvasStrip(), (CanvasStrip{h, 0}));
  gateway().showBannerBottom();
  EXPECT_FLOAT_EQ(strip.GetComponent<RectTransform>()->anchorMin.y, 0);
  EXPECT_EQ(GetCanvasStrip(), (CanvasStrip{0, h}));
  gateway().HideBanner();
  EXPECT_EQ(GetCanvasStrip(), CanvasStrip{});
}

TEST_F(HouseAdverts, TheBannersCoinsStayRoundAtBothEndsOfAWideStrip) {
  for (const CanvasShape shape : {CanvasShape::Portrait, CanvasShape::Landscape}) {
    SCOPED_TRACE(CanvasShapeName(shape));
    // gtest has already called SetUp once for this test. Calling it again, with a matching
    // TearDown at the end of the loop, gives each shape a fresh engine and scene. Use must follow
    // it, since SetUp installs the scripted service again.
    SetUp();
    SetCanvasShape(shape);
    Use(Quick());
    LoadHomeWithAdverts();
    // The corners are read straight after this, so the layout has to match the new shape by then.
    LayoutCanvases();
    Vec3 c[4];
    // Corners 0 and 2 are opposite each other, so together they give the edges, the width and the
    // height.
    Part("Banner").GetComponent<RectTransform>()->CanvasCorners(c);
    const float left = c[0].x, right = c[2].x;
    const float middle = (c[0].y + c[2].y) / 2;
    for (const char* coin : {"Banner/CoinLeft", "Banner/CoinRight"}) {
      Part(coin).GetComponent<RectTransform>()->CanvasCorners(c);
      // Equal width and height keep the coin round; stretching it along with the strip would break
      // this in the wide shape first.
      EXPECT_FLOAT_EQ(c[2].x - c[0].x, c[2].y - c[0].y) << coin;
      EXPECT_FLOAT_EQ((c[0].y + c[2].y) / 2, middle) << coin;
      // Near its own end of the strip, however wide the strip is.
      EXPECT_LT(std::min(c[0].x - left, right - c[2].x), 60.0f) << coin;
    }
    // TearDown does not restore the shape, so it is put back here for the tests that follow.
    SetCanvasShape(CanvasShape::Portrait);
    TearDown();
  }
}

TEST_F(HouseAdverts, AnInterstitialWaitsUntilTheQuestionOnScreenIsAnsweredAndCoversTheScreen) {
  Use(Quick());
  LoadHomeWithAdverts();
  ASSERT_TRUE(gateway().hasInterstitial());
  auto* setup = Engine::Get().FindRoot("HomeCanvas")->Find("Setup")->GetComponent<AnimatedClose>();
  // An open panel counts as a question to the player and must hold the interstitial back.
  setup->Open();
  gateway().ShowInterstitial();
  RunFor(1);
  EXPECT_FALSE(screen().panelShown(false)) << "not over the open panel";
  // The request is kept, not dropped. While it waits, CoversScreen() stays false, so the gateway
  // does not claim a screen it has not covered.
  EXPECT_TRUE(gateway().interstitialWaiting());
  EXPECT_FALSE(gateway().CoversScreen());
  setup->Close();
  // Nobody asks again: closing the panel is enough to let the waiting interstitial through.
  RunFor(0.2);
  EXPECT_TRUE(screen().panelShown(false));
  EXPECT_TRUE(gateway().CoversScreen());
  RunFor(3.2);
  Press("Interstitial/Close");
  RunFor(0.1);
  EXPECT_FALSE(gateway().CoversScreen());
}

TEST_F(HouseAdverts, TheConsentDialogIsAskedOnceAndTheAnswerRemembered) {
  struct Case {
    const char* button;
    bool fetches;
  };
  for (const Case& c :
       {Case{"Consent/Box/Fill/Allow", true}, Case{"Consent/Box/Fill/Refuse", false}}) {
    // Each answer needs empty stores, or the first answer would settle the second case without a
    // dialog.
    SetUp();
    DesktopAdvertSettings s = Quick();
    s.consent = DesktopAdvertSettings::Consent::Ask;
    Use(s);
    LoadHome();
    RunFor(1);
    ASSERT_TRUE(Part("Consent").activeSelf()) << c.button;
    // Not even the configuration may be fetched before the question is answered.
    EXPECT_TRUE(http_->times.empty());
    Press(c.button);
    RunFor(1);
    EXPECT_FALSE(Part("Consent").activeSelf());
    EXPECT_EQ(!http_->times.empty(), c.fetches) << c.button;
    // The next run does not ask again and keeps the answer.
    Engine::Get().Reset();
    http_->times.clear();
    // The settings still say Ask, so if no dialog opens it must be because of the stored answer.
    Use(s);
    LoadHome();
    RunFor(1);
    EXPECT_FALSE(Part("Consent").activeSelf()) << c.button;
    EXPECT_EQ(!http_->times.empty(), c.fetches) << c.button;
    TearDown();
  }
}

TEST_F(HouseAdverts, TheMatchStartsInterstitialWaitsUntilTheTrumpIsChosen) {
  Use(Quick());
  LoadHomeWithAdverts();
  ASSERT_TRUE(gateway().hasInterstitial());
  // The gateway and its loaded interstitial must outlive the change of scene, as the request comes
  // after it.
  Engine::Get().LoadScene("Game");
  HeadlessLoop::StepFrames(1);
  GameManager* table = GameManager::Instance();
  ASSERT_NE(table, nullptr);
  gateway().ShowInterstitial();
  // Through the first hakem's search and the deal up to the trump: never over them.
  const bool chosen = HeadlessLoop::RunUntil(
      [&] {
        // Runs on each check of the loop, so an interstitial that appeared early and went away
        // again would still be noticed.
        EXPECT_FALSE(screen().panelShown(false) && table->gameType == GameType::none);
        // If the human is the one to choose, the test answers with the first suit; otherwise the
        // deal would stand still until the limit.
        if (table->IsHokmPanelShown()) table->HokmButton(0);
        return table->gameType != GameType::none;
      },
      120);
  ASSERT_TRUE(chosen);
  RunFor(0.5);
  EXPECT_TRUE(screen().panelShown(false)) << "shown once the trump is chosen";
}

TEST_F(HouseAdverts, TheSettingsSwitchChangesTheAnswerAndStartsOrStopsTheAdvertsAtOnce) {
  DesktopAdvertSettings s = Quick();
  s.consent = DesktopAdvertSettings::Consent::Ask;
  Use(s);
  LoadHome();
  RunFor(1);
  Press("Consent/Box/Fill/Refuse");
  // Time enough for adverts to have started had the refusal been ignored.
  RunFor(60);
  Toggle* sw = Find("SettingsScreen/Box/Fill/Ads/Switch").GetComponent<Toggle>();
  ASSERT_NE(sw, nullptr);
  // 1 stands for allowed and 2 for refused, as the checks below show; 0 is the default when
  // nothing is stored.
  auto stored = [] { return DataBaseHandler::Instance()->Prefs().GetInt("adconsent", 0); };
  // Tells whether a video can be watched to its end and paid, at any point in the run. The panel
  // is closed if it opened, so that the next call starts from a clear screen.
  auto videoPays = [&] {
    const int before = Coins();
    // Without this, listeners would pile up: a later call would pay 20 once for each earlier one
    // and miss the exact sum.
    gateway().onReward.RemoveAll();
    gateway().onReward.Add(gateway(), [] { DataBaseHandler::Instance()->AddCoinCount(20); });
    gateway().ShowRewarded();
    // One second more than the 5 second video.
    RunFor(6);
    if (screen().panelShown(true)) Press("Rewarded/Close");
    RunFor(0.5);
    return Coins() == before + 20;
  };
  settingCtrl::Instance()->show();
  // The settings screen has to be shown first, because the switch is expected to reflect the
  // stored answer then.
  RunFor(1);
  EXPECT_FALSE(sw->isOn()) << "shows the refusal";
  EXPECT_FALSE(videoPays());
  // Allowed: the adverts start in this run, videos included.
  sw->SetIsOn(true);
  EXPECT_EQ(stored(), 1);
  // The first permission still has to wait for the configuration to fail before banners and videos
  // load.
  RunFor(60);
  EXPECT_TRUE(gateway().bannerloaded);
  EXPECT_TRUE(Part("Banner").activeSelf());
  EXPECT_TRUE(videoPays());
  // Refused again: they stop, and the screens have the whole canvas back.
  sw->SetIsOn(false);
  EXPECT_EQ(stored(), 2);
  RunFor(1);
  EXPECT_FALSE(gateway().bannerloaded);
  EXPECT_FALSE(Part("Banner").activeSelf());
  EXPECT_EQ(GetCanvasStrip(), CanvasStrip{});
  EXPECT_FALSE(videoPays());
  // Asked for while refused, an interstitial must not appear, not even one loaded before the
  // refusal.
  gateway().ShowInterstitial();
  RunFor(1);
  EXPECT_FALSE(screen().panelShown(false));
  // And allowed once more: back without waiting for the configuration again.
  sw->SetIsOn(true);
  // Two seconds cover the 0.2 second banner load but fall far short of the wait allowed after the
  // first permission.
  RunFor(2);
  EXPECT_TRUE(gateway().bannerloaded);
}

TEST_F(HouseAdverts, AConsentErrorLeavesTheRunWithoutAdvertsOrFetch) {
  DesktopAdvertSettings s = Quick();
  s.consent = DesktopAdvertSettings::Consent::Error;
  Use(s);
  LoadHome();
  // Longer than the 50 seconds other tests need for loaded adverts, so a late start would be seen.
  // An error must not bring up the dialog either.
  RunFor(60);
  EXPECT_TRUE(http_->times.empty());
  EXPECT_FALSE(gateway().bannerloaded);
  EXPECT_FALSE(Part("Consent").activeSelf());
}

TEST_F(HouseAdverts, TheProgramWideHolderRunsTheReminderTaskOncePerProcess) {
  int runs = 0;
  // Set before the scene loads, since loading is what runs it. The second load of Home below must
  // leave the count at 1.
  NotificationService::SetStartTask([&runs] { ++runs; });
  LoadHome();
  Engine::Get().LoadScene("Home");
  HeadlessLoop::StepFrames(2);
  EXPECT_EQ(runs, 1);
  // The task holds a reference to the local runs, so it has to be taken out before this function
  // returns.
  NotificationService::SetStartTask(nullptr);
}

TEST(VersionLabel, TheFirstTwoDigitsOfTheVersionCode) {
  // A single digit gets a zero in front: 1 becomes 0.1. Longer codes are cut, so 105 reads as 1.0
  // and 98765 as 9.8.
  const std::pair<int, const char*> cases[] = {
      {12, "V1.2"}, {105, "V1.0"}, {1, "V0.1"}, {0, "V0.0"}, {98765, "V9.8"}};
  for (const auto& [code, label] : cases) EXPECT_EQ(VersionLabel(code), label) << code;
  // The code is the major number times ten plus the minor, with the patch number dropped: 1.2.3
  // gives 12. A minor of 10 has no room, as 1 * 10 + 10 would equal the code of 2.0, so it gives
  // 0, like text that is no version.
  const std::pair<const char*, int> versions[] = {
      {"0.1.0", 1}, {"1.2.3", 12}, {"2.0", 20}, {"x", 0}, {"1.10", 0}};
  for (const auto& [text, code] : versions) EXPECT_EQ(VersionCodeOf(text), code) << text;
}

TEST_F(HouseAdverts, LayersStandInAFixedOrder) {
  Use(Quick());
  LoadHome();
  // Returns the sorting order of the root's canvas; the path is just checked to exist, which ties
  // each layer to the content meant to be on it. -1000 marks a root that is missing or has no
  // canvas.
  auto order = [](const std::string& root, const std::string& path) {
    Node* r = Engine::Get().FindRoot(root);
    EXPECT_NE(r, nullptr) << root;
    if (r == nullptr) return -1000;
    EXPECT_NE(path.empty() ? r : r->Find(path), nullptr) << root << "/" << path;
    const Canvas* c = r->GetComponent<Canvas>();
    return c ? c->sortingOrder : -1000;
  };
  // Drawn from the first to the last; each above the one before it.
  const int layers[] = {
      order("HomeBackdrop", "Background"), order("VersionCanvas", "Version"),
      order("HomeCanvas", "ExitDialog"),  // the screen's controls and its dialogs
      order("RulesCanvas", "RulesScreen"), order("OverlayCanvas", "Toast"),
      order("AdmobAds", "Loading"),        order("HouseAdverts", "Interstitial"),
  };
  // Strictly less: two canvases with the same order would fail, since nothing would then fix which
  // one is on top.
  for (size_t i = 1; i < std::size(layers); ++i) EXPECT_LT(layers[i - 1], layers[i]) << i;
  // Within the screen, the dialogs come after every control.
  Node& home = *Engine::Get().FindRoot("HomeCanvas");
  // Both nodes are under one canvas, so sorting order cannot separate them and their place among
  // the siblings is compared.
  EXPECT_GT(home.Find("ExitDialog")->GetSiblingIndex(), home.Find("Exit")->GetSiblingIndex());
}

TEST_F(HouseAdverts, TheVersionLabelShowsTheBuildsVersion) {
  LoadHome();
  Node* label = Engine::Get().FindRoot("VersionCanvas")->Find("Version");
  ASSERT_NE(label, nullptr);
  // Compared with the running build's own code, so a new version does not call for a change here.
  EXPECT_EQ(label->GetComponent<Text>()->text(), VersionLabel(PackageInfo::Get().versionCode()));
}

}  // namespace
}  // namespace hokm::testing
