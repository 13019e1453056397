#pragma once

// Registers every behaviour class, operation and script command of the game with the engine.
// Called once before the first scene loads (static registration would be dropped by the linker).
void registerGame();
