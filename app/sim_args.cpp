// The words after "sim", read by one table that also writes the sim part of the usage.
#include "app/option_table.h"
#include "app/sim_runner.h"

namespace hokm {

namespace {

using Row = OptionRow<SimConfig>;

// For a Choice the number is the word's place, which serves directly as the value where the words
// start at level 0. Two rows differ: --length takes the digit itself, since "5" stands at place 1,
// and --seat0 subtracts 1, so auto becomes -1 and easy to expert become 0 to 3. A Count is at most
// 100000000 and fits an int.
constexpr Row kSimOptions[] = {
    {"--matches", ArgKind::Count, "", "how many matches to play (default 1)",
     [](SimConfig& c, const OptionValue& v) { c.matches = static_cast<int>(v.number); }},
    {"--difficulty", ArgKind::Choice, "0|1|2|3", "the difficulty setting (default 1; 3 is Expert)",
     [](SimConfig& c, const OptionValue& v) { c.difficulty = static_cast<int>(v.number); }},
    {"--length", ArgKind::Choice, "3|5|7|9", "the match length in points (default 7)",
     [](SimConfig& c, const OptionValue& v) { c.length = v.text[0] - '0'; }},
    {"--variants", ArgKind::Flag, "", "the hakem may also choose a game without trump",
     [](SimConfig& c, const OptionValue&) { c.variants = true; }},
    {"--seat0", ArgKind::Choice, "auto|easy|normal|hard|expert",
     "how seat 0 plays (auto: the choice of the turn timer)",
     [](SimConfig& c, const OptionValue& v) { c.seat0Level = static_cast<int>(v.number) - 1; }},
    {"--duplicate", ArgKind::Flag, "",
     "each deal twice, partnerships swapped; team 1's points share",
     [](SimConfig& c, const OptionValue&) { c.duplicate = true; }},
    {"--team1", ArgKind::Choice, "easy|normal|hard|expert",
     "with --duplicate: team 1's level (seat 0's too)",
     [](SimConfig& c, const OptionValue& v) { c.team1Level = static_cast<int>(v.number); }},
    {"--team2", ArgKind::Choice, "easy|normal|hard|expert", "with --duplicate: team 2's level",
     [](SimConfig& c, const OptionValue& v) { c.team2Level = static_cast<int>(v.number); }},
    {"--hands", ArgKind::Count, "", "with --duplicate: how many deals (default 100)",
     [](SimConfig& c, const OptionValue& v) { c.hands = static_cast<int>(v.number); }},
    {"--record", ArgKind::File, "", "write the game record there (JSON Lines)",
     [](SimConfig& c, const OptionValue& v) { c.record = v.text; }},
    {"--store", ArgKind::Choice, "memory|sqlite",
     "the match's store (default memory; sqlite with --data-dir)",
     [](SimConfig& c, const OptionValue& v) {
       c.sqlite = v.number == 1;
       // Records that a store was named at all, so that ParseSimArgs can tell an explicit "memory"
       // from the default.
       c.storeGiven = true;
     }},
    {"--resume", ArgKind::Flag, "", "continue the match saved in the data folder",
     [](SimConfig& c, const OptionValue&) { c.resume = true; }},
    {"--print", ArgKind::Flag, "", "print every trick as it is played",
     [](SimConfig& c, const OptionValue&) { c.print = true; }},
    // For the checks; described in cmd_sim.cpp.
    {"--step-frames", ArgKind::Flag, "", "",
     [](SimConfig& c, const OptionValue&) { c.stepFrames = true; }},
    {"--stop-after-plays", ArgKind::Count, "", "",
     [](SimConfig& c, const OptionValue& v) { c.stopAfterPlays = static_cast<long>(v.number); }},
    {"--verify", ArgKind::File, "", "",
     [](SimConfig& c, const OptionValue& v) { c.verify = v.text; }},
    {"--reference", ArgKind::File, "", "",
     [](SimConfig& c, const OptionValue& v) { c.reference = v.text; }},
};

}  // namespace

// The span points into a constant table that lives as long as the program, so callers may keep it.
std::span<const OptionRow<SimConfig>> SimOptionRows() {
  return kSimOptions;
}

// Returns an empty string on success, else a one-line error; `cfg` then keeps what was set before
// it. Rules between options are checked after the loop, so their order on the line does not
// matter.
std::string ParseSimArgs(const std::vector<std::string>& args, SimConfig& cfg) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string error;
    const Row* row = ReadOption(SimOptionRows(), args, i, cfg, error);
    // Without a matching row ReadOption leaves `i` alone, so args[i] is still the unknown word.
    if (row == nullptr) return "unknown sim option '" + args[i] + "'";
    if (!error.empty()) return error;
  }
  // Only an explicit "--store memory" contradicts --resume; with no store named, sqlite is
  // switched on below.
  if (cfg.resume && cfg.storeGiven && !cfg.sqlite)
    return "--resume reads the saved match: use --store sqlite";
  if (cfg.resume) cfg.sqlite = true;
  if (!cfg.reference.empty() && cfg.verify.empty()) return "--reference goes with --verify";
  // The table sets levels from 0 up and a hand count of at least 1, so values below that mean the
  // option was not given.
  if (!cfg.duplicate && (cfg.team1Level >= 0 || cfg.team2Level >= 0 || cfg.hands > 0))
    return "--team1, --team2 and --hands go with --duplicate";
  // Level 0 is easy and a valid choice, hence the test for below 0 and not for 0.
  if (cfg.duplicate && (cfg.team1Level < 0 || cfg.team2Level < 0))
    return "--duplicate needs --team1 and --team2";
  return {};
}

}  // namespace hokm
