/*
 * Builds a fresh engine for each caller, while process-wide set-up happens on the first call only.
 */
#include "BenchEngine.h"

#include "app/GameRegistry.h"
#include "platform/core/Log.h"
#include "platform/host/FullEngine.h"

std::unique_ptr<dl::Engine> bootBenchEngine() {
  // Unlocked flag, so calls must not overlap across threads.
  static bool registered = false;
  if (!registered) {
    registerGame();
    dl::setLogSink([](const std::string&) {}, false);
    registered = true;
  }
  dl::EngineConfig cfg;
  cfg.assetsDir = DUSTLINE_BENCH_ASSETS;
  return std::make_unique<dl::FullEngine>(cfg);
}
