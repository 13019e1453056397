#pragma once
#include <functional>

#include "platform/host/Cli.h"

namespace dl {

class Engine;

// Runs the game in a window or headless, interactively or under a script, until it quits.
// Returns the process exit status. The game registers its behaviours and script commands first.
int runApp(const CliOptions& opts, int startScene);
// Runs once the engine exists, before the first scene loads (the built-in player hooks in here).
void onEngineReady(std::function<void(Engine&)> f);

}  // namespace dl
