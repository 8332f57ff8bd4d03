#pragma once
// Matches on the headless table for tests: a simulated run over stores that outlive it, so a
// test can leave a match at any moment, "restart" over the same saved data and resume.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/record_check.h"
#include "app/sim_runner.h"
#include "platform/prefs.h"
#include "rules/game_manager.h"

namespace hokm::testing {

// The table's position as the saved match describes it: hands as sets, the trick in order, the
// won piles in collection order, the counts, the trump and the card memory.
struct TableSnapshot {
  std::array<std::vector<int>, 4> hands;
  std::vector<std::pair<int, int>> field;  // card, seat
  std::array<std::vector<int>, 2> won;
  int score1 = 0, score2 = 0, points1 = 0, points2 = 0, hakem = 0, current = 0;
  int gameType = 0, hokm = 0;
  std::array<int, 4> maxOfCards{}, typesGone{};
  std::array<std::array<bool, 4>, 4> nadare{};
  friend bool operator==(const TableSnapshot&, const TableSnapshot&) = default;
};

inline int IdOf(const GameManager& t, const Card* c) {
  return static_cast<int>(c - t.allCards.data());
}

inline TableSnapshot Snap(const GameManager& t) {
  TableSnapshot s;
  for (int seat = 0; seat < 4; ++seat) {
    for (const Card* c : t.players[seat].cards) s.hands[seat].push_back(IdOf(t, c));
    std::sort(s.hands[seat].begin(), s.hands[seat].end());
    s.nadare[seat] = t.players[seat].nadare;
  }
  for (const Card* c : t.fieldCards) s.field.push_back({IdOf(t, c), c->player->id});
  for (int team = 0; team < 2; ++team)
    for (const Card* c : t.wonCards[team]) s.won[team].push_back(IdOf(t, c));
  s.score1 = t.team1Score;
  s.score2 = t.team2Score;
  s.points1 = t.team1GameScore;
  s.points2 = t.team2GameScore;
  s.hakem = t.hokmPlayerNumber;
  s.current = t.currentPlayerNumber;
  s.gameType = static_cast<int>(t.gameType);
  s.hokm = static_cast<int>(t.hokm);
  s.maxOfCards = t.maxOfCards;
  s.typesGone = t.typesGone;
  return s;
}

inline std::string TempPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps two runs of the same test (two build folders) apart.
  std::string base = std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                     std::to_string(::getpid()) + "_" + name;
  std::replace(base.begin(), base.end(), '/', '_');
  return (std::filesystem::temp_directory_path() / ("hokm_" + base)).string();
}

// The lines of a record file as JSON objects.
inline std::vector<nlohmann::json> ReadRecord(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) lines.push_back(nlohmann::json::parse(text));
  return lines;
}

inline void ExpectConsistent(const std::string& path, const std::string& reference = {}) {
  std::vector<std::string> problems;
  RecordCheckTotals totals;
  const bool ok = CheckRecordFile(path, reference, problems, totals);
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(ok) << all;
}

// Passes every event on to the run's own record and keeps the table as the resume restored it.
class ResumeCapture : public MatchRecordSink {
 public:
  ResumeCapture(GameManager& table, MatchRecordSink& next) : table_(table), next_(next) {}
  bool resumed = false;
  bool fromDeal = false;
  TableSnapshot restored;

  void OnMatchStart(const GameManager& t) override { next_.OnMatchStart(t); }
  void OnSearch(const std::vector<SearchCard>& c, int h) override { next_.OnSearch(c, h); }
  void OnDeal(int hand, int hakem, const std::array<std::vector<Card*>, 4>& hands) override {
    next_.OnDeal(hand, hakem, hands);
  }
  void OnTrump(int seat, int code, TrumpBy by) override { next_.OnTrump(seat, code, by); }
  void OnPlay(const PlayEvent& p) override { next_.OnPlay(p); }
  void OnTrick(int w, int a, int b) override { next_.OnTrick(w, a, b); }
  void OnHandEnd(int a, int b, int p, int q, int h) override { next_.OnHandEnd(a, b, p, q, h); }
  void OnMatchEnd(int p, int q, bool w) override { next_.OnMatchEnd(p, q, w); }
  void OnResume(const GameManager& t, bool deal) override {
    resumed = true;
    fromDeal = deal;
    restored = Snap(table_);
    next_.OnResume(t, deal);
  }

 private:
  GameManager& table_;
  MatchRecordSink& next_;
};

// A run of the program over stores kept on a shared in-memory "disk".
class MatchRun {
 public:
  MatchRun(const SimConfig& cfg, std::shared_ptr<MemoryPrefsDisk> disk)
      : stores_(PrefStores::InMemory(std::move(disk))),
        session_(std::make_unique<SimSession>(cfg, *stores_)) {}
  SimSession& session() { return *session_; }
  GameManager& table() { return *session_->table(); }
  // Leaves: the program ends here, whatever is half done.
  void Leave() { session_.reset(); }

 private:
  std::unique_ptr<PrefStores> stores_;
  std::unique_ptr<SimSession> session_;
};

}  // namespace hokm::testing
