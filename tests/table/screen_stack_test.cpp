// One back key for every screen: it closes the topmost open screen or dialog, in the order they
// opened; only with nothing open does the scene answer it (home: the exit dialog, which it
// never closes; the table: the leave question, or home once the match has ended).
#include "table/screen_stack.h"
#include "home/main_menu.h"
#include "rules/core.h"
#include "table/confirm_dialog.h"
#include "table/rules_screen.h"
#include "table/trick_follow.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

class OneBack : public TableFixture {
 protected:
  static void Back() {
    PointerInput::Get().KeyDown(Key::Back);
    PointerInput::Get().KeyUp(Key::Back);
    Frames(1);
    PointerInput::Get().EndFrame();
  }
  static Node& At(const std::string& path) {
    Node* n = FindNodeByPath(path, nullptr);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  static void PressAt(const std::string& path) {
    Button* b = At(path).GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Press();
    Frames(2);
  }
  static Core& core() { return *Core::Instance(); }
  static bool Shows(const std::string& path) {
    Node* n = FindNodeByPath(path, nullptr);
    return n && n->activeInHierarchy();
  }
};

TEST_F(OneBack, OnHomeItClosesWhatOpenedLastAndOnlyThenAsksToExit) {
  struct Case {
    const char* opener;  // the control that opens it
    const char* screen;  // what it opens
  };
  const Case cases[] = {
      {"HomeCanvas/Play", "HomeCanvas/Setup"},
      {"HomeCanvas/Wheel", "HomeCanvas/WheelDialog"},
      {"HomeCanvas/Settings", "HomeCanvas/SettingsScreen"},
      {"HomeCanvas/CardFaces", "HomeCanvas/CardsDialog"},
      {"HomeCanvas/Tables", "HomeCanvas/TablesDialog"},
      {"HomeCanvas/Rules", "RulesCanvas/RulesScreen"},
  };
  Load("Home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    PressAt(c.opener);
    HeadlessLoop::RunFor(1.0);
    ASSERT_TRUE(Shows(c.screen));
    EXPECT_EQ(ScreenStack::Top(), &At(c.screen));
    Back();
    EXPECT_EQ(ScreenStack::Top(), nullptr);
    HeadlessLoop::RunFor(1.0);
    EXPECT_FALSE(Shows(c.screen));
    EXPECT_FALSE(Shows("HomeCanvas/ExitDialog"));
  }
  // A list opened from the settings: the first Back closes the list, the second the settings.
  PressAt("HomeCanvas/Settings");
  PressAt("HomeCanvas/SettingsScreen/Box/Fill/Looks/Back");
  HeadlessLoop::RunFor(1.0);
  ASSERT_TRUE(Shows("HomeCanvas/CardsDialog"));
  Back();
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(Shows("HomeCanvas/CardsDialog"));
  EXPECT_TRUE(Shows("HomeCanvas/SettingsScreen"));
  Back();
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(Shows("HomeCanvas/SettingsScreen"));
  // Nothing open: the exit dialog, which the key then never closes.
  for (int i = 0; i < 2; ++i) {
    Back();
    HeadlessLoop::RunFor(1.0);
    EXPECT_TRUE(Shows("HomeCanvas/ExitDialog"));
  }
  EXPECT_FALSE(Engine::Get().quitRequested());
}

TEST_F(OneBack, TheNewMatchQuestionIsDismissedWithoutStartingAnything) {
  Load("Home");
  db().SetResumeOn();
  PressAt("HomeCanvas/Play");
  ASSERT_TRUE(Shows(std::string("HomeCanvas/") + kNewMatchQuestion));
  Back();
  EXPECT_FALSE(Shows(std::string("HomeCanvas/") + kNewMatchQuestion));
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(Shows("HomeCanvas/Setup"));
  EXPECT_FALSE(Shows("HomeCanvas/ExitDialog"));
  EXPECT_TRUE(db().HasResume());
}

TEST_F(OneBack, AtTheTableItClosesTheTopmostThenAsksAndAfterTheMatchGoesHome) {
  OpenTableAtHumanTurn();
  // The leave question of the back arrow, then the rules.
  screen().EnableBackPanel();
  HeadlessLoop::RunFor(1.0);
  ASSERT_TRUE(Shows("TableCanvas/BackPanel"));
  Back();
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(Shows("TableCanvas/BackPanel"));
  EXPECT_FALSE(Shows("TableCanvas/ExitPanel"));
  RulesScreen::Instance()->Open();
  Back();
  EXPECT_FALSE(RulesScreen::Covering());
  EXPECT_FALSE(Shows("TableCanvas/ExitPanel"));
  // Nothing open: the leave question, which the key closes again (it is a confirmation).
  Back();
  HeadlessLoop::RunFor(1.0);
  EXPECT_TRUE(Shows("TableCanvas/ExitPanel"));
  Back();
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(Shows("TableCanvas/ExitPanel"));
  // A hand that has ended is not the match: the key still asks.
  table().isGameFinished = true;
  Back();
  HeadlessLoop::RunFor(1.0);
  EXPECT_TRUE(Shows("TableCanvas/ExitPanel"));
  Back();
  HeadlessLoop::RunFor(1.0);
  // A match that has ended is not left by a question that says it is saved.
  table().team1GameScore = core().dastCount;
  Back();
  EXPECT_FALSE(Shows("TableCanvas/ExitPanel"));
  for (int i = 0; i < 200 && Engine::Get().activeScene() != "Home"; ++i) Frames(1);
  EXPECT_EQ(Engine::Get().activeScene(), "Home");
}

}  // namespace
}  // namespace hokm::testing
