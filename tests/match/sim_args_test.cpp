/*
 * Checks the options of hokm sim at two levels: ParseSimArgs called directly on lists of words,
 * and the built program run through a shell with its printed text and exit code compared. The
 * parser tests cover defaults, the number each word stands for, and refused values. The tests of
 * the program rely on fixed seeds, so that the same command must print the same shares or the same
 * digest each time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/sim_runner.h"

namespace hokm {
namespace {

// Resets cfg first, so a test can reuse one variable without options left over from its last call.
// Returns the parser's error text, which is empty when the arguments are accepted.
std::string Parse(std::vector<std::string> args, SimConfig& cfg) {
  cfg = SimConfig();
  return ParseSimArgs(args, cfg);
}

struct Outcome {
  std::string out;  // stdout and stderr
  int exitCode = -1;
};

// Merges standard error into the pipe, so a refusal and its usage text land in out. If the command
// cannot be started, the exit code stays -1.
Outcome RunHokm(const std::string& args) {
  Outcome r;
  FILE* p = popen((std::string(HOKM_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  r.exitCode = WEXITSTATUS(pclose(p));
  return r;
}

TEST(SimArgsTest, ReadsEveryOption) {
  SimConfig cfg;
  ASSERT_EQ(Parse({"--matches", "12", "--difficulty", "2", "--length", "9", "--variants", "--seat0",
                   "normal", "--record", "r.jsonl", "--store", "sqlite", "--print"},
                  cfg),
            "");
  EXPECT_EQ(cfg.matches, 12);
  EXPECT_EQ(cfg.difficulty, 2);
  EXPECT_EQ(cfg.length, 9);
  EXPECT_TRUE(cfg.variants);
  EXPECT_EQ(cfg.seat0Level, 1);
  EXPECT_EQ(cfg.record, "r.jsonl");
  EXPECT_TRUE(cfg.sqlite);
  EXPECT_TRUE(cfg.print);
  // With no arguments every field checked here must be back at its default, though the same cfg
  // held other values a moment ago.
  ASSERT_EQ(Parse({}, cfg), "");
  EXPECT_EQ(cfg.matches, 1);
  EXPECT_EQ(cfg.seat0Level, -1);
  EXPECT_FALSE(cfg.sqlite);
  // A resume reads the saved match, so it goes to the data folder's store.
  ASSERT_EQ(Parse({"--resume"}, cfg), "");
  EXPECT_TRUE(cfg.sqlite);
  // The options of the checks.
  ASSERT_EQ(Parse({"--step-frames", "--stop-after-plays", "40", "--verify", "a.jsonl",
                   "--reference", "b.jsonl"},
                  cfg),
            "");
  EXPECT_TRUE(cfg.stepFrames);
  EXPECT_EQ(cfg.stopAfterPlays, 40);
  EXPECT_EQ(cfg.verify, "a.jsonl");
  EXPECT_EQ(cfg.reference, "b.jsonl");
}

// Each row names the field it sets through a pointer to member, so one loop can check options that
// land in different fields.
TEST(SimArgsTest, EachWordOfAChoiceSetsItsValue) {
  struct Case {
    std::vector<std::string> args;
    int SimConfig::*field;
    int value;
  };
  for (const Case& c : std::vector<Case>{{{"--seat0", "auto"}, &SimConfig::seat0Level, -1},
                                         {{"--seat0", "easy"}, &SimConfig::seat0Level, 0},
                                         {{"--seat0", "hard"}, &SimConfig::seat0Level, 2},
                                         {{"--difficulty", "0"}, &SimConfig::difficulty, 0},
                                         {{"--length", "3"}, &SimConfig::length, 3},
                                         {{"--length", "9"}, &SimConfig::length, 9}}) {
    SimConfig cfg;
    ASSERT_EQ(Parse(c.args, cfg), "") << c.args[0] << " " << c.args[1];
    EXPECT_EQ(cfg.*c.field, c.value) << c.args[0] << " " << c.args[1];
  }
  // The store is already off sqlite by default, so this shows that the word is accepted and does
  // not switch it on.
  SimConfig cfg;
  ASSERT_EQ(Parse({"--store", "memory"}, cfg), "");
  EXPECT_FALSE(cfg.sqlite);
}

TEST(SimArgsTest, ReadsTheExpertLevelAndDuplicateHands) {
  SimConfig cfg;
  ASSERT_EQ(Parse({"--difficulty", "3", "--seat0", "expert"}, cfg), "");
  EXPECT_EQ(cfg.difficulty, 3);
  EXPECT_EQ(cfg.seat0Level, 3);
  // Goes the other way, from the stored number back to the word of the command line.
  EXPECT_STREQ(Seat0Text(cfg.seat0Level), "expert");
  ASSERT_EQ(Parse({"--duplicate", "--team1", "expert", "--team2", "normal", "--hands", "40"}, cfg),
            "");
  EXPECT_TRUE(cfg.duplicate);
  EXPECT_EQ(cfg.team1Level, 3);
  EXPECT_EQ(cfg.team2Level, 1);
  EXPECT_EQ(cfg.hands, 40);
}

TEST(SimArgsTest, DuplicateHandsEndWithTheShareLine) {
  // A level that draws nothing plays each deal the same way twice against itself, and says so.
  const auto run = [](const std::string& args) {
    // Errors are merged into the output, so a failed run shows its message in the comparison
    // instead of an empty string.
    const std::string cmd = std::string(HOKM_BINARY) + " sim --duplicate " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
  };
  // When both plays of every deal are the same, each pair splits evenly: the share is exactly half
  // and the interval has no width, so the whole text can be compared.
  EXPECT_EQ(run("--team1 hard --team2 hard --hands 30 --seed 4"),
            "team 1 share of hand points: 50.0% (95% CI 50.0-50.0), 30 hands\n"
            "the same level on both sides: 30 of 30 deals played the same both times, so this "
            "replays each deal and measures nothing\n");
  // One that draws plays each deal afresh: a control with an interval of its own.
  const std::string easy = run("--team1 easy --team2 easy --hands 30 --seed 4");
  double share = 0, low = 0, high = 0;
  int hands = 0, same = 0;
  // sscanf returns how many fields it filled, so 5 means that the wording matched up to the last
  // number.
  ASSERT_EQ(std::sscanf(easy.c_str(),
                        "team 1 share of hand points: %lf%% (95%% CI %lf-%lf), %d hands\n"
                        "the same level on both sides: %d of 30 deals",
                        &share, &low, &high, &hands, &same),
            5)
      << easy;
  EXPECT_LT(same, 30);
  // The interval must have a real width and hold 50 strictly inside, unlike the 50.0-50.0 above.
  EXPECT_LT(low, 50);
  EXPECT_GT(high, 50);
  EXPECT_EQ(easy.find("measures nothing"), std::string::npos) << easy;
  const std::string mixed = run("--team1 hard --team2 easy --hands 30 --seed 4");
  // The share and its interval with one decimal each, and nothing after them.
  char tail = 0;
  // The final %c takes the character right after "hands". A newline there, checked below, shows
  // that the line ends with no further text.
  ASSERT_EQ(
      std::sscanf(mixed.c_str(), "team 1 share of hand points: %lf%% (95%% CI %lf-%lf), %d hands%c",
                  &share, &low, &high, &hands, &tail),
      5)
      << mixed;
  EXPECT_EQ(hands, 30);
  EXPECT_EQ(tail, '\n');
  EXPECT_LE(low, share);
  EXPECT_LE(share, high);
  char text[64];
  // Writes the parsed numbers back with one decimal and looks for that exact text. A share printed
  // as 61 would come back as 61.0 and not be found.
  std::snprintf(text, sizeof text, "%.1f%% (95%% CI %.1f-%.1f)", share, low, high);
  EXPECT_NE(mixed.find(text), std::string::npos) << mixed;
  // A seed gives the same hands.
  EXPECT_EQ(mixed, run("--team1 hard --team2 easy --hands 30 --seed 4"));
}

TEST(SimArgsTest, RefusesBadValuesWithOneLine) {
  // Besides values out of range, the rows hold options with their value missing, and numbers such
  // as "+3" and " 3" that strtol would take. Others are wrong only in combination: team levels or
  // a hand count without --duplicate, one team without the other, or a resume, which needs the
  // sqlite store, with the memory store.
  const std::vector<std::vector<std::string>> bad = {
      {"--matches", "0"},
      {"--matches", "-3"},
      {"--matches", "many"},
      {"--matches", "+3"},
      {"--matches", " 3"},
      {"--matches", "100000001"},
      {"--matches"},
      {"--difficulty"},
      {"--difficulty", "4"},
      {"--length", "4"},
      {"--length", "7x"},
      {"--seat0", "master"},
      {"--duplicate", "--team1", "expert"},
      {"--duplicate", "--team1", "expert", "--team2", "best"},
      {"--duplicate", "--team1", "hard", "--team2", "easy", "--hands", "0"},
      {"--team1", "hard", "--team2", "easy"},
      {"--hands", "10"},
      {"--store", "cloud"},
      {"--record"},
      {"--stop-after-plays", "0"},
      {"--verify", ""},
      {"--bogus"},
      {"--resume", "--store", "memory"},
      {"--reference", "a.jsonl"},
  };
  for (const auto& args : bad) {
    SimConfig cfg;
    const std::string error = Parse(args, cfg);
    EXPECT_FALSE(error.empty()) << args[0];
    // The error must be a single line with no newline of its own.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Runs the real program, since the usage text and the exit code come from the command and not from
// the error string checked above.
TEST(SimArgsTest, TheCommandLineRefusesBadValuesWithTheUsageAndExitCode2) {
  const Outcome r = RunHokm("sim --length 4");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("--length"), std::string::npos);
  EXPECT_NE(r.out.find("usage"), std::string::npos);
}

TEST(SimArgsTest, TheCommandPrintsASummaryAndTheDigestOfItsRecord) {
  auto run = [] { return RunHokm("sim --matches 2 --seed 3").out; };
  const std::string out = run();
  const size_t at = out.find("digest ");
  // Stops the test here if the word is missing: npos + 7 would wrap round to 6 and pick out
  // unrelated text.
  ASSERT_NE(at, std::string::npos) << out;
  // Skips the 7 characters of "digest " and takes the 64 hex digits after it.
  const std::string digest = out.substr(at + 7, 64);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(out.find("2 matches"), std::string::npos);
  // A second run with the same seed must end in the same digest, which the pinned test below
  // depends on.
  const std::string again = run();
  EXPECT_EQ(again.substr(again.find("digest ") + 7, 64), digest);
}

// The pinned record of play. Any change to dealing, rules, the computer players or the timing of
// the table changes this digest: such a change must update it here, deliberately, in the commit
// that changes play.
TEST(PlayDigest, TwoHundredFixedMatchesPlayAsPinned) {
  constexpr const char* kPinned =
      "bd18c45ca5fb88dece96a979e421d35bebc9bff0ea4eaa48040029d4e4a89ff9";
  // The count and the seed belong to the pin: changing either gives a different record, and so a
  // different digest, with no change in play.
  const Outcome r = RunHokm("sim --matches 200 --seed 1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const size_t at = r.out.find("digest ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(at + 7, 64), kPinned)
      << "hokm sim --matches 200 --seed 1 plays differently. If the change of play is meant, "
         "update the pinned digest in this test in the same commit; if not, find what changed "
         "play.";
}

}  // namespace
}  // namespace hokm
