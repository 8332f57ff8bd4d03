// The pre-game setup panel and the resume control of the home scene.
#include "home/main_menu.h"
#include "persistence/user_data.h"
#include "table/animated_close.h"
#include "table/fade_manager.h"
#include "table/panels.h"
#include "table/sound_manager.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

// Drives the home scene's setup panel through its own methods and reads the outcome in two places:
// the texts and arrows in the node tree, and the settings, where UserData holds the difficulty and
// the variant switch and Core holds the number of hands. SetUp loads the scene and finds the panel
// before a test body runs. Tests that need fresh settings call Show first, since it resets them.
// The later tests follow the settings into the table scene, then check when a saved match can be
// resumed and that the shared instances survive scene changes.
class PreGame : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Load("Home");
    panel = Engine::Get().FindRoot("HomeCanvas")->Find("Setup")->GetComponent<GsettingCntrl>();
    // A fatal failure here makes GoogleTest skip the test body, so no test dereferences a null
    // panel.
    ASSERT_NE(panel, nullptr);
  }
  std::string Label(const char* picker) {
    return panel->node()
        .Find(std::string("Box/Fill/") + picker + "/Value")
        ->GetComponent<Text>()
        ->text();
  }
  bool Enabled(const char* picker, const char* arrow) {
    return panel->node()
        .Find(std::string("Box/Fill/") + picker + "/" + arrow)
        ->GetComponent<Button>()
        ->interactable;
  }
  UserData& user() { return *UserData::Instance(); }
  Core& core() { return *Core::Instance(); }
  // Found in the scene that SetUp loaded, not owned here; tests that load another scene do not use
  // it afterwards.
  GsettingCntrl* panel = nullptr;
};

TEST_F(PreGame, ItAlwaysOpensAtNormalSevenHandsAndNoVariants) {
  panel->Show();
  panel->NextSakhti();
  panel->NextDast();
  // The count opens at 7, so the first call reaches 9 and this one must stay there.
  panel->NextDast();
  panel->NextNaras();
  EXPECT_EQ(Label("Sakhti"), "Hard");
  EXPECT_EQ(Label("Dast"), "9");
  EXPECT_EQ(Label("Naras"), "YES");
  EXPECT_EQ(user().gameDifficulty, 2);
  EXPECT_EQ(core().dastCount, 9);
  EXPECT_TRUE(user().isGameWithSaras);
  panel->node().GetComponent<AnimatedClose>()->Close();
  // The condition never holds, so the loop runs for the whole limit and the panel has time to
  // finish closing.
  Until([] { return false; }, 1.0);
  EXPECT_FALSE(panel->node().activeSelf());
  panel->Show();
  EXPECT_TRUE(panel->node().activeSelf());
  EXPECT_EQ(Label("Sakhti"), "Normal");
  EXPECT_EQ(Label("Dast"), "7");
  EXPECT_EQ(Label("Naras"), "NO");
  EXPECT_EQ(user().gameDifficulty, 1);
  EXPECT_EQ(core().dastCount, 7);
  EXPECT_FALSE(user().isGameWithSaras);
}

TEST_F(PreGame, AnArrowIsOffExactlyAtItsPickersEnd) {
  panel->Show();
  // Operations as plain functions: g++ 12's sanitizer misreads member-function pointers here.
  struct Step {
    void (*op)(GsettingCntrl&);
    const char* picker;
    const char* label;
    bool prev, next;
  };
  // The rows run on one panel without a reset, so each expectation depends on the rows before it
  // and their order matters. Prev and Next stop at the ends, while Sakhti() and Dast() wrap:
  // Expert goes to Easy and 9 to 3. Dast() also goes from 7 to 3, so here 9 is reached only by
  // NextDast().
  const Step steps[] = {
      {[](GsettingCntrl& p) { p.PrevSakhti(); }, "Sakhti", "Easy", false, true},
      {[](GsettingCntrl& p) { p.PrevSakhti(); }, "Sakhti", "Easy", false, true},
      {[](GsettingCntrl& p) { p.NextSakhti(); }, "Sakhti", "Normal", true, true},
      {[](GsettingCntrl& p) { p.NextSakhti(); }, "Sakhti", "Hard", true, true},
      {[](GsettingCntrl& p) { p.NextSakhti(); }, "Sakhti", "Expert", true, false},
      {[](GsettingCntrl& p) { p.NextSakhti(); }, "Sakhti", "Expert", true, false},
      {[](GsettingCntrl& p) { p.Sakhti(); }, "Sakhti", "Easy", false, true},
      {[](GsettingCntrl& p) { p.NextDast(); }, "Dast", "9", true, false},
      {[](GsettingCntrl& p) { p.Dast(); }, "Dast", "3", false, true},
      {[](GsettingCntrl& p) { p.Dast(); }, "Dast", "5", true, true},
      {[](GsettingCntrl& p) { p.Dast(); }, "Dast", "7", true, true},
      {[](GsettingCntrl& p) { p.Dast(); }, "Dast", "3", false, true},
      {[](GsettingCntrl& p) { p.PrevDast(); }, "Dast", "3", false, true},
      {[](GsettingCntrl& p) { p.PrevNaras(); }, "Naras", "NO", false, true},
      {[](GsettingCntrl& p) { p.NextNaras(); }, "Naras", "YES", true, false},
      {[](GsettingCntrl& p) { p.PrevNaras(); }, "Naras", "NO", false, true},
  };
  for (const Step& s : steps) {
    s.op(*panel);
    SCOPED_TRACE(std::string(s.picker) + " at " + s.label);
    EXPECT_EQ(Label(s.picker), s.label);
    EXPECT_EQ(Enabled(s.picker, "Prev"), s.prev);
    EXPECT_EQ(Enabled(s.picker, "Next"), s.next);
  }
  // What the last row of each picker leaves behind: Easy is stored as 0, and the count is the
  // number itself, not its position in the list.
  EXPECT_EQ(user().gameDifficulty, 0);
  EXPECT_EQ(core().dastCount, 3);
}

// The panel's own labels and the scene's texts read "lang" by one rule: English only at 1.
TEST_F(PreGame, LabelsAndSceneTextsAgreeOnEveryStoredLanguage) {
  struct Case {
    int lang;
    const char* sakhti;
    const char* naras;
    const char* caption;
  };
  for (const Case& c : {Case{0, "معمولی", "خیر", "سختی"}, Case{1, "Normal", "NO", "Difficulty"},
                        Case{2, "معمولی", "خیر", "سختی"}, Case{-1, "معمولی", "خیر", "سختی"}}) {
    SCOPED_TRACE(c.lang);
    // Stored before the event and before Show, so that whatever rereads the language finds the new
    // number.
    db().Prefs().SetInt(prefkeys::kLang, c.lang);
    core().onChangeLang.Raise();
    panel->Show();
    const bool english = c.lang == 1;
    EXPECT_EQ(Label("Sakhti"), c.sakhti);
    EXPECT_EQ(Label("Naras"), c.naras);
    const Text* value = panel->node().Find("Box/Fill/Sakhti/Value")->GetComponent<Text>();
    const Text* caption = panel->node().Find("Box/Fill/Sakhti/Caption")->GetComponent<Text>();
    EXPECT_EQ(caption->text(), c.caption);
    EXPECT_EQ(value->rightToLeft, !english);
    EXPECT_EQ(caption->rightToLeft, !english);
  }
}

TEST_F(PreGame, StartDiscardsTheSavedMatchAndOpensTheTable) {
  db().SetResumeOn();
  panel->Show();
  // From the opening values this gives Easy (1 to 0), then 5 hands (7 to 5), then the variant on.
  panel->PrevSakhti();
  panel->PrevDast();
  panel->NextNaras();
  user().gameDifficulty = 2;  // a stale value is overwritten by the panel's
  panel->StartGame();
  EXPECT_FALSE(db().HasResume());
  EXPECT_EQ(user().gameDifficulty, 0);
  EXPECT_EQ(ads_->interstitials, 1);
  ASSERT_TRUE(Until([] { return Engine::Get().activeScene() == "Game"; }, 5));
  // The settings are read again only once the table is starting a hand, which shows that they
  // outlived the scene change.
  ASSERT_TRUE(Until([this] { return table().handStarting(); }, 30));
  EXPECT_EQ(core().dastCount, 5);
  EXPECT_TRUE(user().isGameWithSaras);
}

TEST_F(PreGame, TheResumeControlIsOfferedOnlyWhileAMatchCanBeResumed) {
  // Looks the button up on each call, because loading Home again would leave a kept pointer stale.
  auto offered = [] {
    return Engine::Get()
        .FindRoot("HomeCanvas")
        ->Find("Resume")
        ->GetComponent<Button>()
        ->interactable;
  };
  EXPECT_FALSE(offered());
  // Decided when the home scene starts: a match saved meanwhile shows on the next visit.
  db().SetResumeOn();
  Frames(2);
  EXPECT_FALSE(offered());
  Load("Home");
  EXPECT_TRUE(offered());
  db().SetResumeOff();
  // Called directly while the button is still enabled from the load: resume() itself has to notice
  // that the saved match is gone and stay in Home.
  MainMenu::Instance()->resume();
  Frames(20);
  EXPECT_EQ(Engine::Get().activeScene(), "Home");
}

TEST_F(PreGame, TheRunsObjectsAreMadeOnceAndKeptAcrossScenes) {
  DataBaseHandler* facade = DataBaseHandler::Instance();
  UserData* user = UserData::Instance();
  Core* holder = Core::Instance();
  ASSERT_NE(facade, nullptr);
  ASSERT_NE(user, nullptr);
  ASSERT_NE(SoundManager::Instance(), nullptr);
  EXPECT_FALSE(user->allnames.empty());
  // A round trip through the table scene; the addresses taken above must still be the current
  // instances afterwards.
  Load("Game");
  Frames(1);
  Load("Home");
  Frames(1);
  EXPECT_EQ(DataBaseHandler::Instance(), facade);
  EXPECT_EQ(UserData::Instance(), user);
  EXPECT_EQ(Core::Instance(), holder);
  EXPECT_EQ(Time::targetFrameRate(), 40);
  EXPECT_TRUE(device_->screenNeverSleeps);
}

}  // namespace
}  // namespace hokm::testing
