// The rules screen at the table only covers it: a match played with the screen opened and closed
// at the human's turns and over the trump panel records exactly what the same match records
// without it; so does one played under adverts that cover the table as long. Its keys (scrolling,
// Escape) are its own while it shows; L shows the last trick.
#include "table/rules_screen.h"

#include <sstream>

#include "rules/match_record.h"
#include "table/keyboard_play.h"
#include "table/trick_follow.h"
#include "table_fixture.h"

namespace hokm::testing {
namespace {

// The match as the record sees it, in words.
class TextRecord : public MatchRecordSink {
 public:
  std::ostringstream out;
  static std::string Of(const Card* c) {
    return c ? std::to_string(static_cast<int>(c->type)) + ':' + std::to_string(c->number) : "-";
  }
  void OnSearch(const std::vector<SearchCard>& cards, int hakem) override {
    out << "search";
    for (const SearchCard& s : cards) out << ' ' << Of(s.card) << '@' << s.seat;
    out << " hakem " << hakem << '\n';
  }
  void OnDeal(int hand, int hakem, const std::array<std::vector<Card*>, 4>& hands) override {
    out << "deal " << hand << ' ' << hakem;
    for (const auto& h : hands)
      for (const Card* c : h) out << ' ' << Of(c);
    out << '\n';
  }
  void OnTrump(int seat, int code, TrumpBy by) override {
    out << "trump " << seat << ' ' << code << ' ' << static_cast<int>(by) << '\n';
  }
  void OnPlay(const PlayEvent& p) override {
    out << "play " << p.seat << ' ' << Of(p.card) << ' ' << p.index << ' ' << static_cast<int>(p.by)
        << '\n';
  }
  void OnTrick(int winner, int score1, int score2) override {
    out << "trick " << winner << ' ' << score1 << ':' << score2 << '\n';
  }
  void OnHandEnd(int score1, int score2, int points1, int points2, int hakemNext) override {
    out << "hand " << score1 << ':' << score2 << ' ' << points1 << ':' << points2 << ' '
        << hakemNext << '\n';
  }
  void OnMatchEnd(int points1, int points2, bool win) override {
    out << "match " << points1 << ':' << points2 << ' ' << win << '\n';
  }
};

class Rules : public TableFixture {
 protected:
  static void Press(Key k) {
    PointerInput::Get().KeyDown(k);
    PointerInput::Get().KeyUp(k);
    Frames(1);
    PointerInput::Get().EndFrame();
  }
  static RulesScreen& rules() {
    RulesScreen* r = RulesScreen::Instance();
    EXPECT_NE(r, nullptr);
    return *r;
  }
  static Node& TableNode(const std::string& path) {
    Node* n = Engine::Get().FindRoot("TableCanvas")->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  enum class Cover { None, Rules, Advert };
  // An advert over the table for a while (an interstitial, a video): the table goes on under
  // it, and the human's countdowns wait.
  void CoverByAdvert(double seconds) {
    ads_->covering = true;
    HeadlessLoop::RunFor(seconds);
    ads_->covering = false;
  }
  // The rules shown for a while (the table goes on under them), read down and closed by Escape.
  void CoverByRules(double seconds) {
    rules().Open();
    HeadlessLoop::RunFor(seconds / 2);
    Press(Key::PageDown);
    HeadlessLoop::RunFor(seconds / 2);
    Press(Key::Back);
    ASSERT_FALSE(RulesScreen::Covering());
  }

  // A whole match of the fixture's seed, seat 0 playing by its level and choosing hearts; with
  // `cover` the rules or an advert cover the table at every third turn of seat 0 and over the
  // trump panel.
  std::string PlayMatch(Cover cover) {
    const bool covered = cover != Cover::None;
    auto hide = [&](double seconds) {
      if (cover == Cover::Rules) CoverByRules(seconds);
      if (cover == Cover::Advert) CoverByAdvert(seconds);
    };
    TextRecord record;
    Engine::Get().LoadScene("Game");
    table().recordSink = &record;
    Frames(1);
    int turns = 0;
    for (int guard = 0; guard < 1000 && !table().IsGameOverShown(); ++guard) {
      const bool ready = Until([this] {
        return table().IsHokmPanelShown() || table().IsResultPanelShown() ||
               table().HumanMayAct() || table().IsGameOverShown();
      });
      if (!ready) break;
      if (table().IsHokmPanelShown()) {
        // Far longer than the trump countdown.
        if (covered) hide(30);
        table().HokmButton(0);
      } else if (table().IsResultPanelShown()) {
        table().startAfterDast();
      } else if (table().HumanMayAct()) {
        if (covered && turns % 3 == 0) hide(4);
        ++turns;
        if (!table().PlayHumanByLevel()) break;
        Until([this] { return !table().HumanMayAct(); });
      }
    }
    EXPECT_TRUE(table().IsGameOverShown());
    table().recordSink = nullptr;
    return record.out.str();
  }
};

TEST_F(Rules, AMatchUnderTheRulesScreenOrAnAdvertRecordsWhatItRecordsWithoutIt) {
  const std::string plain = PlayMatch(Cover::None);
  EXPECT_NE(plain.find("match "), std::string::npos);
  EXPECT_NE(plain.find("trump 0 0 1"), std::string::npos) << "the human never chose a trump";
  for (Cover cover : {Cover::Rules, Cover::Advert}) {
    SCOPED_TRACE(cover == Cover::Rules ? "rules" : "advert");
    TearDown();
    SetUp();
    EXPECT_EQ(PlayMatch(cover), plain);
  }
}

TEST_F(Rules, ItsKeysScrollAndCloseItAndReachNothingUnderIt) {
  OpenTableAtHumanTurn();
  rules().Open();
  Frames(1);
  ASSERT_TRUE(RulesScreen::Covering());
  ASSERT_GT(rules().scrollRange(), rules().viewHeight());
  Press(Key::Down);
  EXPECT_FLOAT_EQ(rules().scrolled(), RulesScreen::kArrowStep);
  Press(Key::PageDown);
  const float paged = rules().scrolled();
  EXPECT_GT(paged, 2 * RulesScreen::kArrowStep);
  Press(Key::Up);
  EXPECT_FLOAT_EQ(rules().scrolled(), paged - RulesScreen::kArrowStep);
  // Never past either end.
  for (int i = 0; i < 40; ++i) Press(Key::PageDown);
  EXPECT_FLOAT_EQ(rules().scrolled(), rules().scrollRange());
  for (int i = 0; i < 40; ++i) Press(Key::PageUp);
  EXPECT_FLOAT_EQ(rules().scrolled(), 0);
  // The wheel scrolls the text under the pointer.
  LayoutCanvases();
  PointerInput::Get().Scroll({540, 960}, {0, -2});
  EXPECT_GT(rules().scrolled(), 0);
  // L does nothing under it; Escape closes it and opens no exit dialog.
  Press(Key::L);
  EXPECT_FALSE(screen().follow()->lastTrickShown());
  Press(Key::Back);
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(RulesScreen::Covering());
  EXPECT_FALSE(TableNode("ExitPanel").activeSelf());
  EXPECT_TRUE(table().HumanMayAct());
}

TEST_F(Rules, TheKeyboardFocusReachesOnlyItsBackControl) {
  Node& root = Engine::Get().CreateRoot("Keyboard");
  KeyboardPlay& keys = root.AddComponent<KeyboardPlay>();
  Engine::Get().DontDestroyOnLoad(root);
  OpenTableAtHumanTurn();
  rules().Open();
  Frames(1);
  // Sideways the focus goes to the buttons a pointer could press: the screen's own, as no card
  // can be reached under it; up and down still scroll.
  Press(Key::Right);
  ASSERT_NE(keys.focusedButton(), nullptr);
  EXPECT_EQ(keys.focusedButton()->node().name(), "Back");
  EXPECT_EQ(keys.focusedCard(), nullptr);
  Press(Key::Down);
  EXPECT_FLOAT_EQ(rules().scrolled(), RulesScreen::kArrowStep);
  EXPECT_EQ(keys.focusedButton()->node().name(), "Back");
  Press(Key::Enter);
  EXPECT_FALSE(RulesScreen::Covering());
  EXPECT_TRUE(table().HumanMayAct());
}

TEST_F(Rules, ItFollowsTheLanguageAndMirrorsItsRowsInFarsi) {
  OpenTableAtHumanTurn();
  rules().Open();
  Frames(1);
  Node& page = *rules().node().Find("page");
  const Text* title = page.Find("titlebar")->Find("title")->GetComponent<Text>();
  EXPECT_EQ(title->text(), "How to play");
  // The first row of cards: its first card stands left of its second in English, right of it
  // in Farsi.
  auto firstLeftOfSecond = [](Node& built) {
    for (const auto& row : built.Find("view")->Find("content")->children()) {
      Node* first = row->Find("card0");
      Node* second = row->Find("card1");
      if (first && second)
        return first->GetComponent<RectTransform>()->anchoredPosition().x <
               second->GetComponent<RectTransform>()->anchoredPosition().x;
    }
    ADD_FAILURE() << "no row of cards";
    return false;
  };
  EXPECT_TRUE(firstLeftOfSecond(page));
  SetEnglish(false);
  Core::Instance()->onChangeLang.Raise();
  Frames(1);
  Node& again = *rules().node().Find("page");
  const Text* farsi = again.Find("titlebar")->Find("title")->GetComponent<Text>();
  EXPECT_EQ(farsi->text(), "قوانین بازی");
  EXPECT_TRUE(farsi->rightToLeft);
  EXPECT_FALSE(firstLeftOfSecond(again));
}

TEST_F(Rules, LShowsTheLastTrickAndLOrEscapePutsItAway) {
  OpenTableAtHumanTurn();
  TrickFollow& follow = *screen().follow();
  // Until a trick has been taken.
  for (int i = 0; i < 8 && !follow.lastTrick(); ++i) {
    ASSERT_TRUE(table().PlayHumanByLevel());
    ASSERT_TRUE(Until([this] { return !table().HumanMayAct(); }));
    ASSERT_TRUE(UntilHumanMayAct());
  }
  ASSERT_TRUE(follow.lastTrick());
  const int points = table().team1GameScore + table().team2GameScore;
  const size_t held = table().players[0].cards.size();
  Press(Key::L);
  EXPECT_TRUE(follow.lastTrickShown());
  Press(Key::L);
  EXPECT_FALSE(follow.lastTrickShown());
  Press(Key::L);
  ASSERT_TRUE(follow.lastTrickShown());
  Press(Key::Back);
  HeadlessLoop::RunFor(1.0);
  EXPECT_FALSE(follow.lastTrickShown());
  EXPECT_FALSE(TableNode("ExitPanel").activeSelf()) << "Escape first puts the trick away";
  // Nothing of the match moved.
  EXPECT_TRUE(table().HumanMayAct());
  EXPECT_EQ(table().players[0].cards.size(), held);
  EXPECT_EQ(table().team1GameScore + table().team2GameScore, points);
  // Under a dialog the key does nothing, as a pointer could not reach the control either.
  Press(Key::Back);
  HeadlessLoop::RunFor(1.0);
  ASSERT_TRUE(TableNode("ExitPanel").activeSelf());
  Press(Key::L);
  EXPECT_FALSE(follow.lastTrickShown());
}

}  // namespace
}  // namespace hokm::testing
