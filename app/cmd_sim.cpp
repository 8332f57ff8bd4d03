// hokm sim: whole matches on the headless table.
//
// Besides the options in the usage, two for the checks:
//   --stop-after-plays N   leave the process abruptly (exit code 3, nothing flushed) right after
//                          the N-th play has been written through; the crash test resumes from it
//   --verify FILE [--reference REF]
//                          check a record instead of playing: every match consistent (52 cards,
//                          legal plays, trick winners, scores and points); with REF, every
//                          "resume" line of FILE must describe a position some match of REF
//                          reached
//   --step-frames          step fixed frames of the target rate instead of jumping to the next
//                          wake-up
#include <chrono>
#include <cstdio>
#include <random>

#include "ai/expert_duplicate.h"
#include "app/commands.h"
#include "app/output_files.h"
#include "app/record_check.h"
#include "app/sim_runner.h"
#include "platform/prefs.h"

namespace hokm {

namespace {

int Verify(const SimConfig& cfg) {
  std::vector<std::string> problems;
  RecordCheckTotals totals;
  if (!CheckRecordFile(cfg.verify, cfg.reference, problems, totals)) {
    for (const std::string& p : problems) std::fprintf(stderr, "hokm: %s\n", p.c_str());
    return 1;
  }
  std::printf("record consistent: %d matches, %d hands, %ld plays, %d resumes checked\n",
              totals.matches, totals.hands, totals.plays, totals.resumes);
  return 0;
}

}  // namespace

int RunSim(const Options& options) {
  SimConfig cfg;
  if (std::string error = ParseSimArgs(options.args, cfg); !error.empty()) {
    std::fprintf(stderr, "hokm: %s\n%s", error.c_str(), Usage().c_str());
    return 2;
  }
  if (!cfg.verify.empty()) return Verify(cfg);
  if (cfg.duplicate) {
    DuplicateConfig d;
    d.hands = cfg.hands > 0 ? cfg.hands : d.hands;
    d.seed = options.seed ? *options.seed : 1;
    d.team1Level = cfg.team1Level;
    d.team2Level = cfg.team2Level;
    d.variants = cfg.variants;
    const DuplicateResult r = RunDuplicate(d);
    std::printf("team 1 share of hand points: %.1f%% (95%% CI %.1f-%.1f), %d hands\n", r.share,
                r.low, r.high, r.hands);
    if (d.team1Level == d.team2Level) {
      std::printf("the same level on both sides: %d of %d deals played the same both times%s\n",
                  r.sameTwice, r.hands,
                  r.sameTwice == r.hands ? ", so this replays each deal and measures nothing" : "");
    }
    return 0;
  }
  // A data folder given is the folder to write through to, unless --store says otherwise.
  if (options.dataDir && !cfg.storeGiven) cfg.sqlite = true;
  cfg.seed = options.seed ? *options.seed : std::random_device{}();

  const std::string dataDir = DataDir(options);
  // Whatever the store of this run, a record over the folder's store would destroy it.
  if (!cfg.record.empty()) {
    const OutputCheck check = CheckOutputFile("--record", cfg.record, dataDir, OutputWrite::Stream);
    if (check.exitCode != 0) {
      std::fprintf(stderr, "hokm: %s\n%s", check.error.c_str(),
                   check.exitCode == 2 ? Usage().c_str() : "");
      return check.exitCode;
    }
  }
  std::unique_ptr<PrefStores> stores;
  if (cfg.sqlite) {
    // The store was asked for (--store sqlite, --resume or --data-dir): playing in memory
    // instead would report success for a run that saved nothing.
    PrefsOpenResult opened = PrefStores::OpenFolder(dataDir);
    if (!opened.stores) {
      std::fprintf(stderr, "hokm: %s\n", opened.error.c_str());
      return 1;
    }
    stores = std::move(opened.stores);
  } else {
    stores = PrefStores::InMemory();
  }
  // A save that failed even once left steps that a crash would have lost: the run is no success,
  // whether or not the writes went through later.
  std::string saveError;
  stores->saveFailingChanged.Add([&](bool failing) {
    if (failing && saveError.empty()) saveError = stores->SaveError();
  });
  const auto t0 = std::chrono::steady_clock::now();
  SimResult r = RunSimulation(cfg, *stores, cfg.print ? stdout : nullptr);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  stores->Save();
  if (!saveError.empty()) {
    std::fprintf(stderr, "hokm: saving to %s failed during the run (%s); %s\n", dataDir.c_str(),
                 saveError.c_str(),
                 stores->HasPendingWrites() ? "the last steps are not saved"
                                            : "every step was written once it could be");
    return 1;
  }
  if (!r.ok) {
    std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
    return 1;
  }
  const RecordTotals& t = r.totals;
  std::printf(
      "%d matches (seed %llu): team 1 won %d, team 2 won %d, drawn %d; %d hands, %d tricks, "
      "%ld plays",
      t.matches, static_cast<unsigned long long>(cfg.seed), t.team1Wins, t.team2Wins, t.draws,
      t.hands, t.tricks, t.plays);
  if (t.resumes > 0) std::printf(", %d resumed", t.resumes);
  if (r.mendedPlays > 0) std::printf(", %ld illegal choices mended", r.mendedPlays);
  std::printf("\n%.3f s, %.0f matches/s, store %s\n", seconds,
              seconds > 0 ? t.matches / seconds : 0.0, cfg.sqlite ? "sqlite" : "memory");
  std::printf("digest %s\n", r.digest.c_str());
  return 0;
}

}  // namespace hokm
