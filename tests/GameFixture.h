#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/FullEngine.h"
#include "shell/GlobalData.h"

// A headless engine over the game's real assets (or others the test picks), with the save in a
// directory the test picks (empty: in memory).
class GameFixture : public ::testing::Test {
 protected:
  void boot(const std::string& dataDir = "", const std::string& assetsDir = DUSTLINE_TEST_ASSETS) {
    static bool registered = false;
    if (!registered) {
      registerGame();
      registered = true;
    }
    failOnBrokenLinks();
    engine.reset();
    linksTaken_ = 0;
    dl::EngineConfig cfg;
    cfg.assetsDir = assetsDir;
    cfg.dataDir = dataDir;
    engine = std::make_unique<dl::FullEngine>(cfg);
  }
  void SetUp() override {
    dl::setLogSink([](const std::string&) {});
    boot();
  }
  void TearDown() override {
    failOnBrokenLinks();
    engine.reset();
    dl::setLogSink(nullptr);
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) engine->tick(1.0f / 60.0f);
  }
  // The broken links met since the last call, for a test that makes them on purpose.
  std::vector<std::string> takeBrokenLinks() {
    const auto& links = engine->brokenLinks();
    std::vector<std::string> out(links.begin() + static_cast<long>(linksTaken_), links.end());
    linksTaken_ = links.size();
    return out;
  }
  std::unique_ptr<dl::Engine> engine;

 private:
  // A name that leads nowhere, loaded or called, fails whichever test met it.
  void failOnBrokenLinks() {
    if (!engine) return;
    for (const std::string& l : takeBrokenLinks()) ADD_FAILURE() << "broken link: " << l;
  }
  size_t linksTaken_ = 0;
};
