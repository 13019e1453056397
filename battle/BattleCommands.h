#pragma once
#include <string>

class MissionController;

// The automation interface's `battle` and `leaks` commands: the running battle's state, and the
// leak report of its last ended phase, each as one JSON line.
void registerBattleCommands();
// The `battle` line; also the state a replay checks at each phase end.
std::string battleLine(const MissionController& m);
