// links: hokm_ai
// A whole resume from a mutated store: the stores (given as a dump) are opened as the game
// opens them, the table resumes whatever they hold or refuses it and starts a new match, and
// the hand then plays on with the table checked after every step. A crash, a failed check or a
// table that waits for nothing is a fault.
#include <cstdint>
#include <memory>

#include "ai/ai.h"
#include "fuzz_store.h"
#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "rules/game_scene.h"

namespace {

// The resumed hand and the start of the next are what a store can disturb; later hands only
// cost time.
constexpr int kHandsToPlay = 2;
constexpr int kStepLimit = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hokm;
  static const bool once = [] {
    GameManager::checkEveryStep = true;
    InstallComputerPlayers();
    RegisterGameScene();
    return true;
  }();
  (void)once;
  std::unique_ptr<PrefStores> stores = PrefStores::InMemory(fuzz::DiskFromDump(data, size));
  Engine& engine = Engine::Get();
  engine.Reset();
  Time::setTargetFrameRate(40);
  {
    DataBaseHandler db(*stores);
    UserData ud;
    ud.LoadNameLists();
    engine.CreateRoot("Core").AddComponent<Core>();
    Random::InitState(1);
    engine.LoadScene("Game");
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr) __builtin_trap();
    engine.Step(1.0 / 40);
    int handsEnded = 0;
    for (int step = 0; step < kStepLimit; ++step) {
      if (GameManager::Instance() != gm) __builtin_trap();
      if (gm->IsGameOverShown()) break;
      if (gm->IsResultPanelShown()) {
        if (++handsEnded == kHandsToPlay) break;
        gm->startAfterDast();
      } else if (gm->IsHokmPanelShown()) {
        gm->HokmButton(gm->players[0].ai->chooseHokm(ud.isGameWithSaras), TrumpBy::Panel);
      } else if (gm->HumanMayAct()) {
        gm->RandomSelect(0);
      }
      const double dt = engine.SecondsToNextWake();
      if (dt == kNever) __builtin_trap();  // stuck: nothing left to wait for
      engine.Step(dt);
    }
    engine.Reset();  // the scene goes before the facade and the user data it reads
  }
  return 0;
}
