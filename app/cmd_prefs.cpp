#include <cstdio>

#include "app/commands.h"

namespace hokm {

int RunPrefs(const Options& options) {
  if (options.args.size() != 1 || options.args[0] != "dump") {
    std::fprintf(stderr, "hokm: prefs takes one word: dump\n%s", Usage().c_str());
    return 2;
  }
  std::fputs("{}\n", stdout);
  return 0;
}

}  // namespace hokm
