#pragma once
// How the player has done, per difficulty, kept in the store's counters table (not the obscured
// store). The table controller counts a hand or a match inside the step that ends it, so the
// counts commit with that step and a crash never counts a hand twice or loses one.
#include <array>
#include <cstdint>

#include "persistence/table_size.h"

namespace hokm {

class PrefStores;

// The seven trump choices: the four suits, then Saras, Naras and Taknaras.
inline constexpr int kStatsTrumpChoices = kChoiceCount;
// Easy, normal, hard and a fourth level.
inline constexpr int kStatsDifficulties = 4;

struct DifficultyStats {
  int64_t matchesPlayed = 0;
  int64_t matchesWon = 0;
  int64_t handsWon = 0;
  int64_t handsLost = 0;
  int64_t shutoutsGiven = 0;  // hands the player's team won with the others taking no trick
  int64_t shutoutsTaken = 0;
  std::array<int64_t, kStatsTrumpChoices> trumpChosen{};  // hands where the player chose trump
  std::array<int64_t, kStatsTrumpChoices> trumpWon{};     // of those, hands the team won
  int64_t streak = 0;                                     // matches won in a row, now
  int64_t longestStreak = 0;
  bool operator==(const DifficultyStats&) const = default;
};

// The end of one hand as the player's statistics see it.
struct HandOutcome {
  bool won = false;      // the player's team took the hand
  bool shutOut = false;  // the losing team took no trick
  int chosenTrump = -1;  // the player's trump choice (0..6) when the player was hakem, else -1
};

class PlayerStats {
 public:
  explicit PlayerStats(PrefStores& stores) : stores_(stores) {}

  // A difficulty outside 0..3 reads as empty and counts nothing.
  DifficultyStats Read(int difficulty) const;
  void CountHand(int difficulty, const HandOutcome& hand);
  void CountMatch(int difficulty, bool won);
  // Every count back to zero, saved at once.
  void Reset();

 private:
  PrefStores& stores_;
};

}  // namespace hokm
