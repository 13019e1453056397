#pragma once
#include "platform/Cli.h"

namespace dl {

// Runs the game in a window or headless, interactively or under a script, until it quits.
// Returns the process exit status. The game registers its behaviours and script commands first.
int runApp(const CliOptions& opts, int startScene);

}  // namespace dl
