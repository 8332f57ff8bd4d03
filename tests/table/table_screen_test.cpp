// The table screen: the dialogs and leaving actions, the rewarded video, the end-of-hand and
// end-of-match panels, the trump panel it shows for the table, the camera, and the cards'
// pictures.
#include "table/table_screen.h"

#include <fstream>
#include <sstream>

#include "persistence/pref_keys.h"
#include "persistence/user_data.h"
#include "platform/camera.h"
#include "platform/store_pages.h"
#include "platform/ui/tween.h"
#include "rules/game_manager.h"
#include "table/animated_close.h"
#include "table/camera_fix.h"
#include "table/card_sprite.h"
#include "table/panels.h"
#include "table/table_texts.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

// Drives the loaded table scene as a player would and checks what follows: which panels are
// active, which scene comes next, what was saved, which clips played and which pages opened. A
// test reaches its starting point with Load("Game") or OpenTableAtHumanTurn(), acts by a key, a
// button or a direct call on the screen, lets frames or game time pass, and then reads nodes by
// their path below TableCanvas. The passing of time matters, because panels slide and some state
// reaches the canvas a frame after the table changes.
class Screen : public TableFixture {
 protected:
  // Reaches hidden nodes as well: tests fetch a panel while it is inactive and then ask it for
  // activeSelf().
  Node& Canvas(const std::string& path) {
    Node* n = Engine::Get().FindRoot("TableCanvas")->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  // Searches everything logged since the last ClearLog(), so a clip from an earlier step still
  // counts. Clear the log before asserting that a clip did not play.
  bool Played(const std::string& clip) {
    const auto& p = audio_->played();
    return std::find(p.begin(), p.end(), clip) != p.end();
  }
  bool UntilScene(const std::string& name) {
    return Until([&] { return Engine::Get().activeScene() == name; }, 10);
  }
  // Plays on as a user who lets the computer choose, until the hand is decided.
  bool UntilHandDecided() {
    return Until([this] {
      if (table().IsHokmPanelShown()) table().HokmButton(0);
      if (table().HumanMayAct()) table().PlayHumanByLevel();
      // Either panel ends the wait. A caller that needs the result panel in particular has to
      // assert that one itself.
      return table().IsResultPanelShown() || table().IsGameOverShown();
    });
  }
};

TEST_F(Screen, TheBackKeyOpensTheExitDialogOnlyWhenItIsNotShowingAndClosesItThen) {
  OpenTableAtHumanTurn();
  Node& exit = Canvas("ExitPanel");
  EXPECT_FALSE(exit.activeSelf());
  // The press is fed in before the frame that must react to it, and EndFrame() closes that input
  // frame so that the later press counts as a new one.
  PointerInput::Get().KeyDown(Key::Back);
  PointerInput::Get().KeyUp(Key::Back);
  Frames(1);
  PointerInput::Get().EndFrame();
  EXPECT_TRUE(exit.activeSelf());
  HeadlessLoop::RunFor(1.0);
  auto* rt = exit.GetComponent<RectTransform>();
  // Height 0 is where the dialog rests once its slide is over.
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
  // Again while it shows: it is not opened again (which would start its slide anew); the key
  // closes it, as it closes every confirmation on top.
  PointerInput::Get().KeyDown(Key::Back);
  PointerInput::Get().KeyUp(Key::Back);
  Frames(1);
  PointerInput::Get().EndFrame();
  // One frame after the second press the dialog is still at rest; a restarted slide would have put
  // it elsewhere.
  EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0);
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(exit.activeSelf());
}

TEST_F(Screen, LeavingByTheBackDialogKeepsTheMatchResumable) {
  OpenTableAtHumanTurn();
  ASSERT_TRUE(db().HasResume());
  screen().EnableBackPanel();
  Node& panel = Canvas("BackPanel");
  EXPECT_TRUE(panel.activeSelf());
  {
    // As a click's dispatch does: the table is not freed under the handler that leaves it.
    Engine::DeferScope dispatch;
    panel.Find("Box/Fill/Leave")->GetComponent<Button>()->Press();
    // The press has already asked to leave, yet while the scope is open the old scene and its
    // screen object must both still exist.
    EXPECT_EQ(Engine::Get().activeScene(), "Game");
    EXPECT_NE(TableScreen::Instance(), nullptr);
  }
  // Closing the scope carries out the pending change. Instance() must then be null and not point
  // at the destroyed screen.
  EXPECT_EQ(Engine::Get().activeScene(), "Home");
  EXPECT_EQ(TableScreen::Instance(), nullptr);
  EXPECT_TRUE(db().HasResume());
  EXPECT_EQ(ads_->interstitials, 1);
  EXPECT_TRUE(
      Engine::Get().FindRoot("HomeCanvas")->Find("Resume")->GetComponent<Button>()->interactable);
}

TEST_F(Screen, TheRateDialogsAnswersGoHomeAndTwoOfThemMarkTheRating) {
  // Plain functions: g++ 12's sanitizer misreads member-function pointers in such tables.
  struct Case {
    void (*answer)(TableScreen&);
    // Whether kRate is 1 afterwards. RateOk and RateCancel set it; RateSkip leaves it at 0, so the
    // two ways of declining differ.
    bool marks;
    bool opensStore;
  };
  for (const Case& c : {Case{[](TableScreen& t) { t.RateOk(); }, true, true},
                        Case{[](TableScreen& t) { t.RateSkip(); }, false, false},
                        Case{[](TableScreen& t) { t.RateCancel(); }, true, false}}) {
    // Every answer leaves the table and may save the rating, so each case needs a new fixture. The
    // framework also runs SetUp() before the body and TearDown() after it, so both have to bear
    // being called twice in a row.
    SetUp();
    Load("Game");
    screen().EnableRatePanel();
    EXPECT_TRUE(Canvas("RateDialog").activeSelf());
    c.answer(screen());
    EXPECT_TRUE(UntilScene("Home"));
    EXPECT_EQ(db().Prefs().GetInt(prefkeys::kRate, 0), c.marks ? 1 : 0);
    // Saved at once: stores opened again over the same disk see it.
    EXPECT_EQ(PrefStores::InMemory(disk_)->Plain().GetInt(prefkeys::kRate, 0), c.marks ? 1 : 0);
    // With no store app on the device, this app's public store page.
    const StorePages& store = StorePages::Shipped();
    // The whole list is compared: a page opened twice, or one opened by skip or cancel, fails.
    EXPECT_EQ(device_->opened, c.opensStore
                                   ? std::vector<std::string>{store.DetailsWebPage(store.packageId)}
                                   : std::vector<std::string>{});
    TearDown();
  }
}

TEST_F(Screen, TheBackKeyTakesTheRateQuestionAwayAndStaysAtTheTable) {
  Load("Game");
  screen().EnableRatePanel();
  // Lets the dialog finish appearing before the key arrives.
  HeadlessLoop::RunFor(1.0);
  Node& rate = Canvas("RateDialog");
  ASSERT_TRUE(rate.activeSelf());
  PointerInput::Get().KeyDown(Key::Back);
  PointerInput::Get().KeyUp(Key::Back);
  Frames(1);
  PointerInput::Get().EndFrame();
  HeadlessLoop::RunFor(2.0);
  EXPECT_FALSE(rate.activeSelf());
  EXPECT_EQ(Engine::Get().activeScene(), "Game");
  // Back is not an answer: nothing is marked and no store opens. The two seconds run above would
  // also reveal a departure that comes late.
  EXPECT_EQ(db().Prefs().GetInt(prefkeys::kRate, 0), 0);
  EXPECT_TRUE(device_->opened.empty());
  // Asked again, its answers still leave.
  screen().EnableRatePanel();
  EXPECT_TRUE(rate.activeSelf());
  screen().RateSkip();
  EXPECT_TRUE(UntilScene("Home"));
}

TEST_F(Screen, TheRewardedVideoPaysTheLatestRequesterInTheLanguageOfTheMoment) {
  Load("Game");
  // The language changes while the table stays loaded, so the toast's text has to be picked when
  // the reward arrives and not when the scene loads.
  for (bool english : {true, false}) {
    SCOPED_TRACE(english);
    db().Prefs().SetInt(prefkeys::kLang, english ? prefkeys::kLangEnglish : 0);
    int earlier = 0;
    // Stands for a requester from before. The click must replace this handler, not join it, so the
    // counter stays 0. The exact coin sum in the second pass likewise shows that the first pass's
    // handler is not paid again.
    AdvertGateway::Get().onReward.Add([&earlier] { ++earlier; });
    const int coins = db().GetCoinCoint();
    screen().onVideoRewardClick();
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(db().GetCoinCoint(), coins + TableScreen::kRewardCoins);
    ToastManager& t = *ToastManager::Instance();
    EXPECT_EQ(t.lastText(), english ? tabletext::kRewardEn : tabletext::kRewardFa);
    EXPECT_EQ(t.text.Get(&t.node())->color, t.greenColor);
    // Gives this toast time to go before the next language's toast is asked for.
    HeadlessLoop::RunFor(3);
  }
  // Pins the constant byte for byte, so that a re-encoded or edited text is noticed.
  EXPECT_STREQ(tabletext::kRewardFa,
               "!\xEF\xBA\xAA\xEF\xAF\xBE\xEF\xBA\xA9\xEF\xBA\xAE\xEF\xAE\x90 \xEF\xBA\x96\xEF"
               "\xBB\x93\xEF\xBA\x8E\xEF\xAF\xBE\xD8\xB1\xEF\xBA\xA9 \xEF\xBB\xA9\xEF\xBA\xB0\xEF"
               "\xAF\xBE\xEF\xBA\x8E\xEF\xBA\x9F \xEF\xBB\xAA\xEF\xAE\x91\xEF\xBA\xB3 20");
}

TEST_F(Screen, TheVideoDialogsShowAndHideWhatTheySay) {
  OpenTableAtHumanTurn();
  screen().EnableShowVideoPanel();
  EXPECT_TRUE(Canvas("VideoPanel").activeSelf());
  screen().ShowVideo();
  HeadlessLoop::RunFor(1);
  EXPECT_FALSE(Canvas("VideoPanel").activeSelf());
  // Accepting the video hides the header's offer too, not just the dialog.
  EXPECT_FALSE(Canvas("Header/Video").activeSelf());
  screen().EnableLoseShowVideoPanel();
  EXPECT_TRUE(Canvas("VideoLosePanel").activeSelf());
  // Turning down the offer made after a loss also leaves the table, so the scene has to change to
  // Home.
  screen().DisableLoseShowVideoPanel();
  EXPECT_TRUE(UntilScene("Home"));
}

TEST_F(Screen, TheResultPanelShowsThePointsAndItsButtonStartsTheNextHand) {
  OpenTableAtHumanTurn();
  ASSERT_TRUE(UntilHandDecided());
  // UntilHandDecided() also accepts the end of the match, which would have no next hand to start.
  ASSERT_TRUE(table().IsResultPanelShown());
  // The table's own flag turns first; the canvas panel gets a frame to follow it.
  Frames(1);
  Node& panel = Canvas("ResultPanel");
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(
      panel.Find("Box/Fill/Score")->GetComponent<Text>()->text(),
      std::to_string(table().team1GameScore) + "  -  " + std::to_string(table().team2GameScore));
  const int hand = table().handNumber;
  // Closing the panel is itself what starts the next hand: by the time Hide() returns, the hand
  // number is one higher, the deal has begun and one interstitial has been counted.
  panel.GetComponent<ResultCntrl>()->Hide();
  EXPECT_EQ(table().handNumber, hand + 1);
  EXPECT_TRUE(table().handStarting());
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(ads_->interstitials, 1);
}

TEST_F(Screen, TheGameOverPanelsBoxHasEvenMarginsWonOrLost) {
  Load("Game");
  Node& panel = Canvas("GameOverPanel");
  GameoverCntrl& g = *panel.GetComponent<GameoverCntrl>();
  // Shown in turn: a won match has no video offer under its buttons, a lost one has.
  for (const bool win : {true, false, true}) {
    for (const int lang : {prefkeys::kLangEnglish, 0}) {
      db().Prefs().SetInt(prefkeys::kLang, lang);
      g.Show("3  -  1", win, false);
      // Measured only after 60 frames, so that a panel still opening does not distort the margins.
      Frames(60);
      Vec3 b[4];
      panel.Find("Box")->GetComponent<RectTransform>()->CanvasCorners(b);
      // Both start far outside the canvas, so the first active child sets them whatever its
      // position.
      float top = -1e9f, bottom = 1e9f;
      for (const auto& child : panel.Find("Box/Fill")->children()) {
        // Hidden children, such as the video offer after a win, take no part in the margins.
        if (!child->activeSelf()) continue;
        Vec3 c[4];
        child->GetComponent<RectTransform>()->CanvasCorners(c);
        top = std::max(top, c[2].y);
        bottom = std::min(bottom, c[0].y);
      }
      const float above = b[2].y - top, below = bottom - b[0].y;
      EXPECT_GT(above, 20) << "win " << win;
      EXPECT_GT(below, 20) << "win " << win;
      // Margins of 60 and 90 pass, being 30 apart; 60 and 110 fail.
      EXPECT_NEAR(above, below, 40) << "win " << win << " lang " << lang;
    }
  }
}

TEST_F(Screen, TheGameOverPanelSoundsAndNamesTheOutcome) {
  Load("Game");
  GameoverCntrl& g = *Canvas("GameOverPanel").GetComponent<GameoverCntrl>();
  db().setSFX(false);  // the end-of-match clips play regardless
  for (bool win : {true, false}) {
    // Without this the "win" clip of the first pass would still be in the log when the second
    // asserts its absence.
    audio_->ClearLog();
    g.Show("3  -  1", win, false);
    EXPECT_TRUE(g.node().activeSelf());
    EXPECT_TRUE(Played(win ? "win" : "loss"));
    EXPECT_FALSE(Played(win ? "loss" : "win"));
    Text& status = *g.txtstatus.Get(&g.node());
    EXPECT_EQ(status.text(), win ? "بردید" : "باختید");
    EXPECT_TRUE(status.rightToLeft);
    EXPECT_EQ(g.txtscore.Get(&g.node())->text(), "3  -  1");
    EXPECT_EQ(g.loseVideoButton.Get(&g.node())->activeSelf(), !win);
  }
}

TEST_F(Screen, TheTrumpPanelShowsTheGroupTheTableShows) {
  Load("Game");
  // Both values run in one loaded scene, so the second pass also proves that the group shown
  // before is hidden again.
  for (bool saras : {false, true}) {
    UserData::Instance()->isGameWithSaras = saras;
    table().EnableHokmPanel();
    Frames(1);
    EXPECT_TRUE(Canvas("HokmPanel").activeSelf());
    EXPECT_EQ(Canvas("HokmPanel/Box/Fill/WithSaras").activeSelf(), saras);
    EXPECT_EQ(Canvas("HokmPanel/Box/Fill/WithoutSaras").activeSelf(), !saras);
    EXPECT_FALSE(Canvas("Header/Video").activeSelf());
    table().DisableHokmPanel();
    Frames(1);
    EXPECT_FALSE(Canvas("HokmPanel").activeSelf());
  }
}

TEST_F(Screen, ANoTrumpVariantsIconCarriesItsNameUnderItInTheUsersLanguage) {
  struct Case {
    // Codes 4, 5 and 6 are the variants with a name; 0 is a suit. The suit comes last on purpose:
    // a label left over from the case before it would be caught.
    int code;
    const char* name;  // none for a suit
    bool english;
  } cases[] = {
      {4, "Saras", true}, {5, "Naras", true},          {6, "Taknaras", true},
      {4, "سرس", false},  {6, "تک‌نرس", false}, {0, nullptr, true},
  };
  OpenTableAtHumanTurn();
  GameManager& t = table();
  Node& icon = *t.node().Find("hokmImage");
  const Camera& cam = *Camera::main();
  for (const Case& c : cases) {
    db().Prefs().SetInt(prefkeys::kLang, c.english ? prefkeys::kLangEnglish : 0);
    t.StartRoutine(t.SelectHokmAnimation(c.code, 0.5f));
    // Long enough for the icon to reach its resting place, which the position checks below depend
    // on.
    Frames(40);
    Node& name = Canvas("HokmName");
    ASSERT_TRUE(icon.activeSelf());
    EXPECT_EQ(name.activeSelf(), c.name != nullptr) << c.code;
    if (c.name == nullptr) continue;
    const Text& text = *name.GetChild(0)->GetComponent<Text>();
    EXPECT_EQ(text.text(), c.name);
    EXPECT_EQ(text.rightToLeft, !c.english);
    // Just under the icon where it rests, and not over it.
    const Vec2 centre = cam.WorldToScreenPoint(icon.position());
    const Vec2 at = CanvasCentre(name);
    EXPECT_NEAR(at.x, centre.x, 1);
    EXPECT_LT(at.y, centre.y - 40);
    EXPECT_GT(at.y, centre.y - 200);
  }
  // A new hand's deal puts the icon away, and its name with it.
  icon.SetActive(false);
  Frames(1);
  EXPECT_FALSE(Canvas("HokmName").activeSelf());
}

TEST_F(Screen, TheCameraShowsItsWidthAndComesBackFromAShake) {
  Load("Game");
  Node& camNode = *Engine::Get().FindRoot("Main Camera");
  CameraFix& fix = *camNode.GetComponent<CameraFix>();
  const Camera& cam = *camNode.GetComponent<Camera>();
  // The orthographic size is half the visible height. A width of 6 at an aspect of 0.5 needs a
  // height of 12, so the size is 6.
  EXPECT_FLOAT_EQ(cam.orthographicSize, fix.fixedWidth / Camera::aspect() * 0.5f);
  EXPECT_NEAR(cam.visibleWidth(), fix.fixedWidth, 1e-4f);
  // The component is off once the scene has loaded, though the size is already right: it does not
  // adjust the camera every frame.
  EXPECT_FALSE(fix.enabled());
  const Vec3 rest = camNode.position();
  audio_->ClearLog();
  db().setSFX(false);
  screen().ShakeCamera();
  bool moved = false;
  // The position is sampled on each frame, since a look at the end alone could not tell a finished
  // shake from none.
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    moved = moved || !(camNode.position() == rest);
  }
  EXPECT_TRUE(moved);
  // Compared exactly, because a small remainder would add up over repeated shakes.
  EXPECT_EQ(camNode.position(), rest);
  EXPECT_FALSE(Played("impact"));  // an effect: silent with sound effects off
  EXPECT_TRUE(Played("camera"));   // the closing sound plays regardless
}

TEST_F(Screen, CardsShowFaceOrBackAndANewDesignAtOnce) {
  Load("Game");
  // Waits for a face-up card of the human and a dealt card of seat 1, so that both pictures can be
  // compared.
  ASSERT_TRUE(Until([this] {
    return !table().players[0].cards.empty() &&
           table().ViewOf(*table().players[0].cards[0]).IsFaceUp() &&
           !table().players[1].cards.empty();
  }));
  Frames(1);
  const Card& mine = *table().players[0].cards[0];
  const Card& theirs = *table().players[1].cards[0];
  auto sprite = [this](const Card& c) { return NodeOf(c).GetComponent<SpriteRenderer>()->sprite; };
  // The path holds the face design, the suit's index and the number: design 0, suit index 2 and
  // number 9 give "art/cards/faces/0/2_9.png".
  const std::string face = "art/cards/faces/0/" + std::to_string(SuitIndex(mine.type)) + "_" +
                           std::to_string(mine.number) + ".png";
  EXPECT_EQ(sprite(mine), face);
  EXPECT_EQ(sprite(theirs), Core::Instance()->lstcards[0].img);
  // Faces and backs are chosen separately. Raising onCardChanged afterwards tells the cards
  // already on the table to take up both.
  db().SetCurrCardFront(2);
  db().SetCurrCard(3);
  Core::Instance()->onCardChanged.Raise();
  Frames(1);
  EXPECT_EQ(sprite(mine), "art/cards/faces/2/" + std::to_string(SuitIndex(mine.type)) + "_" +
                              std::to_string(mine.number) + ".png");
  EXPECT_EQ(sprite(theirs), Core::Instance()->lstcards[3].img);
}

TEST_F(Screen, AFlipNarrowsTheCardToItsEdgeAndBack) {
  OpenTableAtHumanTurn();
  CardView& v = table().ViewOf(*table().players[2].cards[0]);  // upright, face down
  const Camera& cam = *Camera::main();
  // Projects the middles of the card's left and right edges, so turning the card shrinks the
  // result although its own size stays the same.
  auto width = [&] {
    const Mat4 m = v.node().LocalToWorld();
    const Vec2 a = cam.WorldToScreenPoint(m.TransformPoint({-0.5f, 0, 0}));
    const Vec2 b = cam.WorldToScreenPoint(m.TransformPoint({0.5f, 0, 0}));
    return Distance({a.x, a.y, 0}, {b.x, b.y, 0});
  };
  const float flat = width();
  v.StartRoutine(v.RotateToShowAnimation(1.0f));
  float narrowest = flat;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    narrowest = std::min(narrowest, width());
  }
  // A fifth, not zero, because the exact edge-on moment can fall between two frames. A card 80
  // wide must be seen narrower than 16.
  EXPECT_LT(narrowest, flat * 0.2f);
  EXPECT_NEAR(width(), flat, 1e-3f);
  EXPECT_EQ(v.node().GetComponent<SpriteRenderer>()->sprite, v.image);
}

TEST_F(Screen, TheScreenDescriptionNamesControlsAndCardsThatATapReaches) {
  const std::string path = ::testing::TempDir() + "hokm_ui_dump.txt";
  Node& n = Engine::Get().CreateRoot("UiDump");
  n.AddComponent<UiDump>(path);
  // The dump's node is made before the table is loaded and has to outlive that scene change.
  Engine::Get().DontDestroyOnLoad(n);
  OpenTableAtHumanTurn();
  LayoutCanvases();
  Frames(static_cast<int>(UiDump::kFramesPerLook));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string d = text.str();
  EXPECT_NE(d.find("scene Game\n"), std::string::npos) << d;
  EXPECT_NE(d.find("control TableCanvas/Header/Back "), std::string::npos) << d;
  EXPECT_NE(d.find(" mayAct=1 "), std::string::npos) << d;
  size_t cards = 0, reachable = 0;
  // The leading newline ties the match to the start of a line, and resuming at + 1 counts each
  // card once.
  for (size_t at = d.find("\ncard "); at != std::string::npos; at = d.find("\ncard ", at + 1)) {
    ++cards;
    // A tap field that begins with "-" marks a card no tap reaches; all others count as reachable.
    reachable += d.compare(d.find(" tap=", at), 6, " tap=-") != 0;
  }
  // The other seats' cards must not be listed, so the count equals the human's hand.
  EXPECT_EQ(cards, table().players[0].cards.size());
  EXPECT_EQ(reachable, cards);
}

}  // namespace
}  // namespace hokm::testing
