/*
 * Drives a run of matches with rendering off. RunSimulation builds one session, then for each
 * match loads the table scene, attaches a simulated user to it and steps until the game is over or
 * an error stops the run. A step lets the user act first and then moves the engine's clock, so
 * panels and timers run through the table's own flow. The record, store facade and user data last
 * for the whole run, while the table and user pointers are set anew per match. Failures travel as
 * text in `error_`, which RunSimulation copies into its result.
 */
#include "app/sim_runner.h"

#include <unistd.h>

#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "rules/game_scene.h"

namespace hokm {

namespace {

// A match that has not ended after this much virtual time is stuck.
constexpr double kMatchTimeLimit = 24 * 3600.0;
constexpr int kStopExitCode = 3;

}  // namespace

// The user at seat 0: answers the trump panel and lays cards; its countdown is the trump timer.
class SimUser : public Component {
 public:
  explicit SimUser(int level) : level_(level) {}

  // Does what the user would do now.
  void Act(GameManager& gm) {
    if (gm.IsGameOverShown()) return;
    if (gm.IsResultPanelShown()) {
      gm.startAfterDast();
      return;
    }
    if (gm.IsHokmPanelShown()) {
      // The panel can stay up over many steps while the countdown runs; without this flag each
      // step would start another countdown. It is cleared once the panel is gone, so the next
      // hand's panel is answered too.
      if (answering_) return;
      answering_ = true;
      if (level_ < 0) {
        const Core* core = Core::Instance();
        StartRoutine(TrumpCountdown(core ? core->hokmselectforsat : 6));
      } else {
        const UserData* ud = UserData::Instance();
        gm.HokmButton(gm.players[0].ai->chooseHokm(ud && ud->isGameWithSaras), TrumpBy::Panel);
      }
      return;
    }
    answering_ = false;
    if (!gm.HumanMayAct()) return;
    if (level_ < 0)
      gm.RandomSelect(0);
    else
      gm.PlayHumanByLevel();
  }

 private:
  // The trump panel's countdown runs out and picks a suit.
  static Routine TrumpCountdown(int seconds) {
    co_await WaitForSecondsRealtime{static_cast<double>(seconds)};
    // The table is looked up after the wait, not held across it, since it may be gone by then.
    if (GameManager* gm = GameManager::Instance())
      gm->HokmButton(Random::Range(0, kSuitCount), TrumpBy::Timer);
  }
  int level_;
  bool answering_ = false;
};

// The match is exact, so "Hard" gives -1, as "auto" does; Seat0Text turns -1 back into "auto".
int LevelOfName(const std::string& name) {
  const char* const names[] = {"easy", "normal", "hard", "expert"};
  for (int level = 0; level < 4; ++level) {
    if (name == names[level]) return level;
  }
  return -1;
}

const char* Seat0Text(int seat0Level) {
  switch (seat0Level) {
    case 0:
      return "easy";
    case 1:
      return "normal";
    case 2:
      return "hard";
    case 3:
      return "expert";
    default:
      return "auto";
  }
}

SimSession::SimSession(const SimConfig& cfg, PrefStores& stores) : cfg_(cfg) {
  Engine& engine = Engine::Get();
  engine.Reset();
  engine.SetRendering(false);
  Time::setTargetFrameRate(40);
  db_ = std::make_unique<DataBaseHandler>(stores);
  ud_ = std::make_unique<UserData>();
  ud_->LoadNameLists();
  record_.SetNames(db_.get());
  if (!cfg.record.empty()) record_.OpenFile(cfg.record, error_);
  core_ = &engine.CreateRoot("Core").AddComponent<Core>();
  RegisterGameScene();
}

SimSession::~SimSession() {
  // The scene goes first: its objects still read the holder, the facade and the user data.
  Engine::Get().Reset();
  Engine::Get().SetRendering(true);
}

GameManager* SimSession::StartMatch(int m, bool resume) {
  // The seed moves with the match number: seed 10, match 3 starts the generator from 13, just as
  // seed 13, match 0 does.
  Random::InitState(cfg_.seed + static_cast<uint64_t>(m));
  if (!resume) {
    // What the pre-game panel does before it opens the table.
    db_->SetResumeOff();
    ud_->gameDifficulty = cfg_.difficulty;
    ud_->isGameWithSaras = cfg_.variants;
    core_->dastCount = cfg_.length;
  }
  // The match's facts and, below, the sink must be in place before the first frame, in which the
  // table starts and may report events.
  record_.BeginMatch(m, cfg_.seed + static_cast<uint64_t>(m), Seat0Text(cfg_.seat0Level));
  // The table of the match before is laid out anew over its own nodes when it can be.
  if (!ReloadSceneInPlace("Game", Engine::Get())) Engine::Get().LoadScene("Game");
  table_ = GameManager::Instance();
  if (table_ == nullptr) {
    error_ = "the table scene did not load";
    return nullptr;
  }
  table_->recordSink = &record_;
  if (cfg_.seat0Level >= 0) table_->players[0].ai->diff = static_cast<AIDiff>(cfg_.seat0Level);
  user_ = &table_->node().AddComponent<SimUser>(cfg_.seat0Level);
  matchStart_ = Time::realtimeSinceStartup();
  // The first frame starts the table.
  Engine::Get().Step(1.0 / Time::targetFrameRate());
  return table_;
}

// The pointer comparison comes first, so a table that is no longer the current one is not
// dereferenced.
bool SimSession::MatchOver() const {
  return table_ != nullptr && GameManager::Instance() == table_ && table_->IsGameOverShown();
}

bool SimSession::Step() {
  Engine& engine = Engine::Get();
  if (table_ == nullptr || GameManager::Instance() != table_) {
    error_ = "the table went away during a match";
    return false;
  }
  user_->Act(*table_);
  if (MatchOver()) return true;
  const double frame = 1.0 / Time::targetFrameRate();
  double dt = frame;
  if (!cfg_.stepFrames) {
    dt = engine.SecondsToNextWake();
    // Only the jumping mode can see that no wake-up is left; with fixed frames a stuck match runs
    // on to the time limit, at 40 frames a second about 3.4 million frames.
    if (dt == kNever) {
      error_ = "the match is stuck: nothing left to wait for";
      return false;
    }
  }
  if (Time::realtimeSinceStartup() - matchStart_ > kMatchTimeLimit) {
    error_ = "the match did not end";
    return false;
  }
  engine.Step(dt);
  return true;
}

SimResult RunSimulation(const SimConfig& cfg, PrefStores& stores, FILE* print) {
  SimResult result;
  auto session = std::make_unique<SimSession>(cfg, stores);
  RecordWriter& record = session->record();
  if (!session->error().empty()) {
    result.ok = false;
    result.error = session->error();
    return result;
  }
  if (print) record.PrintTo(print);

  long playsWritten = 0;
  for (int m = 0; m < cfg.matches && result.ok; ++m) {
    const bool resuming = m == 0 && cfg.resume;
    if (resuming && !session->db().HasResume())
      std::fputs("hokm: no saved match to resume; a new match starts\n", stderr);
    GameManager* gm = session->StartMatch(m, resuming);
    if (gm == nullptr) {
      result.ok = false;
      result.error = session->error();
      break;
    }
    if (cfg.stopAfterPlays > 0) {
      // The count runs across matches, and a commit of either kind adds one: with a limit of 5 the
      // process ends inside the fifth. `_exit` runs no destructors, so nothing gets tidied up on
      // the way out.
      gm->writer().afterCommit = [&playsWritten, &cfg](StepKind kind) {
        if (kind != StepKind::Play && kind != StepKind::Trick) return;
        if (++playsWritten >= cfg.stopAfterPlays) _exit(kStopExitCode);
      };
    }
    if (!session->PlayToEnd()) {
      result.ok = false;
      result.error = "match " + std::to_string(m) + ": " + session->error();
    }
    result.mendedPlays += gm->mendedPlays();
  }
  result.virtualSeconds = Time::realtimeSinceStartup();
  result.totals = record.totals();
  result.digest = record.Digest();
  // An earlier match error is kept in preference to the write failure.
  if (record.writeFailed() && result.ok) {
    result.ok = false;
    result.error = "the record could not be written to " + cfg.record;
  }
  // `record` refers into the session, so totals and digest are copied out before it is destroyed.
  session.reset();
  return result;
}

}  // namespace hokm
