#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "shell/GameRegistry.h"

// A headless engine over the game's real assets, with the save in a directory the test picks
// (empty: in memory).
class GameFixture : public ::testing::Test {
 protected:
  void boot(const std::string& dataDir = "") {
    static bool registered = false;
    if (!registered) {
      registerGame();
      registered = true;
    }
    engine.reset();
    dl::EngineConfig cfg;
    cfg.assetsDir = DUSTLINE_TEST_ASSETS;
    cfg.dataDir = dataDir;
    engine = std::make_unique<dl::Engine>(cfg);
  }
  void SetUp() override {
    dl::setLogSink([](const std::string&) {});
    boot();
  }
  void TearDown() override {
    engine.reset();
    dl::setLogSink(nullptr);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) engine->tick(1.0f / 60.0f);
  }
  std::unique_ptr<dl::Engine> engine;
};
