#pragma once
// Whole matches on the headless table. Every match loads the "Game" scene and runs its real flow
// on the virtual clock; the human seat is played as a user would play it: by the automatic
// choice of the turn timer and the trump countdown ("auto"), or by a computer level through taps
// and the trump panel. The user closes each result panel, which starts the next hand.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/sim_record.h"

namespace hokm {

class PrefStores;

struct SimConfig {
  int matches = 1;
  uint64_t seed = 1;
  int difficulty = 1;
  int length = 7;
  bool variants = false;
  int seat0Level = -1;  // -1: the automatic choice, else 0..2
  std::string record;
  bool sqlite = false;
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
const char* Seat0Text(int seat0Level);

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
