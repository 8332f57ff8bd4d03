// Keyboard play: the focus runs over legal cards only and outlines what shows of the card, Enter
// plays the focused card, the arrows move to the nearest control in their direction (the rows
// mirrored in Farsi) in the topmost screen only, the focus stays where Enter left it or comes
// back to the control that opened a screen when that closes, and digits answer the trump panel.
#include "table/keyboard_play.h"

#include <cmath>
#include <set>

#include "platform/camera.h"
#include "platform/ui/bindings.h"
#include "table/panels.h"

#include "table_fixture.h"

namespace hokm::testing {
namespace {

class Keys : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Node& root = Engine::Get().CreateRoot("Keyboard");
    keys_ = &root.AddComponent<KeyboardPlay>();
    Engine::Get().DontDestroyOnLoad(root);
  }
  static void Press(Key k) {
    PointerInput::Get().KeyDown(k);
    PointerInput::Get().KeyUp(k);
    Frames(1);
    PointerInput::Get().EndFrame();
  }
  static Button* ButtonAt(const std::string& path) {
    Node* n = FindNodeByPath(path, nullptr);
    EXPECT_NE(n, nullptr) << path;
    return n ? n->GetComponent<Button>() : nullptr;
  }
  std::string Focused() const {
    const Button* b = keys_->focusedButton();
    return b ? b->node().name() : std::string("-");
  }
  KeyboardPlay* keys_ = nullptr;
};

TEST_F(Keys, TheArrowsGoToTheNearestControlOnTheScreenMirroredInFarsi) {
  struct Case {
    bool english;
    Key key;
    const char* from;
    const char* to;
  };
  // The home screen's bottom row reads Rate, Share, Games, ... in English and mirrored in Farsi.
  const Case cases[] = {
      {true, Key::Right, "Rate", "Share"}, {true, Key::Left, "Share", "Rate"},
      {false, Key::Left, "Rate", "Share"}, {false, Key::Right, "Share", "Rate"},
      {true, Key::Up, "Rate", "Wheel"},    {false, Key::Up, "Rate", "Wheel"},
      {true, Key::Down, "Wheel", "Rate"},  {true, Key::Left, "Rate", "Rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.english ? "en " : "fa ") + c.from + " -> " + c.to);
    SetEnglish(c.english);
    Load("Home");
    Frames(2);
    keys_->FocusOn(ButtonAt(std::string("HomeCanvas/") + c.from));
    Press(c.key);
    EXPECT_EQ(Focused(), c.to);
  }
}

TEST_F(Keys, EnterKeepsTheFocusAndAClosedScreenGivesItBackToItsOpener) {
  Load("Home");
  Frames(2);
  keys_->FocusOn(ButtonAt("HomeCanvas/Settings"));
  Press(Key::Enter);
  HeadlessLoop::RunFor(1.0);
  Frames(1);
  Node& settings = *FindNodeByPath("HomeCanvas/SettingsScreen", nullptr);
  ASSERT_TRUE(settings.activeSelf());
  // Inside the screen that opened, and only there, whichever way the arrows go.
  for (Key k : {Key::Down, Key::Down, Key::Right, Key::Down, Key::Left, Key::Up}) {
    Press(k);
    ASSERT_NE(keys_->focusedButton(), nullptr);
    bool inside = false;
    for (const Node* n = &keys_->focusedButton()->node(); n; n = n->parent())
      inside |= n == &settings;
    EXPECT_TRUE(inside) << Focused();
  }
  // A control that stays: the focus stays on it after Enter.
  keys_->FocusOn(ButtonAt("HomeCanvas/SettingsScreen/Box/Fill/Speed/Next"));
  Press(Key::Enter);
  Frames(2);
  EXPECT_EQ(Focused(), "Next");
  // The screen's Close: the focus goes back to the control that opened it.
  keys_->FocusOn(ButtonAt("HomeCanvas/SettingsScreen/Box/Fill/Close"));
  Press(Key::Enter);
  Frames(2);
  EXPECT_EQ(keys_->focusedButton(), ButtonAt("HomeCanvas/Settings"));
}

// Opened by the mouse or by Enter, a screen closed by Enter on its close control gives the
// focus back to the control that opened it, never to another one near the close control.
TEST_F(Keys, AScreenOpenedByTheMouseTooGivesTheFocusBackToItsOpener) {
  struct Case {
    const char* opener;
    const char* close;
  };
  const Case cases[] = {
      {"HomeCanvas/Wheel", "HomeCanvas/WheelDialog/Box/Fill/Close"},
      {"HomeCanvas/Settings", "HomeCanvas/SettingsScreen/Box/Fill/Close"},
      {"HomeCanvas/CardFaces", "HomeCanvas/CardsDialog/Box/Fill/Close"},
      {"HomeCanvas/Rules", "RulesCanvas/RulesScreen/page/bottombar/Back"},
  };
  auto centre = [](const Button& b) {
    Vec3 c[4];
    b.node().GetComponent<RectTransform>()->CanvasCorners(c);
    return Vec2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  };
  for (const bool english : {true, false})
    for (const bool byMouse : {true, false})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(english ? "en " : "fa ") + (byMouse ? "mouse " : "Enter ") +
                     c.opener);
        SetEnglish(english);
        Load("Home");
        Frames(2);
        Button* opener = ButtonAt(c.opener);
        ASSERT_NE(opener, nullptr);
        if (byMouse) {
          Tap(centre(*opener));
          Frames(1);
          PointerInput::Get().EndFrame();
        } else {
          keys_->FocusOn(opener);
          Press(Key::Enter);
        }
        HeadlessLoop::RunFor(1.0);
        Frames(1);
        Button* close = ButtonAt(c.close);
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->node().activeInHierarchy());
        keys_->FocusOn(close);
        Press(Key::Enter);
        HeadlessLoop::RunFor(1.0);
        Frames(2);
        EXPECT_EQ(keys_->focusedButton(), opener) << "focus on " << Focused();
      }
}

TEST_F(Keys, AnArrowThatTurnsItselfOffLeavesTheFocusOnItsOwnPicker) {
  // Its end reached, an arrow cannot be pressed again: the focus goes to the same picker's other
  // arrow, never to another picker whose value the next Enter would change.
  struct Case {
    const char* picker;
    const char* arrow;
    int presses;  // from the panel's opening values (Normal, 7 hands, no variants)
  };
  const Case cases[] = {
      {"Sakhti", "Prev", 1}, {"Sakhti", "Next", 2}, {"Dast", "Next", 1}, {"Naras", "Next", 1}};
  for (const bool english : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(english ? "en " : "fa ") + c.picker + "/" + c.arrow);
      SetEnglish(english);
      Load("Home");
      Frames(2);
      Engine::Get().FindRoot("HomeCanvas")->Find("Setup")->GetComponent<GsettingCntrl>()->Show();
      HeadlessLoop::RunFor(1.0);
      Frames(1);
      const std::string picker = std::string("HomeCanvas/Setup/Box/Fill/") + c.picker + "/";
      keys_->FocusOn(ButtonAt(picker + c.arrow));
      for (int i = 0; i < c.presses; ++i) Press(Key::Enter);
      Frames(2);
      EXPECT_FALSE(ButtonAt(picker + c.arrow)->interactable);
      EXPECT_EQ(keys_->focusedButton(),
                ButtonAt(picker + (std::string(c.arrow) == "Prev" ? "Next" : "Prev")));
    }
  }
}

TEST_F(Keys, TheFrameOnACardOutlinesOnlyWhatShowsOfIt) {
  OpenTableAtHumanTurn();
  const auto& hand = table().players[0].cards;
  ASSERT_GE(hand.size(), 3u);
  Press(Key::Right);
  ASSERT_NE(keys_->focusedCard(), nullptr);
  // The leftmost legal card: another card lies over its right part, unless it is the last.
  Rect frame;
  ASSERT_TRUE(keys_->frameShown(frame));
  const Camera* cam = Camera::main();
  const Node& n = NodeOf(*keys_->focusedCard());
  const Vec2 a = cam->WorldToScreenPoint(n.TransformPoint({-0.5f, 0, 0}));
  const Vec2 b = cam->WorldToScreenPoint(n.TransformPoint({0.5f, 0, 0}));
  const float whole = std::fabs(b.x - a.x);
  float rightmost = -1e9f;
  for (const Card* c : hand) rightmost = std::max(rightmost, NodeOf(*c).position().x);
  if (n.position().x < rightmost) {
    EXPECT_LT(frame.width, whole * 0.75f);
  }
  EXPECT_GT(frame.width, whole * 0.1f);
}

TEST_F(Keys, TheFocusVisitsOnlyLegalCardsAndEnterPlaysIt) {
  Load("Game");
  ASSERT_TRUE(UntilHumanFollows());
  int legal = 0;
  for (Card* c : table().players[0].cards) legal += table().CanPlaceCard(*c);
  std::set<const Card*> seen;
  for (int i = 0; i < legal + 1; ++i) {
    Press(Key::Right);
    ASSERT_NE(keys_->focusedCard(), nullptr);
    EXPECT_TRUE(table().CanPlaceCard(*keys_->focusedCard()));
    seen.insert(keys_->focusedCard());
  }
  EXPECT_EQ(static_cast<int>(seen.size()), legal);  // and it wraps round
  const Card* chosen = keys_->focusedCard();
  Press(Key::Enter);
  EXPECT_FALSE(InHand(*chosen));
  EXPECT_EQ(keys_->focusedCard(), nullptr);
}

TEST_F(Keys, UpAndDownFocusButtonsAndEnterPressesTheFocusedOne) {
  OpenTableAtHumanTurn();
  Press(Key::Down);
  Button* b = keys_->focusedButton();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->node().activeInHierarchy());
  // The exit dialog covers the table: its buttons are then the only ones reachable.
  Press(Key::Back);
  HeadlessLoop::RunFor(1.0);
  Node& exit = *Engine::Get().FindRoot("TableCanvas")->Find("ExitPanel");
  ASSERT_TRUE(exit.activeSelf());
  for (int i = 0; i < 4; ++i) {
    Press(Key::Down);
    ASSERT_NE(keys_->focusedButton(), nullptr);
    bool inside = false;
    for (const Node* n = &keys_->focusedButton()->node(); n; n = n->parent()) inside |= n == &exit;
    EXPECT_TRUE(inside);
  }
  // Enter on the dialog's leave button leaves the table (it stands beside the stay button).
  for (int i = 0; i < 2 && keys_->focusedButton()->node().name() != "Leave"; ++i) Press(Key::Left);
  for (int i = 0; i < 2 && keys_->focusedButton()->node().name() != "Leave"; ++i) Press(Key::Right);
  ASSERT_EQ(keys_->focusedButton()->node().name(), "Leave");
  Press(Key::Enter);
  EXPECT_TRUE(Until([] { return Engine::Get().activeScene() == "Home"; }, 30));
}

// "Next hand" pressed by Enter closes the result panel: the focus goes where the player acts
// next, into the trump panel when it comes up for them, else to no control (the arrows then
// reach the hand), never to a table control that stood near the panel's button.
TEST_F(Keys, AfterNextHandTheFocusGoesWhereThePlayerActsNext) {
  struct Seen {
    bool trumpPanel = false;  // seat 0 chose the next trump
    bool otherHakem = false;
  };
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "en" : "fa");
    SetEnglish(english);
    Seen seen;
    for (int hands = 0; hands < 60 && !(seen.trumpPanel && seen.otherHakem); ++hands) {
      // A new match when the last one ended (or none began yet).
      if (hands == 0 || table().IsGameOverShown()) Load("Game");
      // Through the hand to its result panel, seat 0 played by its computer choice.
      for (;;) {
        ASSERT_TRUE(Until([this] {
          if (table().IsHokmPanelShown()) table().HokmButton(0);
          return table().HumanMayAct() || table().IsResultPanelShown() || table().IsGameOverShown();
        }));
        if (!table().HumanMayAct()) break;
        ASSERT_TRUE(table().PlayHumanByLevel());
        ASSERT_TRUE(Until([this] { return !table().HumanMayAct(); }));
      }
      if (table().IsGameOverShown()) continue;
      HeadlessLoop::RunFor(1.0);
      Frames(1);
      keys_->FocusOn(ButtonAt("TableCanvas/ResultPanel/Box/Fill/Next"));
      Press(Key::Enter);
      ASSERT_TRUE(Until([this] { return table().IsHokmPanelShown() || table().HumanMayAct(); }));
      Frames(3);
      Node* panel = screen().hokmPanel.Get(&screen().node());
      ASSERT_NE(panel, nullptr);
      const Button* b = keys_->focusedButton();
      if (table().IsHokmPanelShown()) {
        seen.trumpPanel = true;
        ASSERT_NE(b, nullptr);
        bool inside = false;
        for (const Node* n = &b->node(); n; n = n->parent()) inside |= n == panel;
        EXPECT_TRUE(inside) << "focus on " << Focused();
        EXPECT_EQ(Focused().rfind("Choice", 0), 0u) << Focused();
        // A choice pressed by Enter: the hand is played next, no control keeps the focus.
        Press(Key::Enter);
        Frames(3);
        EXPECT_FALSE(table().IsHokmPanelShown());
        EXPECT_EQ(keys_->focusedButton(), nullptr) << "focus on " << Focused();
      } else {
        seen.otherHakem = true;
        EXPECT_EQ(b, nullptr) << "focus on " << Focused();
      }
    }
    EXPECT_TRUE(seen.trumpPanel) << "seat 0 never chose a next trump";
    EXPECT_TRUE(seen.otherHakem) << "another seat never did";
  }
}

TEST_F(Keys, ADigitChoosesTheTrumpWhileThePanelShows) {
  Load("Game");
  // Seat 0 becomes hakem sooner or later; other hands are played by the computer choice.
  bool panel = false;
  for (int turns = 0; turns < 400 && !panel; ++turns) {
    ASSERT_TRUE(Until([this] {
      if (table().IsResultPanelShown()) table().startAfterDast();
      return table().IsHokmPanelShown() || table().HumanMayAct() || table().IsGameOverShown();
    }));
    if (table().IsGameOverShown()) break;
    if (table().IsHokmPanelShown()) {
      panel = true;
      break;
    }
    table().PlayHumanByLevel();
    Until([this] { return !table().HumanMayAct(); });
  }
  if (!panel) GTEST_SKIP() << "seat 0 was never hakem in this match";
  Press(Key::Digit3);
  EXPECT_FALSE(table().IsHokmPanelShown());
  ASSERT_TRUE(Until([this] { return table().hokm != CardType::None; }, 30));
  EXPECT_EQ(SuitIndex(table().hokm), 2);
}

}  // namespace
}  // namespace hokm::testing
