#pragma once
// Whole matches on the headless table. Every match loads the "Game" scene and runs its real flow
// on the virtual clock; the human seat is played as a user would play it: by the automatic
// choice of the turn timer and the trump countdown ("auto"), or by a computer level through taps
// and the trump panel. The user closes each result panel, which starts the next hand.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/sim_record.h"

namespace hokm {

class PrefStores;

struct SimConfig {
  int matches = 1;
  uint64_t seed = 1;
  int difficulty = 1;
  int length = 7;
  bool variants = false;
  int seat0Level = -1;  // -1: the automatic choice, else 0..3
  // Duplicate hands instead of matches: each deal twice with the partnerships' levels swapped.
  bool duplicate = false;
  int team1Level = -1;
  int team2Level = -1;
  int hands = 0;
  std::string record;
  bool sqlite = false;
  bool storeGiven = false;  // --store was on the command line: it wins over --data-dir
  bool resume = false;
  bool print = false;
  // Fixed frames of the target rate instead of jumps to the next wake-up.
  bool stepFrames = false;
  // The crash test's stop: leave the process abruptly once this many plays have been written.
  long stopAfterPlays = -1;
  // Consistency check of record files instead of playing.
  std::string verify;
  std::string reference;
};

// Reads the words after "sim"; an error text when one is not understood.
std::string ParseSimArgs(const std::vector<std::string>& args, SimConfig& cfg);
// The table it reads them by, for the usage.
std::span<const OptionRow<SimConfig>> SimOptionRows();
const char* Seat0Text(int seat0Level);
// 0..3 for "easy", "normal", "hard", "expert"; -1 for anything else.
int LevelOfName(const std::string& name);

class DataBaseHandler;
class UserData;
class Core;
class GameManager;
class SimUser;

// What one run of the program holds while it plays: the store facade over `stores`, the user
// data with its name lists, the program-wide holder, the table scene, and the game record (and
// its file, when the configuration names one; error() says when it cannot be written).
// Destroying it tears the scene down as leaving the program would: a step of play not yet
// written is lost, everything written stays in the stores.
class SimSession {
 public:
  SimSession(const SimConfig& cfg, PrefStores& stores);
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // Loads the table for match `m`: a new match (after what the pre-game panel does) or, with
  // `resume`, whatever the stores hold. Null when the scene did not load.
  GameManager* StartMatch(int m, bool resume);
  // The user acts if there is something to do, then one frame passes (to the next wake-up, or
  // one frame of the target rate). False when the match is stuck; `error` says why.
  bool Step();
  // Steps until `done` holds or the match is over; false when stuck.
  template <class Pred>
  bool RunUntil(Pred done) {
    while (!done()) {
      if (MatchOver()) return false;
      if (!Step()) return false;
    }
    return true;
  }
  bool PlayToEnd() {
    return RunUntil([this] { return MatchOver(); }) || MatchOver();
  }
  bool MatchOver() const;

  GameManager* table() const { return table_; }
  RecordWriter& record() { return record_; }
  DataBaseHandler& db() { return *db_; }
  UserData& userData() { return *ud_; }
  Core& core() { return *core_; }
  const std::string& error() const { return error_; }

 private:
  SimConfig cfg_;
  std::unique_ptr<DataBaseHandler> db_;
  std::unique_ptr<UserData> ud_;
  Core* core_ = nullptr;
  RecordWriter record_;
  GameManager* table_ = nullptr;
  SimUser* user_ = nullptr;
  double matchStart_ = 0;
  std::string error_;
};

struct SimResult {
  bool ok = true;
  std::string error;
  std::string digest;
  RecordTotals totals;
  long mendedPlays = 0;
  double virtualSeconds = 0;
};

// Plays the configured matches, written through to `stores`. `print` gets the readable account
// when not null.
SimResult RunSimulation(const SimConfig& cfg, PrefStores& stores, FILE* print = nullptr);

}  // namespace hokm
