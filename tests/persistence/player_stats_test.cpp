// The player's statistics: what a hand and a match add, the streaks, and the reset.
#include "persistence/player_stats.h"

#include <gtest/gtest.h>

#include "platform/prefs.h"

namespace hokm {
namespace {

TEST(PlayerStatsTest, HandsAndMatchesAddUpPerDifficulty) {
  auto stores = PrefStores::InMemory();
  PlayerStats stats(*stores);
  // A shutout counts as given when the hand was won and as taken when it was lost, so these two
  // calls add one to each side. Both chose 4 and only the first won, which makes trumpChosen[4] 2
  // and trumpWon[4] 1.
  stats.CountHand(1, {.won = true, .shutOut = true, .chosenTrump = 4});
  stats.CountHand(1, {.won = false, .shutOut = true, .chosenTrump = 4});
  stats.CountHand(1, {.won = false, .shutOut = false, .chosenTrump = -1});
  stats.CountHand(2, {.won = true, .shutOut = false, .chosenTrump = 0});
  stats.CountHand(7, {.won = true, .shutOut = false, .chosenTrump = 0});  // no such level
  // An unknown choice does not cancel the hand: this is the second of level 1's two wins. An
  // unknown level, as in the call before, is not counted, and reading it gives empty statistics.
  stats.CountHand(1, {.won = true, .shutOut = false, .chosenTrump = 9});  // no such choice
  DifficultyStats one = stats.Read(1);
  EXPECT_EQ(one.handsWon, 2);
  EXPECT_EQ(one.handsLost, 2);
  EXPECT_EQ(one.shutoutsGiven, 1);
  EXPECT_EQ(one.shutoutsTaken, 1);
  EXPECT_EQ(one.trumpChosen[4], 2);
  EXPECT_EQ(one.trumpWon[4], 1);
  EXPECT_EQ(one.trumpChosen[0], 0);
  EXPECT_EQ(stats.Read(2).trumpWon[0], 1);
  EXPECT_EQ(stats.Read(0), DifficultyStats{});
  EXPECT_EQ(stats.Read(7), DifficultyStats{});
  EXPECT_FALSE(stores->HasPendingWrites());  // each count is saved at once outside a step
}

TEST(PlayerStatsTest, TheLongestStreakOutlivesALoss) {
  auto stores = PrefStores::InMemory();
  PlayerStats stats(*stores);
  // The streak runs 1, 2, 3, then 0 at the loss, then 1, 2. It ends at 2 while the longest stays
  // at 3.
  for (bool won : {true, true, true, false, true, true}) stats.CountMatch(0, won);
  DifficultyStats s = stats.Read(0);
  EXPECT_EQ(s.matchesPlayed, 6);
  EXPECT_EQ(s.matchesWon, 5);
  EXPECT_EQ(s.streak, 2);
  EXPECT_EQ(s.longestStreak, 3);
  EXPECT_EQ(stats.Read(1).matchesPlayed, 0);  // another level has its own streak
}

TEST(PlayerStatsTest, ResetClearsEveryLevelOnDisk) {
  auto disk = std::make_shared<MemoryPrefsDisk>();
  {
    auto stores = PrefStores::InMemory(disk);
    PlayerStats stats(*stores);
    stats.CountMatch(0, true);
    stats.CountHand(3, {.won = true, .shutOut = true, .chosenTrump = 6});
    stats.Reset();
  }
  // Fresh stores on the same disk show that the reset was saved, and did not just clear values
  // held in memory.
  auto stores = PrefStores::InMemory(disk);
  PlayerStats stats(*stores);
  for (int d = 0; d < kStatsDifficulties; ++d) EXPECT_EQ(stats.Read(d), DifficultyStats{});
}

}  // namespace
}  // namespace hokm
