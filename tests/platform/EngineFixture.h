#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ops.h"
#include "platform/core/Scene.h"
#include "platform/host/FullEngine.h"

// A behaviour that records what reaches it: taps, calls by name with their argument, its end.
class Probe : public dl::BehaviourOf<Probe> {
 public:
  static constexpr const char* kKind = "TestProbe";
  int taps = 0, hits = 0, awakes = 0, destroys = 0;
  int lastInt = -1;
  std::string lastText;
  bool lastFlag = false;
  dl::GameObject* inner = nullptr;  // a reference a template copy re-points
  dl::GameObject* outer = nullptr;

  void awake() override { ++awakes; }
  void onTap() override { ++taps; }
  void onDestroy() override {
    ++destroys;
    ++ended;
  }
  // Ends seen by every probe, for objects that are gone by the time a test looks.
  static inline int ended = 0;
  void describe(dl::Fields& f) override {
    f.ref("inner", inner);
    f.ref("outer", outer);
  }
  void hit() { ++hits; }
  void setInt(int v) { lastInt = v; }
  void setText(const std::string& v) { lastText = v; }
  void setFlag(bool v) { lastFlag = v; }
};

// An engine over an empty assets folder: every scene a test needs it builds itself.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dl::setLogSink([](const std::string&) {});
    dl::Ops& ops = dl::Ops::get();
    ops.cls<Probe>();
    ops.op<Probe>("hit", &Probe::hit);
    ops.op<Probe>("setInt", &Probe::setInt);
    ops.op<Probe>("setText", &Probe::setText);
    ops.op<Probe>("setFlag", &Probe::setFlag);
    dl::EngineConfig cfg;
    cfg.assetsDir = ::testing::TempDir() + "dustline-no-assets";
    engine = std::make_unique<dl::FullEngine>(cfg);
  }
  void TearDown() override {
    engine.reset();
    dl::setLogSink(nullptr);
  }
  dl::Scene& scene() { return engine->scene(); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) engine->tick(1.0f / 60.0f);
  }
  // A root object with a probe on it; ui objects are laid out in pixels around the screen centre.
  Probe& probed(const std::string& name, bool ui = false, dl::GameObject* parent = nullptr) {
    dl::GameObject& o = scene().create(name, parent);
    o.ui = ui || (parent && parent->ui);
    return o.add<Probe>();
  }
  long linksNaming(const std::string& word) const {
    long n = 0;
    for (const std::string& l : engine->brokenLinks()) n += l.find(word) != std::string::npos;
    return n;
  }

  std::unique_ptr<dl::Engine> engine;
};
