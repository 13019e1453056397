// Frame ticks per second of the battle loop, headless, on one core. Run: build/tools/bench/dustline_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameRegistry.h"
#include "battle/BattleBot.h"
#include "battle/MissionController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "screens/Act.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"
#include "units/Enemy.h"
#include "units/Gun.h"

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

// The menu's demo with all 430 units spawned and walking the map under the fire of its guns.
void DemoWithAllUnits(benchmark::State& state) {
  auto engine = boot();
  engine->loadSceneNow(SID::MenuStatic);
  engine->tick(1.0f / 60);
  MissionController* m = MissionController::g;
  m->q_sec = 1 << 20;  // every entry due: one spawn a tick
  // The menu's own guns fire at them; a lot of health keeps all 430 on the map while it is measured.
  while (static_cast<int>(m->cen.size()) < m->phase_e_count) {
    engine->tick(1.0f / 60);
    for (auto& e : m->cen)
      if (Enemy* en = e.get(); en && en->fhealth < 100000) en->health = en->fhealth = 100000;
  }
  for ([[maybe_unused]] auto _ : state) engine->tick(1.0f / 60);
  state.counters["units"] = static_cast<double>(m->liveEnemies());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DemoWithAllUnits)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// Thirty guns along the route firing at the demo's 430 units, with their bullets in flight. The
// units are given a lot of health so that all of them stay on the map while it is measured.
void ThirtyGunsAgainstTheDemo(benchmark::State& state) {
  auto engine = boot();
  Act::currentAct = 1;
  GlobalData::mis = 0;  // the demo's one phase of 430 units, started at set-up
  engine->loadSceneNow(SID::Act1);
  engine->tick(1.0f / 60);
  MissionController* m = MissionController::g;
  m->q_sec = 1 << 20;
  dl::Scene& scene = engine->scene();
  const char* kinds[] = {"gun_talos", "gun_bors", "gun_solo"};
  for (int i = 0; i < 30; ++i) {
    const dl::GameObject* tmpl = scene.findTemplate(kinds[i % 3]);
    dl::GameObject& g = scene.instantiate(*tmpl);
    g.setActive(true);
    const dl::Vec2 a = m->path[static_cast<size_t>(1 + i % 8)]->position(),
                   b = m->path[static_cast<size_t>(2 + i % 8)]->position();
    const int row = i / 8;
    g.setPosition(a + (b - a) * (0.2f + 0.6f * static_cast<float>(row) / 3.0f) + dl::Vec2{0.6f, 0.6f});
    g.get<Gun>()->unlim = true;
  }
  while (static_cast<int>(m->cen.size()) < m->phase_e_count) {
    engine->tick(1.0f / 60);
    for (auto& e : m->cen)
      if (Enemy* en = e.get(); en && en->fhealth < 100000) {
        en->health = en->fhealth = 100000;
        en->movespeed = 0.02f;  // they stay in the guns' reach while it is measured
      }
  }
  for ([[maybe_unused]] auto _ : state) engine->tick(1.0f / 60);
  int bullets = 0;
  for (auto* b : scene.behaviours(true)) bullets += b->kind() == "Bullet";
  state.counters["units"] = static_cast<double>(m->liveEnemies());
  state.counters["bullets"] = bullets;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ThirtyGunsAgainstTheDemo)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// A whole mission at speed 4 with auto play, from the first phase to the end; the game ticks it
// covers (a tick at speed 4 is four of game time).
long playMission(dl::Engine& engine, int act, int mission, benchmark::State* timed = nullptr) {
  if (timed) timed->PauseTiming();  // the scene load is not a frame tick
  Act::currentAct = act;
  GlobalData::mis = mission;
  engine.loadSceneNow(act == 1 ? SID::Act1 : SID::Act2);
  engine.tick(1.0f / 60);
  MissionController* m = MissionController::g;
  m->autoPlay = true;
  m->gspeed = 4;
  m->startMission();
  if (timed) timed->ResumeTiming();
  long gameTicks = 0;
  while (!m->finish) {
    gameTicks += m->gspeed;
    engine.tick(1.0f / 60);
  }
  return gameTicks;
}

// Game seconds per wall second: 60 game ticks are one second of play.
void countRealTime(benchmark::State& state, long gameTicks) {
  state.SetItemsProcessed(gameTicks);
  state.counters["game_ticks"] = benchmark::Counter(static_cast<double>(gameTicks), benchmark::Counter::kAvgIterations);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(gameTicks) / 60.0, benchmark::Counter::kIsRate);
}

// An act-2 mission with no guns, to the lost end. One engine serves every run, so sounds are made
// once, as in a real session.
void WholeMissionAtSpeedFour(benchmark::State& state) {
  auto engine = boot();
  const int mission = static_cast<int>(state.range(0));
  playMission(*engine, 2, mission);  // warm-up: renders the sounds the mission plays
  long gameTicks = 0;
  for ([[maybe_unused]] auto _ : state) gameTicks += playMission(*engine, 2, mission, &state);
  countRealTime(state, gameTicks);
}
BENCHMARK(WholeMissionAtSpeedFour)->Arg(14)->Arg(22)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first mission played by the basic bot, start-up included: a fresh engine each run, its scene
// loads and the sounds it makes on the way.
void BotMissionWithStartUp(benchmark::State& state) {
  long gameTicks = 0;
  for ([[maybe_unused]] auto _ : state) {
    auto engine = boot();
    engine->addFrameHook(BattleBot::make("basic", *engine));
    gameTicks += playMission(*engine, 1, 0);
  }
  countRealTime(state, gameTicks);
}
BENCHMARK(BotMissionWithStartUp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
