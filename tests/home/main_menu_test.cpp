// The home screen as the scene file builds it: the home start, the balance, the store pages and
// sharing, the rewarded video, the update prompt, the exit dialog and the wheel's controls.
#include "home/main_menu.h"

#include <climits>
#include <functional>

#include "home/coin_format.h"

#include "home/daily_reward.h"
#include "home/fortune_wheel.h"
#include "home/home_texts.h"
#include "home/home_types.h"
#include "platform/ui/rect_transform.h"
#include "table/animated_close.h"
#include "table/panels.h"
#include "table/run_holders.h"
#include "table/table_types.h"
#include "tests/home/home_fixture.h"

namespace hokm::testing {
namespace {

using Home = HomeScene;

// The test calls checktime itself instead of pressing the control. It stores no last spin, so the
// dialog must come up with Swipe shown, ready to turn.
TEST_F(Home, TheWheelControlOpensTheWheel) {
  Load();
  menu().checktime();
  Frames(2);
  EXPECT_TRUE(Find("WheelDialog").activeSelf());
  EXPECT_TRUE(Find("WheelDialog/Box/Fill/Swipe").activeSelf());
}

// Whether the control can be pressed is settled when the home scene starts. A match saved while
// the screen is up changes nothing until the scene is loaded again.
TEST_F(Home, TheResumeControlIsDecidedOncePerHomeStart) {
  Load();
  Button* resume = Find("Resume").GetComponent<Button>();
  EXPECT_FALSE(resume->interactable);
  store().SetResumeOn();
  Frames(3);
  EXPECT_FALSE(resume->interactable);
  // Called directly, since the control itself still cannot be pressed; what counts here is the
  // saved match, not the state of the button.
  menu().ResumeGame();  // a saved match now exists: the table opens
  EXPECT_EQ(ads_->interstitials, 1);
  EXPECT_TRUE(HeadlessLoop::RunUntil([] { return Engine::Get().activeScene() == "Game"; }, 5));
  Engine::Get().LoadScene("Home");
  Frames(1);
  // The pointer taken above belongs to the scene that was replaced, so the control is looked up
  // again.
  EXPECT_TRUE(Find("Resume").GetComponent<Button>()->interactable);
}

// What the window multiplies a graphic's colour by: the state tint of the control on its node.
Color DrawnTint(const Graphic& g) {
  // The graphic's own node is asked, not its ancestors: a label on a child node dims only if that
  // node carries a Selectable too. Without one, the default Color is returned.
  const auto* s = g.node().GetComponent<Selectable>();
  return s ? s->StateTint() : Color{};
}

// Gathers the texts below n, depth first. A Text on n itself is not included.
void TextsOf(Node& n, std::vector<const Text*>& out) {
  for (const auto& c : n.children()) {
    // The whole subtree is skipped, not just this node, so the words of a nested control are never
    // compared with the tint of the outer one.
    if (c->GetComponent<Button>()) continue;  // a control of its own
    if (const auto* t = c->GetComponent<Text>()) out.push_back(t);
    TextsOf(*c, out);
  }
}

// Without a saved match the resume control cannot be pressed and looks so: its words dim with
// its fill. So does every control of the screen once it is turned off, in both languages.
TEST_F(Home, ADisabledControlsWordsDimWithItsFill) {
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "en" : "fa");
    SetLang(english ? prefkeys::kLangEnglish : 0);
    Load();
    Button* resume = Find("Resume").GetComponent<Button>();
    ASSERT_FALSE(resume->interactable);
    const Text* label = Find("Resume/Label").GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), english ? "Resume match" : "ادامه بازی");
    EXPECT_EQ(DrawnTint(*label), resume->StateTint());
    // The equality above would also hold if nothing dimmed at all; an alpha below 1 shows that the
    // disabled state really changes the drawing.
    EXPECT_LT(DrawnTint(*label).a, 1);
    std::vector<Button*> buttons;
    // A std::function because the lambda calls itself by name. Each button found is still searched
    // below, so a control nested in another gets its own entry.
    std::function<void(Node&)> collect = [&](Node& n) {
      if (auto* b = n.GetComponent<Button>()) buttons.push_back(b);
      for (const auto& c : n.children()) collect(*c);
    };
    collect(*Engine::Get().FindRoot("HomeCanvas"));
    for (Button* b : buttons) {
      const bool was = b->interactable;
      // Turned off first, then on, with no frame run in between: the words must follow the control
      // in both directions as soon as interactable changes.
      for (const bool on : {false, true}) {
        b->interactable = on;
        std::vector<const Text*> texts;
        TextsOf(b->node(), texts);
        for (const Text* t : texts)
          EXPECT_EQ(DrawnTint(*t), b->StateTint()) << b->node().name() << "/" << t->node().name();
      }
      // Each control gets its own state back before the next one is tried, so no check runs with
      // an earlier control left changed.
      b->interactable = was;
    }
  }
}

TEST_F(Home, ResumeWithoutASavedMatchDoesNothing) {
  Load();
  menu().resume();
  // Twenty frames leave time for a scene change that the call might have started but not yet
  // finished.
  Frames(20);
  EXPECT_EQ(Engine::Get().activeScene(), "Home");
}

TEST_F(Home, TheBalanceHasGroupSeparators) {
  struct Case {
    // The values cover no separator, two separators, and the largest int, which needs three.
    int coins;
    const char* shown;
  } cases[] = {{50, "50"}, {1234567, "1,234,567"}, {INT_MAX, "2,147,483,647"}};
  for (const Case& c : cases) {
    // Stored before Load, because the freshly built screen takes its first balance from the
    // wallet.
    stores_->Obscured().SetInt(prefkeys::kCoinCount, c.coins);
    Load();
    EXPECT_EQ(Balance(), c.shown);
  }
}

TEST_F(Home, TheBalanceFollowsTheWalletWhoeverChangesIt) {
  stores_->Obscured().SetInt(prefkeys::kCoinCount, 1000);
  Load();
  store().AddCoinCount(-1);  // as a payment outside the home screen's own controls
  // No frame has run since the payment: the label is rewritten by the onCoinsChanged call itself.
  // 1000 - 1 also drops a digit group, so the separator must go too.
  EXPECT_EQ(Balance(), "999");
  EXPECT_EQ(store().onCoinsChanged.ListenerCount(), 1u);
  // Gone with its scene, the screen is no longer called; back home, it listens once again.
  Engine::Get().LoadScene("Game");
  Frames(1);
  EXPECT_EQ(store().onCoinsChanged.ListenerCount(), 0u);
  // Paid while no home screen listens. The stored sum is 999 + 20 = 1019, which the next home
  // start has to read for itself.
  store().AddCoinCount(20);
  Load();
  EXPECT_EQ(Balance(), "1,019");
  EXPECT_EQ(store().onCoinsChanged.ListenerCount(), 1u);
}

TEST_F(Home, TheAvatarIsTheCurrentCatalogEntry) {
  stores_->Obscured().SetInt(prefkeys::kCurrAvatar, 3);
  Load();
  Image* picture = Find("Avatar/Picture").GetComponent<Image>();
  EXPECT_EQ(picture->sprite, Core::Instance()->lstavatars[3].avatar);
  // An index without a catalogue entry falls back to entry 0. The same Image is checked again, as
  // updateAvatar refreshes it without a reload.
  stores_->Obscured().SetInt(prefkeys::kCurrAvatar, 999);
  menu().updateAvatar();
  EXPECT_EQ(picture->sprite, Core::Instance()->lstavatars[0].avatar);
}

TEST_F(Home, TheUpdatePromptFollowsTheRemoteVersion) {
  // At a home start the prompt needs both a link and a minVer above 1; being forced does not open
  // it by itself, but takes away the Cancel control.
  struct Case {
    const char* what;
    std::string link;
    int minVer;
    bool forced;
    bool opens;
    bool cancel;
  } cases[] = {
      {"forced", "https://example.org/new", 2, true, true, false},
      {"offered", "https://example.org/new", 2, false, true, true},
      {"version 1", "https://example.org/new", 1, true, false, false},
      {"no configuration", "", 0, false, false, false},
      {"no link: not at a home start", "", 2, true, false, false},
  };
  for (const Case& c : cases) {
    ads_->downloadLink = c.link;
    ads_->minVer = c.minVer;
    ads_->isForceUpdate = c.forced;
    // The configuration has to be in place before this, as the home start decides whether to
    // prompt.
    Load();
    Frames(2);
    Node& prompt = Find("UpdateDialog");
    EXPECT_EQ(prompt.activeSelf(), c.opens) << c.what;
    if (c.opens) {
      EXPECT_EQ(Find("UpdateDialog/Box/Fill/Cancel").activeSelf(), c.cancel) << c.what;
      // Alone the update control stands in the middle of the box; beside Later the two stand
      // apart evenly about it, in both languages.
      const float middle = CanvasCentre(Find("UpdateDialog/Box")).x;
      for (const int lang : {prefkeys::kLangEnglish, 0}) {
        SetLang(lang);
        // The dialog is already open, so it hears of the new language through this event and must
        // lay its controls out again.
        Core::Instance()->onChangeLang.Raise();
        const float update = CanvasCentre(Find("UpdateDialog/Box/Fill/Update")).x;
        if (c.cancel) {
          const float later = CanvasCentre(Find("UpdateDialog/Box/Fill/Cancel")).x;
          // The sum tests symmetry whichever control stands on the left: with the middle at 500,
          // centres at 350 and 650 give 1000. Two controls both lying on the middle would pass as
          // well, hence the distance check that follows.
          EXPECT_NEAR(update + later, 2 * middle, 1) << c.what;
          EXPECT_GT(std::abs(update - later), 200) << c.what;
        } else {
          EXPECT_NEAR(update, middle, 1) << c.what << " lang " << lang;
        }
      }
      Find("UpdateDialog/Box/Fill/Update").GetComponent<Button>()->Press();
      ASSERT_FALSE(device_->opened.empty());
      // Addresses pile up over the cases, so the newest one is compared.
      EXPECT_EQ(device_->opened.back(), c.link);
    }
  }
  // Called when the configuration arrives, it opens without a link too.
  menu().forceUpdate();
  // The last case's values still stand: no link, minVer 2, forced. They kept the prompt shut at
  // the home start, yet open it here, without Cancel.
  EXPECT_TRUE(Find("UpdateDialog").activeSelf());
  EXPECT_FALSE(Find("UpdateDialog/Box/Fill/Cancel").activeSelf());
}

TEST_F(Home, StorePagesOpenTheDeepLinkWhereTheDeviceTakesItElseTheWebPage) {
  Load();
  const StorePages& s = menu().store;
  struct Case {
    const char* control;
    std::string id;
    bool marksRated;
  } cases[] = {
      {"Rate", s.packageId, true},
      {"AppA", s.siblingIds[0], true},
      {"AppB", s.siblingIds[1], true},
  };
  // The pass without the deep link must come first, since the scheme added for the second pass is
  // not taken out again.
  for (bool market : {false, true}) {
    if (market) device_->handledSchemes.insert("market");
    for (const Case& c : cases) {
      // Cleared before each press, so that a 1 found afterwards can only come from this control.
      stores_->Plain().SetInt(prefkeys::kRate, 0);
      device_->opened.clear();
      Find(c.control).GetComponent<Button>()->Press();
      // Exactly one page: the deep link and the web page must not both open.
      ASSERT_EQ(device_->opened.size(), 1u) << c.control;
      EXPECT_EQ(device_->opened[0],
                market ? "market://details?id=" + c.id : s.detailsWebPage + c.id)
          << c.control;
      EXPECT_EQ(stores_->Plain().GetInt(prefkeys::kRate, 0), 1) << c.control;
    }
    device_->opened.clear();
    stores_->Plain().SetInt(prefkeys::kRate, 0);
    Find("MoreApps").GetComponent<Button>()->Press();
    ASSERT_EQ(device_->opened.size(), 1u);
    EXPECT_EQ(device_->opened[0],
              market ? "market://dev?id=" + s.developerId : s.developerWebPage + s.developerId);
    // The developer's page is no rating of a product, so the mark stays 0.
    EXPECT_EQ(stores_->Plain().GetInt(prefkeys::kRate, 0), 0);
  }
}

TEST_F(Home, SharingOffersTheInvitationAndSaysSo) {
  Load();
  Find("Share").GetComponent<Button>()->Press();
  ASSERT_EQ(device_->shared.size(), 1u);
  const StorePages& s = menu().store;
  EXPECT_EQ(device_->shared[0].first, s.productName);
  // The invitation is in Farsi even though the toast checked below is the English one.
  EXPECT_EQ(device_->shared[0].second, "بازی " + s.productName +
                                           " رو نصب کن و از بازی لذت ببر \n " + s.detailsWebPage +
                                           s.packageId);
  EXPECT_EQ(LastToast(), hometext::kSharedEn);
}

TEST_F(Home, TheHomeVideoPaysTwentyAndShowsTheBalanceAtOnce) {
  stores_->Obscured().SetInt(prefkeys::kCoinCount, 1000);
  Load();
  Find("FreeCoins").GetComponent<Button>()->Press();
  // The advert is not held here, so the reward arrives within the press and the label is right
  // before any frame runs.
  EXPECT_EQ(Balance(), "1,020");
  EXPECT_EQ(LastToast(), "you earn 20 coins!");
  RunFor(3);
  // The language changes without a reload: the next toast must use the one current when the reward
  // is paid. Calling the handler directly pays the same 20, from 1,020 to 1,040.
  SetLang(0);
  menu().onVideoRewardClick();
  EXPECT_EQ(LastToast(), hometext::kVideoRewardFa);
  EXPECT_EQ(Balance(), "1,040");
}

TEST_F(Home, OnlyTheLatestRewardRequestIsPaid) {
  stores_->Obscured().SetInt(prefkeys::kCoinCount, 0);
  // Rewards now wait until Grant is called, which lets a second request be made while the first is
  // outstanding.
  ads_->hold = true;
  Load();
  DailyReward* daily = Find("Daily").GetComponent<DailyReward>();
  ASSERT_TRUE(daily->offerShown());
  Find("Daily/Offer/Collect").GetComponent<Button>()->Press();
  menu().onVideoRewardClick();
  // Two requests are outstanding, the daily one and then the home video. Only the later one pays:
  // the balance is 20, not 20 + 50 = 70.
  ads_->Grant();
  EXPECT_EQ(Balance(), "20");
  // The replaced request leaves the daily offer up, so it can be asked for again. That second
  // request adds its 50 to the 20 and closes the offer.
  EXPECT_TRUE(daily->offerShown());
  Find("Daily/Offer/Collect").GetComponent<Button>()->Press();
  ads_->Grant();
  EXPECT_EQ(Balance(), "70");
  EXPECT_FALSE(daily->offerShown());
}

TEST_F(Home, EscapeOpensTheExitDialogAndNeverClosesIt) {
  Load();
  Node& dialog = Find("ExitDialog");
  EXPECT_FALSE(dialog.activeSelf());
  // The first press opens the dialog; the second finds it open and must leave it so.
  for (int i = 0; i < 2; ++i) {
    PointerInput::Get().KeyDown(Key::Back);
    PointerInput::Get().KeyUp(Key::Back);
    Frames(1);
    PointerInput::Get().EndFrame();
    // A second is enough for a closing movement to show its result, so a dialog on its way out
    // would not pass as open.
    RunFor(1);
    EXPECT_TRUE(dialog.activeSelf());
  }
  // Neither press of Back asks to quit; that is left to the Leave control.
  EXPECT_FALSE(Engine::Get().quitRequested());
  Find("ExitDialog/Box/Fill/Buttons/Leave").GetComponent<Button>()->Press();
  EXPECT_TRUE(Engine::Get().quitRequested());
}

TEST_F(Home, TheExitDialogGrowsForANativeAdvertLoadedWhileItIsOpen) {
  Load();
  menu().exitGame();
  Frames(2);
  auto* frame = Find("ExitDialog/Box").GetComponent<RectTransform>();
  EXPECT_EQ(frame->size().y, MsgboxExit::kPlainHeight);
  // Kept to show that the advert makes the box taller but no wider.
  const float width = frame->size().x;
  EXPECT_FALSE(Find("ExitDialog/Box/Fill/Advert").activeSelf());
  ads_->nativeAdvert = {"icon.png", "choices.png", "A headline", "An advertiser", "Install"};
  // The advert arrives after the dialog has opened, and the next frame must already show it and
  // resize the box.
  ads_->nativeLoaded2 = true;
  Frames(1);
  EXPECT_EQ(frame->size().y, MsgboxExit::kAdvertHeight);
  EXPECT_EQ(frame->size().x, width);
  EXPECT_TRUE(Find("ExitDialog/Box/Fill/Advert").activeSelf());
  EXPECT_EQ(Find("ExitDialog/Box/Fill/Advert/Headline").GetComponent<Text>()->text(), "A headline");
  EXPECT_EQ(Find("ExitDialog/Box/Fill/Advert/Icon").GetComponent<RawImage>()->texture, "icon.png");
  EXPECT_EQ(ads_->registered,
            (std::vector<std::string>{"Icon", "Choices", "Headline", "Text", "Advertiser"}));
  // Once per opening.
  Frames(3);
  // Registering on every frame would have made the list grow by five names each time.
  EXPECT_EQ(ads_->registered.size(), 5u);
}

// An advert with Farsi texts speaks the game's language, right to left in Farsi, at each
// opening; one with a single language shows its own texts left to right in both.
TEST_F(Home, TheExitDialogsAdvertSpeaksTheGamesLanguageWhenItCan) {
  struct Case {
    int lang;
    bool bilingual;
    const char* headline;
    const char* action;
    bool rightToLeft;
  };
  // Only Farsi together with an advert that has Farsi texts gives the right-to-left form; the
  // other three combinations share the plain texts.
  const Case cases[] = {
      {0, true, "سرخط", "نصب", true},
      {prefkeys::kLangEnglish, true, "A headline", "Install", false},
      {0, false, "A headline", "Install", false},
      {prefkeys::kLangEnglish, false, "A headline", "Install", false},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lang " << c.lang << " bilingual " << c.bilingual);
    // The whole advert is assigned anew, so Farsi texts from an earlier case do not linger in a
    // case with a single language.
    ads_->nativeAdvert = {"icon.png", "choices.png", "A headline", "An advertiser", "Install"};
    if (c.bilingual) {
      ads_->nativeAdvert.headlineFa = "سرخط";
      ads_->nativeAdvert.advertiserFa = "آگهی‌دهنده";
      ads_->nativeAdvert.callToActionFa = "نصب";
    }
    ads_->nativeLoaded2 = true;
    SetLang(c.lang);
    menu().exitGame();
    Frames(2);
    const Text& headline = *Find("ExitDialog/Box/Fill/Advert/Headline").GetComponent<Text>();
    EXPECT_EQ(headline.text(), c.headline);
    EXPECT_EQ(headline.rightToLeft, c.rightToLeft);
    EXPECT_EQ(headline.alignment, c.rightToLeft ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
    EXPECT_EQ(Find("ExitDialog/Box/Fill/Advert/Action/Text").GetComponent<Text>()->text(),
              c.action);
    // Hidden directly, so that the next case opens it afresh and picks its language again; the
    // scene is loaded just once for all cases.
    Find("ExitDialog").SetActive(false);
    Frames(1);
  }
}

TEST_F(Home, TheWheelWaitsFiveHoursFiftyNineMinutesAfterAnAward) {
  // The last award lies 5 h 59 min before noon, at 06:01. With a six-hour wait the wheel is free
  // at 12:01, so one minute is left on the countdown.
  stores_->Obscured().SetLong(prefkeys::kLastSpin, kNoon - 5 * kHourMs - 59 * kMinuteMs);
  Load();
  Find("Wheel").GetComponent<Button>()->Press();
  Frames(1);
  EXPECT_EQ(Core::Instance()->dt, kNoon);
  EXPECT_FALSE(Find("WheelDialog/Box/Fill/Swipe").activeSelf());
  EXPECT_TRUE(Find("WheelDialog/Box/Fill/Waiting").activeSelf());
  EXPECT_EQ(Find("WheelDialog/Box/Fill/Waiting/Time").GetComponent<Text>()->text(),
            "00H :01M :00S");
}

TEST_F(Home, SpinningBoostingAndCollectingThroughTheControls) {
  stores_->Obscured().SetInt(prefkeys::kCoinCount, 100);
  Load();
  Find("Wheel").GetComponent<Button>()->Press();
  RunFor(1);
  FortuneWheelManager& w = wheel();
  Find("WheelDialog/Box/Fill/Swipe/Spin").GetComponent<Button>()->Press();
  EXPECT_TRUE(w._isStarted);
  EXPECT_FALSE(Find("WheelDialog/Box/Fill/Swipe").activeSelf());
  EXPECT_FALSE(Find("WheelDialog/Box/Fill/Hand").activeSelf());
  // Longer than one turn of the wheel; the assertion after it stops the test if the wheel is still
  // moving, as no prize could be read then.
  RunFor(4.2);
  ASSERT_FALSE(w._isStarted);
  // Copied now, because the multiplier's turn overwrites rewarded1.
  const int first = w.rewarded1;
  EXPECT_GT(first, 0);
  Find("WheelDialog/Box/Fill/Reward/Boost").GetComponent<Button>()->Press();
  // The video is earned at once, so the wheel is offered again straight away, this time for the
  // multiplier.
  EXPECT_TRUE(Find("WheelDialog/Box/Fill/Swipe").activeSelf());
  Find("WheelDialog/Box/Fill/Swipe/Spin").GetComponent<Button>()->Press();
  RunFor(4.2);
  // The smallest multiplier is at least 2: a first prize of 50 must become 100 or more.
  EXPECT_GE(w.rewarded1, 2 * first);
  Find("WheelDialog/Box/Fill/Reward/Collect").GetComponent<Button>()->Press();
  // The multiplied prize replaces the first instead of adding to it: 50 turned into 150 gives 100
  // + 150 = 250, not 300.
  EXPECT_EQ(Balance(), FormatN0(100 + w.rewarded1));
  EXPECT_TRUE(Find("WheelDialog/Box/Fill/Waiting").activeSelf());
  Find("WheelDialog/Box/Fill/Close").GetComponent<Button>()->Press();
  // Closing takes time, so the dialog is checked only after a second.
  RunFor(1);
  EXPECT_FALSE(Find("WheelDialog").activeSelf());
}

}  // namespace
}  // namespace hokm::testing
