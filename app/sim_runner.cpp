#include "app/sim_runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "persistence/core.h"
#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "rules/game_manager.h"
#include "rules/game_scene.h"

namespace hokm {

namespace {

// A match that has not ended after this much virtual time is stuck.
constexpr double kMatchTimeLimit = 24 * 3600.0;
constexpr int kStopExitCode = 3;

bool ParseCount(const std::string& text, long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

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
    if (GameManager* gm = GameManager::Instance())
      gm->HokmButton(Random::Range(0, kSuitCount), TrumpBy::Timer);
  }
  int level_;
  bool answering_ = false;
};

const char* Seat0Text(int seat0Level) {
  switch (seat0Level) {
    case 0:
      return "easy";
    case 1:
      return "normal";
    case 2:
      return "hard";
    default:
      return "auto";
  }
}

std::string ParseSimArgs(const std::vector<std::string>& args, SimConfig& cfg) {
  bool storeGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (a == "--matches") {
      if (!value(v) || !ParseCount(v, n) || n < 1 || n > 100000000)
        return "--matches needs a whole number from 1";
      cfg.matches = static_cast<int>(n);
    } else if (a == "--difficulty") {
      if (!value(v) || (v != "0" && v != "1" && v != "2")) return "--difficulty takes 0, 1 or 2";
      cfg.difficulty = v[0] - '0';
    } else if (a == "--length") {
      if (!value(v) || (v != "3" && v != "5" && v != "7" && v != "9"))
        return "--length takes 3, 5, 7 or 9";
      cfg.length = v[0] - '0';
    } else if (a == "--variants") {
      cfg.variants = true;
    } else if (a == "--seat0") {
      if (!value(v)) return "--seat0 takes auto, easy, normal or hard";
      if (v == "auto")
        cfg.seat0Level = -1;
      else if (v == "easy")
        cfg.seat0Level = 0;
      else if (v == "normal")
        cfg.seat0Level = 1;
      else if (v == "hard")
        cfg.seat0Level = 2;
      else
        return "--seat0 takes auto, easy, normal or hard";
    } else if (a == "--record") {
      if (!value(v) || v.empty()) return "--record needs a file name";
      cfg.record = v;
    } else if (a == "--store") {
      if (!value(v) || (v != "memory" && v != "sqlite")) return "--store takes memory or sqlite";
      cfg.sqlite = v == "sqlite";
      storeGiven = true;
    } else if (a == "--resume") {
      cfg.resume = true;
    } else if (a == "--print") {
      cfg.print = true;
    } else if (a == "--step-frames") {
      cfg.stepFrames = true;
    } else if (a == "--stop-after-plays") {
      if (!value(v) || !ParseCount(v, n) || n < 1) return "--stop-after-plays needs a count from 1";
      cfg.stopAfterPlays = n;
    } else if (a == "--verify") {
      if (!value(v) || v.empty()) return "--verify needs a record file";
      cfg.verify = v;
    } else if (a == "--reference") {
      if (!value(v) || v.empty()) return "--reference needs a record file";
      cfg.reference = v;
    } else {
      return "unknown sim option '" + a + "'";
    }
  }
  if (cfg.resume && storeGiven && !cfg.sqlite)
    return "--resume reads the saved match: use --store sqlite";
  if (cfg.resume) cfg.sqlite = true;
  if (!cfg.reference.empty() && cfg.verify.empty()) return "--reference goes with --verify";
  return {};
}

SimSession::SimSession(const SimConfig& cfg, PrefStores& stores) : cfg_(cfg) {
  Engine& engine = Engine::Get();
  engine.Reset();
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
}

GameManager* SimSession::StartMatch(int m, bool resume) {
  Random::InitState(cfg_.seed + static_cast<uint64_t>(m));
  if (!resume) {
    // What the pre-game panel does before it opens the table.
    db_->SetResumeOff();
    ud_->gameDifficulty = cfg_.difficulty;
    ud_->isGameWithSaras = cfg_.variants;
    core_->dastCount = cfg_.length;
  }
  record_.BeginMatch(m, cfg_.seed + static_cast<uint64_t>(m), Seat0Text(cfg_.seat0Level));
  Engine::Get().LoadScene("Game");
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
  if (record.writeFailed() && result.ok) {
    result.ok = false;
    result.error = "the record could not be written to " + cfg.record;
  }
  session.reset();
  return result;
}

}  // namespace hokm
