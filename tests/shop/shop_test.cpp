// The shop's lists and the settings screen as the scene files build them, at home and at the
// table: buying and selecting, the shortage, an index outside its catalog, the speed and
// language pickers, and the language switch of the scene texts.
#include "home/shop.h"

#include <fstream>

#include "home/main_menu.h"
#include "home/settings_screen.h"
#include "table/card_sprite.h"
#include "table/lang_switcher.h"
#include "table/panels.h"
#include "table/seat_badges.h"
#include "table/trick_follow.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

// The outline colour that the card list gives the chosen row. The tests compare it for equality,
// so a change of shade in the shop has to be repeated here.
const Color kGreen{0.12f, 0.62f, 0.25f, 1};

// Adds lookups on whichever canvas is loaded, counters for the core's events and a way to set the
// wallet. Tests load a scene first, because the list controllers and the core are reached through
// their current instances.
class Shop : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Engine::Get().DontDestroyOnLoad(Engine::Get().CreateRoot("Counter"));
  }
  // Looks under the home canvas, then under the table canvas, with a path relative to the canvas
  // root. A miss records a failure but does not end the test, so a shared blank node keeps the
  // returned reference valid.
  Node& Find(const std::string& path) {
    for (const char* root : {"HomeCanvas", "TableCanvas"})
      if (Node* r = Engine::Get().FindRoot(root))
        if (Node* n = r->Find(path)) return *n;
    ADD_FAILURE() << path;
    static Node none;
    return none;
  }
  std::string Canvas() const {
    return Engine::Get().FindRoot("HomeCanvas") ? "HomeCanvas/" : "TableCanvas/";
  }
  // Counts the raises of the four events of the holder from now on.
  void CountEvents() {
    // The handlers capture the fixture and go to the current core. A second call on the same core
    // would count each raise twice, so tests that compare exact counts call this once.
    Core* core = Core::Instance();
    core->onCardChanged.Add([this] { ++cardEvents; });
    core->onBackChanged.Add([this] { ++backEvents; });
    core->onSpeedChanged.Add([this] { ++speedEvents; });
    core->onChangeLang.Add([this] { ++langEvents; });
  }
  // The store only offers an addition, so the difference is added: from 30 coins, a target of 100
  // adds 70, and from 1000 a target of 0 adds -1000.
  void SetCoins(int n) { db().AddCoinCount(n - db().GetCoinCoint()); }
  // Shows a list and lets its fill delay pass.
  template <class F>
  void ShowList(F&& show) {
    // The rows do not exist until the fill delay of 0.1 s is over, so 0.2 s are run before a test
    // may index them.
    show();
    HeadlessLoop::RunFor(0.2);
  }
  static Color OutlineOf(cardRow& r) { return r.outline.Get(&r.node())->color; }
  // Without a toast manager this gives an empty string, so a comparison with an expected message
  // fails instead of dereferencing null.
  std::string LastToast() const {
    const ToastManager* t = ToastManager::Instance();
    return t ? t->lastText() : std::string();
  }
  Button& Arrow(const char* path) {
    return *Find("SettingsScreen/Box/Fill/" + std::string(path)).GetComponent<Button>();
  }

  // GoogleTest builds a new fixture object for each test, so the counts start at zero every time.
  int cardEvents = 0, backEvents = 0, speedEvents = 0, langEvents = 0;
};

TEST_F(Shop, APriceEqualToTheBalanceBuysAndTheHomeBalanceShowsIt) {
  Load("Home");
  // Exactly the price: 100 - 100 leaves 0, so a purchase that demanded more coins than the price
  // would fail here.
  SetCoins(100);
  ASSERT_EQ(Core::Instance()->lstcards[1].price, 100);
  CountEvents();
  cardsCtrl& list = *cardsCtrl::Instance();
  // The argument picks the catalog: false lists the card backs (lstcards), true the card faces
  // (lstcardsfront).
  ShowList([&] { list.show(false); });
  ASSERT_EQ(list.cardrowes.size(), Core::Instance()->lstcards.size());
  EXPECT_TRUE(Find("CardsDialog/Box/Fill/BacksTitle").activeSelf());
  list.cardrowes[1]->onClick();
  EXPECT_EQ(db().GetCoinCoint(), 0);
  EXPECT_TRUE(db().GetIsCardOpen(1));
  EXPECT_EQ(db().GetCurrCard(), 1);
  EXPECT_EQ(cardEvents, 1);
  EXPECT_EQ(Find("Balance/Coins").GetComponent<Text>()->text(), "0");
  EXPECT_EQ(OutlineOf(*list.cardrowes[1]), kGreen);
  EXPECT_NE(OutlineOf(*list.cardrowes[0]), kGreen);
  // A second tap finds it owned: the wallet is charged once.
  SetCoins(50);
  list.cardrowes[1]->onClick();
  EXPECT_EQ(db().GetCoinCoint(), 50);
}

TEST_F(Shop, ShortOfCoinsNothingIsTakenAndTheHomeFreeCoinsBoxOpens) {
  for (bool english : {true, false}) {
    SetEnglish(english);
    Load("Home");
    SetCoins(99);
    CountEvents();
    backCtrl& list = *backCtrl::Instance();
    list.show();  // at once, no delay
    ASSERT_EQ(list.cardrowes.size(), Core::Instance()->lstbacks.size());
    const int price = Core::Instance()->lstbacks[1].price;
    // The case needs a price above the balance of 99. If the catalog got cheaper, the test would
    // stop here rather than report a wrong purchase.
    ASSERT_GT(price, 99);
    list.cardrowes[1]->onClick();
    // The Farsi message is expected in joined presentation letters and in reversed order, with the
    // exclamation mark first. Retyping it as ordinary Farsi text would break the comparison.
    EXPECT_EQ(LastToast(), english ? "you have not enough coins!" : "!ﺪﯾﺭﺍﺪﻧ ﯽﻓﺎﮐ ﻪﮑﺳ ﺎﻤﺷ");
    EXPECT_EQ(db().GetCoinCoint(), 99);
    EXPECT_FALSE(db().GetIsBackOpen(1));
    EXPECT_EQ(db().GetCurBack(), 0);
    EXPECT_EQ(backEvents, 0);
    EXPECT_TRUE(Find("FreeCoinDialog").activeSelf());
  }
}

TEST_F(Shop, AnOwnedEntryIsSelectedForNothingAndTheSelectionMoves) {
  Load("Home");
  // Ownership is written straight to the store, so no purchase comes before the tap, and the 7
  // coins must come through it unchanged.
  db().SetAvatarOpen(3, true);
  SetCoins(7);
  CountEvents();
  avatarCtrl& list = *avatarCtrl::Instance();
  ShowList([&] { list.show(); });
  ASSERT_GT(list.cardrowes.size(), 3u);
  // Avatar rows mark the selection by swapping their background picture, whereas the card list
  // colours an outline.
  auto background = [](avatarRow* r) { return r->node().GetComponent<Image>()->sprite; };
  EXPECT_EQ(background(list.cardrowes[0]), list.cardrowes[0]->selected);
  EXPECT_FALSE(list.cardrowes[3]->imglock.Get(&list.cardrowes[3]->node())->activeSelf());
  EXPECT_TRUE(list.cardrowes[4]->imglock.Get(&list.cardrowes[4]->node())->activeSelf());
  list.cardrowes[3]->onClick();
  EXPECT_EQ(db().GetCoinCoint(), 7);
  EXPECT_EQ(db().GetCurAvatar(), 3);
  EXPECT_EQ(background(list.cardrowes[3]), list.cardrowes[3]->selected);
  EXPECT_EQ(background(list.cardrowes[0]), list.cardrowes[0]->unselected);
  // The picture on the home screen must follow the selection without a reload of the scene.
  EXPECT_EQ(Find("Avatar/Picture").GetComponent<Image>()->sprite,
            Core::Instance()->lstavatars[3].avatar);
}

TEST_F(Shop, AnOwnedRowSaysOwnedOrChosenInsteadOfItsPriceAndLocksLeaveFacesClear) {
  for (const bool english : {true, false}) {
    SetEnglish(english);
    Load("Home");
    db().SetAvatarOpen(3, true);
    // The English pass ends with entry 3 chosen, and the store outlives the scene load. Without
    // this reset the Farsi pass would start with row 3 chosen and row 0 merely owned.
    db().SetCurrAvatar(0);
    avatarCtrl& list = *avatarCtrl::Instance();
    ShowList([&] { list.show(); });
    ASSERT_GT(list.cardrowes.size(), 4u);
    struct Case {
      size_t row;
      const char* state;  // none: the price shows
    } cases[] = {
        {0, english ? "Chosen" : "انتخاب شما"},
        {3, english ? "Owned" : "خریده‌اید"},
        {4, nullptr},
    };
    for (const Case& c : cases) {
      avatarRow& r = *list.cardrowes[c.row];
      // The price text, the coin and the state text share one parent. Either the state shows
      // alone, or the price shows with its coin.
      Node& tag = *r.txtprice.Get(&r.node())->node().parent();
      Node& state = *tag.Find("State");
      EXPECT_EQ(state.activeSelf(), c.state != nullptr) << c.row;
      EXPECT_EQ(tag.Find("Text")->activeSelf(), c.state == nullptr) << c.row;
      EXPECT_EQ(tag.Find("Coin")->activeSelf(), c.state == nullptr) << c.row;
      if (c.state) {
        EXPECT_EQ(state.GetComponent<Text>()->text(), c.state);
      } else {
        EXPECT_EQ(r.txtprice.Get(&r.node())->text(),
                  std::to_string(Core::Instance()->lstavatars[c.row].price));
      }
      // A lock stays off the picture's middle, where the face is: within its outer fifth.
      Node& lock = *r.imglock.Get(&r.node());
      if (!lock.activeSelf()) continue;
      const Vec2 l = CanvasCentre(lock), p = CanvasCentre(r.imgcard.Get(&r.node())->node());
      const Vec2 size = r.imgcard.Get(&r.node())->rectTransform().size();
      // Offsets are measured as shares of the picture's size, so its edge lies at 0.5 and a bound
      // of 0.3 leaves the outer 0.2. On a picture 100 wide, a lock level with the centre must sit
      // more than 30 units to the side.
      EXPECT_GT(std::max(std::abs(l.x - p.x) / size.x, std::abs(l.y - p.y) / size.y), 0.3f);
    }
    // Choosing the owned one moves "Chosen" to it.
    list.cardrowes[3]->onClick();
    avatarRow& three = *list.cardrowes[3];
    EXPECT_EQ(three.txtprice.Get(&three.node())
                  ->node()
                  .parent()
                  ->Find("State")
                  ->GetComponent<Text>()
                  ->text(),
              english ? "Chosen" : "انتخاب شما");
  }
}

TEST_F(Shop, EveryShowRebuildsTheRowsAfterItsDelay) {
  Load("Home");
  cardsCtrl& list = *cardsCtrl::Instance();
  const size_t faces = Core::Instance()->lstcardsfront.size();
  list.show(true);
  Frames(1);
  EXPECT_TRUE(list.cardrowes.empty());  // filled after 0.1 s
  HeadlessLoop::RunFor(0.2);
  EXPECT_EQ(list.cardrowes.size(), faces);
  // The store is changed behind the list's back, so the lock on row 1 can only vanish if the next
  // show builds its rows from the store again.
  db().SetCardFrontOpen(1, true);  // owned meanwhile: the next show finds it so
  list.show(true);
  HeadlessLoop::RunFor(0.2);
  ASSERT_EQ(list.cardrowes.size(), faces);
  EXPECT_FALSE(list.cardrowes[1]->imglock.Get(&list.cardrowes[1]->node())->activeSelf());
  Frames(1);
  // Rows left over from the first show would double this count.
  EXPECT_EQ(list.content.Get(&list.node())->childCount(), faces);
}

TEST_F(Shop, BuyingAFaceAtTheTableRedrawsEveryCardInTheSameFrame) {
  OpenTableAtHumanTurn();
  SetCoins(1000);
  const int price = Core::Instance()->lstcardsfront[2].price;
  cardsCtrl& list = *cardsCtrl::Instance();
  ShowList([&] { list.show(true); });
  list.cardrowes[2]->onClick();
  EXPECT_EQ(db().GetCoinCoint(), 1000 - price);
  // One frame is all the redraw gets: after it, face-up cards must show the new face set, while
  // the others keep back 0, since faces and backs are selected separately.
  Frames(1);
  int faceUp = 0;
  for (const Card& c : table().allCards) {
    const CardView& v = table().ViewOf(c);
    const std::string& shown = NodeOf(c).GetComponent<SpriteRenderer>()->sprite;
    if (v.IsFaceUp()) {
      ++faceUp;
      EXPECT_NE(shown.find("faces/2/"), std::string::npos) << shown;
    } else {
      EXPECT_EQ(shown, Core::Instance()->lstcards[0].img);
    }
  }
  // Keeps the loop from passing without having checked a face-up card; 13 is a full hand when 52
  // cards are dealt to four seats.
  EXPECT_GE(faceUp, 13);
  // Short of coins at the table: the table's own box.
  SetCoins(0);
  list.cardrowes[1]->onClick();
  EXPECT_TRUE(Find("FreeCoinDialog").activeSelf());
  EXPECT_EQ(db().GetCurrCardFront(), 2);
}

TEST_F(Shop, AStoredIndexOutsideItsCatalogShowsEntryZeroAndWritesNothing) {
  Load("Home");  // the store facade comes with the first scene
  // The setters take 40 as it is. The table is opened afterwards, so it is built from these values
  // and has to fall back to entry 0 by itself.
  db().SetCurrCard(40);
  db().SetCurrBack(40);
  db().SetCurrCardFront(40);
  db().SetCurrAvatar(40);
  OpenTableAtHumanTurn();
  const Core& core = *Core::Instance();
  EXPECT_EQ(NodeOf(*table().players[1].cards[0]).GetComponent<SpriteRenderer>()->sprite,
            core.lstcards[0].img);
  EXPECT_EQ(table().ViewOf(*table().players[0].cards[0]).image,
            table().ViewOf(*table().players[0].cards[0]).initsprite);
  cardsCtrl& list = *cardsCtrl::Instance();
  ShowList([&] { list.show(false); });
  EXPECT_EQ(OutlineOf(*list.cardrowes[0]), kGreen);
  settingCtrl& s = *settingCtrl::Instance();
  s.show();
  EXPECT_EQ(s.imgcard.Get(&s.node())->sprite, core.lstcards[0].img);
  EXPECT_EQ(s.imgcardfront.Get(&s.node())->sprite, core.lstcardsfront[0].img);
  EXPECT_EQ(s.imgback.Get(&s.node())->sprite, core.lstbacks[0].img);
  // The fallback applies to what is shown only: after the table, the list and the settings have
  // all read the indexes, the store still holds 40.
  EXPECT_EQ(db().GetCurrCard(), 40);
  EXPECT_EQ(db().GetCurBack(), 40);
  EXPECT_EQ(db().GetCurrCardFront(), 40);
  EXPECT_EQ(db().GetCurAvatar(), 40);
}

TEST_F(Shop, OpeningTheSettingsStoresNothingAndRaisesNothing) {
  Load("Home");
  db().setSFX(false);
  CountEvents();
  settingCtrl& s = *settingCtrl::Instance();
  s.show();
  // A full second passes so that a delayed write or event set off by opening the screen would have
  // happened before the checks.
  HeadlessLoop::RunFor(1);
  EXPECT_FALSE(s.sfxToggle.Get(&s.node())->isOn());
  EXPECT_TRUE(s.clickToggle.Get(&s.node())->isOn());
  // The key itself is asked for, because a getter would return a default and hide whether anything
  // was written.
  EXPECT_FALSE(stores_->Obscured().HasKey(prefkeys::kSpeed));
  EXPECT_FALSE(stores_->Obscured().HasKey(prefkeys::kClick));
  EXPECT_FALSE(db().GetSFX());
  EXPECT_EQ(cardEvents + backEvents + speedEvents + langEvents, 0);
  EXPECT_EQ(s.txtspeed.Get(&s.node())->text(), "Normal");
  // The toggles then store what the user sets.
  s.clickToggle.Get(&s.node())->SetIsOn(false);
  EXPECT_FALSE(db().GetCLICK());
  s.sfxToggle.Get(&s.node())->SetIsOn(true);
  EXPECT_TRUE(db().GetSFX());
}

TEST_F(Shop, TheDimSwitchShowsTheStoredValueAndStoresOnlyWhatTheUserSets) {
  Load("Home");
  settingCtrl& s = *settingCtrl::Instance();
  Toggle& dim = *s.dimToggle.Get(&s.node());
  // Missing (the default), then each stored value: opening shows it and writes nothing.
  s.show();
  EXPECT_TRUE(dim.isOn());
  EXPECT_FALSE(stores_->Plain().HasKey(prefkeys::kDimCards));
  // The switch stands at on from the default, so 0 has to turn it off and 1 has to turn it on
  // again; each show must really move it.
  for (int stored : {0, 1}) {
    stores_->Plain().SetInt(prefkeys::kDimCards, stored);
    s.show();
    EXPECT_EQ(dim.isOn(), stored == 1) << stored;
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(stores_->Plain().GetInt(prefkeys::kDimCards, -1), stored) << stored;
  }
  dim.SetIsOn(false);
  EXPECT_EQ(stores_->Plain().GetInt(prefkeys::kDimCards, -1), 0);
  EXPECT_FALSE(DimIllegalCardsOn());
  dim.SetIsOn(true);
  EXPECT_EQ(stores_->Plain().GetInt(prefkeys::kDimCards, -1), 1);
  EXPECT_TRUE(DimIllegalCardsOn());
}

TEST_F(Shop, TheSpeedArrowsStopAtSlowAndVeryFast) {
  Load("Home");
  CountEvents();
  settingCtrl& s = *settingCtrl::Instance();
  s.show();
  Button& prev = Arrow("Speed/Prev");
  Button& next = Arrow("Speed/Next");
  struct Step {
    void (settingCtrl::*press)();
    int speed;
    bool prevOn, nextOn;
    const char* label;
  };
  // Each step starts from the speed the previous one left, beginning at Normal (1), so the order
  // matters. The arrows stop at 0 and 3, while Speed() goes round 0, 1, 2 and back to 0, never
  // reaching Very Fast.
  const Step steps[] = {
      {&settingCtrl::NextSpeed, 2, true, true, "Fast"},
      {&settingCtrl::NextSpeed, 3, true, false, "Very Fast"},
      {&settingCtrl::PreSpeed, 2, true, true, "Fast"},
      {&settingCtrl::PreSpeed, 1, true, true, "Normal"},
      {&settingCtrl::PreSpeed, 0, false, true, "Slow"},
      {&settingCtrl::Speed, 1, true, true, "Normal"},
      {&settingCtrl::Speed, 2, true, true, "Fast"},
      {&settingCtrl::Speed, 0, false, true, "Slow"},
  };
  int n = 0;
  for (const Step& step : steps) {
    (s.*step.press)();
    ++n;
    EXPECT_EQ(db().GetSpeed(), step.speed) << n;
    EXPECT_EQ(prev.interactable, step.prevOn) << n;
    EXPECT_EQ(next.interactable, step.nextOn) << n;
    EXPECT_EQ(s.txtspeed.Get(&s.node())->text(), step.label) << n;
    // Each press raises the event exactly once, so the total equals the number of steps taken.
    EXPECT_EQ(speedEvents, n);
  }
  // The scene's value button cycles: Slow to Normal.
  Find("SettingsScreen/Box/Fill/Speed/Value").GetComponent<Button>()->Press();
  EXPECT_EQ(db().GetSpeed(), 1);
}

TEST_F(Shop, SeatZerosNameIsConfiguredPerLanguage) {
  Load("Home");
  const LocalName& shipped = Core::Instance()->uname;
  EXPECT_EQ(shipped.fa, "شما");
  EXPECT_EQ(shipped.en, "You");
  // One text stands for both languages.
  const std::string path = ::testing::TempDir() + "/catalogs_uname.json";
  {
    // The inner block closes the stream, which flushes the file before LoadCatalogs reads it.
    std::ofstream f(path);
    f << R"({"uname": "Sam", "lstcards": [], "lstcardsfront": [], "lstbacks": [],
             "lstavatars": []})";
  }
  // A separate core takes the empty lists, so they are not loaded into the instance the scene
  // uses.
  Core probe;
  std::string error;
  ASSERT_TRUE(probe.LoadCatalogs(path, error)) << error;
  EXPECT_EQ(probe.uname.For(true), "Sam");
  EXPECT_EQ(probe.uname.For(false), "Sam");
}

TEST_F(Shop, ASpeedChangeAtTheTableTakesEffectForTheNextMotion) {
  OpenTableAtHumanTurn();
  settingCtrl& s = *settingCtrl::Instance();
  screen().ShowSettingsButton();
  EXPECT_TRUE(Find("Header/Settings").activeSelf());
  s.show();
  s.NextSpeed();
  s.NextSpeed();
  // Two presses lead from Normal through Fast to Very Fast, giving 0.1; one press back is Fast,
  // giving 0.3. The table must pick up both without being reloaded.
  EXPECT_FLOAT_EQ(table().speedmultiplier, 0.1f);
  s.PreSpeed();
  EXPECT_FLOAT_EQ(table().speedmultiplier, 0.3f);
}

TEST_F(Shop, AResumedMatchHasItsSettingsControl) {
  OpenTableAtHumanTurn();
  ASSERT_TRUE(db().HasResume());
  Load("Game");  // the saved match, resumed
  // After a resume the control stays hidden until the human may act, so its absence right after
  // the load is expected.
  EXPECT_FALSE(Find("Header/Settings").activeSelf());
  ASSERT_TRUE(UntilHumanMayAct());
  EXPECT_TRUE(Find("Header/Settings").activeSelf());
}

TEST_F(Shop, TheLanguageArrowsSwitchEveryTextAndMirrorTheRows) {
  SetEnglish(false);
  OpenTableAtHumanTurn();
  CountEvents();
  settingCtrl& s = *settingCtrl::Instance();
  s.show();
  Frames(1);  // its texts take their language when they first run
  Node& row = Find("SettingsScreen/Box/Fill/Sound");
  Node& caption = *row.Find("Caption");
  Text& title = *Find("SettingsScreen/Box/Fill/Title").GetComponent<Text>();
  // Copies, not references: the title changes with the language, and the way back to Farsi is
  // compared with these.
  const std::string farsiTitle = title.text(), farsiFont = title.font;
  // The caption's place among its siblings carries the mirroring: index 1 in Farsi, 0 in English,
  // with its alignment switching sides as well.
  EXPECT_EQ(caption.GetSiblingIndex(), 1);
  EXPECT_EQ(s.txtspeed.Get(&s.node())->text(), "معمولی");
  EXPECT_FALSE(Arrow("Lang/Prev").interactable);
  ProfileCntrl& badge = *screen().profiles[0].Get(&screen().node());
  Text& seat0 = *badge.txtname.Get(&badge.node());
  EXPECT_EQ(seat0.text(), "شما");

  s.NextLang();
  EXPECT_EQ(langEvents, 1);
  EXPECT_EQ(stores_->Plain().GetInt(prefkeys::kLang), 1);
  EXPECT_EQ(s.txtlang.Get(&s.node())->text(), "English");
  EXPECT_EQ(s.txtspeed.Get(&s.node())->text(), "Normal");
  EXPECT_EQ(title.text(), "Settings");
  EXPECT_FALSE(title.rightToLeft);
  EXPECT_EQ(caption.GetSiblingIndex(), 0);
  EXPECT_EQ(caption.GetComponent<Text>()->alignment, TextAnchor::MiddleLeft);
  EXPECT_TRUE(Arrow("Lang/Prev").interactable);
  EXPECT_FALSE(Arrow("Lang/Next").interactable);
  // The seat's badge belongs to the table, not to the settings screen, so this shows that the
  // switch reaches texts outside the open dialog.
  EXPECT_EQ(seat0.text(), "You");
  EXPECT_EQ(Find("Header/Scores/We").GetComponent<Text>()->text(), "We");

  s.Lang();  // back to Farsi
  EXPECT_EQ(langEvents, 2);
  EXPECT_EQ(stores_->Plain().GetInt(prefkeys::kLang), 0);
  EXPECT_EQ(title.text(), farsiTitle);
  EXPECT_EQ(title.font, farsiFont);
  EXPECT_TRUE(title.rightToLeft);
  EXPECT_EQ(caption.GetSiblingIndex(), 1);
  EXPECT_EQ(caption.GetComponent<Text>()->alignment, TextAnchor::MiddleRight);
  EXPECT_EQ(s.txtspeed.Get(&s.node())->text(), "معمولی");
  EXPECT_EQ(seat0.text(), "شما");
}

TEST_F(Shop, ASwitcherWithOnlyAFontOrAPictureChangesOnlyThat) {
  Load("Home");
  Node& n = Engine::Get().CreateRoot("Probe");
  Text& t = n.AddComponent<Text>();
  t.font = "NotoSansArabic-Regular";
  t.rightToLeft = true;
  t.SetText("سلام");
  LangSwitcher font;
  font.engFont = "DejaVuSans";
  LangSwitcher& sw = n.AddComponent<LangSwitcher>(font);
  Node& p = Engine::Get().CreateRoot("Picture");
  Image& im = p.AddComponent<Image>();
  im.sprite = "art/shop/lock.png";
  LangSwitcher pic;
  pic.img = "art/shop/tap.png";
  LangSwitcher& psw = p.AddComponent<LangSwitcher>(pic);
  SetEnglish(true);
  // The handlers are called directly, after the language is set, so the test does not depend on
  // the event reaching these two nodes.
  sw.onchangelang();
  psw.onchangelang();
  EXPECT_EQ(t.font, "DejaVuSans");
  EXPECT_EQ(t.text(), "سلام");
  EXPECT_TRUE(t.rightToLeft);
  EXPECT_EQ(im.sprite, "art/shop/tap.png");
  SetEnglish(false);
  sw.onchangelang();
  psw.onchangelang();
  // Neither switcher was given a Farsi value, so going back must restore the font and the picture
  // that the components had before the switch.
  EXPECT_EQ(t.font, "NotoSansArabic-Regular");
  EXPECT_EQ(im.sprite, "art/shop/lock.png");
}

}  // namespace
}  // namespace hokm::testing
