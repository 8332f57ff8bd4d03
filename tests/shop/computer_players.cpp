// Every table of these tests seats the computer players, as the program does.
#include "ai/ai.h"

namespace hokm {
namespace {
[[maybe_unused]] const bool kInstalled = (InstallComputerPlayers(), true);
}  // namespace
}  // namespace hokm
