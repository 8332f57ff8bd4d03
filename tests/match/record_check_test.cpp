/*
 * Checks the record checker from both sides: an untouched record must pass, and copies with one
 * deliberate fault each must fail. One simulated match is played for the whole suite and its lines
 * are kept as JSON in shared state. Each test edits its own copy, which is written back to text
 * and handed to CheckRecord through string streams. The last test adds a second stream, the full
 * match, against which a record that begins with a resume line is judged.
 */
#include "app/record_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "match_fixture.h"

namespace hokm {
namespace {

using nlohmann::json;

// One real match's record, as lines of JSON, to be damaged by each case.
class RecordCheckTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so all cases share one match; seed 4 fixes which match it is. If the
  // run fails, the ASSERT returns early, lines_ stays empty, and SetUp then fails each test before
  // it can index into an empty vector.
  static void SetUpTestSuite() {
    SimConfig cfg;
    cfg.seed = 4;
    cfg.length = 3;
    // Test programs run side by side, each case in its own process.
    cfg.record = (std::filesystem::temp_directory_path() /
                  ("hokm_record_check_" + std::to_string(getpid()) + ".jsonl"))
                     .string();
    ASSERT_TRUE(RunSimulation(cfg, *PrefStores::InMemory()).ok);
    lines_ = testing::ReadRecord(cfg.record);
    std::filesystem::remove(cfg.record);
  }
  void SetUp() override { ASSERT_GT(lines_.size(), 10u); }
  static std::string Text(const std::vector<json>& lines) {
    std::string s;
    for (const json& j : lines) s += j.dump() + "\n";
    return s;
  }
  // Without a reference the checker gets a null pointer, not an empty stream, so "no reference"
  // stays distinct from "a reference with no lines". Problems are appended to the caller's vector,
  // which must be cleared between two calls if the second is to be read alone.
  static bool Check(const std::vector<json>& lines, std::vector<std::string>& problems,
                    const std::vector<json>* reference = nullptr) {
    std::istringstream in(Text(lines));
    std::istringstream ref(reference ? Text(*reference) : "");
    RecordCheckTotals totals;
    return CheckRecord(in, reference ? &ref : nullptr, problems, totals);
  }
  // Returns lines.size() when nothing matches. The damage cases index with the result directly, so
  // they rely on the played match holding a line of the kind they look for.
  static size_t Find(const std::vector<json>& lines, const std::function<bool(const json&)>& f) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (f(lines[i])) return i;
    return lines.size();
  }
  static inline std::vector<json> lines_;
};

TEST_F(RecordCheckTest, ARealRecordPasses) {
  std::vector<std::string> problems;
  EXPECT_TRUE(Check(lines_, problems)) << (problems.empty() ? "" : problems[0]);
}

TEST_F(RecordCheckTest, EachKindOfFaultIsCaught) {
  using Damage = std::function<void(std::vector<json>&)>;
  auto firstPlay = [](const json& j) { return j["ev"] == "play"; };
  auto followPlay = [](const json& j) { return j["ev"] == "play" && !j["table"].empty(); };
  const std::pair<const char*, Damage> cases[] = {
      {"a card the seat does not hold",
       [&](auto& l) {
         json& p = l[Find(l, firstPlay)];
         // Takes a card from the hand dealt to the next seat, for example seat 3 gets one from
         // seat 0. A card is dealt once, so the playing seat cannot hold it.
         p["card"] = l[Find(l, [](const json& j) { return j["ev"] == "deal"; })]["hands"]
                      [(p["seat"].get<int>() + 1) % 4][0];
       }},
      {"a play out of turn",
       [&](auto& l) {
         json& p = l[Find(l, firstPlay)];
         p["seat"] = (p["seat"].get<int>() + 1) % 4;
       }},
      {"a trick to the wrong seat",
       [&](auto& l) {
         json& t = l[Find(l, [](const json& j) { return j["ev"] == "trick"; })];
         t["winner"] = (t["winner"].get<int>() + 1) % 4;
       }},
      {"a score that does not add up",
       [&](auto& l) {
         json& t = l[Find(l, [](const json& j) { return j["ev"] == "trick"; })];
         // The first trick of a match brings the two scores to a sum of 1, so 3 and 3 cannot
         // follow from it.
         t["score"] = {3, 3};
       }},
      {"wrong match points",
       [&](auto& l) {
         json& h = l[Find(l, [](const json& j) { return j["ev"] == "hand_end"; })];
         h["points"][0] = h["points"][0].get<int>() + 1;
       }},
      {"a hakem who does not pass",
       [&](auto& l) {
         json& h = l[Find(l, [](const json& j) { return j["ev"] == "hand_end"; })];
         // Moving two seats on, for example from 1 to 3, always names a seat other than the
         // recorded one.
         h["hakem_next"] = (h["hakem_next"].get<int>() + 2) % 4;
       }},
      {"a deal with a card twice",
       [&](auto& l) {
         json& d = l[Find(l, [](const json& j) { return j["ev"] == "deal"; })];
         // Overwriting a card keeps the size of the hand, so a count of cards alone would not
         // notice: one card is now there twice and another is gone.
         d["hands"][0][0] = d["hands"][1][0];
       }},
      {"a search that goes past an ace",
       [&](auto& l) {
         json& s = l[Find(l, [](const json& j) { return j["ev"] == "search"; })];
         s["cards"].push_back({0, 3, (s["cards"].back()[2].get<int>() + 1) % 4});
       }},
      {"a match that does not end", [&](auto& l) { l.pop_back(); }},
      {"a line that is not JSON object", [&](auto& l) { l.insert(l.begin() + 3, json::array()); }},
      {"a field missing", [&](auto& l) { l[Find(l, firstPlay)].erase("table"); }},
  };
  for (const auto& [name, damage] : cases) {
    // The copy is made anew for each case, so faults do not add up and lines_ stays intact for the
    // other tests.
    std::vector<json> l = lines_;
    damage(l);
    std::vector<std::string> problems;
    EXPECT_FALSE(Check(l, problems)) << name;
  }
  // A card that does not follow suit, though the seat holds the lead suit.
  std::vector<json> l = lines_;
  // Looks for a play where the fault is possible: the seat is not leading, holds the lead suit and
  // also holds a card of another suit. Plays without such a choice are passed over.
  for (size_t i = Find(l, followPlay); i < l.size(); ++i) {
    if (l[i]["ev"] != "play" || l[i]["table"].empty()) continue;
    // The first number of a card is its suit, and table[0] is the card that led the trick.
    const int lead = l[i]["table"][0][0];
    bool holds = false;
    json offSuit;
    for (const json& c : l[i]["hand"]) {
      if (c[0] == lead) holds = true;
      if (c[0] != lead) offSuit = c;
    }
    if (holds && !offSuit.is_null()) {
      l[i]["card"] = offSuit;
      // The index has to move with the card. Otherwise the line would contradict itself, and the
      // checker could object to that instead of to the suit.
      for (size_t k = 0; k < l[i]["hand"].size(); ++k)
        if (l[i]["hand"][k] == offSuit) l[i]["index"] = k;
      std::vector<std::string> problems;
      EXPECT_FALSE(Check(l, problems));
      bool named = false;
      // The changed card can upset later lines too, so a plain failure would prove little. One of
      // the problems must name the suit rule.
      for (const std::string& p : problems) named |= p.find("follow suit") != std::string::npos;
      EXPECT_TRUE(named);
      return;
    }
  }
  ADD_FAILURE() << "no play to damage";
}

TEST_F(RecordCheckTest, AResumeMustBeAPositionTheReferenceReached) {
  // A resume line built from a real position of the match passes; one trick moved does not.
  std::vector<json> resumed;
  // Describes the start of the match: no points yet, the hakem taken from the record's second
  // line, and play going on from a deal. It stands in for the lines before the first deal, which
  // are left out below.
  json resume = {{"ev", "resume"},
                 {"match", 0},
                 {"from", "deal"},
                 {"points", {0, 0}},
                 {"hakem", lines_[1]["hakem"]},
                 {"length", 3},
                 {"variants", false}};
  resumed.push_back(resume);
  for (size_t i = Find(lines_, [](const json& j) { return j["ev"] == "deal"; }); i < lines_.size();
       ++i)
    resumed.push_back(lines_[i]);
  std::vector<std::string> problems;
  EXPECT_TRUE(Check(resumed, problems, &lines_)) << (problems.empty() ? "" : problems[0]);
  // Changes nothing but the hakem, for example from seat 2 to seat 3, so the failure below comes
  // from that one difference to the reference.
  resumed[0]["hakem"] = (lines_[1]["hakem"].get<int>() + 1) % 4;
  problems.clear();
  EXPECT_FALSE(Check(resumed, problems, &lines_));
}

}  // namespace
}  // namespace hokm
