#include "app/options.h"

#include <gtest/gtest.h>

namespace hokm {

TEST(Options, GlobalOptionsStandBeforeOrAfterTheSubcommand) {
  for (auto argv : std::vector<std::vector<std::string>>{
           {"--data-dir", "d", "--seed", "5", "sim", "--matches", "3"},
           {"sim", "--matches", "3", "--data-dir", "d", "--seed", "5"}}) {
    Options o = ParseOptions(argv);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.command, "sim");
    EXPECT_EQ(o.dataDir.value_or(""), "d");
    EXPECT_EQ(o.seed.value_or(0), 5u);
    EXPECT_EQ(o.args, (std::vector<std::string>{"--matches", "3"}));
  }
}

TEST(Options, BadArgumentsAreErrors) {
  struct Case {
    std::vector<std::string> argv;
    std::string errorPart;
  };
  for (const Case& c : std::vector<Case>{{{"--bogus"}, "unknown argument"},
                                         {{"--seed"}, "missing value"},
                                         {{"--seed", "-3"}, "non-negative"},
                                         {{"--seed", "12x"}, "non-negative"},
                                         {{"--data-dir", ""}, "needs a folder"},
                                         {{"play"}, "unknown argument"}}) {
    Options o = ParseOptions(c.argv);
    EXPECT_NE(o.error.find(c.errorPart), std::string::npos) << c.argv[0] << ": " << o.error;
  }
}

TEST(Options, DataDirOverrideWins) {
  Options o;
  o.dataDir = "x/y";
  EXPECT_EQ(DataDir(o), "x/y");
}

}  // namespace hokm
