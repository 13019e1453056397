// Frame ticks per second of the battle loop, headless, on one core. Run: build/tools/bench/dustline_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/MissionController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/Act.h"
#include "shell/GameRegistry.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"

namespace {

std::unique_ptr<dl::Engine> boot() {
  static bool registered = false;
  if (!registered) {
    registerGame();
    dl::setLogSink([](const std::string&) {});
    registered = true;
  }
  dl::EngineConfig cfg;
  cfg.assetsDir = DUSTLINE_BENCH_ASSETS;
  return std::make_unique<dl::Engine>(cfg);
}

// The menu's demo with all 430 units spawned and walking the map.
void DemoWithAllUnits(benchmark::State& state) {
  auto engine = boot();
  engine->loadSceneNow(SID::MenuStatic);
  engine->tick(1.0f / 60);
  MissionController* m = MissionController::g;
  m->q_sec = 1 << 20;  // every entry due: one spawn a tick
  while (static_cast<int>(m->cen.size()) < m->phase_e_count) engine->tick(1.0f / 60);
  for (auto _ : state) engine->tick(1.0f / 60);
  state.counters["units"] = static_cast<double>(m->liveEnemies());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DemoWithAllUnits)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// A whole act-2 mission at speed 4 with auto play and no guns, from the first phase to the lost end.
void WholeMissionAtSpeedFour(benchmark::State& state) {
  long ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = boot();
    Act::currentAct = 2;
    GlobalData::mis = static_cast<int>(state.range(0));
    engine->loadSceneNow(SID::Act2);
    engine->tick(1.0f / 60);
    MissionController* m = MissionController::g;
    m->autoPlay = true;
    m->gspeed = 4;
    m->startMission();
    state.ResumeTiming();
    while (!m->finish) {
      engine->tick(1.0f / 60);
      ++ticks;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(ticks);
  state.counters["ticks"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WholeMissionAtSpeedFour)->Arg(14)->Arg(22)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
