#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>

#include "match_fixture.h"
#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "platform/motion.h"
#include "rules/card_view.h"

namespace hokm {
namespace {

using testing::ExpectConsistent;
using testing::MatchRun;
using testing::ReadRecord;
using testing::Snap;
using testing::TableSnapshot;
using testing::TempPath;

// A moment at which the user leaves the table, found by stepping a match frame by frame.
struct Moment {
  const char* name;
  // Asked again and again while the match is stepped, so it must look at the table without
  // changing it.
  std::function<bool(const GameManager&)> reached;
  // The saved match describes a position of play there (not a hand to deal again).
  bool position;
};

// The order counts: a test's parameter is an index into this array, and kHandEndMoment points at
// one entry by its place.
const Moment kMoments[] = {
    {"mid-trick, waiting for a computer seat",
     [](const GameManager& t) {
       // Two cards lie on the table, no animation lock is held and the turn is not seat 0's, so a
       // computer seat is about to play.
       return t.isGameStarted && !t.gameLock && t.fieldCards.size() == 2 &&
              t.currentPlayerNumber != 0;
     },
     true},
    {"mid-trick, waiting for the human",
     [](const GameManager& t) { return t.HumanMayAct() && !t.fieldCards.empty(); }, true},
    {"while a computer's card flies to the table",
     [](const GameManager& t) {
       // fieldCards.back() is the card played last; while it is moving, the play has been made but
       // is still being shown.
       return t.isGameStarted && t.fieldCards.size() == 3 && t.currentPlayerNumber != 0 &&
              t.ViewOf(*t.fieldCards.back()).IsMoving();
     },
     true},
    {"while a trick is gathered",
     [](const GameManager& t) { return t.fieldCards.size() == 4 && t.gameLock; }, true},
    {"right after a trick",
     [](const GameManager& t) {
       // The score sum above 0 tells this empty table from the one at the start of a hand, where
       // no trick has been taken yet.
       return t.isGameStarted && !t.isGameFinished && t.fieldCards.empty() &&
              t.team1Score + t.team2Score > 0 && !t.gameLock;
     },
     true},
    {"at a hand's end", [](const GameManager& t) { return t.IsResultPanelShown(); }, false},
    {"during a deal",
     [](const GameManager& t) {
       // Passes over a hand numbered 0, so the user leaves during a later hand. With the trump
       // still None and no panel open, the choice of trump has not begun.
       return t.handStarting() && t.handNumber > 0 && t.hokm == CardType::None &&
              !t.IsHokmPanelShown();
     },
     false},
    {"during the trump choice",
     [](const GameManager& t) { return t.handNumber > 0 && t.IsHokmPanelShown(); }, false},
    {"after the trump, still dealing",
     [](const GameManager& t) {
       // The game type is set once the trump choice is made, while handStarting() still holds
       // until the remaining cards are dealt.
       return t.handStarting() && t.handNumber > 0 && t.gameType != GameType::none;
     },
     false},
};

// Index of "at a hand's end" in kMoments, counted from 0. Inserting or moving an entry before it
// means changing this number.
constexpr size_t kHandEndMoment = 5;

class ResumeTest : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override { GameManager::checkEveryStep = true; }
  void TearDown() override { GameManager::checkEveryStep = false; }
};

TEST_P(ResumeTest, LeavingAtAnyMomentResumesTheLastCompletedStep) {
  const Moment& moment = kMoments[GetParam()];
  const bool atHandEnd = GetParam() == kHandEndMoment;
  SimConfig cfg;
  cfg.seat0Level = -1;
  cfg.variants = true;
  cfg.length = 9;
  int resumedHere = 0;
  for (uint64_t seed = 100; seed < 106; ++seed) {
    cfg.seed = seed;
    auto disk = std::make_shared<MemoryPrefsDisk>();
    TableSnapshot committed;
    int handAtLeave = -1;
    SimConfig leftCfg = cfg;
    leftCfg.record = TempPath("left.jsonl");
    {
      MatchRun first(leftCfg, disk);
      GameManager& t = *first.session().StartMatch(0, false);
      t.writer().afterCommit = [&](StepKind kind) {
        if (kind == StepKind::Play || kind == StepKind::Trick || kind == StepKind::DealEnd)
          committed = Snap(t);
        // A card is written as it is laid, with the next seat to play, before the turn passes.
        if (kind == StepKind::Card) {
          committed = Snap(t);
          committed.current = (committed.current + 1) % 4;
        }
      };
      if (!first.session().RunUntil([&] { return moment.reached(t); })) {
        std::filesystem::remove(leftCfg.record);
        continue;
      }
      handAtLeave = t.handNumber;
    }
    cfg.record = TempPath("resumed.jsonl");
    {
      MatchRun second(cfg, disk);
      SimSession& s = second.session();
      ASSERT_TRUE(s.db().HasResume()) << moment.name;
      GameManager& t = *s.StartMatch(0, true);
      testing::ResumeCapture capture(t, s.record());
      t.recordSink = &capture;
      ASSERT_TRUE(s.RunUntil([&] { return capture.resumed; })) << s.error();
      EXPECT_EQ(capture.fromDeal, !moment.position) << moment.name;
      if (moment.position) {
        EXPECT_EQ(capture.restored, committed) << moment.name << ", seed " << seed;
      } else {
        EXPECT_EQ(capture.restored.points1, committed.points1);
        EXPECT_EQ(capture.restored.points2, committed.points2);
        EXPECT_EQ(capture.restored.hakem, committed.hakem);
      }
      ASSERT_TRUE(s.PlayToEnd()) << s.error();
    }
    ExpectConsistent(cfg.record);
    if (!moment.position) {
      nlohmann::json leftDeal;
      for (const auto& j : ReadRecord(leftCfg.record))
        if (j["ev"] == "deal") leftDeal = j["hands"];
      // The hand the user left is dealt again, with the very cards it had: leaving cannot buy
      // the hakem new ones. At a hand's end the next one is dealt.
      for (const auto& j : ReadRecord(cfg.record))
        if (j["ev"] == "deal") {
          EXPECT_EQ(j["hand"].get<int>(), handAtLeave + (atHandEnd ? 1 : 0)) << moment.name;
          EXPECT_EQ(j["hakem"].get<int>(), committed.hakem);
          if (!atHandEnd) {
            EXPECT_EQ(j["hands"], leftDeal) << moment.name << ", seed " << seed;
          }
          break;
        }
    }
    std::filesystem::remove(leftCfg.record);
    std::filesystem::remove(cfg.record);
    ++resumedHere;
  }
  EXPECT_GT(resumedHere, 0) << moment.name;
}

INSTANTIATE_TEST_SUITE_P(Moments, ResumeTest, ::testing::Range<size_t>(0, std::size(kMoments)));

// The exact restored position, compared field by field with the one last written.
TEST(ResumePositionTest, TheRestoredTableIsTheLastWrittenPosition) {
  GameManager::checkEveryStep = true;
  SimConfig cfg;
  cfg.variants = true;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    cfg.seed = seed;
    auto disk = std::make_shared<MemoryPrefsDisk>();
    TableSnapshot committed;
    // Spreads the stopping points over the match: seed 1 gives 7 + 3 = 10, seed 6 gives 42 % 40 +
    // 3 = 5, seed 11 gives 77 % 40 + 3 = 40.
    const int stopAt = static_cast<int>(seed * 7 % 40) + 3;
    int plays = 0;
    {
      MatchRun first(cfg, disk);
      GameManager& t = *first.session().StartMatch(0, false);
      t.writer().afterCommit = [&](StepKind kind) {
        if (kind == StepKind::Play || kind == StepKind::Trick) {
          committed = Snap(t);
          // Plays and completed tricks both count towards stopAt, so it is a number of committed
          // steps and not of cards.
          ++plays;
        }
      };
      ASSERT_TRUE(first.session().RunUntil([&] { return plays >= stopAt; }));
    }
    MatchRun second(cfg, disk);
    // The true asks for the saved match; the first run passed false to begin a new one.
    GameManager& t = *second.session().StartMatch(0, true);
    testing::ResumeCapture capture(t, second.session().record());
    t.recordSink = &capture;
    ASSERT_TRUE(second.session().RunUntil([&] { return capture.resumed; }));
    EXPECT_FALSE(capture.fromDeal);
    EXPECT_EQ(capture.restored, committed) << "seed " << seed;
    EXPECT_TRUE(t.CheckTable());
    // Played cards cannot be picked up again.
    for (const Card* c : t.fieldCards) EXPECT_FALSE(c->isActive);
    for (const auto& pile : t.wonCards)
      for (const Card* c : pile) EXPECT_FALSE(c->isActive);
    ASSERT_TRUE(second.session().PlayToEnd()) << second.session().error();
  }
  GameManager::checkEveryStep = false;
}

// A card laid is kept from the moment it leaves the hand: leaving while it moves to the table
// resumes with it there and the next seat to play.
TEST(ResumePositionTest, ACardLeavingTheHandIsKeptThoughTheProgramEndsAsItMoves) {
  GameManager::checkEveryStep = true;
  const struct {
    const char* name;
    bool human;
  } kCases[] = {{"the human's card", true}, {"a computer's card", false}};
  for (const auto& c : kCases) {
    for (uint64_t seed : {4, 11}) {
      SimConfig cfg;
      cfg.seed = seed;
      auto disk = std::make_shared<MemoryPrefsDisk>();
      int card = -1, seat = -1;
      {
        MatchRun first(cfg, disk);
        GameManager& t = *first.session().StartMatch(0, false);
        ASSERT_TRUE(first.session().RunUntil([&] {
          if (!t.isGameStarted || t.fieldCards.empty() || t.fieldCards.size() == 4) return false;
          const Card* laid = t.fieldCards.back();
          if ((laid->player->id == 0) != c.human || !t.ViewOf(*laid).IsMoving()) return false;
          card = testing::IdOf(t, laid);
          seat = laid->player->id;
          return true;
        })) << c.name;
      }
      MatchRun second(cfg, disk);
      GameManager& t = *second.session().StartMatch(0, true);
      testing::ResumeCapture capture(t, second.session().record());
      t.recordSink = &capture;
      ASSERT_TRUE(second.session().RunUntil([&] { return capture.resumed; }));
      ASSERT_FALSE(capture.fromDeal) << c.name;
      const auto& field = capture.restored.field;
      ASSERT_FALSE(field.empty()) << c.name << ", seed " << seed;
      EXPECT_EQ(field.back(), std::make_pair(card, seat)) << c.name << ", seed " << seed;
      const auto& hand = capture.restored.hands[seat];
      EXPECT_EQ(std::count(hand.begin(), hand.end(), card), 0) << c.name << ", seed " << seed;
      EXPECT_EQ(capture.restored.current, (seat + 1) % 4) << c.name << ", seed " << seed;
      ASSERT_TRUE(second.session().PlayToEnd()) << second.session().error();
    }
  }
  GameManager::checkEveryStep = false;
}

// A trick's fourth card is kept too: leaving while it moves or while the full trick gathers
// resumes with the four cards on the table, and the trick then resolves to the very table the
// uninterrupted match reached after it.
TEST(ResumePositionTest, AFullTrickLeftWhileItGathersIsResolvedAsTheUninterruptedTableDid) {
  GameManager::checkEveryStep = true;
  using Reached = std::function<bool(const GameManager&)>;
  auto fourthBy = [](bool human, bool moving) -> Reached {
    return [=](const GameManager& t) {
      if (!t.isGameStarted || t.fieldCards.size() != 4) return false;
      const Card* last = t.fieldCards.back();
      return (last->player->id == 0) == human && t.ViewOf(*last).IsMoving() == moving;
    };
  };
  const struct {
    const char* name;
    Reached reached;
  } kCases[] = {
      {"the human's fourth card moving", fourthBy(true, true)},
      {"the human's trick gathering", fourthBy(true, false)},
      {"a computer's fourth card moving", fourthBy(false, true)},
      {"a computer's trick gathering", fourthBy(false, false)},
      {"the trick that decides the hand",
       [](const GameManager& t) {
         if (!t.isGameStarted || t.fieldCards.size() != 4 || !t.gameLock) return false;
         const int w = t.TrickWinner();
         return (w % 2 == 0 ? t.team1Score : t.team2Score) == 6;
       }},
  };
  for (const auto& c : kCases) {
    for (uint64_t seed : {2, 5, 13}) {
      SimConfig cfg;
      cfg.seed = seed;
      cfg.variants = true;
      // The moment is taken in the second hand or later, past the first trick of the match.
      auto reached = [&](const GameManager& t) { return t.handNumber > 0 && c.reached(t); };
      // The uninterrupted match: the table once that trick is gathered.
      TableSnapshot expected;
      std::vector<std::pair<int, int>> trick;
      {
        MatchRun ref(cfg, std::make_shared<MemoryPrefsDisk>());
        GameManager& t = *ref.session().StartMatch(0, false);
        bool at = false, done = false;
        t.writer().afterCommit = [&](StepKind kind) {
          if (at && kind == StepKind::Trick && !done) expected = Snap(t), done = true;
        };
        ASSERT_TRUE(ref.session().RunUntil([&] { return reached(t); })) << c.name;
        at = true;
        trick = Snap(t).field;
        ASSERT_TRUE(ref.session().RunUntil([&] { return done; })) << c.name;
      }
      auto disk = std::make_shared<MemoryPrefsDisk>();
      {
        MatchRun first(cfg, disk);
        GameManager& t = *first.session().StartMatch(0, false);
        ASSERT_TRUE(first.session().RunUntil([&] { return reached(t); })) << c.name;
        ASSERT_EQ(Snap(t).field, trick) << c.name << ", seed " << seed;
      }
      MatchRun second(cfg, disk);
      GameManager& t = *second.session().StartMatch(0, true);
      testing::ResumeCapture capture(t, second.session().record());
      t.recordSink = &capture;
      TableSnapshot resolved;
      bool done = false;
      t.writer().afterCommit = [&](StepKind kind) {
        if (kind == StepKind::Trick && !done) resolved = Snap(t), done = true;
      };
      ASSERT_TRUE(second.session().RunUntil([&] { return capture.resumed; }));
      ASSERT_FALSE(capture.fromDeal) << c.name;
      EXPECT_EQ(capture.restored.field, trick) << c.name << ", seed " << seed;
      // No card can be laid before the trick is gathered.
      EXPECT_FALSE(t.HumanMayAct()) << c.name << ", seed " << seed;
      ASSERT_TRUE(second.session().RunUntil([&] { return done; })) << c.name;
      EXPECT_EQ(resolved, expected) << c.name << ", seed " << seed;
      ASSERT_TRUE(second.session().PlayToEnd()) << second.session().error();
    }
  }
  GameManager::checkEveryStep = false;
}

// Each seat's cards at rest, by card: where a resumed hand must lie too.
std::map<int, Vec3> HandPlaces(const GameManager& t) {
  std::map<int, Vec3> places;
  for (const Player& p : t.players)
    for (const Card* c : p.cards) places[testing::IdOf(t, c)] = MotionPosition(t.ViewOf(*c).node());
  return places;
}

// A hand resumed after some tricks lies as the uninterrupted table laid it, each hand spread for
// the cards it still holds, not across the places of a full hand.
TEST(ResumePositionTest, TheRestoredHandsLieWhereTheyLayBeforeLeaving) {
  for (uint64_t seed : {3, 8, 21}) {
    SimConfig cfg;
    cfg.seed = seed;
    auto disk = std::make_shared<MemoryPrefsDisk>();
    std::map<int, Vec3> before;
    {
      MatchRun first(cfg, disk);
      GameManager& t = *first.session().StartMatch(0, false);
      ASSERT_TRUE(first.session().RunUntil(
          [&] { return t.HumanMayAct() && t.team1Score + t.team2Score >= 4; }));
      before = HandPlaces(t);
    }
    MatchRun second(cfg, disk);
    GameManager& t = *second.session().StartMatch(0, true);
    testing::ResumeCapture capture(t, second.session().record());
    t.recordSink = &capture;
    ASSERT_TRUE(second.session().RunUntil([&] { return capture.resumed; }));
    ASSERT_FALSE(capture.fromDeal);
    const std::map<int, Vec3> after = HandPlaces(t);
    ASSERT_EQ(after.size(), before.size()) << "seed " << seed;
    for (const auto& [card, at] : before) {
      ASSERT_TRUE(after.contains(card)) << "seed " << seed;
      EXPECT_NEAR(after.at(card).x, at.x, 0.01f) << "seed " << seed << ", card " << card;
      EXPECT_NEAR(after.at(card).y, at.y, 0.01f) << "seed " << seed << ", card " << card;
    }
  }
}

// Writes a saved match by hand and says whether the table resumed it.
class SavedRecordTest : public ::testing::Test {
 public:
  // Also called by hand from inside tests that need several records, each time playing the same
  // seed and leaving at the same point.
  void SetUp() override {
    GameManager::checkEveryStep = true;
    // A real position: play a while and leave.
    SimConfig cfg;
    cfg.seed = 9;
    MatchRun first(cfg, disk_);
    GameManager& t = *first.session().StartMatch(0, false);
    // Leave once the saved match holds a trick of one card, in the third trick.
    bool written = false;
    t.writer().afterCommit = [&](StepKind kind) {
      // A score sum of 2 means two tricks are complete, so the single card on the table opens the
      // third. The flag stays true once set, whatever is committed afterwards.
      written = written || (kind == StepKind::Play && t.fieldCards.size() == 1 &&
                            t.team1Score + t.team2Score == 2);
    };
    ASSERT_TRUE(first.session().RunUntil([&] { return written; }));
  }
  void TearDown() override { GameManager::checkEveryStep = false; }
  // Gives a reference into the disk, so assigning to it changes the saved match in place. A
  // missing key or an entry that is not a string throws, which fails the test.
  std::string& Obs(const std::string& key) {
    return std::get<std::string>(disk_->obscured.at(key));
  }
  // Resumes and returns the first record line of the match.
  nlohmann::json FirstLine() {
    SimConfig cfg;
    cfg.record = TempPath("record.jsonl");
    MatchRun second(cfg, disk_);
    SimSession& s = second.session();
    s.StartMatch(0, true);
    EXPECT_TRUE(s.PlayToEnd()) << s.error();
    // Ends the run before the file is read, so that the record is complete.
    second.Leave();
    ExpectConsistent(cfg.record);
    auto lines = ReadRecord(cfg.record);
    std::filesystem::remove(cfg.record);
    return lines.empty() ? nlohmann::json() : lines[0];
  }
  using Damage = std::function<void(SavedRecordTest&)>;
  // Each named damage, done to a fresh record, makes the resume start a new match instead.
  template <class Cases>
  void ExpectEachStartsANewMatch(const Cases& cases) {
    for (const auto& [name, damage] : cases) {
      // The previous case damaged the disk and then played on it, so the position has to be made
      // again first.
      SetUp();
      damage(*this);
      const nlohmann::json first = FirstLine();
      EXPECT_EQ(first["ev"], "match") << name;
      TearDown();
    }
  }
  std::shared_ptr<MemoryPrefsDisk> disk_ = std::make_shared<MemoryPrefsDisk>();
  SavedMatchKeys keys_;
};

TEST_F(SavedRecordTest, AnIntactRecordResumes) {
  EXPECT_EQ(FirstLine()["ev"], "resume");
}

TEST_F(SavedRecordTest, ADamagedOrInconsistentRecordStartsANewMatchAndClearsTheMark) {
  // The saved position has two complete tricks and one card on the table, and the cases contradict
  // it. A score of "30", for example, counts three tricks where the piles hold two.
  const std::pair<const char*, Damage> cases[] = {
      {"unreadable hand",
       [](SavedRecordTest& t) { t.Obs(t.keys_.playerHandCardsString[2]) += "zz*"; }},
      {"a card missing",
       [](SavedRecordTest& t) {
         std::string& h = t.Obs(t.keys_.playerHandCardsString[1]);
         // Each card's text ends with '*', so cutting up to and including the first one removes
         // exactly one card.
         h.erase(0, h.find('*') + 1);
       }},
      {"a card twice",
       [](SavedRecordTest& t) {
         std::string& h = t.Obs(t.keys_.playerHandCardsString[3]);
         // Appends the first card's text once more: "a*b*" becomes "a*b*a*".
         h += h.substr(0, h.find('*') + 1);
       }},
      {"piles that do not fit the counts",
       [](SavedRecordTest& t) { t.Obs(t.keys_.scorePlayersString) = "30"; }},
      {"counts that are no digits",
       [](SavedRecordTest& t) { t.Obs(t.keys_.scorePlayersString) = "x0"; }},
      {"a decided match", [](SavedRecordTest& t) { t.Obs(t.keys_.resultString) = "70"; }},
      {"a seat to play out of turn",
       [](SavedRecordTest& t) {
         // The entry still names a valid seat, 3 becoming 0 for example. It is wrong just in
         // relation to the cards already on the table.
         int& cur = std::get<int>(t.disk_->obscured.at(t.keys_.currentPlayerString));
         cur = (cur + 1) % 4;
       }},
      {"memory that does not fit the cards",
       [](SavedRecordTest& t) { std::get<int>(t.disk_->obscured.at("TypesGone0")) += 1; }},
  };
  ExpectEachStartsANewMatch(cases);
}

// Every entry the resume reads must be there and in range: a lost or out-of-range one would
// resume into a position the match never reached (another trump, another variant, another level)
// or overflow a count, so the record is refused like any other broken one.
TEST_F(SavedRecordTest, ALostOrOutOfRangeEntryStartsANewMatch) {
  // Expects exactly one erased entry, so a key that is spelled wrong or has been renamed fails
  // here and does not pass as a case that tests nothing. The key is captured by value because the
  // returned function runs later.
  auto lose = [](const std::string& key) {
    return [key](SavedRecordTest& t) { ASSERT_EQ(t.disk_->obscured.erase(key), 1u) << key; };
  };
  // Replaces the entry with a whole number of the right type, so the value's range is what is put
  // to the test.
  auto set = [](const std::string& key, int value) {
    return [key, value](SavedRecordTest& t) { t.disk_->obscured[key] = PrefValue(value); };
  };
  // Several values lie just past the end of their range, where an off-by-one check would let them
  // in: difficulty 4 is one above the highest level, and dealing flag 2 one above a set flag.
  const std::pair<std::string, Damage> cases[] = {
      {"lost variant", lose(keys_.gameTypeString)},
      {"lost variant option", lose(keys_.withSarasString)},
      {"lost dealing flag", lose(keys_.dealingString)},
      {"lost hand number", lose(keys_.handNumberString)},
      {"lost difficulty", lose(keys_.difString)},
      {"lost trump", lose(keys_.hokmString)},
      {"lost hakem", lose(keys_.hokmPlayerString)},
      {"lost seat to play", lose(keys_.currentPlayerString)},
      {"lost match length", lose("dastcount")},
      {"lost card memory", lose("MaxOfCards1")},
      {"lost void flag", lose("Nadare2:3")},
      {"lost trump-drawing flag", lose("HokmLazem")},
      {"lost name", lose(keys_.playerNameString + "2")},
      {"trump -5", set(keys_.hokmString, -5)},
      {"trump 4", set(keys_.hokmString, 4)},
      {"variant 9", set(keys_.gameTypeString, 9)},
      {"difficulty 4", set(keys_.difString, 4)},
      {"dealing flag 2", set(keys_.dealingString, 2)},
      {"hand number INT_MAX", set(keys_.handNumberString, std::numeric_limits<int>::max())},
      {"hand number -1", set(keys_.handNumberString, -1)},
      {"match length INT_MAX", set("dastcount", std::numeric_limits<int>::max())},
      {"hakem 7", set(keys_.hokmPlayerString, 7)},
      {"void flag 5", set("Nadare0:0", 5)},
  };
  ExpectEachStartsANewMatch(cases);
}

// A record left at a hand's end or during a deal reads the hand number too: at INT_MAX its next
// hand would overflow.
TEST_F(SavedRecordTest, AHandNumberAtTheLimitIsRefusedAtEveryKindOfRecord) {
  for (const bool handOver : {false, true}) {
    SetUp();
    if (handOver)
      Obs(keys_.scorePlayersString) = "70";
    else
      disk_->obscured[keys_.dealingString] = PrefValue(1);
    disk_->obscured[keys_.handNumberString] = PrefValue(std::numeric_limits<int>::max());
    EXPECT_EQ(FirstLine()["ev"], "match") << (handOver ? "at a hand's end" : "while dealing");
    TearDown();
  }
}

// The variant option and the hand's variant come back with the match.
TEST(ResumeVariantsTest, TheVariantOptionSurvivesLeavingAndRestarting) {
  GameManager::checkEveryStep = true;
  SimConfig cfg;
  cfg.variants = true;
  cfg.seat0Level = 1;
  cfg.length = 9;
  // Each flag is something a match may or may not show. Seeds are tried until all three have been
  // seen, up to seed 59, and the checks after the loop fail if one never was.
  bool variantHandResumed = false, panelWithVariants = false, computerVariant = false;
  for (uint64_t seed = 1;
       seed < 60 && !(variantHandResumed && panelWithVariants && computerVariant); ++seed) {
    cfg.seed = seed;
    auto disk = std::make_shared<MemoryPrefsDisk>();
    GameType leftIn = GameType::none;
    {
      MatchRun first(cfg, disk);
      GameManager& t = *first.session().StartMatch(0, false);
      if (!first.session().RunUntil([&] {
            // One complete trick means the trump choice is over and the hand's game type is
            // settled.
            return t.isGameStarted && !t.handStarting() && t.team1Score + t.team2Score == 1 &&
                   !t.gameLock;
          }))
        continue;
      leftIn = t.gameType;
    }
    // A new run: the user data starts with the option off, as after a restart.
    MatchRun second(cfg, disk);
    SimSession& s = second.session();
    // With the option off beforehand, finding it on after the resume shows that it was brought
    // back with the saved match.
    s.userData().isGameWithSaras = false;
    GameManager& t = *s.StartMatch(0, true);
    // Inherits the constructor and passes each call on, so the capture works as usual while this
    // class also watches the choices. It writes through a pointer because the flag has to outlive
    // the object, which is made anew for each seed.
    struct Watch : testing::ResumeCapture {
      using ResumeCapture::ResumeCapture;
      bool* computerVariant = nullptr;
      void OnTrump(int seat, int code, TrumpBy by) override {
        // Seat 0 is the user's, so its choices do not count here. Codes from kChoiceSaras upwards
        // are the variants, lower ones are plain trumps.
        if (seat != 0 && code >= kChoiceSaras) *computerVariant = true;
        ResumeCapture::OnTrump(seat, code, by);
      }
    } watch(t, s.record());
    watch.computerVariant = &computerVariant;
    t.recordSink = &watch;
    ASSERT_TRUE(s.RunUntil([&] { return watch.resumed; }));
    EXPECT_TRUE(s.userData().isGameWithSaras);
    EXPECT_EQ(watch.restored.gameType, static_cast<int>(leftIn));
    // A variant hand has no trump suit, so the restored trump must be None.
    if (leftIn != GameType::hokm) {
      variantHandResumed = true;
      EXPECT_EQ(watch.restored.hokm, static_cast<int>(CardType::None));
    }
    // Steps one at a time instead of calling PlayToEnd, since the panel is open just for a while
    // and has to be looked at as it appears.
    while (!s.MatchOver()) {
      ASSERT_TRUE(s.Step()) << s.error();
      if (t.IsHokmPanelShown()) {
        panelWithVariants = true;
        EXPECT_TRUE(t.IsHokmPanelWithSaras());
      }
    }
  }
  EXPECT_TRUE(variantHandResumed);
  EXPECT_TRUE(panelWithVariants);
  EXPECT_TRUE(computerVariant);
  GameManager::checkEveryStep = false;
}

}  // namespace
}  // namespace hokm
