#pragma once
// The reviews of the hands decided at this table: each hand's deal, trump and plays are taken
// when it is decided and reviewed on a worker thread of lower priority, one hand after another,
// so that play and the countdowns never wait for a solve. The results come back through the
// main-thread queue and are read on the main thread only.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ai/hand_review.h"
#include "platform/engine.h"
#include "platform/main_thread.h"
#include "rules/table_presenter.h"

namespace hokm {

class TableState;

struct ReviewedHand {
  // Counted from 1 among the hands decided at this table.
  int number = 0;
  HandResult result;
  // False when the table did not see the whole hand (it was resumed in the middle).
  bool reviewable = false;
  review::ReviewStart start;
  std::vector<int> plays;
  bool ready = false;
  review::HandReview review;
  // Real seconds from the hand's end to its review, once ready.
  double seconds = 0;
};

class HandReviews : public Component, public SingleInstance<HandReviews> {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The hand just decided on `table` (its hakem `hakem`): kept, and its review started.
  void HandEnded(const TableState& table, int hakem, const HandResult& result);
  const std::vector<ReviewedHand>& hands() const { return hands_; }
  // The latest decided hand, or -1.
  int last() const { return static_cast<int>(hands_.size()) - 1; }
  // Whether a review is still being worked out.
  bool busy() const { return pending_ > 0; }
  // Where no worker thread can run, hand `index` is reviewed now, on the caller's thread: only
  // ever when someone asks to see it, never during play.
  void EnsureReady(int index);
  // For tests: how the worker judges (budgets).
  review::ReviewConfig config;

 private:
  struct Job {
    size_t index = 0;
    review::ReviewStart start;
    std::vector<int> plays;
    review::ReviewConfig config;
    double queuedAt = 0;
  };
  // What the worker and this component share; it outlives whichever ends first.
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stop = false;
    std::atomic<bool> cancel{false};
    MainThreadQueue inbox;
  };
  static void Work(std::shared_ptr<Shared> shared);

  std::vector<ReviewedHand> hands_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread worker_;
  bool noWorker_ = false;
  int pending_ = 0;
};

// The deal, trump and plays of the hand on `table` as the review reads them; false when the
// table's record of the hand is not whole.
bool TakeHand(const TableState& table, int hakem, review::ReviewStart& start,
              std::vector<int>& plays);

// Registers "HandReviews".
void RegisterHandReviews();

}  // namespace hokm
