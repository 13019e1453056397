#pragma once
#include <memory>

#include "platform/core/Engine.h"

// A headless engine on the game's assets with the game's behaviours registered and the log quiet,
// as every benchmark starts from.
std::unique_ptr<dl::Engine> bootBenchEngine();
