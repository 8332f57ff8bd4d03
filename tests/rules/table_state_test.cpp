/*
 * Checks the rules of the card table: the deal, the order of a hand, which card may be put down,
 * who takes a trick, and what a trump choice sets. Tests of the deal work on a bare table or on
 * ShowingTable, while many others describe hands and tricks as short texts through Position and
 * read the result back the same way. The random generator is shared state, so a test that shuffles
 * seeds it first to get a repeatable deal. Seats run from 0 to 3, and seat 0 is the human player.
 */
#include "rules/table_state.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/random.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::CardText;
using testing::Position;

// Counts what the table asks to be shown.
class ShowingTable : public TableState {
 public:
  int facedDown = 0;
  std::vector<int> laidOut;

 protected:
  // Both hooks record the call and do not pass it on to the base class, so a test sees what the
  // table asks for without a screen.
  void TurnCardFaceDown(Card&) override { ++facedDown; }
  void LayOutHand(int seat) override { laidOut.push_back(seat); }
};

TEST(Shuffle, MakesExactlyOneHundredAttemptsAndDealsThirteenEach) {
  Random::InitState(77);
  // The same draws, replayed by hand.
  std::vector<int> order(kDeckSize);
  for (int i = 0; i < kDeckSize; ++i) order[static_cast<size_t>(i)] = i;
  int swaps = 0;
  // The draws must follow the table's own order, two per attempt, even when both hit the same
  // index and nothing is swapped. Skipping the second draw would shift the later ones.
  for (int k = 0; k < kShuffleAttempts; ++k) {
    const int a = Random::Range(0, kDeckSize);
    const int b = Random::Range(0, kDeckSize);
    if (a != b) {
      std::swap(order[static_cast<size_t>(a)], order[static_cast<size_t>(b)]);
      ++swaps;
    }
  }
  EXPECT_LE(swaps, kShuffleAttempts);
  // The value after the last draw marks how far the generator has advanced; the real shuffle must
  // leave it at the same point.
  const uint64_t next = Random::Next();

  Random::InitState(77);
  ShowingTable table;
  // One card starts inactive so that the isActive check below proves the deal switches cards back
  // on.
  table.allCards[5].isActive = false;
  table.ShuffelCards();
  EXPECT_EQ(Random::Next(), next) << "the shuffle draws exactly two integers per attempt";
  ASSERT_EQ(table.shuffeledCards.size(), static_cast<size_t>(kDeckSize));
  for (int i = 0; i < kDeckSize; ++i) {
    EXPECT_EQ(table.shuffeledCards[static_cast<size_t>(i)],
              &table.allCards[static_cast<size_t>(order[static_cast<size_t>(i)])]);
  }
  std::set<const Card*> dealt;
  for (int j = 0; j < kSeatCount; ++j) {
    const Player& seat = table.players[static_cast<size_t>(j)];
    ASSERT_EQ(seat.cards.size(), 13u);
    for (int k = 0; k < 13; ++k) {
      const Card* c = seat.cards[static_cast<size_t>(k)];
      // Seats take consecutive blocks of 13: seat 2, for example, gets shuffled cards 26 to 38.
      EXPECT_EQ(c, table.shuffeledCards[static_cast<size_t>(13 * j + k)]);
      EXPECT_EQ(c->player, &seat);
      EXPECT_TRUE(c->isActive);
      dealt.insert(c);
    }
  }
  // The set drops repeats, so a full count proves that no card was dealt twice.
  EXPECT_EQ(dealt.size(), static_cast<size_t>(kDeckSize));
  EXPECT_EQ(table.facedDown, kDeckSize);
}

TEST(Shuffle, ANewDealReplacesTheHands) {
  Random::InitState(3);
  TableState table;
  table.ShuffelCards();
  // If the second deal appended instead of replacing, seat 2 would end with 12 + 13 = 25 cards.
  table.players[2].cards.pop_back();
  table.ShuffelCards();
  for (const Player& p : table.players) EXPECT_EQ(p.cards.size(), 13u);
}

TEST(SortHandCards, GroupsDelKhajKheshtPikStrongestFirst) {
  Position p;
  p.Trump(CardType::Khesht);
  // Diamonds are trump here and still come third, so the trump suit does not change the order of
  // the groups.
  p.Hand(0, "2S 5H AD 3C KH AS TC 2H 7D");
  EXPECT_EQ(p.HandOf(0), "KH 5H 2H TC 3C AD 7D AS 2S");
  p.Hand(1, "4C 9C 2C AC");
  EXPECT_EQ(p.HandOf(1), "AC 9C 4C 2C");
}

TEST(SortHandCards, FollowsTheVariant) {
  Position p;
  // In naras the low card is the strong one, so each suit runs upward and the ace comes last.
  p.Variant(GameType::naras).Hand(2, "AH 2H 7H KS 3S");
  EXPECT_EQ(p.HandOf(2), "2H 7H AH 3S KS");
  // Under taknaras the ace keeps first place and the rest run upward from the 2.
  p.Variant(GameType::taknaras).Hand(2, "AH 2H 7H KH");
  EXPECT_EQ(p.HandOf(2), "AH 2H 7H KH");
}

TEST(SortHandCards, LaysOutEverySeatInOrder) {
  Random::InitState(5);
  ShowingTable table;
  table.ShuffelCards();
  table.SortHandCards();
  EXPECT_EQ(table.laidOut, (std::vector<int>{0, 1, 2, 3}));
}

TEST(HumanInput, FollowSuitWhenSeatZeroCan) {
  Position p;
  p.Trump(CardType::Pik).Hand(0, "AH 3H 2S 9C");
  EXPECT_TRUE(p.table.CanPlaceCard(p.C("2S"))) << "an empty trick takes any card";
  // Hearts are led and seat 0 holds two, so even the trump 2S is refused.
  p.Field(3, "5H");
  EXPECT_TRUE(p.table.CanPlaceCard(p.C("3H")));
  EXPECT_FALSE(p.table.CanPlaceCard(p.C("2S")));
  EXPECT_FALSE(p.table.CanPlaceCard(p.C("9C")));
  // This replaces the trick rather than adding to it, so diamonds are now led.
  p.Field(3, "5D");
  EXPECT_TRUE(p.table.CanPlaceCard(p.C("2S"))) << "void in the lead suit";
  EXPECT_TRUE(p.table.CanPlaceCard(p.C("9C")));
}

TEST(HumanInput, DragOnlyActiveCardsOfSeatZero) {
  Position p;
  p.Hand(0, "AH 3H").Hand(1, "KH");
  EXPECT_TRUE(p.table.CanDrag(p.C("AH")));
  EXPECT_FALSE(p.table.CanDrag(p.C("KH")));
  p.C("3H").isActive = false;
  EXPECT_FALSE(p.table.CanDrag(p.C("3H")));
}

TEST(HumanInput, CanPlayNeedsAStartedUnlockedTableOnOurTurn) {
  TableState t;
  // The bits run through every combination of the flags: 1 is started, 2 is our turn, 4 is locked.
  // Only 3 = 1 + 2 may play; 7 has both but is locked.
  for (int mask = 0; mask < 8; ++mask) {
    t.isGameStarted = mask & 1;
    t.isOurTurn = mask & 2;
    t.gameLock = mask & 4;
    EXPECT_EQ(t.CanPlay(), mask == 3) << mask;
  }
}

TEST(TrickWinner, StrongestCardAndWinnerRuleAgree) {
  struct Case {
    const char* trump;  // suit letter, or "-" for a no-trump hand
    const char* trick;  // led by seat 1
    // A seat number, not a place in the trick: the seats play 1, 2, 3, 0, so a winning fourth card
    // gives 0.
    int winner;
  };
  const Case cases[] = {
      {"S", "5H KH 2H AH", 0},  // highest of the lead suit
      {"S", "5H KH 2S AH", 3},  // a single trump
      {"S", "5H 3S 7S AH", 3},  // over-trump
      {"S", "5H 7S 3S AH", 2},  // a lower trump does not take it
      {"S", "5H AD AC 2H", 1},  // other suits never win
      {"S", "4S 5H AH 2S", 1},  // trump led
      {"-", "5H AS AD 2H", 1},  // no trump: only the lead suit counts
      {"-", "5H 6H AS KH", 0},
  };
  for (const Case& c : cases) {
    Position p;
    if (c.trump[0] == '-') {
      p.Variant(GameType::saras);
    } else {
      p.Trump(SuitOf(static_cast<int>(testing::kSuitChars.find(c.trump[0]))));
    }
    p.Field(1, c.trick);
    EXPECT_EQ(p.table.TrickWinner(), c.winner) << c.trick;
    EXPECT_EQ(p.table.findStrongestFieldCard()->player->id, c.winner) << c.trick;
  }
}

TEST(TrickWinner, NarasGivesTheTrickToTheLowestCard) {
  Position p;
  // Seat 0 leads, so the 2H in second place belongs to seat 1.
  p.Variant(GameType::naras).Field(0, "5H 2H AH 3H");
  EXPECT_EQ(p.table.TrickWinner(), 1);
  EXPECT_EQ(CardText(*p.table.findStrongestFieldCard()), "2H");
}

TEST(TrickWinner, EmptyTrickHasNoWinner) {
  TableState t;
  EXPECT_EQ(t.findStrongestFieldCard(), nullptr);
  EXPECT_EQ(t.TrickWinner(), -1);
}

TEST(HokmChoice, CodesSetTheVariantAndTheTrump) {
  struct Case {
    int code;
    GameType type;
    CardType trump;
  };
  const Case cases[] = {
      {0, GameType::hokm, CardType::Del},      {1, GameType::hokm, CardType::Pik},
      {2, GameType::hokm, CardType::Khesht},   {3, GameType::hokm, CardType::Khaj},
      {4, GameType::saras, CardType::None},    {5, GameType::naras, CardType::None},
      {6, GameType::taknaras, CardType::None},
  };
  for (const Case& c : cases) {
    TableState t;
    // A trump left from before lets codes 4 to 6 prove that the choice clears it.
    t.hokm = CardType::Khaj;
    EXPECT_TRUE(t.ApplyHokmChoice(c.code));
    EXPECT_EQ(t.gameType, c.type) << c.code;
    EXPECT_EQ(t.hokm, c.trump) << c.code;
  }
  TableState t;
  // The values -1 and 7 lie just outside the valid codes 0 to 6. A refused code must leave the new
  // table's variant and trump unset.
  for (int bad : {-1, 7, 100}) {
    EXPECT_FALSE(t.ApplyHokmChoice(bad));
    EXPECT_EQ(t.gameType, GameType::none);
    EXPECT_EQ(t.hokm, CardType::None);
  }
}

TEST(TakeToField, TheCardLeavesItsHandAndIsNoLongerActive) {
  Position p;
  p.Hand(1, "AH 3H 2S");
  p.table.TakeToField(p.C("3H"));
  EXPECT_EQ(p.HandOf(1), "AH 2S");
  EXPECT_FALSE(p.C("3H").isActive);
  ASSERT_EQ(p.table.fieldCards.size(), 1u);
  EXPECT_EQ(p.table.fieldCards[0], &p.C("3H"));
}

TEST(LegalCardAt, KeepsALegalChoiceAndMendsAnIllegalOne) {
  Position p;
  p.Trump(CardType::Pik).Hand(2, "AD 7H 5H 2S");
  p.Field(1, "9H");
  struct Case {
    int index;
    const char* card;
    bool mended;
  };
  const Case cases[] = {
      {0, "7H", false},                   // hand order: 7H 5H AD 2S
      {1, "5H", false}, {2, "7H", true},  // AD does not follow suit: the first heart
      {-1, "7H", true}, {9, "7H", true},
  };
  for (const Case& c : cases) {
    // The counter runs on across the cases, so the difference is compared.
    const int before = p.table.mendedPlays();
    ::testing::internal::CaptureStderr();
    Card* card = p.table.LegalCardAt(2, c.index);
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(CardText(*card), c.card) << c.index;
    EXPECT_EQ(p.table.mendedPlays() - before, c.mended ? 1 : 0) << c.index;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.mended ? 1 : 0) << log;
  }
  // Clubs are led and seat 2 has none, so its whole hand is legal, but index -1 names no card and
  // is still mended.
  p.Field(1, "9C");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CardText(*p.table.LegalCardAt(2, -1)), "7H") << "void: the first card of the hand";
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(p.table.LegalCardAt(2, 3), &p.C("2S"));
  EXPECT_EQ(p.table.LegalCardAt(0, 0), nullptr) << "empty hand";
  EXPECT_EQ(p.table.LegalCardAt(4, 0), nullptr);
  EXPECT_EQ(p.table.LegalCardAt(-1, 0), nullptr);
}

}  // namespace
}  // namespace hokm
