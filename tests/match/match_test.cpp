/*
 * Runs simulated matches and checks scoring, seeding, opponents' names, table timing, dragging and
 * the trump panel. The broad tests hand a config to RunSimulation and judge its totals, its digest
 * or the record it wrote, which Tally reads back line by line. The others open a SimSession, put
 * settings and name lists in place, call StartMatch and step the table until a wanted state
 * appears. Situations that depend on the cards are searched for over several turns or seeds, and a
 * flag checked at the end makes the test fail if none turned up.
 */
#include <gtest/gtest.h>

#include <map>

#include "match_fixture.h"
#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "rules/card_view.h"
#include "rules/core.h"

namespace hokm {
namespace {

using testing::ExpectConsistent;
using testing::ReadRecord;
using testing::TempPath;

// The switch is a static of GameManager, shared by every test in the process, so TearDown puts it
// back to false; otherwise the checks would stay on for whichever test runs next.
class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override { GameManager::checkEveryStep = true; }
  void TearDown() override { GameManager::checkEveryStep = false; }
};

struct MatchCase {
  int difficulty;
  int length;
  bool variants;
  // A negative value means no computer level for seat 0, and its plays are then recorded as
  // "auto"; from 0 up they are recorded as "ai".
  int seat0;
  uint64_t seed;
};

// What a set of records shows about the scoring rules.
struct Seen {
  // Tally adds an entry the first time a gain occurs, so the size of the map is the number of
  // different gains seen.
  std::map<int, int> handPoints;  // points gained by a hand -> how often
  int variantChoices = 0;
  int panelChoices = 0;
  int matches = 0;
};

// Replays the record's lines in file order, carrying the points as they stood before the current
// hand. Each "match" line resets them, so one file may hold several matches. The counts add up in
// seen across calls, which lets the caller judge all its cases together.
void Tally(const std::string& path, const MatchCase& c, Seen& seen) {
  std::array<int, 2> points{};
  bool variantsAllowed = false;
  for (const auto& j : ReadRecord(path)) {
    const std::string ev = j["ev"];
    if (ev == "match") {
      points = {0, 0};
      variantsAllowed = j["variants"];
      EXPECT_EQ(j["length"], c.length);
      EXPECT_EQ(j["difficulty"], c.difficulty);
      ++seen.matches;
    } else if (ev == "trump") {
      // Codes below 4 are plain trumps and those from 4 up are variants. The comparison is a bool,
      // so it adds 1 or 0.
      seen.variantChoices += j["code"].get<int>() >= 4;
      seen.panelChoices += j["by"] == "panel";
      if (!variantsAllowed) {
        EXPECT_LT(j["code"].get<int>(), 4);
      }
    } else if (ev == "hand_end") {
      const std::array<int, 2> now{j["points"][0].get<int>(), j["points"][1].get<int>()};
      // Both teams' gains are summed, so it does not matter who won: going from 2-1 to 2-3 gives 0
      // + 2 = 2.
      const int gained = now[0] - points[0] + now[1] - points[1];
      ++seen.handPoints[gained];
      // A match ends at the hand that brings the total to its length, not later.
      EXPECT_LT(points[0] + points[1], c.length);
      // Must stay after the two uses of the old points above. With length 3, a hand played at 2-0
      // passes because 2 < 3; if it brings 4-0, a further hand in that match would fail because 4
      // is not below 3.
      points = now;
    } else if (ev == "match_end") {
      EXPECT_GE(points[0] + points[1], c.length);
    } else if (ev == "play" && j["seat"] == 0) {
      // A computer level's decision is a computer's, not input.
      EXPECT_EQ(j["by"], c.seat0 < 0 ? "auto" : "ai");
    }
  }
}

// The cases mix the difficulties 0 to 2, the lengths 3 to 9, both variant settings and seat 0 with
// and without a computer level. Each has its own seed, so a failure can be repeated.
TEST_F(MatchTest, WholeMatchesFollowTheRulesAtEveryLevelAndLength) {
  const MatchCase cases[] = {
      {0, 3, false, -1, 11}, {1, 5, false, -1, 21}, {2, 7, false, 2, 31}, {0, 9, true, 0, 41},
      {1, 7, true, -1, 51},  {2, 3, true, 1, 61},   {1, 9, false, 1, 71}, {2, 5, true, 2, 81},
  };
  Seen seen;
  for (const MatchCase& c : cases) {
    SimConfig cfg;
    cfg.matches = 6;
    cfg.seed = c.seed;
    cfg.difficulty = c.difficulty;
    cfg.length = c.length;
    cfg.variants = c.variants;
    cfg.seat0Level = c.seat0;
    cfg.record = TempPath("record.jsonl");
    // Fresh stores for each case, so the check for a resumable match below can only concern this
    // case's matches.
    auto stores = PrefStores::InMemory();
    const SimResult r = RunSimulation(cfg, *stores);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.totals.matches, 6);
    EXPECT_EQ(r.mendedPlays, 0);
    ExpectConsistent(cfg.record);
    Tally(cfg.record, c, seen);
    // A finished match is no longer resumable.
    DataBaseHandler db(*stores);
    EXPECT_FALSE(db.HasResume());
    // Every case writes to the same path, so the file goes once it has been checked and tallied.
    std::filesystem::remove(cfg.record);
  }
  // Eight cases of six matches each, counted from the "match" lines and not from the runs' own
  // totals.
  EXPECT_EQ(seen.matches, 48);
  // Over this many hands every kind of hand has turned up: plain wins and both shut-outs.
  EXPECT_GT(seen.handPoints[1], 0);
  EXPECT_GT(seen.handPoints[2], 0);
  EXPECT_GT(seen.handPoints[3], 0);
  // The three lookups above have already put the keys 1, 2 and 3 in the map, so a size of 3 means
  // that no hand gained any other number of points, 0 included.
  EXPECT_EQ(seen.handPoints.size(), 3u);
  EXPECT_GT(seen.variantChoices, 0);
  EXPECT_GT(seen.panelChoices, 0);
}

TEST_F(MatchTest, TheSameSeedGivesTheSameRecordWhicheverWayTheClockRunsAndWhateverTheStore) {
  SimConfig cfg;
  cfg.matches = 3;
  cfg.seed = 77;
  cfg.variants = true;
  cfg.seat0Level = -1;
  auto memory = PrefStores::InMemory();
  // This run is the yardstick: the later ones change one thing at a time and compare their digest
  // with it.
  const SimResult jumps = RunSimulation(cfg, *memory);
  ASSERT_TRUE(jumps.ok) << jumps.error;
  const SimResult again = RunSimulation(cfg, *PrefStores::InMemory());
  EXPECT_EQ(again.digest, jumps.digest);

  cfg.stepFrames = true;
  const SimResult frames = RunSimulation(cfg, *PrefStores::InMemory());
  ASSERT_TRUE(frames.ok) << frames.error;
  EXPECT_EQ(frames.digest, jumps.digest);

  // Back to the first way of running the clock, so that the store is the only difference in the
  // next comparison.
  cfg.stepFrames = false;
  const std::string dir = TempPath("data");
  std::filesystem::remove_all(dir);
  {
    // The inner block destroys the store before its folder is removed below.
    auto sqlite = PrefStores::Open(dir);
    const SimResult onDisk = RunSimulation(cfg, *sqlite);
    ASSERT_TRUE(onDisk.ok) << onDisk.error;
    EXPECT_EQ(onDisk.digest, jumps.digest);
  }
  std::filesystem::remove_all(dir);

  // Guards the comparisons above: a digest that ignored the play would be equal for every seed
  // too.
  cfg.seed = 78;
  EXPECT_NE(RunSimulation(cfg, *PrefStores::InMemory()).digest, jumps.digest);
}

TEST_F(MatchTest, ANameListTooShortForThreeNamesDoesNotHangTheMatchStart) {
  SimConfig cfg;
  cfg.seed = 5;
  cfg.length = 3;
  auto stores = PrefStores::InMemory();
  SimSession session(cfg, *stores);
  UserData& ud = session.userData();
  // All four lists get the single name, so whatever language and gender a seat draws there is one
  // name for three seats. A search for an unused name has to give up and repeat it.
  ud.allnames = ud.allnamesMale = ud.allnamesen = ud.allnamesMaleen = {"Sam"};
  ASSERT_NE(session.StartMatch(0, false), nullptr);
  ASSERT_TRUE(session.PlayToEnd()) << session.error();
  for (int seat = 1; seat < 4; ++seat) EXPECT_EQ(session.db().GetPlayerName(seat), "Sam");
}

// The seats' names follow the same reading of "lang" as the screens: English only at 1.
TEST_F(MatchTest, OpponentsNamesAreEnglishOnlyWhenTheLanguageIsOne) {
  SimConfig cfg;
  cfg.length = 3;
  for (int lang : {0, 1, 2, -1}) {
    SCOPED_TRACE(lang);
    auto stores = PrefStores::InMemory();
    SimSession session(cfg, *stores);
    session.db().Prefs().SetInt("lang", lang);
    UserData& ud = session.userData();
    // Both genders share one name per language, so the result depends on "lang" alone and not on
    // the avatars drawn.
    ud.allnames = ud.allnamesMale = {"fa"};
    ud.allnamesen = ud.allnamesMaleen = {"en"};
    ASSERT_NE(session.StartMatch(0, false), nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return session.table()->isGameStarted; }));
    for (int seat = 1; seat < 4; ++seat)
      EXPECT_EQ(session.db().GetPlayerName(seat), lang == 1 ? "en" : "fa");
  }
}

TEST_F(MatchTest, OpponentsGetDistinctNamesFromTheListOfTheirAvatarsGender) {
  SimConfig cfg;
  cfg.length = 3;
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    cfg.seed = seed;
    auto stores = PrefStores::InMemory();
    SimSession session(cfg, *stores);
    session.db().Prefs().SetInt("lang", 1);  // English lists
    UserData& ud = session.userData();
    ud.allnamesen = {"Anna", "Bea"};  // two female names only
    // Three male names are enough even if all three opponents are male; with two female names,
    // only three female opponents force a repeat.
    ud.allnamesMaleen = {"Carl", "Dan", "Eli"};
    ASSERT_NE(session.StartMatch(0, false), nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return session.table()->isGameStarted; }));
    std::vector<std::string> names;
    for (int seat = 1; seat < 4; ++seat) {
      const std::string name = session.db().GetPlayerName(seat);
      const int avatar = session.db().GetPlayerAvatar(seat);
      const bool male = session.core().lstavatars.at(avatar).isMale;
      const auto& list = male ? ud.allnamesMaleen : ud.allnamesen;
      EXPECT_NE(std::find(list.begin(), list.end(), name), list.end()) << name;
      names.push_back(name);
    }
    // Only a list with nothing else left may repeat a name.
    const int female = static_cast<int>(std::count_if(
        names.begin(), names.end(), [&](auto& n) { return n == "Anna" || n == "Bea"; }));
    // The two lists share no name, so counting Anna and Bea counts the female seats. Up to two of
    // them can have different names, and then all three seats must differ.
    if (female <= 2) {
      EXPECT_NE(names[0], names[1]);
      EXPECT_NE(names[0], names[2]);
      EXPECT_NE(names[1], names[2]);
    }
  }
}

TEST_F(MatchTest, TheSpeedSettingScalesTheTableAndChangesWhenTheSettingsSayItDid) {
  EXPECT_FLOAT_EQ(GameManager::SpeedMultiplier(3), 0.1f);
  EXPECT_FLOAT_EQ(GameManager::SpeedMultiplier(2), 0.3f);
  EXPECT_FLOAT_EQ(GameManager::SpeedMultiplier(1), 0.55f);
  for (int other : {0, 4, -1, 99}) EXPECT_FLOAT_EQ(GameManager::SpeedMultiplier(other), 0.95f);

  SimConfig cfg;
  auto stores = PrefStores::InMemory();
  SimSession session(cfg, *stores);
  session.db().setSpeed(3);
  GameManager* t = session.StartMatch(0, false);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->speedmultiplier, 0.1f);
  // Storing the new speed leaves the running table as it was; the event raised below makes it read
  // the setting again.
  session.db().setSpeed(0);
  EXPECT_FLOAT_EQ(t->speedmultiplier, 0.1f);  // read again only when told
  session.core().onSpeedChanged.Raise();
  EXPECT_FLOAT_EQ(t->speedmultiplier, 0.95f);
  // The table is the only listener of the speed and background events.
  EXPECT_EQ(session.core().onSpeedChanged.ListenerCount(), 1u);
  EXPECT_EQ(session.core().onBackChanged.ListenerCount(), 1u);
}

TEST_F(MatchTest, LayoutLookupsFallBackToTheOneCardLayout) {
  SimConfig cfg;
  auto stores = PrefStores::InMemory();
  SimSession session(cfg, *stores);
  GameManager* t = session.StartMatch(0, false);
  ASSERT_NE(t, nullptr);
  // Counts just below and above the valid 1 to 13, and a negative one. The place falls back as
  // well as the count: asking for place 5 of a bad layout gives place 0 of the one-card layout.
  for (int bad : {0, 14, -3}) {
    EXPECT_EQ(t->GetHandPosition(bad, 0), t->handCardsPosition[1][0]);
    EXPECT_EQ(t->GetAnotherHandPosition(bad, 5), t->anotherhandCardsPosition[1][0]);
  }
  EXPECT_EQ(t->GetHandPosition(13, 12), t->handCardsPosition[13][12]);
  EXPECT_EQ(t->GetAnotherHandPosition(4, 2), t->anotherhandCardsPosition[4][2]);
}

// Plays until seat 0 may lay a card.
bool UntilHumanTurn(SimSession& s, bool leads) {
  // Comparing the two bools picks the kind of turn: with leads true the field must be empty, with
  // false it must already hold a card, so a caller may then read the lead card.
  return s.RunUntil([&] {
    const GameManager& t = *s.table();
    return t.HumanMayAct() && t.fieldCards.empty() == leads;
  });
}

TEST_F(MatchTest, TheHumansTapIsRefusedUnlessTheCardMayBePlayedNow) {
  SimConfig cfg;
  cfg.seed = 3;
  cfg.seat0Level = -1;
  auto stores = PrefStores::InMemory();
  SimSession session(cfg, *stores);
  GameManager& t = *session.StartMatch(0, false);
  // Follow to a trick where seat 0 holds the lead suit and something else.
  bool found = false;
  for (int tries = 0; tries < 40 && !found; ++tries) {
    ASSERT_TRUE(UntilHumanTurn(session, false));
    const CardType lead = t.fieldCards.front()->type;
    Card* other = nullptr;
    for (Card* c : t.players[0].cards)
      if (c->type != lead) other = c;
    // Both are needed: without a card of the lead suit any card may be laid, and without another
    // suit there is no wrong card to try.
    if (t.players[0].HasCardWithType(lead) && other != nullptr) {
      found = true;
      EXPECT_FALSE(t.TapCard(*other));                       // must follow suit
      EXPECT_FALSE(t.TapCard(*t.players[1].cards.front()));  // not the human's card
      Card* legal = nullptr;
      for (Card* c : t.players[0].cards)
        if (c->type == lead) legal = c;
      ASSERT_TRUE(t.TapCard(*legal));
      // A laid card keeps its owner, which is how the table still knows who played each card of
      // the trick.
      EXPECT_EQ(legal->player, &t.players[0]);
      EXPECT_FALSE(legal->isActive);
      EXPECT_TRUE(t.gameLock);
      // While the card flies and in the half second after it landed nothing more is taken.
      for (int frames = 0; frames < 12; ++frames) {
        ASSERT_TRUE(session.Step());
        // Calling front() on an empty hand would be undefined, so the tap is tried only while
        // cards are left.
        if (!t.players[0].cards.empty()) {
          EXPECT_FALSE(t.TapCard(*t.players[0].cards.front()));
        }
      }
    } else {
      // This turn does not suit the test, so seat 0 lays a card anyway; otherwise the next search
      // would stop at the same turn again.
      t.RandomSelect(0);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(MatchTest, AHumanWhoWinsWithTheTricksLastCardWaitsForTheTurn) {
  SimConfig cfg;
  // A computer level plays seat 0 here, so matches run on without taps until the wanted trick
  // comes up.
  cfg.seat0Level = 2;
  bool seen = false;
  for (uint64_t seed = 1; seed < 40 && !seen; ++seed) {
    cfg.seed = seed;
    auto stores = PrefStores::InMemory();
    SimSession session(cfg, *stores);
    GameManager& t = *session.StartMatch(0, false);
    while (!session.MatchOver() && !seen) {
      ASSERT_TRUE(session.Step()) << session.error();
      // Seat 0 played the fourth card and the trick is being gathered for it.
      if (t.fieldCards.size() == 4 && t.fieldCards.back()->player == &t.players[0] &&
          t.TrickWinner() == 0 && t.gameLock) {
        // The lock opens before the turn arrives. The checks below fall in that gap, where an open
        // lock alone must not let seat 0 play.
        ASSERT_TRUE(session.RunUntil([&] { return !t.gameLock; }));
        // The trick is gathered; the half second before the turn arrives is still running.
        EXPECT_EQ(t.currentPlayerNumber, 0);
        EXPECT_FALSE(t.HumanMayAct());
        EXPECT_FALSE(t.TapCard(*t.players[0].cards.front()));
        ASSERT_TRUE(session.RunUntil([&] { return t.HumanMayAct(); }));
        seen = true;
      }
    }
  }
  EXPECT_TRUE(seen);
}

TEST_F(MatchTest, DragModeLiftsTheCardUnderTheTablesDragParent) {
  SimConfig cfg;
  auto stores = PrefStores::InMemory();
  SimSession session(cfg, *stores);
  GameManager& t = *session.StartMatch(0, false);
  ASSERT_TRUE(session.RunUntil([&] { return t.HumanMayAct(); }));
  CardView& v = t.ViewOf(*t.players[0].cards.front());
  // Read before the drag begins, because EnableDragMode moves the node under another parent.
  Node* former = v.node().parent();
  v.EnableDragMode();
  EXPECT_EQ(v.node().parent(), t.dragParent);
  EXPECT_EQ(t.dragLastParent, former);
  EXPECT_FLOAT_EQ(v.node().localPosition.z, 0);
  EXPECT_FLOAT_EQ(v.node().localScale.x, 1.1f);
  // Moves the card in world space while it is lifted. Going back to the old parent must keep that
  // place, and the check below allows a small rounding error from the change of parent.
  v.node().setPosition({0.5f, 0.5f, 0});
  v.DisableDragMode();
  EXPECT_EQ(v.node().parent(), former);
  EXPECT_FLOAT_EQ(v.node().localScale.x, 1);
  EXPECT_NEAR(v.node().position().x, 0.5f, 1e-5f);
}

TEST_F(MatchTest, TheHumanHakemChoosesOnAPanelThatShowsTheMatchsChoices) {
  for (bool variants : {false, true}) {
    SimConfig cfg;
    cfg.variants = variants;
    cfg.seat0Level = 1;
    bool panelSeen = false;
    // Seat 0 is not the hakem in every match, so seeds are tried until its panel appears.
    for (uint64_t seed = 1; seed < 30 && !panelSeen; ++seed) {
      cfg.seed = seed;
      auto stores = PrefStores::InMemory();
      SimSession session(cfg, *stores);
      GameManager& t = *session.StartMatch(0, false);
      while (!panelSeen && !session.MatchOver()) {
        ASSERT_TRUE(session.Step()) << session.error();
        if (!t.IsHokmPanelShown()) continue;
        panelSeen = true;
        EXPECT_EQ(t.hokmPlayerNumber, 0);
        EXPECT_EQ(t.IsHokmPanelWithSaras(), variants);
        EXPECT_EQ(t.hokmPanelWithoutSaras->activeSelf(), !variants);
        // The hakem has seen five cards when it chooses.
        EXPECT_EQ(std::count_if(t.players[0].cards.begin(), t.players[0].cards.end(),
                                [&](const Card* c) { return t.ViewOf(*c).IsFaceUp(); }),
                  5);
        // A variant's button works only where the panel shows it.
        t.HokmButton(kChoiceNaras);
        // With variants the press is taken and the panel closes. Without them it is ignored, the
        // panel stays open, and the hand must still start later with a plain trump.
        EXPECT_EQ(t.IsHokmPanelShown(), !variants);
        ASSERT_TRUE(session.RunUntil([&] { return t.isGameStarted; }));
        EXPECT_EQ(t.gameType, variants ? GameType::naras : GameType::hokm);
      }
    }
    // Without this, a search that never reached the panel would pass with nothing checked.
    EXPECT_TRUE(panelSeen) << variants;
  }
}

}  // namespace
}  // namespace hokm
