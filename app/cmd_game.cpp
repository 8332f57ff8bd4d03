#include "app/commands.h"

namespace hokm {

// Until the table is drawn, the game shows one simulated match in the terminal.
int RunGame(const Options& options) {
  Options sim = options;
  sim.command = "sim";
  sim.args = {"--matches", "1", "--print"};
  return RunSim(sim);
}

}  // namespace hokm
