// The two-answer question built in code: it opens over everything, takes every touch, speaks
// the user's language with its answers in the language's reading order, and runs the action of
// the answer pressed, once.
#include "table/confirm_dialog.h"

#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

class Confirm : public TableFixture {
 protected:
  Node& MakeCanvas() {
    Node& c = Engine::Get().CreateRoot("QuestionCanvas");
    c.AddComponent<Canvas>();
    auto& under = c.AddChild("Under");
    auto& rt = under.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    under.AddComponent<Image>().raycastTarget = true;
    under.AddComponent<Button>().onClick.Add(under, [this] { ++underTaps; });
    return c;
  }
  static Vec2 Centre(Node& n) {
    LayoutCanvases();
    Vec3 c[4];
    n.GetComponent<RectTransform>()->CanvasCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  int underTaps = 0;
};

TEST_F(Confirm, TheAnswerPressedRunsItsActionOnceAndNothingUnderneathIsTouched) {
  Load("Home");
  Node& canvas = MakeCanvas();
  ConfirmDialog& d = ConfirmDialog::On(canvas);
  EXPECT_EQ(&ConfirmDialog::On(canvas), &d);  // one per name
  EXPECT_FALSE(d.isOpen());
  Tap({60, 60});
  ASSERT_EQ(underTaps, 1);  // what lies underneath takes a tap while nothing is asked
  underTaps = 0;
  int first = 0, second = 0;
  for (int answer : {0, 1}) {
    d.Ask(
        NewMatchQuestion(), [&] { ++first; }, [&] { ++second; });
    ASSERT_TRUE(d.isOpen());
    Node& button = *d.node().Find(answer == 0 ? "Box/Fill/First" : "Box/Fill/Second");
    // A tap beside the box reaches nothing underneath.
    Tap({60, 60});
    EXPECT_EQ(underTaps, 0);
    EXPECT_TRUE(d.isOpen());
    Tap(Centre(button));
    EXPECT_FALSE(d.isOpen());
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // A closed dialog answers nothing more.
  d.Answer(0);
  EXPECT_EQ(first, 1);
}

TEST_F(Confirm, ItSpeaksTheUsersLanguageAndReadsItsAnswersInItsDirection) {
  Load("Home");
  Node& canvas = MakeCanvas();
  ConfirmDialog& d = ConfirmDialog::On(canvas);
  auto text = [&](const std::string& path) {
    return d.node().Find("Box/Fill/" + path)->GetComponent<Text>();
  };
  auto x = [&](const char* b) {
    return d.node()
        .Find(std::string("Box/Fill/") + b)
        ->GetComponent<RectTransform>()
        ->anchoredPosition()
        .x;
  };
  SetEnglish(true);
  d.Ask(NewMatchQuestion(), {}, {});
  EXPECT_EQ(text("Body")->text(), "Your unfinished match will be lost");
  EXPECT_EQ(text("First/Label")->text(), "Continue");
  EXPECT_EQ(text("Second/Label")->text(), "Start new");
  EXPECT_FALSE(text("Body")->rightToLeft);
  EXPECT_LT(x("First"), x("Second"));
  d.Answer(1);
  SetEnglish(false);
  d.Ask(NewMatchQuestion(), {}, {});
  EXPECT_EQ(text("Body")->text(), "بازی نیمه‌تمام شما از دست می‌رود");
  EXPECT_EQ(text("First/Label")->text(), "ادامه بازی");
  EXPECT_TRUE(text("Body")->rightToLeft);
  EXPECT_GT(x("First"), x("Second"));
}

}  // namespace
}  // namespace hokm::testing

namespace hokm::testing {
namespace {

TEST_F(Confirm, ANewMatchAsksFirstOnlyWhileASavedMatchCanBeResumed) {
  Load("Home");
  Node& canvas = MakeCanvas();
  int resumed = 0, started = 0;
  auto ask = [&] {
    AskBeforeNewMatch(
        canvas, [&] { ++resumed; }, [&] { ++started; });
  };
  db().SetResumeOff();
  ask();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(canvas.Find("NewMatchQuestion"), nullptr);
  db().SetResumeOn();
  ask();
  EXPECT_EQ(started, 1);
  ConfirmDialog* d = canvas.Find("NewMatchQuestion")->GetComponent<ConfirmDialog>();
  ASSERT_TRUE(d->isOpen());
  d->Answer(0);
  EXPECT_EQ(resumed, 1);
  ask();
  d->Answer(1);
  EXPECT_EQ(started, 2);
  EXPECT_EQ(resumed, 1);
}

}  // namespace
}  // namespace hokm::testing

namespace hokm::testing {
namespace {

TEST_F(Confirm, TheHomeScreensNewMatchAsksWhileAMatchIsSavedAndContinueResumesIt) {
  // Nothing saved: the pre-game panel opens at once.
  Load("Home");
  Node* play0 = Engine::Get().FindRoot("HomeCanvas")->Find("Play");
  play0->GetComponent<Button>()->Press();
  EXPECT_TRUE(Engine::Get().FindRoot("HomeCanvas")->Find("Setup")->activeSelf());
  EXPECT_EQ(Engine::Get().FindRoot("HomeCanvas")->Find(kNewMatchQuestion), nullptr);
  // A match left at the human's turn, and its hand as values (the cards go with the scene).
  OpenTableAtHumanTurn();
  std::vector<std::pair<int, int>> hand;
  for (const Card* c : table().players[0].cards) hand.push_back({SuitIndex(c->type), c->number});
  Load("Home");
  Node& home = *Engine::Get().FindRoot("HomeCanvas");
  Node& setup = *home.Find("Setup");
  auto play = [&] { home.Find("Play")->GetComponent<Button>()->Press(); };
  auto back = [] {
    PointerInput::Get().KeyDown(Key::Back);
    PointerInput::Get().KeyUp(Key::Back);
    Frames(1);
    PointerInput::Get().EndFrame();
  };
  ASSERT_TRUE(db().HasResume());
  play();
  ConfirmDialog& q = *home.Find(kNewMatchQuestion)->GetComponent<ConfirmDialog>();
  EXPECT_TRUE(q.isOpen());
  EXPECT_FALSE(setup.activeSelf());
  // The back key closes the question first; the program stays.
  back();
  EXPECT_FALSE(q.isOpen());
  EXPECT_FALSE(Engine::Get().quitRequested());
  // Start new: the pre-game panel, the saved match still there until the match starts.
  play();
  q.Answer(1);
  EXPECT_TRUE(setup.activeSelf());
  EXPECT_TRUE(db().HasResume());
  setup.SetActive(false);
  // Continue: the saved match is resumed.
  play();
  q.Answer(0);
  ASSERT_TRUE(Until([] { return Engine::Get().activeScene() == "Game"; }, 10));
  ASSERT_TRUE(Until([this] { return table().isGameStarted && table().HumanMayAct(); }, 30));
  std::vector<std::pair<int, int>> now;
  for (const Card* c : table().players[0].cards) now.push_back({SuitIndex(c->type), c->number});
  std::sort(hand.begin(), hand.end());
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, hand);
}

}  // namespace
}  // namespace hokm::testing
