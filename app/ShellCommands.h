#pragma once

// Script commands of the game shell: enter-mission.
void registerShellCommands();
