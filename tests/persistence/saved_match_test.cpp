#include "persistence/saved_match.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "persistence/data_base_handler.h"

namespace hokm {
namespace {

TEST(CardTextTest, WritesSuitCodeSeatAndRawRank) {
  EXPECT_EQ(CardText(0, 1, 12), "de/p1/12*");
  EXPECT_EQ(CardText(3, 3, 1), "ka/p3/1*");
  EXPECT_EQ(CardText(1, 0, 0), "pi/p0/0*");
  EXPECT_EQ(CardText(2, 2, 9), "ke/p2/9*");
  // Outside the real cards the same rule: unknown suits as "ka", numbers as they are.
  EXPECT_EQ(CardText(7, 4, 13), "ka/p4/13*");
  EXPECT_EQ(CardText(-1, -2, -3), "ka/p-2/-3*");
  std::string appended = "x*";
  AppendCardText(appended, 0, 0, 1);
  AppendCardText(appended, 2, 5, 0);
  EXPECT_EQ(appended, "x*de/p0/1*ke/p5/0*");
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

  std::shared_ptr<MemoryPrefsDisk> disk_ = std::make_shared<MemoryPrefsDisk>();
  std::unique_ptr<PrefStores> stores_;
  DataBaseHandler db_;
};

TEST_F(SavedMatchTest, AFreshStoreReadsEveryDefault) {
  EXPECT_FALSE(db_.HasResume());
  EXPECT_EQ(db_.GetScore(0), 0);
  EXPECT_EQ(db_.GetScore(1), 0);
  EXPECT_EQ(db_.GetResult(0), 0);
  EXPECT_EQ(db_.GetHokm(), 0);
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
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}};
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
  const StoredCard aceDel{0, 1, 12};
  const StoredCard threeKhaj{3, 3, 1};
  db_.SetHandCards({aceDel, threeKhaj}, 1);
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
  // A whole hand of the longest texts, and one with a card out of range, each as the card
  // texts put together one by one.
  std::vector<StoredCard> full;
  for (int i = 0; i < 13; ++i) full.push_back({i % 4, 0, 12 - i % 3});
  std::vector<StoredCard> odd = {aceDel, {5, 0, 14}, threeKhaj};
  for (const auto* hand : {&full, &odd}) {
    db_.SetHandCards(*hand, 3);
    std::string expected;
    for (const StoredCard& c : *hand) AppendCardText(expected, c.suit, 3, c.number);
    EXPECT_EQ(*OnDisk(db_.matchKeys.playerHandCardsString[3]), PrefValue(expected));
  }
}

TEST_F(SavedMatchTest, GetSampleCardReusesOneObject) {
  SampleCard& a = db_.GetSampleCard("ke/p2/9");
  SampleCard& b = db_.GetSampleCard("pi/p0/1");
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(b.type, 1);
  EXPECT_EQ(b.number, 1);
  EXPECT_EQ(b.player, 0);
}

// Each entry of the decoded record is empty when absent and when it holds no value of its kind,
// and a present but useless one is named as damaged.
TEST_F(SavedMatchTest, TheDecodedRecordHoldsOnlyValuesInRange) {
  EXPECT_FALSE(db_.ReadSavedMatch().hakem);
  EXPECT_TRUE(db_.ReadSavedMatch().damaged.empty());
  struct Case {
    const char* key;
    int value;
    bool kept;
  };
  const Case cases[] = {
      {"hokm", 2, true},         {"hokm", -5, false},       {"hokm", 4, false},
      {"hokmplayer", 3, true},   {"hokmplayer", 4, false},  {"currentplayer", -1, false},
      {"difficulty", 3, true},   {"difficulty", 4, false},  {"gametype", 3, true},
      {"gametype", 4, false},    {"gametype", -1, false},   {"dastnumber", 5, true},
      {"dastnumber", -1, false}, {"dastcount", 0, false},   {"dealing", 2, false},
      {"withsaras", 1, true},    {"MaxOfCards2", -1, true}, {"MaxOfCards2", 13, false},
      {"TypesGone0", 13, true},  {"TypesGone0", 14, false}, {"Nadare1:2", 1, true},
      {"Nadare1:2", 7, false},   {"HokmLazem", -1, false},
  };
  for (const Case& c : cases) {
    db_.Obscured().SetInt(c.key, c.value);
    const SavedMatch m = db_.ReadSavedMatch();
    const std::string key = c.key;
    const std::optional<int> hokm = m.hokm;
    std::optional<int> read;
    if (key == "hokm") read = m.hokm;
    if (key == "hokmplayer") read = m.hakem;
    if (key == "currentplayer") read = m.seatToPlay;
    if (key == "difficulty") read = m.difficulty;
    if (key == "gametype") read = m.gameType;
    if (key == "dastnumber") read = m.handNumber;
    if (key == "dastcount") read = m.matchLength;
    if (key == "dealing" && m.dealing) read = *m.dealing;
    if (key == "withsaras" && m.withSaras) read = *m.withSaras;
    if (key == "MaxOfCards2") read = m.maxOfCards[2];
    if (key == "TypesGone0") read = m.typesGone[0];
    if (key == "Nadare1:2" && m.nadare[1][2]) read = *m.nadare[1][2];
    if (key == "HokmLazem" && m.hokmLazem) read = *m.hokmLazem;
    (void)hokm;
    EXPECT_EQ(read.has_value(), c.kept) << c.key << " " << c.value;
    if (c.kept) {
      EXPECT_EQ(*read, c.value) << c.key;
    }
    EXPECT_EQ(std::count(m.damaged.begin(), m.damaged.end(), key), c.kept ? 0 : 1)
        << c.key << " " << c.value;
    db_.Obscured().SetInt(c.key, 0);
  }
  // A count pair needs two digits; a card list must be well formed.
  db_.Obscured().SetString("scoreplayers", "7");
  db_.Obscured().SetString("handcards2", "de/p2/13*");
  const SavedMatch m = db_.ReadSavedMatch();
  EXPECT_FALSE(m.tricks[0]);
  EXPECT_FALSE(m.hands[2]);
  EXPECT_FALSE(m.hands[1]) << "absent";
}

}  // namespace
}  // namespace hokm
