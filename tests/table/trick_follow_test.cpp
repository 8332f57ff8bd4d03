// Following the play on the table screen: the trick's winner lifted until the sweep, the last
// trick looked back at, the trick counts, the result panel's lines, the dimmed cards, the
// resumed trick's places and the toast of a trump chosen by the countdown.
#include "table/trick_follow.h"

#include "platform/camera.h"
#include "platform/canvas_shape.h"
#include "rules/match_record.h"
#include "rules/trick_places.h"
#include "table/card_sprite.h"
#include "table/panels.h"
#include "table/seat_badges.h"
#include "table/table_texts.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

// The record's plays and tricks, as the simulator's game record has them.
class TrickLog : public MatchRecordSink {
 public:
  void OnPlay(const PlayEvent& e) override { plays.push_back(e.card); }
  void OnTrick(int winner, int score1, int score2) override {
    (void)score1, (void)score2;
    ASSERT_GE(plays.size(), 4u);
    CompletedTrick t;
    for (int i = 0; i < 4; ++i) t.cards[i] = plays[plays.size() - 4 + i];
    t.winner = winner;
    tricks.push_back(t);
  }
  std::vector<const Card*> plays;
  std::vector<CompletedTrick> tricks;
};

// Two numbers in a format (g++ 12 warns falsely on short strings joined with +).
std::string Pair(const char* format, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

class Follow : public TableFixture {
 protected:
  TrickFollow& follow() { return *screen().follow(); }
  Node& Canvas(const std::string& path) {
    Node* n = Engine::Get().FindRoot("TableCanvas")->Find(path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }
  const std::string& CanvasText(const std::string& path) {
    return Canvas(path).GetComponent<Text>()->text();
  }
  ProfileCntrl& Badge(int seat) {
    return *Canvas("Seats/Seat" + std::to_string(seat)).GetComponent<ProfileCntrl>();
  }
  // Plays on as a user who lets the computer choose, checking `each` on every frame run, until
  // `done` holds.
  bool PlayOn(const std::function<bool()>& done, const std::function<void()>& each = {}) {
    return Until([&] {
      if (each) each();
      if (table().IsHokmPanelShown()) table().HokmButton(0);
      if (done()) return true;
      if (table().HumanMayAct()) table().PlayHumanByLevel();
      return false;
    });
  }
  bool UntilHandDecided() {
    return PlayOn([this] { return table().IsResultPanelShown() || table().IsGameOverShown(); });
  }
};

TEST_F(Follow, TheWinnersCardIsLiftedUntilTheSweepAndItsSeatMarkedUntilTheNextLead) {
  OpenTableAtHumanTurn();
  int marks = 0, litFrames = 0;
  const Card* lastMarked = nullptr;
  int lastWinner = -1;
  size_t fieldBefore = 0;
  ASSERT_TRUE(PlayOn(
      [this] { return table().IsResultPanelShown() || table().IsGameOverShown(); },
      [&] {
        GameManager& t = table();
        const size_t field = t.fieldCards.size();
        // A card led after a trick ends every mark of it.
        if (field == 1 && fieldBefore != 1) {
          EXPECT_EQ(follow().markedSeat(), -1);
          EXPECT_EQ(follow().litTeam(), -1);
          for (int s = 0; s < 4; ++s) EXPECT_FALSE(Badge(s).pulsing());
        }
        fieldBefore = field;
        const int seat = follow().markedSeat();
        if (seat >= 0) {
          // From the trick's end until the next lead the winner's badge beats, and its team's
          // counts are lit, gold and larger, beside the pile and in the header.
          ASSERT_TRUE(follow().lastTrick());
          EXPECT_EQ(seat, follow().lastTrick()->winner);
          for (int s = 0; s < 4; ++s) EXPECT_EQ(Badge(s).pulsing(), s == seat);
          const int team = seat % 2;
          // The counts change, and light, once the trick reaches its pile.
          if (follow().litTeam() >= 0) {
            EXPECT_EQ(follow().litTeam(), team);
            const std::string mine = team == 0 ? "MyTricks" : "TheirTricks";
            const std::string theirs = team == 0 ? "TheirTricks" : "MyTricks";
            const std::string pile = team == 0 ? "Team1" : "Team2";
            Node& header = Canvas("Header/Scores/" + mine + "/Value");
            EXPECT_GE(Canvas("PileCounts/" + pile).localScale.x, TrickFollow::kLitScale - 1e-4f);
            EXPECT_GE(header.localScale.x, TrickFollow::kLitScale - 1e-4f);
            EXPECT_EQ(Canvas("Header/Scores/" + theirs + "/Value").localScale.x, 1);
            const Color ink = header.GetComponent<Text>()->color;
            const Color other =
                Canvas("Header/Scores/" + theirs + "/Value").GetComponent<Text>()->color;
            EXPECT_NE(ink.b, other.b);
            ++litFrames;
          }
        } else {
          for (int s = 0; s < 4; ++s) EXPECT_FALSE(Badge(s).pulsing());
        }
        const int w = follow().markedWinner();
        if (w < 0) return;
        // The lifted card: only while the complete trick lies face up on the table.
        ASSERT_TRUE(field == 4 && t.ViewOf(*t.fieldCards[0]).node().parent() == t.fieldParent);
        EXPECT_EQ(w, t.TrickWinner());
        EXPECT_EQ(seat, w);
        const Card* c = follow().markedCard();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->player->id, w);
        EXPECT_TRUE(t.ViewOf(*c).IsFaceUp());
        // The lifted copy rides on the winning card and shows its face.
        Node* lift = t.ViewOf(*c).node().Find("LiftedWinner");
        ASSERT_NE(lift, nullptr);
        EXPECT_TRUE(lift->activeSelf());
        EXPECT_EQ(lift->GetComponent<SpriteRenderer>()->sprite, t.ViewOf(*c).image);
        if (c != lastMarked) ++marks;
        lastMarked = c;
        lastWinner = w;
      }));
  // Every trick of the hand was marked; the last one's seat stays marked until the next deal.
  EXPECT_EQ(marks, table().team1Score + table().team2Score);
  EXPECT_GT(litFrames, marks);
  EXPECT_EQ(follow().markedWinner(), -1);
  EXPECT_EQ(follow().markedSeat(), lastWinner);
  table().startAfterDast();
  ASSERT_TRUE(PlayOn([this] { return table().handStarting(); }));
  EXPECT_EQ(follow().markedSeat(), -1);
  EXPECT_EQ(follow().litTeam(), -1);
  for (int s = 0; s < 4; ++s) {
    EXPECT_FALSE(Badge(s).pulsing());
    EXPECT_EQ(Badge(s).node().localScale.x, 1);
  }
  EXPECT_EQ(Canvas("Header/Scores/MyTricks/Value").localScale.x, 1);
}

TEST_F(Follow, TheLastTrickIsTheRecordsLastTrickAndShowsFaceUpAtTheFourPlacesUntilTheNextCard) {
  TrickLog log;
  Load("Game");
  table().recordSink = &log;
  ASSERT_TRUE(UntilHumanMayAct());
  EXPECT_FALSE(follow().lastTrick());
  // Nothing to look back at before the first trick: the control does nothing.
  follow().ToggleLastTrick();
  EXPECT_FALSE(follow().lastTrickShown());
  int checked = 0;
  ASSERT_TRUE(PlayOn([this] { return table().IsResultPanelShown() || table().IsGameOverShown(); },
                     [&] {
                       if (log.tricks.empty()) {
                         EXPECT_FALSE(follow().lastTrick());
                         return;
                       }
                       ASSERT_TRUE(follow().lastTrick());
                       const CompletedTrick& want = log.tricks.back();
                       EXPECT_EQ(follow().lastTrick()->cards, want.cards);
                       EXPECT_EQ(follow().lastTrick()->winner, want.winner);
                       ++checked;
                     }));
  EXPECT_GT(checked, 0);
  ASSERT_GE(log.tricks.size(), 7u);

  // On to the next hand's second trick: the first hand's last trick is forgotten at the deal.
  table().startAfterDast();
  ASSERT_TRUE(PlayOn([this] { return table().handStarting(); }));
  EXPECT_FALSE(follow().lastTrick());
  const size_t before = log.tricks.size();
  ASSERT_TRUE(PlayOn([&] { return log.tricks.size() > before && table().HumanMayAct(); }));

  // A tap on the pile of the team that took it, in either input mode.
  const CompletedTrick last = *follow().lastTrick();
  const int team = last.winner % 2;
  for (bool tapMode : {true, false}) {
    db().setCLICK(tapMode);
    Vec2 pile;
    ASSERT_TRUE(follow().PileTapPoint(team, pile));
    Tap(pile);
    ASSERT_TRUE(follow().lastTrickShown()) << "tap mode " << tapMode;
    // Opaque, and over every card of the trick in progress, so none shows through.
    const Node& shade = *follow().node().Find("LastTrickShade");
    const SpriteRenderer& sr = *shade.GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr.color.a, 1);
    for (const Card* c : table().fieldCards) {
      const Vec3 p = table().ViewOf(*c).node().position(), o = shade.position();
      EXPECT_LT(std::abs(p.x - o.x), sr.size.x / 2 - kCardSize.x / 2);
      EXPECT_LT(std::abs(p.y - o.y), sr.size.y / 2 - kCardSize.y / 2);
      const auto* card = table().ViewOf(*c).node().GetComponent<SpriteRenderer>();
      ASSERT_NE(card, nullptr);
      EXPECT_LT(card->sortingOrder, sr.sortingOrder);
    }
    for (const Card* c : last.cards) {
      Node* n = follow().LookBackCard(c->player->id);
      EXPECT_TRUE(n->activeInHierarchy());
      EXPECT_EQ(n->GetComponent<SpriteRenderer>()->sprite, table().ViewOf(*c).image);
      const Vec3 at = n->position(), want = follow().LookBackPlace(c->player->id);
      EXPECT_NEAR(at.x, want.x, 1e-4f);
      EXPECT_NEAR(at.y, want.y, 1e-4f);
      // Only the winner's card has the gold edge.
      EXPECT_EQ(n->GetChild(0)->activeSelf(), c->player->id == last.winner);
    }
    EXPECT_TRUE(Canvas("LastTrickCaption").activeSelf());
    // The hint, half under the view, waits under it whole; it is still the human's turn.
    Frames(1);
    EXPECT_FALSE(Canvas("Hint").activeSelf());
    // The next tap puts it away.
    Tap(pile);
    EXPECT_FALSE(follow().lastTrickShown());
    EXPECT_FALSE(Canvas("LastTrickCaption").activeSelf());
    Frames(1);
    EXPECT_TRUE(Canvas("Hint").activeSelf());
  }
  // The header's control shows it too; the next card laid puts it away.
  Canvas("Header/LastTrick").GetComponent<Button>()->Press();
  EXPECT_TRUE(follow().lastTrickShown());
  ASSERT_TRUE(table().PlayHumanByLevel());
  EXPECT_FALSE(follow().lastTrickShown());
}

TEST_F(Follow, TheTrickCountsBesideThePilesAndInTheHeaderAreTheScore) {
  OpenTableAtHumanTurn();
  int turns = 0;
  ASSERT_TRUE(PlayOn([&] {
    if (!table().HumanMayAct()) return table().IsResultPanelShown();
    ++turns;
    const int t1 = table().team1Score, t2 = table().team2Score;
    EXPECT_EQ(follow().count(0), t1);
    EXPECT_EQ(follow().count(1), t2);
    EXPECT_EQ(CanvasText("Header/Scores/MyTricks/Value"), std::to_string(t1));
    EXPECT_EQ(CanvasText("Header/Scores/TheirTricks/Value"), std::to_string(t2));
    // A pile's badge shows once the pile has a trick.
    EXPECT_EQ(Canvas("PileCounts/Team1").activeSelf(), t1 > 0);
    EXPECT_EQ(Canvas("PileCounts/Team2").activeSelf(), t2 > 0);
    if (t1 > 0) {
      EXPECT_EQ(CanvasText("PileCounts/Team1/Value"), std::to_string(t1));
    }
    if (t2 > 0) {
      EXPECT_EQ(CanvasText("PileCounts/Team2/Value"), std::to_string(t2));
    }
    return false;
  }));
  EXPECT_GT(turns, 3);
  // The decided hand's counts stay until the next deal sets them to nought.
  EXPECT_EQ(follow().count(0) + follow().count(1), table().team1Score + table().team2Score);
  table().startAfterDast();
  EXPECT_EQ(CanvasText("Header/Scores/MyTricks/Value"), "0");
  EXPECT_FALSE(Canvas("PileCounts/Team1").activeSelf());
  EXPECT_FALSE(Canvas("PileCounts/Team2").activeSelf());
}

TEST_F(Follow, TheResultPanelTellsTheHandsWinnerTricksShutOutAndPointsGained) {
  SetEnglish(true);
  OpenTableAtHumanTurn();
  for (int hand = 0; hand < 3; ++hand) {
    const int before1 = table().team1GameScore, before2 = table().team2GameScore;
    ASSERT_TRUE(UntilHandDecided());
    if (table().IsGameOverShown()) break;
    Frames(1);
    const int t1 = table().team1Score, t2 = table().team2Score;
    const bool weWon = t1 >= 7;
    EXPECT_EQ(CanvasText("ResultPanel/Box/Fill/Winner"),
              weWon ? "We won the hand" : "They won the hand");
    EXPECT_EQ(CanvasText("ResultPanel/Box/Fill/Tricks"), Pair("%d  -  %d", t1, t2));
    const int gained1 = table().team1GameScore - before1,
              gained2 = table().team2GameScore - before2;
    EXPECT_EQ(CanvasText("ResultPanel/Box/Fill/Gained"), Pair("+%d      +%d", gained1, gained2));
    EXPECT_EQ(Canvas("ResultPanel/Box/Fill/Kot").activeSelf(), std::min(t1, t2) == 0);
    table().startAfterDast();
  }
}

TEST_F(Follow, SummaryTextsByCaseAndLanguage) {
  struct Case {
    int winner, t1, t2, points;
    bool shut, hakemShut;
    const char *winnerEn, *kotEn, *kotFa, *gained;
  } cases[] = {
      {0, 7, 4, 1, false, false, "We won the hand", "", "", "+1      +0"},
      {1, 5, 7, 1, false, false, "They won the hand", "", "", "+0      +1"},
      {0, 7, 0, 2, true, false, "We won the hand", "Kot! 2 points", "کت! 2 امتیاز", "+2      +0"},
      {1, 0, 7, 3, true, true, "They won the hand", "Kot of the hakem! 3 points",
       "حاکم کت شد! 3 امتیاز", "+0      +3"},
  };
  for (const Case& c : cases) {
    HandResult r;
    r.winnerTeam = c.winner;
    r.tricks[0] = c.t1;
    r.tricks[1] = c.t2;
    r.points = c.points;
    r.shutOut = c.shut;
    r.hakemShutOut = c.hakemShut;
    const HandSummaryTexts en = SummaryTexts(r, true), fa = SummaryTexts(r, false);
    EXPECT_EQ(en.winner, c.winnerEn);
    EXPECT_EQ(en.tricks, Pair("%d  -  %d", c.t1, c.t2));
    EXPECT_EQ(fa.tricks, en.tricks);  // numbers read left to right, team 1 first, in both
    EXPECT_EQ(en.kot, c.kotEn);
    EXPECT_EQ(fa.kot, c.kotFa);
    EXPECT_EQ(en.gained, c.gained);
    EXPECT_EQ(fa.winner,
              c.winner == 0 ? "ما این دست را بردیم" : "آن‌ها این دست را بردند");
  }
}

TEST_F(Follow, DimmedCardsAreExactlyTheIllegalOnesOnTheHumansTurnAndStillRefuseWithTheToast) {
  int followed = 0;
  for (seed = 1; seed <= 4; ++seed) {
    SetUp();
    OpenTableAtHumanTurn();
    ASSERT_TRUE(PlayOn([&] {
      if (table().IsResultPanelShown() || table().IsGameOverShown()) return true;
      if (!table().HumanMayAct()) return false;
      Frames(1);  // the pictures follow the table on their own frame
      if (!table().HumanMayAct()) return false;
      const bool led = !table().fieldCards.empty();
      followed += led;
      for (Card* c : table().players[0].cards) {
        const bool dim = NodeOf(*c).GetComponent<CardSprite>()->dimmed();
        EXPECT_EQ(dim, led && !table().CanPlaceCard(*c));
        EXPECT_EQ(NodeOf(*c).GetComponent<SpriteRenderer>()->color.r, dim ? 0.5f : 1.0f);
      }
      // Nothing off the hand is dimmed: not the trick, not the won piles.
      for (const auto& pile : table().wonCards)
        for (Card* c : pile) EXPECT_FALSE(NodeOf(*c).GetComponent<CardSprite>()->dimmed());
      for (Card* c : table().fieldCards)
        EXPECT_FALSE(NodeOf(*c).GetComponent<CardSprite>()->dimmed());
      return false;
    }));
    // While the computer seats play, nothing is dimmed.
    for (Card* c : table().players[0].cards)
      EXPECT_FALSE(NodeOf(*c).GetComponent<CardSprite>()->dimmed());
    TearDown();
  }
  EXPECT_GT(followed, 10);

  // A tap on a dimmed card is refused with the wrong-card toast, as any illegal card; with the
  // setting off nothing is dimmed.
  seed = 3;
  SetUp();
  Load("Game");
  ASSERT_TRUE(UntilHumanFollows());
  Frames(1);
  Card* bad = IllegalCard();
  ASSERT_TRUE(NodeOf(*bad).GetComponent<CardSprite>()->dimmed());
  Tap(TapPoint(*bad));
  EXPECT_TRUE(InHand(*bad));
  EXPECT_EQ(ToastManager::Instance()->lastText(), tabletext::kWrongCardEn);
  stores_->Plain().SetInt(prefkeys::kDimCards, 0);
  Frames(1);
  for (Card* c : table().players[0].cards)
    EXPECT_FALSE(NodeOf(*c).GetComponent<CardSprite>()->dimmed());
}

// The look-back's shade is opaque over the seats' plates and the turn's label, which lie on the
// table's canvas: its copy on the canvas stands over them, under its caption, where the world's
// shade is, with the same faces, in portrait and landscape; a tap on it puts the look-back away.
TEST_F(Follow, TheLookBackCoversTheSeatsPlatesAndTheTurnLabelInBothShapes) {
  struct BackToPortrait {
    ~BackToPortrait() { SetCanvasShape(CanvasShape::Portrait); }
  } back;
  for (const CanvasShape shape : {CanvasShape::Portrait, CanvasShape::Landscape}) {
    SCOPED_TRACE(shape == CanvasShape::Portrait ? "portrait" : "landscape");
    Load("Game");
    SetCanvasShape(shape);
    LayoutCanvases();
    ASSERT_TRUE(PlayOn([this] { return follow().lastTrick() && table().HumanMayAct(); }));
    Node& view = Canvas("LastTrickView");
    EXPECT_FALSE(view.activeSelf());
    follow().ToggleLastTrick();
    ASSERT_TRUE(follow().lastTrickShown());
    LayoutCanvases();
    EXPECT_TRUE(view.activeSelf());
    EXPECT_EQ(view.GetComponent<Image>()->color.a, 1);
    const int at = view.GetSiblingIndex();
    EXPECT_GT(at, Canvas("YourTurn").GetSiblingIndex());
    EXPECT_GT(at, Canvas("Seats").GetSiblingIndex());
    EXPECT_GT(at, Canvas("PileCounts").GetSiblingIndex());
    EXPECT_EQ(at + 1, Canvas("LastTrickCaption").GetSiblingIndex());
    // Where the world's shade and cards are, on the screen.
    const Camera& cam = *Camera::main();
    auto near = [&](const Node& widget, Vec3 world) {
      const Vec2 want = cam.WorldToScreenPoint(world), got = CanvasCentre(widget);
      EXPECT_NEAR(got.x, want.x, 1) << widget.name();
      EXPECT_NEAR(got.y, want.y, 1) << widget.name();
    };
    auto over = [&] {
      near(view, follow().node().Find("LastTrickShade")->position());
      for (const Card* c : follow().lastTrick()->cards) {
        const int seat = c->player->id;
        const Node& card = Canvas("LastTrickView/Seat" + std::to_string(seat));
        EXPECT_TRUE(card.activeSelf());
        EXPECT_EQ(card.GetComponent<Image>()->sprite, table().ViewOf(*c).image);
        near(card, follow().LookBackPlace(seat));
        EXPECT_EQ(Canvas("LastTrickView/Edge" + std::to_string(seat)).activeSelf(),
                  seat == follow().lastTrick()->winner);
      }
    };
    over();
    // The window turned while it shows: it follows the world's shade to the new layout.
    SetCanvasShape(shape == CanvasShape::Portrait ? CanvasShape::Landscape : CanvasShape::Portrait);
    LayoutCanvases();
    Frames(2);
    LayoutCanvases();
    ASSERT_TRUE(follow().lastTrickShown());
    over();
    SetCanvasShape(shape);
    LayoutCanvases();
    Frames(2);
    LayoutCanvases();
    over();
    Tap(CanvasCentre(view));
    EXPECT_FALSE(follow().lastTrickShown());
    EXPECT_FALSE(view.activeSelf());
  }
}

TEST_F(Follow, AResumedTrickLiesAtEachCardsOwnSeatsPlaceAndTheLastTrickComesBack) {
  int resumed = 0;
  for (seed = 1; seed <= 6 && resumed < 2; ++seed) {
    SetUp();
    OpenTableAtHumanTurn();
    // A human's turn with at least two cards on the table and a trick already won.
    ASSERT_TRUE(PlayOn([this] {
      return table().IsResultPanelShown() || table().IsGameOverShown() ||
             (table().HumanMayAct() && table().fieldCards.size() >= 2 &&
              table().team1Score + table().team2Score > 0);
    }));
    if (!table().HumanMayAct()) {
      TearDown();
      continue;
    }
    ASSERT_TRUE(follow().lastTrick());
    // As values: the cards go with the table scene.
    const int lastWinner = follow().lastTrick()->winner;
    std::vector<std::array<int, 3>> lastCards;
    for (const Card* c : follow().lastTrick()->cards)
      lastCards.push_back({SuitIndex(c->type), c->number, c->player->id});
    std::vector<std::pair<int, int>> onTable;
    for (const Card* c : table().fieldCards) onTable.push_back({SuitIndex(c->type), c->number});
    // The table scene again: the saved match is resumed.
    Load("Game");
    ASSERT_TRUE(Until([this] { return table().isGameStarted && table().HumanMayAct(); }, 30));
    ASSERT_EQ(table().fieldCards.size(), onTable.size());
    const Vec3 centre = MotionPosition(*table().centertr);
    for (size_t i = 0; i < onTable.size(); ++i) {
      const Card& c = *table().fieldCards[i];
      EXPECT_EQ(std::make_pair(SuitIndex(c.type), c.number), onTable[i]);
      const TrickPlace& p = kTrickPlaces[static_cast<size_t>(c.player->id)];
      const Vec3 at = MotionPosition(NodeOf(c));
      EXPECT_GE(at.x - centre.x, p.x0 - 1e-4f) << "seat " << c.player->id;
      EXPECT_LE(at.x - centre.x, p.x1 + 1e-4f) << "seat " << c.player->id;
      EXPECT_GE(at.y - centre.y, p.y0 - 1e-4f) << "seat " << c.player->id;
      EXPECT_LE(at.y - centre.y, p.y1 + 1e-4f) << "seat " << c.player->id;
      EXPECT_TRUE(table().ViewOf(c).IsFaceUp());
    }
    // The places of different seats do not overlap, so no card lies on another's spot.
    ASSERT_TRUE(follow().lastTrick());
    EXPECT_EQ(follow().lastTrick()->winner, lastWinner);
    for (int i = 0; i < 4; ++i) {
      const Card* now = follow().lastTrick()->cards[i];
      const std::array<int, 3> got{SuitIndex(now->type), now->number, now->player->id};
      EXPECT_EQ(got, lastCards[i]);
    }
    EXPECT_EQ(follow().count(0), table().team1Score);
    EXPECT_EQ(follow().count(1), table().team2Score);
    ++resumed;
    TearDown();
  }
  EXPECT_EQ(resumed, 2);
}

TEST_F(Follow, TheTrickPlacesOfTheFourSeatsAreApart) {
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      const TrickPlace &p = kTrickPlaces[a], &q = kTrickPlaces[b];
      const bool apart = p.x1 < q.x0 || q.x1 < p.x0 || p.y1 < q.y0 || q.y1 < p.y0;
      EXPECT_TRUE(apart) << a << " and " << b;
    }
}

TEST_F(Follow, ATrumpChosenByTheCountdownIsNamedInAToastInTheUsersLanguage) {
  for (bool english : {true, false}) {
    bool found = false;
    for (seed = 1; seed < 60 && !found; ++seed) {
      SetUp();
      SetEnglish(english);
      Load("Game");
      ASSERT_TRUE(Until([this] { return table().IsHokmPanelShown() || table().isGameStarted; }));
      if (!table().IsHokmPanelShown()) {
        TearDown();
        continue;
      }
      found = true;
      HeadlessLoop::RunFor(6.1);
      ASSERT_NE(table().hokm, CardType::None);
      const int suit = SuitIndex(table().hokm);
      ASSERT_TRUE(ToastManager::Instance()->isActive());
      EXPECT_EQ(ToastManager::Instance()->lastText(),
                english ? tabletext::kTimerTrumpEn[suit] : tabletext::kTimerTrumpFa[suit]);
      TearDown();
    }
    EXPECT_TRUE(found);
  }
  // A suit the human picks says nothing.
  for (seed = 1; seed < 60; ++seed) {
    SetUp();
    Load("Game");
    ASSERT_TRUE(Until([this] { return table().IsHokmPanelShown() || table().isGameStarted; }));
    if (table().IsHokmPanelShown()) break;
    TearDown();
  }
  table().HokmButton(1);
  HeadlessLoop::RunFor(6.1);
  EXPECT_FALSE(ToastManager::Instance()->isActive());
}

}  // namespace
}  // namespace hokm::testing

namespace hokm::testing {
namespace {

class FollowLayout : public Follow {
 protected:
  struct Box {
    float x0, y0, x1, y1;
  };
  static Box BoxOf(Node& n) {
    Vec3 c[4];
    n.GetComponent<RectTransform>()->CanvasCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
            std::max(c[0].y, c[2].y)};
  }
  static bool Overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
  }
};

TEST_F(FollowLayout, TheTrickCountsStandClearOfTheSeatBadgesAndOfThePiles) {
  // The canvas is letterboxed into the design area, so this one layout holds at every size.
  OpenTableAtHumanTurn();
  Canvas("PileCounts/Team1").SetActive(true);
  Canvas("PileCounts/Team2").SetActive(true);
  for (int s = 0; s < 4; ++s) {
    ProfileCntrl& badge = Badge(s);
    badge.imgtaj.Get(&badge.node())->SetActive(true);
    badge.imgnobat.Get(&badge.node())->SetActive(true);
  }
  LayoutCanvases();
  const Camera& cam = *Camera::main();
  Canvas("Hint").SetActive(true);
  for (const char* count : {"PileCounts/Team1", "PileCounts/Team2", "Header/LastTrick", "Hint"}) {
    const Box c = BoxOf(Canvas(count));
    EXPECT_GE(c.x0, 0);
    EXPECT_LE(c.y1, DesignHeight());
    EXPECT_LE(c.x1, DesignWidth());
    for (int s = 0; s < 4; ++s)
      for (auto& part : Badge(s).node().children())
        if (part->activeSelf() && part->GetComponent<RectTransform>()) {
          EXPECT_FALSE(Overlap(c, BoxOf(*part)))
              << count << " over seat " << s << " " << part->name();
        }
    // Nor over a pile spot's card (0.4 x 0.56 world units).
    for (const auto* spots : {&table().team1ResultPositions, &table().team2ResultPositions})
      for (Node* spot : *spots) {
        const Vec2 a = cam.WorldToScreenPoint(MotionPosition(*spot) + Vec3{-0.2f, -0.28f, 0});
        const Vec2 b = cam.WorldToScreenPoint(MotionPosition(*spot) + Vec3{0.2f, 0.28f, 0});
        EXPECT_FALSE(Overlap(c, {a.x, a.y, b.x, b.y})) << count << " over a pile";
      }
  }
  // The header's counts and its new control stand clear of its other controls.
  const Box mine = BoxOf(Canvas("Header/Scores/MyTricks")),
            theirs = BoxOf(Canvas("Header/Scores/TheirTricks")),
            control = BoxOf(Canvas("Header/LastTrick"));
  Canvas("Header/Settings").SetActive(true);
  for (const char* other : {"Header/Back", "Header/History", "Header/Scores/Mine",
                            "Header/Scores/Theirs", "Header/Scores/We", "Header/Scores/They",
                            "Header/Length", "Header/Video", "Header/Settings"})
    for (const Box& b : {mine, theirs, control}) {
      EXPECT_FALSE(Overlap(b, BoxOf(Canvas(other)))) << other;
    }
}

}  // namespace
}  // namespace hokm::testing

namespace hokm::testing {
namespace {

TEST_F(Follow, ASeatsNameShowsInItsOwnScriptWhateverTheLanguage) {
  // A match begun in one language and resumed in the other keeps its opponents' names.
  Load("Game");
  Text& name = *Badge(1).txtname.Get(&Badge(1).node());
  for (bool english : {true, false}) {
    SetEnglish(english);
    screen().ShowSeatName(1, "گیسو");
    EXPECT_TRUE(name.rightToLeft);
    EXPECT_EQ(name.text(), "گیسو");
    screen().ShowSeatName(1, "Luke");
    EXPECT_FALSE(name.rightToLeft);
  }
}

}  // namespace
}  // namespace hokm::testing
