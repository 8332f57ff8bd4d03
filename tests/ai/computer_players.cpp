// Every table of these tests seats the computer players.
#include "ai/ai.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {
[[maybe_unused]] const bool kInstalled = (InstallComputerPlayers(), true);
}  // namespace

AI& testing::Position::Ai(int seat) {
  return AIOf(Seat(seat));
}

}  // namespace hokm
