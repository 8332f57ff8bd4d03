/*
 * Turns argument lists, given without the program name, into Options and checks the fields or the
 * error text that come back. A refusal is reported as text in error, so the tables of bad input
 * match a fragment of the message and leave its full wording free. Global and window options come
 * before a subcommand; after it, words that are not global options are left in args. The last test
 * checks the usage text itself: what it names, what it leaves out and how wide its lines are.
 */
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
    // Taking the global options out must leave the subcommand's own words in order, so both
    // argument orders give the same args.
    EXPECT_EQ(o.args, (std::vector<std::string>{"--matches", "3"}));
  }
  EXPECT_TRUE(ParseOptions({"prefs", "-h"}).help);
  EXPECT_TRUE(ParseOptions({"sim", "--version"}).version);
  EXPECT_TRUE(ParseOptions({"sim", "--stats"}).stats);
}

TEST(Options, BadArgumentsAreErrors) {
  struct Case {
    std::vector<std::string> argv;
    std::string errorPart;
  };
  // A seed must be digits only: a sign or a leading space is refused, though the C conversion
  // functions would take both. 18446744073709551616 is 2^64, one more than 64 unsigned bits hold,
  // and must not wrap to 0.
  for (const Case& c : std::vector<Case>{{{"--bogus"}, "unknown argument"},
                                         {{"--seed"}, "missing value"},
                                         {{"--seed", "-3"}, "non-negative"},
                                         {{"--seed", "12x"}, "non-negative"},
                                         {{"--seed", "+5"}, "non-negative"},
                                         {{"--seed", " 5"}, "non-negative"},
                                         {{"--seed", "18446744073709551616"}, "non-negative"},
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

namespace hokm {

TEST(Options, WindowFlagsPickTheSceneTheSizeAndWhenToStop) {
  Options o = ParseOptions(
      {"--scene", "Demo", "--frames", "120", "--seconds", "2.5", "--size", "450x800", "--stats"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.command, "");
  EXPECT_EQ(o.scene.value_or(""), "Demo");
  EXPECT_EQ(o.frames, 120);
  EXPECT_DOUBLE_EQ(o.seconds, 2.5);
  EXPECT_EQ(o.width, 450);
  EXPECT_EQ(o.height, 800);
  EXPECT_TRUE(o.stats);
}

TEST(Options, BadWindowFlagsAreErrors) {
  struct Case {
    std::vector<std::string> argv;
    std::string errorPart;
  };
  // 10x10 and 450x99999 have the right form, so it is their size that gets them refused. A window
  // flag before a subcommand is an error, while the same flag after it is passed on; the empty
  // errorPart marks that row.
  for (const Case& c : std::vector<Case>{
           {{"--scene", "../etc"}, "scene name"},
           {{"--scene", ""}, "scene name"},
           {{"--frames", "0"}, "positive integer"},
           {{"--frames", "-5"}, "positive integer"},
           {{"--seconds", "nan"}, "positive number"},
           {{"--seconds", "0"}, "positive number"},
           {{"--size", "450"}, "WIDTHxHEIGHT"},
           {{"--size", "10x10"}, "WIDTHxHEIGHT"},
           {{"--size", "450x99999"}, "WIDTHxHEIGHT"},
           {{"--frames"}, "missing value"},
           {{"--frames", "3", "sim"}, "--frames is for the game window"},
           {{"sim", "--frames", "3"}, ""}}) {  // after a subcommand: the subcommand's word
    Options o = ParseOptions(c.argv);
    // Finding an empty string succeeds at position 0 in any message, so the row that expects no
    // error needs its own branch.
    if (c.errorPart.empty()) {
      EXPECT_EQ(o.error, "");
      EXPECT_EQ(o.args, (std::vector<std::string>{"--frames", "3"}));
    } else {
      EXPECT_NE(o.error.find(c.errorPart), std::string::npos) << c.argv[0] << ": " << o.error;
    }
  }
}

TEST(Options, WindowSettingsAreReadForTheFirstScene) {
  Options o = ParseOptions({"--play-by", "drag", "--speed", "3", "--lang", "en", "--ui-dump", "u"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.tapToPlay, false);
  EXPECT_EQ(o.speed, 3);
  EXPECT_EQ(o.lang, 1);
  EXPECT_EQ(o.uiDump, "u");
  Options plain = ParseOptions({});
  EXPECT_FALSE(plain.tapToPlay || plain.speed || plain.lang);
  EXPECT_EQ(ParseOptions({"--play-by", "tap", "--lang", "fa"}).tapToPlay, true);
  EXPECT_EQ(ParseOptions({"--lang", "fa"}).lang, 0);
  struct Case {
    std::vector<std::string> argv;
    std::string errorPart;
  };
  // 12 begins with an allowed digit, so the whole word has to be checked. In the last row the flag
  // itself is good, and only the subcommand after it makes it an error.
  for (const Case& c : std::vector<Case>{{{"--play-by", "swipe"}, "tap or drag"},
                                         {{"--speed", "4"}, "0, 1, 2 or 3"},
                                         {{"--speed", "-1"}, "0, 1, 2 or 3"},
                                         {{"--speed", "12"}, "0, 1, 2 or 3"},
                                         {{"--lang", "de"}, "fa or en"},
                                         {{"--ui-dump", ""}, "file name"},
                                         {{"--speed"}, "missing value"},
                                         {{"--lang", "en", "prefs"}, "for the game window"}}) {
    Options bad = ParseOptions(c.argv);
    EXPECT_NE(bad.error.find(c.errorPart), std::string::npos) << c.argv[0] << ": " << bad.error;
  }
}

}  // namespace hokm

namespace hokm {

TEST(Options, TheUsageShowsTheOptionsOfEveryPartButNotThoseOfTheChecks) {
  const std::string usage = Usage();
  for (const char* shown :
       {"--data-dir DIR", "--seed S", "--help", "--size WxH", "--lang fa|en", "--speed 0|1|2|3",
        "--matches N", "--seat0 auto|easy|normal|hard", "--store memory|sqlite", "--print"})
    EXPECT_NE(usage.find(shown), std::string::npos) << shown;
  for (const char* hidden : {"--stop-after-plays", "--verify", "--reference", "--step-frames"})
    EXPECT_EQ(usage.find(hidden), std::string::npos) << hidden;
  // Walks the text with at on a line's first byte and end on its newline. The ASSERT has to leave
  // the test when no newline is found: end would be npos, end + 1 would wrap to 0 and the loop
  // would start over.
  for (size_t at = 0, end; at < usage.size(); at = end + 1) {
    end = usage.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "the usage ends with a newline";
    EXPECT_LE(end - at, 100u) << usage.substr(at, end - at);
  }
}

}  // namespace hokm
