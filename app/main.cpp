/*
 * Parses the command line once and hands the result to one command, whose return value becomes the
 * exit code; without a subcommand the game window opens.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "app/commands.h"
#include "app/options.h"

int main(int argc, char** argv) {
  hokm::InstallComputerPlayers();
  std::vector<std::string> args(argv + 1, argv + argc);
  hokm::Options options = hokm::ParseOptions(args);
  // Tested before help, so "--help foo" prints the error and returns 2.
  if (!options.error.empty()) {
    std::fprintf(stderr, "hokm: %s\n%s", options.error.c_str(), hokm::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(hokm::Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("hokm %s\n", HOKM_VERSION);
    return 0;
  }
  if (options.command == "sim") return hokm::RunSim(options);
  if (options.command == "prefs") return hokm::RunPrefs(options);
  if (options.command == "review") return hokm::RunReview(options);
  return hokm::RunGame(options);
}
