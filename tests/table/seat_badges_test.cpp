// Seat badges with their countdown rings, the trump choice's countdown, the header and the
// hand history, on the table scene.
#include "table/seat_badges.h"

#include "table/hand_input.h"
#include "tests/table/table_fixture.h"

namespace hokm::testing {
namespace {

class Badges : public TableFixture {
 protected:
  ProfileCntrl& Badge(int seat) {
    return *Engine::Get()
                .FindRoot("TableCanvas")
                ->Find("Seats/Seat" + std::to_string(seat))
                ->GetComponent<ProfileCntrl>();
  }
  Image& Ring(int seat) { return *Badge(seat).imgprogress.Get(&Badge(seat).node()); }
  Node& TrumpPanel() { return *Engine::Get().FindRoot("TableCanvas")->Find("HokmPanel"); }
  Text& TrumpSeconds() {
    return *TrumpPanel().Find("Box/Fill/Timer/Seconds")->GetComponent<Text>();
  }
  Image& TrumpRing() { return *TrumpPanel().Find("Box/Fill/Timer/Ring")->GetComponent<Image>(); }
  // A table whose first hakem is the human: the trump panel is up, its countdown started.
  void OpenTableWithHumanHakem() {
    for (seed = 1; seed < 60; ++seed) {
      SetUp();
      Load("Game");
      ASSERT_TRUE(Until([this] { return table().IsHokmPanelShown() || table().isGameStarted; }));
      if (table().IsHokmPanelShown()) {
        Frames(1);  // the canvas panel follows the table's
        return;
      }
      TearDown();
    }
    FAIL() << "no seed makes the human the first hakem";
  }
  // Steps frames of real time.
  static void RealSeconds(double s) { HeadlessLoop::RunFor(s); }
};

TEST_F(Badges, StoppingEmptiesTheRingAndDoesNothingBeforeTheMatchStarts) {
  Load("Game");
  // Before the match has started nothing changes, not even the ring.
  Ring(2).fillAmount = 0.5f;
  Badge(2).StartTimer(true, 4);
  Badge(2).StartTimer(false, 0);
  EXPECT_FLOAT_EQ(Ring(2).fillAmount, 0.5f);
  EXPECT_FALSE(Badge(2).coro.IsRunning());
  ASSERT_TRUE(UntilHumanMayAct());
  // With no countdown running, a stop only empties the ring.
  Badge(2).StartTimer(false, 0);
  EXPECT_FLOAT_EQ(Ring(2).fillAmount, 0);
  // A running countdown is stopped where it stands... and a stop empties it.
  Badge(2).StartTimer(true, 4);
  EXPECT_FLOAT_EQ(Ring(2).fillAmount, 1);
  RealSeconds(1.05);
  EXPECT_FLOAT_EQ(Ring(2).fillAmount, 0.75f);
  Badge(2).StartTimer(false, 0);
  EXPECT_FLOAT_EQ(Ring(2).fillAmount, 0);
  RealSeconds(2);
  EXPECT_FLOAT_EQ(Ring(2).fillAmount, 0);
}

TEST_F(Badges, TheHumansCountdownPlaysACardForHimWhenItRunsOut) {
  OpenTableAtHumanTurn();
  const size_t held = table().players[0].cards.size();
  Badge(0).StartTimer(true, 2);
  RealSeconds(1.05);
  EXPECT_FLOAT_EQ(Ring(0).fillAmount, 0.5f);
  EXPECT_EQ(table().players[0].cards.size(), held);
  RealSeconds(1);
  EXPECT_EQ(table().players[0].cards.size(), held - 1);
  ASSERT_FALSE(table().fieldCards.empty());
  EXPECT_EQ(table().fieldCards.back()->player->id, 0);
  // Playing the card stopped every seat's countdown and emptied the rings.
  EXPECT_FLOAT_EQ(Ring(0).fillAmount, 0);
}

TEST_F(Badges, AnotherSeatsCountdownOnlyEmptiesItsRing) {
  OpenTableAtHumanTurn();
  const size_t held = table().players[0].cards.size();
  Badge(3).StartTimer(true, 0);  // length 0 ends at once
  Frames(2);
  EXPECT_EQ(table().players[0].cards.size(), held);
  EXPECT_TRUE(table().HumanMayAct());
}

TEST_F(Badges, TheTrumpCountdownChoosesASuitAfterSixSeconds) {
  OpenTableWithHumanHakem();
  EXPECT_TRUE(TrumpPanel().activeSelf());
  EXPECT_EQ(TrumpSeconds().text(), "6");
  EXPECT_FLOAT_EQ(TrumpRing().fillAmount, 1);
  RealSeconds(3.05);
  EXPECT_EQ(TrumpSeconds().text(), "3");
  EXPECT_FLOAT_EQ(TrumpRing().fillAmount, 0.5f);
  EXPECT_EQ(table().hokm, CardType::None);
  RealSeconds(3);
  EXPECT_EQ(TrumpSeconds().text(), "0");
  EXPECT_FLOAT_EQ(TrumpRing().fillAmount, 0);
  EXPECT_NE(table().hokm, CardType::None);
  EXPECT_EQ(table().gameType, GameType::hokm);
  Frames(1);
  EXPECT_FALSE(TrumpPanel().activeSelf());
}

TEST_F(Badges, ASuitChosenInTimeIsNotReplacedByTheCountdown) {
  OpenTableWithHumanHakem();
  RealSeconds(3.05);
  table().HokmButton(SuitIndex(CardType::Khesht));
  RealSeconds(5);
  EXPECT_EQ(table().hokm, CardType::Khesht);
  EXPECT_FALSE(TrumpPanel().activeSelf());
}

TEST_F(Badges, TheCrownTurnMarkerHeaderAndHistoryFollowTheMatch) {
  OpenTableAtHumanTurn();
  Frames(1);  // the badges and the label are refreshed every frame
  const int hakem = table().hokmPlayerNumber;
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE(seat);
    EXPECT_EQ(Badge(seat).imgtaj.Get(&Badge(seat).node())->activeSelf(), seat == hakem);
    EXPECT_EQ(Badge(seat).imgnobat.Get(&Badge(seat).node())->activeSelf(), seat == 0);
    EXPECT_FALSE(Badge(seat).txtname.Get(&Badge(seat).node())->text().empty());
  }
  Node& yourTurn = *Engine::Get().FindRoot("TableCanvas")->Find("YourTurn");
  EXPECT_TRUE(yourTurn.activeSelf());
  Node& header = *Engine::Get().FindRoot("TableCanvas")->Find("Header");
  HeaderCntrl& h = *header.GetComponent<HeaderCntrl>();
  EXPECT_EQ(h.txtmyscore.Get(&header)->text(), "0");
  EXPECT_EQ(h.txtdastcount.Get(&header)->text(), std::to_string(Core::Instance()->dastCount));
  // Play on until the hand is decided: the header shows the winners' points, a history row
  // the hand.
  ASSERT_TRUE(Until([this] {
    if (table().IsHokmPanelShown()) table().HokmButton(0);
    if (table().HumanMayAct()) table().PlayHumanByLevel();
    return table().IsResultPanelShown();
  }));
  EXPECT_EQ(h.txtmyscore.Get(&header)->text(), std::to_string(table().team1GameScore));
  EXPECT_EQ(h.txtanotherscore.Get(&header)->text(), std::to_string(table().team2GameScore));
  HistoryList& list = *Engine::Get()
                           .FindRoot("TableCanvas")
                           ->Find("HistoryPanel/Box/Fill/List/Content")
                           ->GetComponent<HistoryList>();
  ASSERT_EQ(list.rows(), 1);
  Node& row = *list.node().GetChild(0);
  EXPECT_EQ(row.Find("dast")->GetComponent<Text>()->text(),
            std::to_string(table().team1GameScore + table().team2GameScore));
  EXPECT_EQ(row.Find("score")->GetComponent<Text>()->text(), std::to_string(table().team1Score));
  EXPECT_EQ(row.Find("anotherscore")->GetComponent<Text>()->text(),
            std::to_string(table().team2Score));
  EXPECT_FALSE(yourTurn.activeSelf());
}

}  // namespace
}  // namespace hokm::testing
