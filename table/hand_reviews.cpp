#include "table/hand_reviews.h"

#include <bit>
#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "ai/expert_table.h"
#include "platform/scene_file.h"
#include "platform/ui/ui_types.h"
#include "rules/player.h"
#include "rules/table_state.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The worker gives way to the main thread whenever both want the same core.
void LowerThisThreadsPriority() {
#if defined(__linux__)
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, tid, 10);
#endif
}

}  // namespace

bool TakeHand(const TableState& table, int hakem, review::ReviewStart& start,
              std::vector<int>& plays) {
  const auto idOf = [](const Card& c) { return SuitIndex(c.type) * kCardsPerSuit + c.number; };
  std::array<uint64_t, kSeatCount> hands{};
  uint64_t all = 0;
  const auto give = [&](int seat, int id) {
    const uint64_t bit = uint64_t{1} << id;
    if (seat < 0 || seat >= kSeatCount || (all & bit) != 0) return false;
    all |= bit;
    hands[static_cast<size_t>(seat)] |= bit;
    return true;
  };
  for (int seat = 0; seat < kSeatCount; ++seat) {
    for (const Card* c : table.players[static_cast<size_t>(seat)].cards) {
      if (!give(seat, idOf(*c))) return false;
    }
  }
  plays.clear();
  for (const Card* c : table.playOrder) {
    if (c->player == nullptr || !give(c->player->id, idOf(*c))) return false;
    plays.push_back(idOf(*c));
  }
  // A hand resumed in the middle lacks its first plays.
  for (uint64_t h : hands) {
    if (std::popcount(h) != kCardsPerSuit) return false;
  }
  const int choice = table.ChoiceCode();
  if (choice < 0 || hakem < 0 || hakem >= kSeatCount) return false;
  start = review::FromDeal(hands, choice, hakem);
  return true;
}

void HandReviews::Awake() {
  if (!ClaimInstance(this, node())) return;
  config.expert = ExpertSettings();
}

void HandReviews::OnDestroy() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->jobs.clear();
  }
  shared_->cancel = true;
  shared_->wake.notify_all();
  // A review in progress stops at its next question.
  if (worker_.joinable()) worker_.join();
}

void HandReviews::Update() {
  shared_->inbox.RunPending();
}

void HandReviews::HandEnded(const TableState& table, int hakem, const HandResult& result) {
  ReviewedHand h;
  h.number = static_cast<int>(hands_.size()) + 1;
  h.result = result;
  h.reviewable = TakeHand(table, hakem, h.start, h.plays);
  hands_.push_back(h);
  if (!h.reviewable) return;
#ifdef __EMSCRIPTEN__
  noWorker_ = true;  // the page has no threads of its own: a hand is reviewed when first opened
#endif
  if (!worker_.joinable() && !noWorker_) {
    try {
      worker_ = std::thread(Work, shared_);
    } catch (const std::system_error&) {
      noWorker_ = true;
    }
  }
  if (noWorker_) return;
  Job job;
  job.index = hands_.size() - 1;
  job.start = h.start;
  job.plays = h.plays;
  job.config = config;
  job.config.cancel = &shared_->cancel;
  job.queuedAt = Now();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
  }
  ++pending_;
  shared_->wake.notify_one();
}

void HandReviews::EnsureReady(int index) {
  if (!noWorker_ || index < 0 || index >= static_cast<int>(hands_.size())) return;
  ReviewedHand& h = hands_[static_cast<size_t>(index)];
  if (!h.reviewable || h.ready) return;
  const double t0 = Now();
  h.review = review::ReviewHand(h.start, h.plays, config);
  h.ready = true;
  h.seconds = Now() - t0;
}

void HandReviews::Work(std::shared_ptr<Shared> shared) {
  LowerThisThreadsPriority();
  for (;;) {
    Job job;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stop || !shared->jobs.empty(); });
      if (shared->stop) return;
      job = std::move(shared->jobs.front());
      shared->jobs.pop_front();
    }
    job.config.cancel = &shared->cancel;
    review::HandReview r = review::ReviewHand(job.start, job.plays, job.config);
    if (r.cancelled) return;
    const double seconds = Now() - job.queuedAt;
    const size_t index = job.index;
    // Run by the component's Update, on the main thread; `this` of the component is reached
    // through the instance, which is gone when the scene is.
    shared->inbox.Post([index, seconds, r = std::move(r)]() mutable {
      HandReviews* self = Instance();
      if (self == nullptr || index >= self->hands_.size()) return;
      ReviewedHand& h = self->hands_[index];
      h.review = std::move(r);
      h.ready = true;
      h.seconds = seconds;
      --self->pending_;
    });
  }
}

void RegisterHandReviews() {
  // It has no fields; its worker thread cannot be copied as the field reader's components are.
  RegisterComponentType("HandReviews", [](Node& n, const nlohmann::json&, const std::string&) {
    n.AddComponent<HandReviews>();
    return std::string();
  });
  static const bool described = [] {
    // For scripted checks: "reviews N ready R" once a hand has been decided.
    UiDump::AddSection([] {
      const HandReviews* r = HandReviews::Instance();
      if (r == nullptr || r->hands().empty()) return std::string();
      int ready = 0;
      for (const ReviewedHand& h : r->hands()) ready += h.ready ? 1 : 0;
      return "reviews " + std::to_string(r->hands().size()) + " ready " + std::to_string(ready) +
             '\n';
    });
    return true;
  }();
  (void)described;
}

}  // namespace hokm
