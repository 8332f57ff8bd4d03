// Duplicate strength of Expert under other search settings, for measuring a setting before it
// becomes the default. Runs in parallel as separate processes, one seed each, pooled after:
//   expert_strength --seed S --hands N --team2 0..3 [--set name=value ...] [--out FILE]
//   expert_strength --pool FILE...
// --out writes one line per deal (the first partnership's points, both together); --pool
// reads such files and prints the pooled share with its 95% confidence interval.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ai/expert.h"
#include "ai/expert_duplicate.h"
#include "ai/expert_table.h"

namespace {

using hokm::expert::Config;

// Finds the field by name in tables of pointers into c and writes through the pointer, so a new
// setting needs only a table row. Returns false for an unknown name and leaves c as it was.
bool Set(Config& c, const std::string& name, double value) {
  const std::map<std::string, double*> reals = {
      {"inferenceFloor", &c.inferenceFloor},
      {"rationalFactor", &c.rationalFactor},
      {"followLow", &c.playModel.followLow},
      {"winCheap", &c.playModel.winCheap},
      {"winCheapLast", &c.playModel.winCheapLast},
      {"ruffLow", &c.playModel.ruffLow},
      {"discardLow", &c.playModel.discardLow},
      {"leadMaster", &c.playModel.leadMaster},
      {"noRuff", &c.playModel.noRuff},
      {"thirdWin", &c.playModel.thirdWin},
      {"lastWin", &c.playModel.lastWin},
      {"secondMaster", &c.playModel.secondMaster},
      {"leadLow", &c.playModel.leadLow},
      {"winHigh", &c.playModel.winHigh},
  };
  if (auto it = reals.find(name); it != reals.end()) {
    *it->second = value;
    return true;
  }
  // The real-valued settings have returned by now, so dropping the fraction here affects only
  // whole numbers and switches: 2.9 becomes 2.
  const auto v = static_cast<long>(value);
  const std::map<std::string, int*> ints = {
      {"exactCards", &c.exactCards},
      {"horizonTricks", &c.horizonTricks},
      {"trumpHorizonTricks", &c.trumpHorizonTricks},
      {"worlds", &c.worlds},
      {"minWorlds", &c.minWorlds},
      {"trumpWorlds", &c.trumpWorlds},
      {"trumpMinWorlds", &c.trumpMinWorlds},
      {"trumpMargin", &c.trumpMargin},
      {"inference", &c.inference},

      {"inferenceTries", &c.inferenceTries},
      {"rationalMargin", &c.rationalMargin},
      {"rationalPlays", &c.rationalPlays},
  };
  const std::map<std::string, uint64_t*> big = {
      {"nodeBudget", &c.nodeBudget},
      {"hardNodeBudget", &c.hardNodeBudget},
      {"worldNodeCap", &c.worldNodeCap},
      {"trumpNodeBudget", &c.trumpNodeBudget},
      {"trumpHardNodeBudget", &c.trumpHardNodeBudget},
      {"trumpSolveCap", &c.trumpSolveCap},
  };
  if (auto it = ints.find(name); it != ints.end()) {
    *it->second = static_cast<int>(v);
    return true;
  }
  if (auto it = big.find(name); it != big.end()) {
    *it->second = static_cast<uint64_t>(v);
    return true;
  }
  // The switches test the truncated v, so 1 turns one on, while 0.5 has become 0 and turns it off.
  if (name == "trumpSearchSuits") {
    c.trumpSearchSuits = v != 0;
    return true;
  }
  if (name == "modelPartner") {
    c.modelPartner = v != 0;
    return true;
  }
  if (name == "shufflePrior") {
    c.shufflePrior = v != 0;
    return true;
  }
  return false;
}

// Each pair is one hand: x the first partnership's points, y the points of both.
void Print(const std::vector<std::pair<double, double>>& hands) {
  double sx = 0;
  double sy = 0;
  for (const auto& [x, y] : hands) {
    sx += x;
    sy += y;
  }
  const double n = static_cast<double>(hands.size());
  // The variance divides by n - 1 and the share by sy, so one hand, or hands without points, give
  // no estimate.
  if (n < 2 || sy <= 0) {
    std::printf("too few hands\n");
    return;
  }
  // A ratio of sums, not a mean of per-hand ratios: (1,1) and (1,3) give 2/4 = 50%, where the mean
  // of ratios would be 67%.
  const double share = sx / sy;
  double var = 0;
  // The residuals x - share * y sum to zero by the choice of share, so no mean is subtracted. In
  // the example they are 0.5 and -0.5, and var becomes 0.5 / 1 = 0.5.
  for (const auto& [x, y] : hands) var += (x - share * y) * (x - share * y);
  var /= n - 1;
  // Standard error of a ratio: that of the mean residual, divided by the mean of y. The example
  // gives sqrt(0.5 / 2) / 2 = 0.25, an interval of 1.0 to 99.0.
  const double se = std::sqrt(var / n) / (sy / n);
  std::printf("team 1 share of hand points: %.1f%% (95%% CI %.1f-%.1f), %d hands\n", 100 * share,
              100 * (share - 1.96 * se), 100 * (share + 1.96 * se), static_cast<int>(n));
}

}  // namespace

int main(int argc, char** argv) {
  hokm::DuplicateConfig d;
  d.team1Level = 3;
  d.team2Level = 2;
  // Starts from the current settings, so each --set changes just the one it names.
  Config c = hokm::ExpertSettings();
  std::string out;
  std::vector<std::pair<double, double>> pooled;
  bool pool = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that needs a value but comes last matches no branch below and ends as an unknown
    // argument.
    const bool more = i + 1 < argc;
    if (a == "--pool") {
      // From here on, other arguments are taken as file names, even those that look like options.
      pool = true;
    } else if (pool) {
      std::ifstream f(a);
      double x = 0;
      double y = 0;
      while (f >> x >> y) pooled.emplace_back(x, y);
    } else if (a == "--seed" && more) {
      d.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--hands" && more) {
      d.hands = std::atoi(argv[++i]);
    } else if (a == "--team2" && more) {
      d.team2Level = std::atoi(argv[++i]);
    } else if (a == "--variants") {
      d.variants = true;
    } else if (a == "--out" && more) {
      out = argv[++i];
    } else if (a == "--set" && more) {
      const std::string kv = argv[++i];
      // The missing '=' is tested first, because the name and the number are both cut out relative
      // to eq.
      const size_t eq = kv.find('=');
      if (eq == std::string::npos ||
          !Set(c, kv.substr(0, eq), std::strtod(kv.c_str() + eq + 1, nullptr))) {
        std::fprintf(stderr, "unknown setting: %s\n", kv.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", a.c_str());
      return 2;
    }
  }
  if (pool) {
    Print(pooled);
    return 0;
  }
  // RunDuplicate receives only d, so the changed settings have to be installed before it is
  // called.
  hokm::SetExpertSettings(c);
  const hokm::DuplicateResult r = hokm::RunDuplicate(d);
  if (!out.empty()) {
    std::ofstream f(out);
    // Two numbers separated by a space, the form the --pool branch reads back with >>.
    for (const auto& [x, y] : r.perHand) f << x << ' ' << y << '\n';
  }
  Print(r.perHand);
  return 0;
}
