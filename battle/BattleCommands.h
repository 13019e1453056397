#pragma once

// The automation interface's `battle` command: the running battle's state as one JSON line.
void registerBattleCommands();
