// Frame ticks per second of the battle loop, headless, on one core. Run: build/tools/bench/dustline_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "BenchEngine.h"
#include "app/GameRegistry.h"
#include "battle/BattleBot.h"
#include "battle/MissionController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "screens/Act.h"
#include "shell/Catalogue.h"
#include "shell/GlobalData.h"
#include "shell/SID.h"
#include "units/Enemy.h"
#include "units/Gun.h"

// Heap allocations made by the thread that measures, counted only while it measures: the sound
// worker allocates on its own and is no part of a tick.
namespace alloc_count {
thread_local bool counting = false;
std::atomic<long> count{0};
}  // namespace alloc_count

void* operator new(std::size_t n) {
  if (alloc_count::counting) alloc_count::count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The frees below pair with the mallocs above, which the compiler cannot see once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Ticks the engine as often as the benchmark asks, counting the heap allocations they make. The
// benchmark's time is the mean tick; `worst_tick_us` is the slowest single one beside it, which a
// mean over 1,500 ticks hides (a spawn, a burst of shots, a list that grows).
long timedTicks(benchmark::State& state, dl::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  alloc_count::count = 0;
  alloc_count::counting = true;
  Clock::duration worst{}, total{};
  for ([[maybe_unused]] auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    engine.tick(1.0f / 60);
    const Clock::duration took = Clock::now() - t0;
    worst = std::max(worst, took);
    total += took;
  }
  alloc_count::counting = false;
  const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  state.counters["allocs_per_tick"] = static_cast<double>(alloc_count::count) / static_cast<double>(state.iterations());
  state.counters["mean_tick_us"] = us(total) / static_cast<double>(state.iterations());
  state.counters["worst_tick_us"] = us(worst);
  return alloc_count::count;
}

std::unique_ptr<dl::Engine> boot() { return bootBenchEngine(); }

// The menu's demo with all 430 units spawned and walking the map under the fire of its guns.
void DemoWithAllUnits(benchmark::State& state) {
  auto engine = boot();
  engine->loadSceneNow(SID::MenuStatic);
  engine->tick(1.0f / 60);
  MissionController* m = MissionController::in(dl::Engine::get().scene());
  m->session.q_sec = 1 << 20;  // every entry due: one spawn a tick
  // The menu's own guns fire at them; a lot of health keeps all 430 on the map while it is measured.
  while (static_cast<int>(m->stage.cen.size()) < m->session.phase_e_count) {
    engine->tick(1.0f / 60);
    for (auto& e : m->stage.cen)
      if (Enemy* en = e.get(); en && en->fhealth < 100000) en->health = en->fhealth = 100000;
  }
  timedTicks(state, *engine);
  state.counters["units"] = static_cast<double>(m->liveEnemies());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DemoWithAllUnits)->Unit(benchmark::kMicrosecond)->Iterations(1500);

float routeLength(const std::vector<dl::GameObject*>& route) {
  float len = 0;
  for (size_t i = 1; i < route.size(); ++i) len += dl::distance(route[i - 1]->position(), route[i]->position());
  return len;
}

// Fills the map with the phase's units strung along the whole route: each walks at full speed,
// with a lot of health, until it has covered its share of the route, then nearly stops there.
void stringAlongTheRoute(dl::Engine& engine, MissionController& m) {
  const float len = routeLength(m.stage.path) * 0.97f;
  std::map<const Enemy*, float> walked;
  std::map<const Enemy*, dl::Vec2> last;
  int placed = 0;
  for (int tick = 0; tick < 1 << 16; ++tick) {
    engine.tick(1.0f / 60);
    bool allStopped = static_cast<int>(m.stage.cen.size()) >= m.session.phase_e_count;
    for (auto& h : m.stage.cen) {
      Enemy* en = h.get();
      if (!en) continue;
      if (en->fhealth < 100000) en->health = en->fhealth = 100000;
      if (!en->hasRoute()) {  // it is put at the route's start as it starts
        allStopped = false;
        continue;
      }
      if (!last.count(en)) {
        walked[en] =
            len * static_cast<float>(placed++ % m.session.phase_e_count) / static_cast<float>(m.session.phase_e_count);
        last[en] = en->obj().position();
      }
      if (en->movespeed <= 0.02f) continue;
      walked[en] -= dl::distance(last[en], en->obj().position());
      last[en] = en->obj().position();
      if (walked[en] <= 0) en->movespeed = 0.02f;  // it stays in the guns' reach while it is measured
      else allStopped = false;
    }
    if (allStopped) return;
  }
}

// Thirty guns of the three ground kinds along the route of the battle scene of act 1.
std::vector<Gun*> placeThirtyGuns(dl::Engine& engine, MissionController& m) {
  dl::Scene& scene = engine.scene();
  const char* kinds[] = {"gun_talos", "gun_bors", "gun_solo"};
  std::vector<Gun*> guns;
  for (int i = 0; i < 30; ++i) {
    const dl::GameObject* tmpl = scene.findTemplate(kinds[i % 3]);
    dl::GameObject& g = scene.instantiate(*tmpl);
    g.setActive(true);
    const dl::Vec2 a = m.stage.path[static_cast<size_t>(1 + i % 8)]->position(),
                   b = m.stage.path[static_cast<size_t>(2 + i % 8)]->position();
    const int row = i / 8;
    g.setPosition(a + (b - a) * (0.2f + 0.6f * static_cast<float>(row) / 3.0f) + dl::Vec2{0.6f, 0.6f});
    g.get<Gun>()->fit.unlim = true;
    guns.push_back(g.get<Gun>());
  }
  return guns;
}

// The battle scene of act 1 running the demo's one phase of 430 units, started at set-up, every
// queued unit due at once: one spawn a tick.
MissionController& enterTheDemo(dl::Engine& engine) {
  ctx().shared().act = 1;
  ctx().shared().mis = 0;
  engine.loadSceneNow(SID::Act1);
  engine.tick(1.0f / 60);
  MissionController& m = *MissionController::in(dl::Engine::get().scene());
  m.session.q_sec = 1 << 20;
  return m;
}

// From here on the demo's kills count and report as a mission's do, and the per-frame work of a
// mission (the leak watch) runs; units that get through cost lives, more than the phase holds.
void playAsAMission(MissionController& m) {
  ctx().shared().mis = 1;
  m.session.life = 1 << 20;
}

int shotsOf(const std::vector<Gun*>& guns) {
  int shots = 0;
  for (const Gun* g : guns) shots += g->shotsFired();
  return shots;
}

int bulletsIn(dl::Scene& scene) {
  int bullets = 0;
  for (auto* b : scene.behaviours(true)) bullets += b->kind() == "Bullet";
  return bullets;
}

// Thirty guns along the route firing at the demo's 430 units strung along the whole route, with
// their bullets in flight. The benchmark fails when fewer than 25 guns fire while it is measured.
void ThirtyGunsAgainstTheDemo(benchmark::State& state) {
  auto engine = boot();
  MissionController* m = &enterTheDemo(*engine);
  const std::vector<Gun*> guns = placeThirtyGuns(*engine, *m);
  stringAlongTheRoute(*engine, *m);
  std::vector<int> shotsBefore;
  shotsBefore.reserve(guns.size());
  for (Gun* g : guns) shotsBefore.push_back(g->shotsFired());
  timedTicks(state, *engine);
  int fired = 0;
  for (size_t i = 0; i < guns.size(); ++i) fired += guns[i]->shotsFired() > shotsBefore[i];
  const int shots = shotsOf(guns) - std::accumulate(shotsBefore.begin(), shotsBefore.end(), 0);
  state.counters["units"] = static_cast<double>(m->liveEnemies());
  state.counters["bullets"] = bulletsIn(engine->scene());
  state.counters["guns_fired"] = fired;
  state.counters["shots_per_tick"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  if (fired < 25) state.SkipWithError("fewer than 25 of the 30 guns fired");
}
BENCHMARK(ThirtyGunsAgainstTheDemo)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// The same field played as a mission with every gun out of reach: the 430 units walk and every
// gun searches them, but nothing spawns, fires or dies while it is measured. Such a tick needs no
// heap: the benchmark fails when one allocates.
void SteadyThirtyGuns(benchmark::State& state) {
  auto engine = boot();
  MissionController& m = enterTheDemo(*engine);
  const std::vector<Gun*> guns = placeThirtyGuns(*engine, m);
  stringAlongTheRoute(*engine, m);
  playAsAMission(m);
  for (Gun* g : guns) g->range = 0;
  for (int i = 0; i < 3600 && bulletsIn(engine->scene()) > 0; ++i) engine->tick(1.0f / 60);
  const int shots = shotsOf(guns), gone = m.session.dcount, spawned = m.session.eid;
  const long allocs = timedTicks(state, *engine);
  state.counters["units"] = static_cast<double>(m.liveEnemies());
  state.SetItemsProcessed(state.iterations());
  ctx().shared().mis = 0;
  if (shotsOf(guns) != shots || m.session.dcount != gone || m.session.eid != spawned)
    state.SkipWithError("a unit spawned, a gun fired or a unit died: the tick is not steady");
  else if (allocs > 0) state.SkipWithError("a steady tick allocated on the heap");
}
BENCHMARK(SteadyThirtyGuns)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// A busy tick's allocations at most, on average: a unit spawned every tick is made of kept blocks,
// or of a destroyed copy made new, so what is left is a block list growing now and then.
constexpr double kBusyAllocsPerTick = 2;

// The demo's phase under the thirty guns, played as a mission: units spawn one a tick, guns fire,
// bullets hit and units die while it is measured. The benchmark fails when a tick allocates on
// the heap more than a handful of times.
void BusyThirtyGuns(benchmark::State& state) {
  auto engine = boot();
  MissionController& m = enterTheDemo(*engine);
  playAsAMission(m);
  ctx().catalogue();  // read as a mission's build panel starts, not at the first kill
  const std::vector<Gun*> guns = placeThirtyGuns(*engine, m);
  for (int i = 0; i < 120; ++i) engine->tick(1.0f / 60);
  const int shots = shotsOf(guns), gone = m.session.dcount, spawned = m.session.eid;
  const long allocs = timedTicks(state, *engine);
  const auto perTick = [&](int n) { return static_cast<double>(n) / static_cast<double>(state.iterations()); };
  state.counters["shots_per_tick"] = perTick(shotsOf(guns) - shots);
  state.counters["deaths_per_tick"] = perTick(m.session.dcount - gone);
  state.counters["spawns_per_tick"] = perTick(m.session.eid - spawned);
  state.SetItemsProcessed(state.iterations());
  ctx().shared().mis = 0;
  if (shotsOf(guns) == shots || m.session.dcount == gone || m.session.eid == spawned || !m.session.ongoing)
    state.SkipWithError("the measured ticks lack a spawn, a shot or a death, or the phase ended");
  else if (perTick(static_cast<int>(allocs)) > kBusyAllocsPerTick)
    state.SkipWithError("a busy tick allocated on the heap more than a handful of times");
}
BENCHMARK(BusyThirtyGuns)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A whole mission at speed 4 with auto play, from the first phase to the end; the game ticks it
// covers (a tick at speed 4 is four of game time).
long playMission(dl::Engine& engine, int act, int mission, benchmark::State* timed = nullptr) {
  if (timed) timed->PauseTiming();  // the scene load is not a frame tick
  ctx().shared().act = act;
  ctx().shared().mis = mission;
  engine.loadSceneNow(act == 1 ? SID::Act1 : SID::Act2);
  engine.tick(1.0f / 60);
  MissionController* m = MissionController::in(dl::Engine::get().scene());
  m->session.autoPlay = true;
  m->session.gspeed = 4;
  m->startMission();
  if (timed) timed->ResumeTiming();
  long gameTicks = 0;
  while (!m->session.finish) {
    gameTicks += m->session.gspeed;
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
