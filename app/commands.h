#pragma once
// Each subcommand lives in a file of its own; each returns the process exit code.
#include "app/options.h"

namespace hokm {

int RunGame(const Options& options);
int RunSim(const Options& options);
int RunPrefs(const Options& options);
int RunReview(const Options& options);

}  // namespace hokm
