// The advert gateway and the remote configuration as the home scene brings them, on the
// headless clock: consent, the ten fetch attempts and the fallback, the document's members, the
// update prompt, the loading step's identifier rule, the interstitial retries, the rewarded video
// and the native advert in the exit dialog.
#include "services/admob_ads.h"

#include <cmath>

#include "platform/ui/rect_transform.h"
#include "rules/game_manager.h"
#include "tests/services/services_fixture.h"

namespace hokm::testing {
namespace {

using Gateway = ServicesFixture;

constexpr const char* kBuiltInBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kBuiltInInterstitial = "ca-app-pub-3940256099942544/1033173712";

// Loading the home scene again brings a second gateway object. The first must stay the instance,
// because it holds the state of the fetch and of the loaded adverts.
TEST_F(Gateway, TheFirstGatewayStaysAndALaterCopyRemovesItself) {
  LoadHome();
  AdmobAds* first = AdmobAds::Instance();
  EXPECT_EQ(&AdvertGateway::Get(), first);
  Engine::Get().LoadScene("Home");
  HeadlessLoop::StepFrames(2);
  EXPECT_EQ(AdmobAds::Instance(), first);
  int gateways = 0;
  // A removed root may still be in the list, so those marked destroyed are not counted.
  for (const auto& root : Engine::Get().roots())
    if (root->name() == "AdmobAds" && !root->destroyed()) ++gateways;
  EXPECT_EQ(gateways, 1);
}

TEST_F(Gateway, AnUnreachableEndpointIsAskedTenTimesFiveSecondsApartThenTheBuiltInIdsLoad) {
  LoadHome();
  // The tenth attempt falls at 0.1 + 9 * 5 = 45.1 s, so 60 s covers all of them and the fallback
  // after them.
  RunFor(60);
  ASSERT_EQ(http_->times.size(), 10u);
  // 0.1, 5.1, ... 45.1 s after initialisation, plus each answer's way to the main thread (a
  // frame).
  const double frame = 1.0 / Time::targetFrameRate();
  ASSERT_FALSE(ads_->initTimes.empty());
  const double first = http_->times[0] - ads_->initTimes[0];
  EXPECT_GE(first, 0.1);
  // The clock moves in whole frames, so an attempt can come up to two frames late but not early.
  EXPECT_LE(first, 0.1 + 2 * frame);
  for (size_t i = 1; i < 10; ++i) {
    const double gap = http_->times[i] - http_->times[i - 1];
    EXPECT_GE(gap, 5.0) << "attempt " << i;
    EXPECT_LE(gap, 5.0 + 2 * frame) << "attempt " << i;
  }
  EXPECT_EQ(http_->urls.front(), kEndpoint);
  EXPECT_EQ(gateway().trycount, 10);
  // This flag marks that the built-in identifiers were loaded; it stays false when a document
  // arrives in time, as the next test shows.
  EXPECT_TRUE(gateway().alreadyinit);
  ASSERT_EQ(ads_->bannerUnits.size(), 1u);
  EXPECT_EQ(ads_->bannerUnits[0], kBuiltInBanner);
  EXPECT_EQ(ads_->interstitialUnits.at(0), kBuiltInInterstitial);
  EXPECT_EQ(ads_->nativeUnits.at(0), "house-native");
  EXPECT_FALSE(PromptOpen());
  EXPECT_TRUE(Logged("ERROR: Could not connect to server"));
  // Another minute without a request shows that the fallback ends the fetching.
  RunFor(60);
  EXPECT_EQ(http_->times.size(), 10u);
}

TEST_F(Gateway, AnAnswerOnTheThirdAttemptLoadsTheDocumentsIdsAndNoFallback) {
  HttpResponse down;
  down.error = "Connection refused";
  // Answers are used up in order, one per request: two refusals, then a valid document.
  http_->answers = {down, down, FakeHttp::Ok(Document("1", false))};
  LoadHome();
  RunFor(60);
  EXPECT_EQ(http_->times.size(), 3u);
  EXPECT_FALSE(gateway().alreadyinit);
  // Failed attempts are counted, not requests: three requests with two failures give 2.
  EXPECT_EQ(gateway().trycount, 2);
  // Exactly one banner load proves that the fallback did not run as well.
  ASSERT_EQ(ads_->bannerUnits.size(), 1u);
  EXPECT_EQ(ads_->bannerUnits[0], "doc-banner");
  EXPECT_EQ(ads_->interstitialUnits.at(0), "doc-inter");
  EXPECT_EQ(ads_->nativeUnits.at(0), "doc-native");
  EXPECT_EQ(gateway().downloadLink, "https://example.test/hokm.apk");
  EXPECT_TRUE(Logged("admob id:doc-reward"));
  EXPECT_EQ(ads_->bannerExtras.at("npa"), "1");
  // Version 1 never prompts.
  EXPECT_FALSE(PromptOpen());
}

// The seven bodies serve the first seven attempts; the other three go past the end of the list and
// fail too, which makes the ten that lead to the fallback.
TEST_F(Gateway, BadDocumentsAreFailedAttemptsThatKeepTheBuiltInIds) {
  // Document puts the version into the JSON as written, so a string needs its own quotes. The
  // cases cover text that is not JSON, a wrong top-level type, a wrong member type, versions that
  // are no whole number or too large for an int, and a force flag given as a string.
  const std::string bad[] = {
      "not json",
      "[1, 2]",
      R"({"Ad_unit_ID_Banner": 5})",
      Document("\"three\"", false),
      Document("3.5", false),
      Document("99999999999", false),
      R"({"Ad_unit_ID_Banner": "b", "Ad_unit_ID_Interstitial": "i",
          "Ad_unit_ID_Rewarded_Video": "r", "Ad_unit_ID_Native": "n", "Download_Link": "d",
          "Version_For_Update": 3, "Force_Update": "yes"})",
  };
  for (const std::string& body : bad) http_->answers.push_back(FakeHttp::Ok(body));
  LoadHome();
  RunFor(60);
  EXPECT_EQ(http_->times.size(), 10u);
  EXPECT_TRUE(gateway().alreadyinit);
  EXPECT_EQ(ads_->bannerUnits.at(0), kBuiltInBanner);
  // The last body has a valid link and version 3 beside its bad flag, yet neither is kept. A
  // document must be checked whole before a member of it is stored.
  EXPECT_TRUE(gateway().downloadLink.empty());
  EXPECT_EQ(gateway().minVer, 0);
}

struct PromptCase {
  const char* what;
  // Raw JSON, so a version given as a string carries its quotes.
  const char* version;
  bool force;
  // Whether the prompt opens, and whether its Cancel button is shown; a forced update hides that
  // button.
  bool opens, cancel;
};

TEST_F(Gateway, TheVersionAsANumberOrAStringOpensThePromptWhenTheHomeScreenIsShown) {
  const PromptCase cases[] = {
      {"number 3, not forced", "3", false, true, true},
      {"string 3, forced", "\"3\"", true, true, false},
      {"number 2, forced", "2", true, true, false},
      {"version 1, forced", "1", true, false, false},
  };
  for (const PromptCase& c : cases) {
    // Each case needs a fresh fixture, so SetUp and TearDown are called by hand. The test
    // framework also calls them around the whole test, so both must bear being run twice in a row.
    SetUp();
    http_->answers = {FakeHttp::Ok(Document(c.version, c.force))};
    LoadHome();
    RunFor(1);
    // For a quoted version the leading quote is skipped and atoi stops at the closing one: "3" in
    // quotes gives 3.
    EXPECT_EQ(gateway().minVer, std::atoi(c.version[0] == '"' ? c.version + 1 : c.version))
        << c.what;
    EXPECT_EQ(PromptOpen(), c.opens) << c.what;
    if (c.opens) {
      EXPECT_EQ(Find("UpdateDialog/Box/Fill/Cancel").activeSelf(), c.cancel) << c.what;
      Find("UpdateDialog/Box/Fill/Update").GetComponent<Button>()->Press();
      ASSERT_FALSE(device_->opened.empty()) << c.what;
      EXPECT_EQ(device_->opened.back(), "https://example.test/hokm.apk") << c.what;
    }
    TearDown();
  }
}

TEST_F(Gateway, TheDownloadLinkOpensOnlyAsAnHttpOrHttpsAddress) {
  const std::pair<const char*, bool> links[] = {{"https://example.test/a.apk", true},
                                                {"http://example.test/a.apk", true},
                                                {"file:///etc/passwd", false},
                                                {"market://details?id=x", false},
                                                {"javascript:alert(1)", false}};
  for (const auto& [link, opens] : links) {
    SetUp();
    std::string doc = Document("3", false);
    const std::string usual = "https://example.test/hokm.apk";
    // The document's usual link is swapped in the text. It must occur there exactly as written
    // above, or find returns npos and replace throws.
    doc.replace(doc.find(usual), usual.size(), link);
    http_->answers = {FakeHttp::Ok(doc)};
    LoadHome();
    RunFor(1);
    // The prompt opens whatever the link is; the address is judged when the button is pressed.
    ASSERT_TRUE(PromptOpen()) << link;
    Find("UpdateDialog/Box/Fill/Update").GetComponent<Button>()->Press();
    EXPECT_EQ(device_->opened.size(), opens ? 1u : 0u) << link;
    TearDown();
  }
}

TEST_F(Gateway, ADocumentThatArrivesAtTheTableOpensThePromptOnTheNextReturnHome) {
  http_->answers = {FakeHttp::Ok(Document("3", false))};
  LoadHome();
  // Home is left before the first attempt, which comes 0.1 s after initialisation, so the document
  // arrives with no main menu to show the prompt.
  Engine::Get().LoadScene("Game");
  HeadlessLoop::StepFrames(1);
  ASSERT_EQ(MainMenu::Instance(), nullptr);
  RunFor(1);
  // The version is kept by the gateway, which outlives the scene change, and is used on the return
  // home.
  EXPECT_EQ(gateway().minVer, 3);
  Engine::Get().LoadScene("Home");
  HeadlessLoop::StepFrames(2);
  EXPECT_TRUE(PromptOpen());
}

TEST_F(Gateway, AnIdentifierOfOneCharacterSwitchesItsFormatOff) {
  // The third argument sets the banner's identifier alone; the other two formats keep theirs and
  // still load once.
  http_->answers = {FakeHttp::Ok(Document("1", false, "x"))};
  LoadHome();
  RunFor(1);
  EXPECT_TRUE(ads_->bannerUnits.empty());
  EXPECT_FALSE(gateway().hasBanner());
  EXPECT_EQ(ads_->interstitialLoads, 1);
  EXPECT_EQ(ads_->nativeLoads, 1);
  gateway().showBannerBottom();  // no banner: nothing to move
  EXPECT_TRUE(ads_->bannerMoves.empty());
}

TEST_F(Gateway, TwentyInterstitialFailuresStopItsLoadingForTheRun) {
  ads_->interstitialFails = true;
  http_->answers = {FakeHttp::Ok(Document("1", false))};
  LoadHome();
  // Twenty loads 3 s apart take 19 * 3 = 57 s, so 100 s leaves time for a 21st that must not come.
  RunFor(100);
  ASSERT_EQ(ads_->interstitialLoads, 20);
  for (size_t i = 1; i < ads_->interstitialLoadTimes.size(); ++i)
    EXPECT_NEAR(ads_->interstitialLoadTimes[i] - ads_->interstitialLoadTimes[i - 1], 3.0, 0.1);
  EXPECT_EQ(gateway().intertry, 20);
  EXPECT_TRUE(Logged("interstitial ad failed to load an ad with error : No fill."));
  ads_->interstitialFails = false;  // the network comes back
  RunFor(30);
  EXPECT_EQ(ads_->interstitialLoads, 20);
  // With no interstitial loaded, the call shows nothing.
  gateway().ShowInterstitial();
  EXPECT_EQ(ads_->interstitialShows, 0);
}

TEST_F(Gateway, AClosedInterstitialIsFollowedByTheNextOne) {
  http_->answers = {FakeHttp::Ok(Document("1", false))};
  LoadHome();
  RunFor(1);
  EXPECT_EQ(ads_->interstitialLoads, 1);
  EXPECT_TRUE(Logged("Interstitial ad loaded with response : test"));
  gateway().ShowInterstitial();
  RunFor(0.2);
  EXPECT_EQ(ads_->interstitialShows, 1);
  // The second load is the one started by the closing; the first came from the document.
  EXPECT_EQ(ads_->interstitialLoads, 2);
}

TEST_F(Gateway, ARewardedVideoOfflineShowsTheCoverThenTheToastAndPaysNothing) {
  struct Case {
    int lang;
    const char* toast;
  };
  for (const Case& c : {Case{1, adverttext::kNotReadyEn}, Case{0, adverttext::kNotReadyFa}}) {
    SetUp();
    // The service itself still starts; the rewarded load alone fails, so the toast comes from that
    // answer and not from absent consent.
    ads_->rewardedFails = true;
    stores_->Plain().SetInt(prefkeys::kLang, c.lang);
    LoadHome();
    RunFor(1);
    Node* cover = Engine::Get().FindRoot("AdmobAds")->Find("Loading");
    ASSERT_NE(cover, nullptr);
    const int before = Coins();
    MainMenu::Instance()->onVideoRewardClick();
    // No frame has run since the click, so the answer cannot have come yet and the cover must
    // still be up.
    EXPECT_TRUE(cover->activeSelf()) << "the cover waits for the answer";
    HeadlessLoop::StepFrames(2);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(LastToast(), c.toast);
    EXPECT_EQ(Coins(), before);
    EXPECT_TRUE(Logged("Rewarded ad failed to load an ad with error : Network error."));
    TearDown();
  }
}

TEST_F(Gateway, ARewardedVideoPaysOnlyTheLatestRequesterOnceWatched) {
  LoadHome();
  RunFor(1);
  // The balance is compared with its value before the click, so the test does not depend on the
  // coins a new player starts with.
  const int before = Coins();
  MainMenu::Instance()->onVideoRewardClick();
  HeadlessLoop::StepFrames(2);
  EXPECT_EQ(ads_->rewardedShows, 1);
  EXPECT_EQ(Coins(), before) << "nothing before the video ends";
  // Showing the video and earning its reward are separate events; this one reports that it was
  // watched to the end.
  ads_->Watch();
  HeadlessLoop::StepFrames(2);
  EXPECT_EQ(Coins(), before + MainMenu::kVideoCoins);
  EXPECT_TRUE(Logged("Loading the rewarded ad."));
}

struct ConsentCase {
  const char* what;
  // An empty value means that the step succeeded.
  MaybeError infoError, formError;
  bool canRequest;
};

TEST_F(Gateway, WithoutConsentThereAreNoAdvertsAndNoFetch) {
  // In the first two cases canRequest stays true, so the error alone must stop the adverts. The
  // third has no error and is stopped by the flag.
  const ConsentCase cases[] = {
      {"information update error", std::string("consent error"), std::nullopt, true},
      {"form error", std::nullopt, std::string("form error"), true},
      {"adverts may not be requested", std::nullopt, std::nullopt, false},
  };
  for (const ConsentCase& c : cases) {
    SetUp();
    ads_->consentInfoError = c.infoError;
    ads_->consentFormError = c.formError;
    ads_->canRequest = c.canRequest;
    LoadHome();
    RunFor(60);
    EXPECT_EQ(ads_->initializations, 0) << c.what;
    // The configuration fetch hangs on consent as well; otherwise 60 s would show ten attempts.
    EXPECT_TRUE(http_->times.empty()) << c.what;
    EXPECT_TRUE(ads_->bannerUnits.empty()) << c.what;
    EXPECT_EQ(ads_->interstitialLoads, 0) << c.what;
    EXPECT_FALSE(PromptOpen()) << c.what;
    if (c.infoError) {
      EXPECT_TRUE(Logged(*c.infoError)) << c.what;
    }
    TearDown();
  }
}

TEST_F(Gateway, TheExitDialogGrowsTo717AndShowsTheNativeAdvertOnceLoaded) {
  // Without an advert the dialog opens at its plain height, which gives the later growth a
  // starting point.
  ads_->nativeFails = true;
  LoadHome();
  MainMenu::Instance()->exitGame();
  HeadlessLoop::StepFrames(3);
  RectTransform* frame = Find("ExitDialog").GetChild(0)->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(frame->sizeDelta.y, MsgboxExit::kPlainHeight);
  // The advert loads while the dialog is open.
  ads_->nativeFails = false;
  gateway().RequestNativeAd();
  HeadlessLoop::StepFrames(3);
  EXPECT_FLOAT_EQ(frame->sizeDelta.y, MsgboxExit::kAdvertHeight);
  EXPECT_TRUE(Find("ExitDialog/Box/Fill/Advert").activeSelf());
  EXPECT_EQ(Find("ExitDialog/Box/Fill/Advert/Headline").GetComponent<Text>()->text(), "Headline");
  const std::vector<std::string> order = {"Icon", "Choices", "Headline", "Text", "Advertiser"};
  // The comparison is exact, so both the set of registered parts and their order count.
  EXPECT_EQ(ads_->native->registered, order);
}

TEST_F(Gateway, TheBannerMovesOnlyOnceLoaded) {
  http_->answers = {FakeHttp::Ok(Document("1", false))};
  LoadHome();
  // Nothing is loaded before the document arrives. This early request is dropped, not saved for
  // later: the final list holds just the two moves made after loading.
  gateway().showBannerBottom();
  EXPECT_TRUE(ads_->bannerMoves.empty());
  RunFor(1);
  EXPECT_TRUE(gateway().bannerloaded);
  gateway().showBannerBottom();
  gateway().showBannerTop();
  const std::vector<BannerPosition> moves = {BannerPosition::Bottom, BannerPosition::Top};
  EXPECT_EQ(ads_->bannerMoves, moves);
}

TEST_F(Gateway, TheTableMakesRoomForTheBannerOnceItHasLoaded) {
  for (const bool loaded : {false, true}) {
    SetUp();
    // Refused consent is what keeps the banner from loading in the first case; the document is the
    // same in both.
    ads_->canRequest = loaded;
    http_->answers = {FakeHttp::Ok(Document("1", false))};
    LoadHome();
    RunFor(1);
    ASSERT_EQ(gateway().bannerloaded, loaded);
    Engine::Get().LoadScene("Game");
    HeadlessLoop::StepFrames(3);
    GameManager* table = GameManager::Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->alreadypos, loaded);
    if (loaded) {
      const Vec3 hand = table->firstPlayerHandPositionForHokm[0]->position();
      const Vec3 panel = table->resultDownPanel->position();
      // The result panel must sit where the first hand position is, within a small tolerance for
      // float arithmetic.
      EXPECT_NEAR(panel.x, hand.x, 1e-4);
      EXPECT_NEAR(panel.y, hand.y, 1e-4);
    }
    TearDown();
  }
}

}  // namespace
}  // namespace hokm::testing
