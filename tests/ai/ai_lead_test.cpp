// Normal and Hard leads, rule by rule, and the Hard trump-drawing mode.
#include <gtest/gtest.h>

#include <vector>

#include "ai/ai.h"
#include "rules/card_memory_store.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

// Remembers the trump-drawing flag writes.
class FlagStore : public CardMemoryStore {
 public:
  std::vector<bool> writes;
  void SetMaxOfCards(int, int) override {}
  int GetMaxOfCards(int) override { return 12; }
  void SetTypesGone(int, int) override {}
  int GetTypesGone(int) override { return 12; }
  void SetNadare(int, int, bool) override {}
  int GetNadare(int, int) override { return 0; }
  void SetAIHokmLazem(bool hl) override { writes.push_back(hl); }
  int GetAIHokmLazem() override { return writes.empty() ? 0 : writes.back(); }
};

// Seat 1 leads at Normal; its partner is seat 3, its opponents seats 2 and 0.
TEST(NormalLead, RulesInOrder) {
  struct Case {
    const char* seat1;
    const char* seat2;
    const char* seat3;
    const char* seat0;
    const char* expected;
    const char* rule;
  };
  const Case cases[] = {
      {"AH 5H 3D", "KH 4D", "AD 2C", "QH 5C", "AH", "1: own master before the partner's"},
      {"KH 5H 3D 7C", "AH 4D", "AD 2C", "QH 5C 8C", "3D", "2: under the partner's master"},
      {"AS 9S 4S", "KS 3H", "QS 2C", "5H", "AS", "3: only trumps, a master trump"},
      {"QS 9S 4S", "AS 3H", "KS 2C", "5H", "4S", "3 to 6: only trumps, none a master"},
      {"KH 5H 3D", "AH QD AC", "JD 2C", "4S 6H", "3D", "4: the partner has no trump"},
      {"KH 5H 3D", "AH QD AC", "JD 2C 2S", "4S 6H", "5H", "5: a suit the partner can ruff"},
      {"KH 5H 3D", "AH QD AC", "JD 2C 2S", "4S", "3D", "6: an opponent void spoils the ruff"},
  };
  for (const Case& c : cases) {
    Position p;
    p.Trump(CardType::Pik).Levels(AIDiff::Normal);
    p.Hand(1, c.seat1).Hand(2, c.seat2).Hand(3, c.seat3).Hand(0, c.seat0);
    EXPECT_EQ(p.Choice(1), c.expected) << c.rule;
  }
}

TEST(NormalLead, NoTrumpGameEndsAtTheThrowAway) {
  Position p;
  p.Variant(GameType::saras).Levels(AIDiff::Normal);
  // Hearts would be the ruff suit if there were trumps; the partner has no master.
  p.Hand(1, "KH 5H 3D").Hand(2, "AH QD AC").Hand(3, "JD 2C 2S").Hand(0, "4S 6H");
  EXPECT_EQ(p.Choice(1), "3D");
}

TEST(HardLead, MasterOfTheLeastPlayedSuit) {
  struct Case {
    int heartsGone, diamondsGone;
    const char* expected;
  };
  const Case cases[] = {{5, 2, "AD"}, {2, 5, "AH"}, {3, 3, "AD"}};
  for (const Case& c : cases) {
    Position p;
    p.Trump(CardType::Pik).Levels(AIDiff::Hard);
    p.Hand(2, "AH 4H AD 3D 2S").Hand(0, "KS 5H");
    p.Gone(CardType::Del, c.heartsGone).Gone(CardType::Khesht, c.diamondsGone);
    EXPECT_EQ(p.Choice(2), c.expected) << c.heartsGone << "-" << c.diamondsGone;
  }
}

// Seat 2 leads at Hard; its partner is seat 0, its opponents seats 3 and 1.
TEST(HardLead, RulesAfterTheMasters) {
  struct Case {
    const char* seat1;
    const char* seat0;
    const char* expected;
    const char* rule;
  };
  const Case cases[] = {
      {"QH 4D 3C", "AC", "8D", "4: the partner has no trump, ruff and partner's master unread"},
      {"QH 4D 3C", "AC 3S", "4H", "5: the ruff suit before the partner's master"},
      {"3C 4C", "AC 3S", "5C", "6: under the partner's master"},
      {"3C 4C", "3S 2C", "8D", "7: the throw-away, avoiding no void yet"},
  };
  for (const Case& c : cases) {
    Position p;
    p.Trump(CardType::Pik).Levels(AIDiff::Hard);
    p.Hand(2, "9H 6H 4H 8D 5C 2S").Hand(3, "KH TD 7C").Hand(1, c.seat1).Hand(0, c.seat0);
    EXPECT_EQ(p.Choice(2), c.expected) << c.rule;
  }
  // The same table at Normal: the partner's master comes before the ruff suit.
  Position p;
  p.Trump(CardType::Pik).Levels(AIDiff::Normal);
  p.Hand(2, "9H 6H 4H 8D 5C 2S").Hand(3, "KH TD 7C").Hand(1, "QH 4D 3C").Hand(0, "AC 3S");
  EXPECT_EQ(p.Choice(2), "5C");
}

TEST(HardLead, ThrowAwayAvoidsSuitsAnOpponentIsVoidIn) {
  Position p;
  p.Trump(CardType::Pik).Levels(AIDiff::Hard);
  p.Hand(2, "9H 6H 4H 8D 5C 2S").Hand(3, "KH TD 7C").Hand(1, "3C 4C").Hand(0, "3S 2C");
  p.Void(3, CardType::Khesht);
  EXPECT_EQ(p.Choice(2), "5C");
}

TEST(HardLead, OnlyTrumpsLeadsAMasterTrump) {
  Position p;
  p.Trump(CardType::Pik).Levels(AIDiff::Hard).Hand(2, "KS 9S").Hand(1, "QS 3H").Hand(0, "4S");
  EXPECT_EQ(p.Choice(2), "KS");
}

TEST(TrumpDrawing, TopRunOfThreeFromTheHighestOutstandingTrump) {
  struct Case {
    const char* trumps;
    const char* elsewhere;  // trumps in seat 1's hand
    const char* lead;       // the strongest trump once the mode starts, else "-"
  };
  const Case cases[] = {
      {"AS KS QS 8S 6S 5S", "JS", "AS"},  // A K Q before any trump is played
      {"KS QS JS 9S 8S 7S", "AS", "-"},   // the ace is out: an empty run
      {"KS QS JS 9S 8S 7S", "TS", "KS"},  // the ace has been played: K Q J
      {"AS KS JS 9S 8S 7S", "QS", "-"},   // a run of two
      {"AS KS QS JS TS", "9S", "-"},      // five trumps never start the mode
      {"AS KS QS JS TS 9S", "", "AS"},
  };
  for (const Case& c : cases) {
    Position p;
    FlagStore store;
    p.table.memoryStore = &store;
    p.Trump(CardType::Pik).Levels(AIDiff::Hard);
    p.Hand(2, std::string(c.trumps) + " 4H")
        .Hand(1, std::string(c.elsewhere) + " AH")
        .Hand(0, "3S");
    const std::string led = p.Choice(2);
    const bool starts = std::string(c.lead) != "-";
    EXPECT_EQ(p.Ai(2).hokmlazem, starts) << c.trumps;
    EXPECT_EQ(store.writes, starts ? std::vector<bool>{true} : std::vector<bool>{}) << c.trumps;
    if (starts) {
      EXPECT_EQ(led, c.lead) << c.trumps;
    }
  }
}

TEST(TrumpDrawing, LeadsTrumpsWhileTheyAreMastersThenFallsThrough) {
  Position p;
  FlagStore store;
  p.table.memoryStore = &store;
  p.Trump(CardType::Pik).Levels(AIDiff::Hard);
  p.Hand(1, "JS 2D").Hand(3, "TS 4D").Hand(0, "9S 7D");
  const char* hands[] = {"AS KS QS 8S 6S 5S AH 3D", "KS QS 8S 6S 5S AH 3D", "QS 8S 6S 5S AH 3D",
                         "8S 6S 5S AH 3D"};
  const char* leads[] = {"AS", "KS", "QS", "AH"};
  for (int i = 0; i < 4; ++i) {
    p.Hand(2, hands[i]);
    EXPECT_EQ(p.Choice(2), leads[i]) << i;
  }
  EXPECT_FALSE(p.Ai(2).hokmlazem);
  EXPECT_EQ(store.writes, (std::vector<bool>{true, false}));
}

TEST(TrumpDrawing, NeverInANoTrumpGame) {
  Position p;
  FlagStore store;
  p.table.memoryStore = &store;
  p.Variant(GameType::saras).Levels(AIDiff::Hard);
  p.Hand(2, "AS KS QS JS TS 9S 4H").Hand(0, "3C");
  p.Choice(2);
  EXPECT_FALSE(p.Ai(2).hokmlazem);
  EXPECT_TRUE(store.writes.empty());
  // A flag carried in from a resume is dropped at the first lead.
  p.Ai(2).hokmlazem = true;
  p.Choice(2);
  EXPECT_FALSE(p.Ai(2).hokmlazem);
  EXPECT_EQ(store.writes, (std::vector<bool>{false}));
}

TEST(TrumpDrawing, OnlyTheHardLeadUsesTheMode) {
  Position p;
  p.Trump(CardType::Pik).Levels(AIDiff::Normal);
  p.Hand(2, "AS KS QS JS TS 9S 4H").Hand(3, "AH").Hand(0, "3S");
  p.Choice(2);
  EXPECT_FALSE(p.Ai(2).hokmlazem);
}

}  // namespace
}  // namespace hokm
