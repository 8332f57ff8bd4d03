#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "app/sim_runner.h"

namespace hokm {
namespace {

std::string Parse(std::vector<std::string> args, SimConfig& cfg) {
  cfg = SimConfig();
  return ParseSimArgs(args, cfg);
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
  ASSERT_EQ(Parse({}, cfg), "");
  EXPECT_EQ(cfg.matches, 1);
  EXPECT_EQ(cfg.seat0Level, -1);
  EXPECT_FALSE(cfg.sqlite);
  // A resume reads the saved match, so it goes to the data folder's store.
  ASSERT_EQ(Parse({"--resume"}, cfg), "");
  EXPECT_TRUE(cfg.sqlite);
}

TEST(SimArgsTest, ReadsTheExpertLevelAndDuplicateHands) {
  SimConfig cfg;
  ASSERT_EQ(Parse({"--difficulty", "3", "--seat0", "expert"}, cfg), "");
  EXPECT_EQ(cfg.difficulty, 3);
  EXPECT_EQ(cfg.seat0Level, 3);
  EXPECT_STREQ(Seat0Text(cfg.seat0Level), "expert");
  ASSERT_EQ(Parse({"--duplicate", "--team1", "expert", "--team2", "normal", "--hands", "40"}, cfg),
            "");
  EXPECT_TRUE(cfg.duplicate);
  EXPECT_EQ(cfg.team1Level, 3);
  EXPECT_EQ(cfg.team2Level, 1);
  EXPECT_EQ(cfg.hands, 40);
}

TEST(SimArgsTest, DuplicateHandsEndWithTheShareLine) {
  // The same levels on both sides share the points evenly: each deal's two plays mirror.
  const auto run = [](const std::string& args) {
    const std::string cmd = std::string(HOKM_BINARY) + " sim --duplicate " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
  };
  EXPECT_EQ(run("--team1 hard --team2 hard --hands 30 --seed 4"),
            "team 1 share of hand points: 50.0% (95% CI 50.0-50.0), 30 hands\n");
  const std::string mixed = run("--team1 hard --team2 easy --hands 30 --seed 4");
  EXPECT_TRUE(std::regex_match(
      mixed,
      std::regex(
          R"(team 1 share of hand points: \d+\.\d% \(95% CI -?\d+\.\d-\d+\.\d\), 30 hands\n)")))
      << mixed;
  // A seed gives the same hands.
  EXPECT_EQ(mixed, run("--team1 hard --team2 easy --hands 30 --seed 4"));
}

TEST(SimArgsTest, RefusesBadValuesWithOneLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--matches", "0"},
      {"--matches", "-3"},
      {"--matches", "many"},
      {"--matches"},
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
      {"--bogus"},
      {"--resume", "--store", "memory"},
      {"--reference", "a.jsonl"},
  };
  for (const auto& args : bad) {
    SimConfig cfg;
    const std::string error = Parse(args, cfg);
    EXPECT_FALSE(error.empty()) << args[0];
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(SimArgsTest, TheCommandLineRefusesBadValuesWithTheUsageAndExitCode2) {
  const std::string cmd = std::string(HOKM_BINARY) + " sim --length 4 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(out.find("--length"), std::string::npos);
  EXPECT_NE(out.find("usage"), std::string::npos);
}

TEST(SimArgsTest, TheCommandPrintsASummaryAndTheDigestOfItsRecord) {
  const std::string cmd = std::string(HOKM_BINARY) + " sim --matches 2 --seed 3 2>&1";
  auto run = [&] {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
  };
  const std::string out = run();
  const size_t at = out.find("digest ");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string digest = out.substr(at + 7, 64);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(out.find("2 matches"), std::string::npos);
  const std::string again = run();
  EXPECT_EQ(again.substr(again.find("digest ") + 7, 64), digest);
}

}  // namespace
}  // namespace hokm
