/*
 * Keeps the player's counts as named rows per difficulty in the counters table. CountHand and
 * CountMatch are independent: neither updates the other's rows, so the end of a match needs both
 * calls. Each makes its changes first and saves once at the end, and Read gathers the same rows
 * into one struct.
 */
#include "persistence/player_stats.h"

#include <string>

#include "platform/prefs.h"

namespace hokm {

namespace {

// Row names; part of the file format.
constexpr const char* kMatchesPlayed = "matches_played";
constexpr const char* kMatchesWon = "matches_won";
constexpr const char* kHandsWon = "hands_won";
constexpr const char* kHandsLost = "hands_lost";
constexpr const char* kShutoutsGiven = "shutouts_given";
constexpr const char* kShutoutsTaken = "shutouts_taken";
constexpr const char* kStreak = "streak";
constexpr const char* kLongestStreak = "longest_streak";

// The code becomes part of the row name, so 4 gives "trump_chosen_4"; renumbering the trump
// choices would attach old counts to the wrong ones.
std::string TrumpChosenName(int code) {
  return "trump_chosen_" + std::to_string(code);
}
std::string TrumpWonName(int code) {
  return "trump_won_" + std::to_string(code);
}

bool InRange(int difficulty) {
  return difficulty >= 0 && difficulty < kStatsDifficulties;
}

}  // namespace

DifficultyStats PlayerStats::Read(int difficulty) const {
  DifficultyStats s;
  if (!InRange(difficulty)) return s;
  const CounterPrefs& c = stores_.Counters();
  s.matchesPlayed = c.Get(difficulty, kMatchesPlayed);
  s.matchesWon = c.Get(difficulty, kMatchesWon);
  s.handsWon = c.Get(difficulty, kHandsWon);
  s.handsLost = c.Get(difficulty, kHandsLost);
  s.shutoutsGiven = c.Get(difficulty, kShutoutsGiven);
  s.shutoutsTaken = c.Get(difficulty, kShutoutsTaken);
  for (int t = 0; t < kStatsTrumpChoices; ++t) {
    s.trumpChosen[t] = c.Get(difficulty, TrumpChosenName(t));
    s.trumpWon[t] = c.Get(difficulty, TrumpWonName(t));
  }
  s.streak = c.Get(difficulty, kStreak);
  s.longestStreak = c.Get(difficulty, kLongestStreak);
  return s;
}

void PlayerStats::CountHand(int difficulty, const HandOutcome& hand) {
  if (!InRange(difficulty)) return;
  CounterPrefs& c = stores_.Counters();
  c.Add(difficulty, hand.won ? kHandsWon : kHandsLost, 1);
  // The same flag counts for either side: given when the hand was won, taken when it was lost.
  if (hand.shutOut) c.Add(difficulty, hand.won ? kShutoutsGiven : kShutoutsTaken, 1);
  // The default of -1 fails this test, so a hand where another seat chose trump adds to neither
  // trump row. A won hand with choice 2 adds one to both trump_chosen_2 and trump_won_2.
  if (hand.chosenTrump >= 0 && hand.chosenTrump < kStatsTrumpChoices) {
    c.Add(difficulty, TrumpChosenName(hand.chosenTrump), 1);
    if (hand.won) c.Add(difficulty, TrumpWonName(hand.chosenTrump), 1);
  }
  c.Save();
}

void PlayerStats::CountMatch(int difficulty, bool won) {
  if (!InRange(difficulty)) return;
  CounterPrefs& c = stores_.Counters();
  c.Add(difficulty, kMatchesPlayed, 1);
  if (won) {
    c.Add(difficulty, kMatchesWon, 1);
    const int64_t streak = c.Get(difficulty, kStreak) + 1;
    c.Set(difficulty, kStreak, streak);
    // The record moves only when beaten: with both at 4, a win stores 5 in each. A loss later
    // zeroes the running streak and leaves the 5.
    if (streak > c.Get(difficulty, kLongestStreak)) c.Set(difficulty, kLongestStreak, streak);
  } else {
    c.Set(difficulty, kStreak, 0);
  }
  c.Save();
}

void PlayerStats::Reset() {
  // Clears the counters of all difficulties together, not just one.
  stores_.Counters().Clear();
  stores_.Save();
}

}  // namespace hokm
