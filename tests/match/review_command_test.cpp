// hokm review: the printed review of a recorded match against the solver run on each position,
// and the answers to bad arguments and bad records.
// GCC 12 warns of an uninitialised member inside its own std::regex when it builds without
// optimisation; the warning is about the library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "ai/expert_hand.h"
#include "ai/expert_solver.h"
#include "ai/hand_review.h"
#include "app/review_record.h"

namespace hokm {
namespace {

// The exit code starts at -1, which no test expects, so a command that could not be started fails
// the checks instead of passing for a clean run.
struct Outcome {
  std::string out;
  std::string err;
  int exitCode = -1;
};

// Standard output comes back through the pipe while standard error goes to errFile, so a test can
// check the two apart. The arguments and the path are pasted into a shell command without quotes,
// so they must hold no spaces or shell characters.
Outcome RunHokm(const std::string& args, const std::string& errFile) {
  Outcome r;
  FILE* p = popen((std::string(HOKM_BINARY) + " " + args + " 2>" + errFile).c_str(), "r");
  if (p == nullptr) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  // pclose waits for the command to end, so its error file is complete before it is read below.
  r.exitCode = WEXITSTATUS(pclose(p));
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  return r;
}

class ReviewCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() /
           ("hokm_review_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Each run overwrites the same error file; the text of earlier runs lives on in their Outcome.
  Outcome Run(const std::string& args) { return RunHokm(args, Path("stderr")); }

  std::filesystem::path dir_;
};

// An id is suit * 13 + rank, both counted from zero in the order of the two tables: "10♠" is suit
// 1, rank 8, so 21. Text that names no card gives -1.
int IdOfText(const std::string& t) {
  static const std::string kSuitCount[] = {"♥", "♠", "♦", "♣"};
  static const std::string kNumbers[] = {"2", "3",  "4", "5", "6", "7", "8",
                                         "9", "10", "J", "Q", "K", "A"};
  for (int s = 0; s < 4; ++s) {
    for (int n = 0; n < 13; ++n) {
      if (kNumbers[n] + kSuitCount[s] == t) return s * 13 + n;
    }
  }
  return -1;
}

// Turns a list separated by spaces into a mask with one bit per card id: "2♥ A♥" sets bits 0 and
// 12. An unknown word fails the test but sets no bit, as a shift by -1 is undefined.
uint64_t IdsOfText(const std::string& list) {
  std::istringstream in(list);
  uint64_t m = 0;
  for (std::string w; in >> w;) {
    const int id = IdOfText(w);
    EXPECT_GE(id, 0) << w;
    if (id >= 0) m |= uint64_t{1} << id;
  }
  return m;
}

// Walks the printed lines and the recorded hands together: a header starts a hand, each card line
// is checked against the position before that card, then the card is played on the test's own copy
// of the hand.
TEST_F(ReviewCommandTest, ThePrintedReviewOfAMatchAgreesWithTheSolverOnEveryPosition) {
  const std::string record = Path("r.jsonl");
  ASSERT_EQ(Run("sim --matches 1 --length 3 --variants --seed 4 --record " + record).exitCode, 0);
  const Outcome o = Run("review " + record + " --match 0");
  ASSERT_EQ(o.exitCode, 0) << o.err;

  std::ifstream in(record);
  std::vector<RecordedHand> hands;
  std::string error;
  ASSERT_TRUE(ReadRecordedHands(in, hands, error)) << error;
  ASSERT_FALSE(hands.empty());

  const std::regex header(R"(^match (\d+) hand (\d+): .*$)");
  // Groups: 1 trick number, 2 seat, 3 card played, 4 best cards, 5 cost, 6 and 7 points before and
  // after, 8 the expert's card, 9 the estimate mark. Everything from "best" on is optional as a
  // whole, so a line with just the played card matches too.
  const std::regex card(R"(^  (\d+) +seat (\d)  (\S+)(?:  best (.+)  cost (\d+) tricks?  )"
                        R"(points ([+-]\d) -> ([+-]\d)  expert (\S+)(  estimate)?)?$)");
  const std::regex summary(R"(^  your cards cost (\d+) tricks?.*$)");
  std::istringstream lines(o.out);
  size_t handIndex = 0;
  expert::Solver solver(18);
  // Empty until the first header, so a card line printed before any header fails the has_value
  // check.
  std::optional<expert::OpenHand> h;
  int exactChecked = 0;
  int costSum = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, header)) {
      ASSERT_LT(handIndex, hands.size());
      // Hands are taken in the order of the record, so a hand left out or printed out of order
      // shows up here or in the final count.
      const RecordedHand& rh = hands[handIndex++];
      ASSERT_EQ(std::stoi(m[2]), rh.hand);
      h.emplace(rh.start.hands, rh.start.choice, rh.start.hakem);
      costSum = 0;
      continue;
    }
    // The summary's total must equal the costs printed for seat 0 since the last header.
    if (std::regex_match(line, m, summary)) {
      EXPECT_EQ(std::stoi(m[1]), costSum) << line;
      continue;
    }
    ASSERT_TRUE(std::regex_match(line, m, card)) << line;
    ASSERT_TRUE(h.has_value());
    const int seat = std::stoi(m[2]);
    const int played = IdOfText(m[3]);
    ASSERT_EQ(seat, h->ToPlay()) << line;
    // Tricks are numbered from one: with 3 and 2 taken, the next card belongs to trick 6.
    ASSERT_EQ(std::stoi(m[1]), h->team1Tricks() + h->team2Tricks() + 1) << line;
    if (m[4].matched) {
      EXPECT_TRUE(seat == 0 || seat == 2) << line;
      const uint64_t best = IdsOfText(m[4]);
      const int pointsBefore = std::stoi(m[6]);
      const int pointsAfter = std::stoi(m[7]);
      EXPECT_EQ(best & ~h->Legal(), 0u) << line;
      EXPECT_GE(IdOfText(m[8]), 0) << line;
      EXPECT_NE((h->Legal() >> IdOfText(m[8])) & 1, 0u) << "Expert's card is legal: " << line;
      // Seat 2's cards are judged as well, but their cost stays out of the sum.
      if (seat == 0) costSum += std::stoi(m[5]);
      if (!m[9].matched) {
        // The solver's own points for every legal card of the position.
        std::array<int8_t, 64> values{};
        // One solver serves the whole match, so it is cleared and its limits are set again for
        // each position. The horizon is the full hand and the node limit the largest 64-bit
        // number, so that neither cuts the search short.
        solver.Clear();
        solver.ResetNodes();
        solver.SetHorizon(kTricksPerHand);
        solver.SetNodeLimit(~uint64_t{0});
        const Position p = h->Open();
        const expert::Mask legal = solver.SolveMoves(p, values);
        // Below anything an int8_t can hold, so the first legal card always replaces it.
        int top = -1000;
        for (expert::Mask x = legal; x != 0; x &= x - 1)
          top = std::max<int>(top, values[std::countr_zero(x)]);
        const int choice = p.choice;
        // The solver numbers cards by its own bits, which depend on the hand's choice, while the
        // printed text and the best mask use plain ids. Each id must be converted before it
        // indexes values.
        auto valueOf = [&](int id) {
          return values[static_cast<size_t>(expert::BitOfId(choice, id))];
        };
        // The review prints whole points; multiplying them by kUnit compares them in the solver's
        // scale without rounding.
        EXPECT_EQ(pointsBefore * expert::kUnit, top) << line;
        EXPECT_EQ(pointsAfter * expert::kUnit, valueOf(played)) << line;
        for (uint64_t x = best; x != 0; x &= x - 1) {
          EXPECT_EQ(valueOf(std::countr_zero(x)), top) << "a best card: " << line;
        }
        // A card that costs no trick is among the best.
        if (std::stoi(m[5]) == 0) {
          EXPECT_NE((best >> played) & 1, 0u) << line;
        }
        // Counts the positions really compared with the solver, so that the test cannot pass on
        // estimates alone.
        ++exactChecked;
      }
    }
    // Played last, because every check above needs the position as it stood before the card.
    ASSERT_TRUE(h->Play(played)) << line;
  }
  EXPECT_EQ(handIndex, hands.size());
  EXPECT_GT(exactChecked, 20);
}

TEST_F(ReviewCommandTest, BadArgumentsAndBadRecordsGetAClearAnswer) {
  const std::string record = Path("r.jsonl");
  ASSERT_EQ(Run("sim --matches 1 --length 3 --seed 2 --record " + record).exitCode, 0);
  std::ifstream in(record);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  // A record whose first play names a card its seat does not hold.
  std::string wrong = text;
  const size_t play = wrong.find("\"ev\":\"play\"");
  ASSERT_NE(play, std::string::npos);
  // The 8 is the length of "card":[ with its quotes, so cardAt is the first digit of the first
  // number in the brackets.
  const size_t cardAt = wrong.find("\"card\":[", play) + 8;
  // Swaps one digit for another, so the line keeps its length and still parses; the error has to
  // come from replaying the hand.
  wrong[cardAt] = wrong[cardAt] == '0' ? '1' : '0';
  // The temporary stream closes at the end of the statement, so the file is written out before a
  // command reads it.
  std::ofstream(Path("wrong.jsonl")) << wrong;
  std::ofstream(Path("junk.jsonl")) << "{\"ev\":\"deal\",\"match\":0}\n";
  std::ofstream(Path("text.jsonl")) << "not a record\n";
  // Keeps everything up to the newline before the first hand_end line, so the record stops at a
  // line boundary with its first hand still open.
  std::ofstream(Path("cut.jsonl"))
      << text.substr(0, text.rfind('\n', text.find("\"ev\":\"hand_end\"")) + 1);

  // Exit code 2 answers bad arguments, and 1 a record that cannot be read or reviewed or a hand it
  // does not hold. The text is looked for in standard error only.
  const struct {
    std::string args;
    int code;
    std::string says;
  } cases[] = {
      {"review", 2, "needs a record file"},
      {"review " + record + " --hand 0", 2, "--hand goes with --match"},
      {"review " + record + " --match", 2, "--match"},
      {"review " + record + " --match x", 2, "--match"},
      {"review " + record + " --frobnicate", 2, "unknown review argument"},
      {"review " + record + " " + record, 2, "unknown review argument"},
      {"review " + Path("missing.jsonl"), 1, "cannot read"},
      {"review " + record + " --match 0 --hand 99", 1, "no such hand"},
      {"review " + record + " --match 5", 1, "no such hand"},
      {"review " + Path("junk.jsonl"), 1, "line 1: malformed"},
      {"review " + Path("text.jsonl"), 1, "line 1: not a line of a game record"},
      {"review " + Path("wrong.jsonl") + " --match 0 --hand 0", 1, "is not one its seat"},
      {"review " + Path("cut.jsonl"), 1, "did not end"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.exitCode, c.code) << c.args << "\n" << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args << "\n" << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n') > 0, true) << c.args;
  }
  // The good record reviews: one line per card of its first hand, then the summary.
  const Outcome good = Run("review " + record + " --match 0 --hand 0");
  ASSERT_EQ(good.exitCode, 0) << good.err;
  // rfind from position 0 can match only at the very start, so this checks how the output begins.
  EXPECT_EQ(good.out.rfind("match 0 hand 0: ", 0), 0u) << good.out;
  EXPECT_NE(good.out.find("your cards cost"), std::string::npos);
}

}  // namespace
}  // namespace hokm
