#include <cstdio>

#include "app/commands.h"

namespace hokm {

int RunSim(const Options&) {
  std::fputs("hokm: the simulator is not built yet\n", stderr);
  return 1;
}

}  // namespace hokm
