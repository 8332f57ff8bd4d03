#include "persistence/saved_match.h"

#include <gtest/gtest.h>

#include "persistence/data_base_handler.h"
#include "rules/table_state.h"

namespace hokm {
namespace {

TEST(CardTextTest, WritesSuitCodeSeatAndRawRank) {
  EXPECT_EQ(CardText(0, 1, 12), "de/p1/12*");
  EXPECT_EQ(CardText(3, 3, 1), "ka/p3/1*");
  EXPECT_EQ(CardText(1, 0, 0), "pi/p0/0*");
  EXPECT_EQ(CardText(2, 2, 9), "ke/p2/9*");
}

TEST(CardTextTest, EveryCardAndSeatSurvivesTheRoundTrip) {
  for (int suit = 0; suit < 4; ++suit)
    for (int seat = 0; seat < 4; ++seat)
      for (int number = 0; number < 13; ++number) {
        std::string text = CardText(suit, seat, number);
        ASSERT_EQ(text.back(), '*');
        text.pop_back();
        const StoredCard lenient = ParseCardText(text);
        StoredCard strict;
        ASSERT_TRUE(ParseCardTextStrict(text, strict)) << text;
        EXPECT_EQ(lenient, (StoredCard{suit, seat, number}));
        EXPECT_EQ(strict, lenient);
      }
}

// What a damaged text reads as, leniently (as the table always read it) and strictly.
struct BadCardCase {
  const char* text;
  StoredCard lenient;
};

TEST(CardTextTest, TheLenientReaderMapsUnknownCodesToTheLastSuitAndSeat) {
  const BadCardCase cases[] = {
      {"xx/p1/5", {3, 1, 5}},   // unknown suit code: Khaj
      {"de/p9/5", {0, 3, 5}},   // unknown seat: seat 3
      {"de/q0/5", {0, 3, 5}},   //
      {"de/p1/x", {0, 1, -1}},  // rank not a number: no card has it
      {"de/p1", {0, 1, -1}},    // a part missing
      {"de", {0, 3, -1}},       //
      {"", {3, 3, -1}},         //
  };
  for (const BadCardCase& c : cases) {
    EXPECT_EQ(ParseCardText(c.text), c.lenient) << c.text;
    StoredCard out;
    EXPECT_FALSE(ParseCardTextStrict(c.text, out)) << c.text;
  }
  StoredCard out;
  for (const char* text : {"de/p1/13", "de/p1/-1", "de/p1/05", "de/p1/5/7", "DE/p1/5", "de/p4/0"})
    EXPECT_FALSE(ParseCardTextStrict(text, out)) << text;
}

TEST(CardListTest, SplitsAtStarsAndSkipsEmptyParts) {
  EXPECT_TRUE(ParseCardList("").empty());
  const auto two = ParseCardList("de/p1/12*ka/p3/1*");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], (StoredCard{0, 1, 12}));
  EXPECT_EQ(two[1], (StoredCard{3, 3, 1}));
  // A text ending in "*" gives no extra card, nor does a doubled separator.
  EXPECT_EQ(ParseCardList("de/p1/12**ka/p3/1*").size(), 2u);

  std::vector<StoredCard> out;
  EXPECT_TRUE(ParseCardListStrict("", out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(ParseCardListStrict("de/p1/12*ka/p3/1*", out));
  EXPECT_EQ(out.size(), 2u);
  EXPECT_FALSE(ParseCardListStrict("de/p1/12*ka/p3/1", out));  // cut short
  EXPECT_FALSE(ParseCardListStrict("de/p1/12**", out));
  EXPECT_FALSE(ParseCardListStrict("*de/p1/12*", out));
  EXPECT_FALSE(ParseCardListStrict("de/p1/12*garbage*", out));
}

TEST(PairTextTest, DigitsByPositionAndMinusOneForAnythingElse) {
  EXPECT_EQ(PairText(3, 5), "35");
  EXPECT_EQ(PairText(0, 0), "00");
  EXPECT_EQ(PairDigit("35", 0), 3);
  EXPECT_EQ(PairDigit("35", 1), 5);
  EXPECT_EQ(PairDigit("3x", 1), -1);
  EXPECT_EQ(PairDigit("3", 1), -1);
  EXPECT_EQ(PairDigit("35", 2), -1);
}

class SavedMatchTest : public ::testing::Test {
 protected:
  SavedMatchTest() : stores_(PrefStores::InMemory(disk_)), db_(*stores_) {}
  // What reached the "disk" under an obscured key.
  const PrefValue* OnDisk(const std::string& key) const {
    auto it = disk_->obscured.find(key);
    return it == disk_->obscured.end() ? nullptr : &it->second;
  }
  Card& At(int suit, int number) { return table_.allCards[suit * 13 + number]; }

  std::shared_ptr<MemoryPrefsDisk> disk_ = std::make_shared<MemoryPrefsDisk>();
  std::unique_ptr<PrefStores> stores_;
  DataBaseHandler db_;
  TableState table_;
};

TEST_F(SavedMatchTest, AFreshStoreReadsEveryDefault) {
  EXPECT_FALSE(db_.HasResume());
  EXPECT_EQ(db_.GetScore(0), 0);
  EXPECT_EQ(db_.GetScore(1), 0);
  EXPECT_EQ(db_.GetResult(0), 0);
  EXPECT_EQ(db_.GetHokm(), CardType::Del);
  EXPECT_EQ(db_.GetHokmPlayer(), 0);
  EXPECT_EQ(db_.GetCurrentPlayer(), 0);
  EXPECT_EQ(db_.GetDifficulity(), 0);
  EXPECT_EQ(db_.GetDastCount(), 3);
  EXPECT_EQ(db_.GetPlayerName(2), "");
  EXPECT_EQ(db_.GetPlayerAvatar(2), 0);
  EXPECT_EQ(db_.GetMaxOfCards(1), 12);
  EXPECT_EQ(db_.GetTypesGone(1), 12);  // not 0: a hand start writes 0 before any resume
  EXPECT_EQ(db_.GetNadare(1, 2), 0);
  EXPECT_EQ(db_.GetAIHokmLazem(), 0);
  EXPECT_EQ(db_.GetGameType(), -1);
  EXPECT_FALSE(db_.GetWithSaras());
  EXPECT_FALSE(db_.GetDealing());
}

TEST_F(SavedMatchTest, TheTrumpReadsAsDelUnlessASuitOtherThanDelIsStored) {
  const std::pair<int, CardType> cases[] = {{0, CardType::Del},    {1, CardType::Pik},
                                            {2, CardType::Khesht}, {3, CardType::Khaj},
                                            {4, CardType::Del},    {-1, CardType::Del}};
  for (auto [stored, read] : cases) {
    db_.SetHokm(stored);
    EXPECT_EQ(db_.GetHokm(), read) << stored;
  }
}

TEST_F(SavedMatchTest, EveryWriteReachesDiskAtOnceUnderItsKey) {
  db_.SetResumeOn();
  db_.SetScore(3, 5);
  db_.SetResult(1, 2);
  db_.SetNadare(2, 3, true);
  db_.SetPlayerName(1, "Ali");
  db_.SetPlayerAvatar(1, 9);
  ASSERT_NE(OnDisk(db_.matchKeys.hasResumeString), nullptr);
  EXPECT_EQ(*OnDisk(db_.matchKeys.hasResumeString), PrefValue(1));
  EXPECT_EQ(*OnDisk(db_.matchKeys.scorePlayersString), PrefValue(std::string("35")));
  EXPECT_EQ(*OnDisk("Nadare2:3"), PrefValue(1));
  // The seat's name and avatar share one key text in the two stores.
  EXPECT_EQ(*OnDisk(db_.matchKeys.playerNameString + "1"), PrefValue(std::string("Ali")));
  EXPECT_EQ(disk_->plain.at(db_.matchKeys.playerNameString + "1"), PrefValue(9));
  EXPECT_EQ(db_.GetScore(1), 5);
  EXPECT_EQ(db_.GetResult(0), 1);
}

TEST_F(SavedMatchTest, ABatchHoldsTheWritesOfAStepUntilItEnds) {
  {
    PrefsBatch step(db_.Stores());
    db_.SetCurrentPlayer(2);
    db_.SetScore(1, 0);
    EXPECT_EQ(OnDisk(db_.matchKeys.currentPlayerString), nullptr);
    EXPECT_EQ(db_.GetCurrentPlayer(), 2);  // readable at once
  }
  EXPECT_EQ(*OnDisk(db_.matchKeys.currentPlayerString), PrefValue(2));
}

TEST_F(SavedMatchTest, HandsTrickAndPilesAreWrittenAsCardLists) {
  Player& seat1 = table_.players[1];
  Card& aceDel = At(0, 12);
  Card& threeKhaj = At(3, 1);
  aceDel.player = &seat1;
  threeKhaj.player = &table_.players[3];
  db_.SetHandCards({&aceDel, &threeKhaj}, 1);
  // The hand's seat is written for every card, whoever held it.
  EXPECT_EQ(*OnDisk(db_.matchKeys.playerHandCardsString[1]),
            PrefValue(std::string("de/p1/12*ka/p1/1*")));
  db_.AddCardToField(true, aceDel);
  db_.AddCardToField(false, threeKhaj);
  EXPECT_EQ(*OnDisk(db_.matchKeys.fieldCardString), PrefValue(std::string("de/p1/12*ka/p3/1*")));
  // The flag picks the pile, not the card's seat.
  db_.AddCardToWin(false, aceDel);
  EXPECT_EQ(*OnDisk(db_.matchKeys.playerWinCardsString[1]), PrefValue(std::string("de/p1/12*")));
  db_.AddCardToWin(true, threeKhaj);
  db_.ResetHandCards();
  EXPECT_EQ(*OnDisk(db_.matchKeys.playerWinCardsString[0]), PrefValue(std::string()));
  EXPECT_EQ(*OnDisk(db_.matchKeys.playerWinCardsString[1]), PrefValue(std::string()));
  // The piles' reset leaves the hands alone.
  EXPECT_EQ(*OnDisk(db_.matchKeys.playerHandCardsString[1]),
            PrefValue(std::string("de/p1/12*ka/p1/1*")));
  db_.ResetFieldCards();
  EXPECT_EQ(*OnDisk(db_.matchKeys.fieldCardString), PrefValue(std::string()));
}

TEST_F(SavedMatchTest, LoadDataRestoresEachListOntoItsTarget) {
  ObscuredPrefs& obs = db_.Obscured();
  obs.SetString(db_.matchKeys.playerHandCardsString[1], "de/p1/12*ka/p3/1*");
  obs.SetString(db_.matchKeys.fieldCardString, "pi/p2/5*de/p3/0*");
  obs.SetString(db_.matchKeys.playerWinCardsString[0], "ke/p0/3*");
  obs.SetString(db_.matchKeys.playerWinCardsString[1], "ke/p1/4*");
  db_.LoadData(table_);

  // A hand card goes to the hand of the seat its text names.
  ASSERT_EQ(table_.players[1].cards.size(), 1u);
  EXPECT_EQ(table_.players[1].cards[0], &At(0, 12));
  EXPECT_EQ(At(0, 12).player, &table_.players[1]);
  ASSERT_EQ(table_.players[3].cards.size(), 1u);
  EXPECT_EQ(table_.players[3].cards[0], &At(3, 1));
  EXPECT_EQ(At(3, 1).player, &table_.players[3]);
  // The trick keeps its play order, lead first.
  ASSERT_EQ(table_.fieldCards.size(), 2u);
  EXPECT_EQ(table_.fieldCards[0], &At(1, 5));
  EXPECT_EQ(table_.fieldCards[0]->player, &table_.players[2]);
  EXPECT_EQ(table_.fieldCards[1], &At(0, 0));
  // Team 1's pile on seat 0, team 2's on seat 1.
  ASSERT_EQ(table_.players[0].rafte.size(), 1u);
  EXPECT_EQ(table_.players[0].rafte[0], &At(2, 3));
  ASSERT_EQ(table_.players[1].rafte.size(), 1u);
  EXPECT_EQ(table_.players[1].rafte[0], &At(2, 4));
}

TEST_F(SavedMatchTest, LoadDataRestoresACardNamedTwiceOnlyIntoTheFirstList) {
  ObscuredPrefs& obs = db_.Obscured();
  obs.SetString(db_.matchKeys.playerHandCardsString[0], "de/p0/7*");
  obs.SetString(db_.matchKeys.fieldCardString, "de/p2/7*pi/p2/x*");
  db_.LoadData(table_);
  ASSERT_EQ(table_.players[0].cards.size(), 1u);
  EXPECT_EQ(At(0, 7).player, &table_.players[0]);
  EXPECT_TRUE(table_.fieldCards.empty());  // the repeat and the unreadable part are skipped
}

TEST_F(SavedMatchTest, GetSampleCardReusesOneObject) {
  SampleCard& a = db_.GetSampleCard("ke/p2/9", table_);
  SampleCard& b = db_.GetSampleCard("pi/p0/1", table_);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.type, CardType::Pik);
  EXPECT_EQ(b.number, 1);
  EXPECT_EQ(b.player, &table_.players[0]);
}

}  // namespace
}  // namespace hokm
