// The busiest frame: the menu demo with all 430 units walking under its guns, drawn with SDL's
// software renderer into an offscreen surface, as headless screenshots are. Run on one core:
// taskset -c 0 build/tools/bench/dustline_draw_bench
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchEngine.h"
#include "app/GameRegistry.h"
#include "battle/MissionController.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SdlRenderer.h"
#include "shell/SID.h"
#include "units/Enemy.h"

namespace {

std::unique_ptr<dl::Engine> boot() { return bootBenchEngine(); }

// Fills the menu's demo with `units` walking units (all of them when 0), kept alive under fire.
void fillDemo(dl::Engine& engine, int units) {
  engine.loadSceneNow(SID::MenuStatic);
  engine.tick(1.0f / 60);
  MissionController* m = MissionController::g;
  m->q_sec = 1 << 20;  // every entry due: one spawn a tick
  const int want = units > 0 ? units : m->phase_e_count;
  while (static_cast<int>(m->cen.size()) < want) {
    engine.tick(1.0f / 60);
    for (auto& e : m->cen)
      if (Enemy* en = e.get(); en && en->fhealth < 100000) en->health = en->fhealth = 100000;
  }
}

// One frame drawn and submitted; the same frame each time, so that the unit count holds. On the
// full 1280x720 target SDL's own pixel work is most of it; on a one-pixel target nearly all is
// clipped away, which leaves what the game spends building and submitting the frame.
void DrawBusyFrame(benchmark::State& state) {
  auto engine = boot();
  fillDemo(*engine, static_cast<int>(state.range(0)));
  const bool full = state.range(1) != 0;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, full ? dl::Engine::kWidth : 1,
                                                        full ? dl::Engine::kHeight : 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  {
    dl::SdlRenderer draw(r);
    draw.draw(*engine);  // the first frame makes the textures
    for ([[maybe_unused]] auto _ : state) {
      draw.draw(*engine);
      SDL_RenderPresent(r);
    }
    state.counters["draw_calls"] = draw.drawCalls();
    state.counters["units"] = static_cast<double>(MissionController::g->liveEnemies());
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(DrawBusyFrame)
    ->ArgNames({"units", "full"})
    ->ArgsProduct({{50, 100, 200, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
