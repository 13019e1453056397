// The busiest frame: the menu demo with all 430 units spread over the picture, drawn with SDL's
// software renderer into an offscreen surface, as headless screenshots are, and into a window
// when there is a display (run it under xvfb-run). Run on one core:
// taskset -c 0 build/tools/bench/dustline_draw_bench
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "BenchEngine.h"
#include "battle/MissionController.h"
#include "platform/core/Engine.h"
#include "platform/render/SdlRenderer.h"
#include "shell/SID.h"
#include "units/Enemy.h"

namespace {

// This thread's processor time: on a shared core the wall clock counts the other programs too.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Sets the units out on a grid over the whole picture: fresh from their spawn point they all stand
// off it, and the frame would be the menu's alone.
void spreadOverPicture(dl::Engine& engine, MissionController& m) {
  const int n = static_cast<int>(m.stage.cen.size());
  const int cols = static_cast<int>(std::ceil(std::sqrt(n * 16.0 / 9.0)));
  const int rows = (n + cols - 1) / cols;
  for (int i = 0; i < n; ++i) {
    Enemy* en = m.stage.cen[static_cast<size_t>(i)].get();
    if (!en) continue;
    const float x = (static_cast<float>(i % cols) + 0.5f) * dl::Engine::kWidth / static_cast<float>(cols);
    const float y = (static_cast<float>(i / cols) + 0.5f) * dl::Engine::kHeight / static_cast<float>(rows);
    en->obj().setPosition(engine.screenToWorld({x, y}));
  }
}

// Fills the menu's demo with `units` walking units (all of them when 0), kept alive under fire,
// and spreads them over the picture.
void fillDemo(dl::Engine& engine, int units) {
  engine.loadSceneNow(SID::MenuStatic);
  engine.tick(1.0f / 60);
  MissionController* m = MissionController::in(dl::Engine::get().scene());
  m->session.q_sec = 1 << 20;  // every entry due: one spawn a tick
  const int want = units > 0 ? units : m->session.phase_e_count;
  while (static_cast<int>(m->stage.cen.size()) < want) {
    engine.tick(1.0f / 60);
    for (auto& e : m->stage.cen)
      if (Enemy* en = e.get(); en && en->fhealth < 100000) en->health = en->fhealth = 100000;
  }
  spreadOverPicture(engine, *m);
}

// The same frame drawn again and again, so that the unit count holds; `pages:0` draws it as the
// reference does, a texture per sprite and every quad as given. `submit_ms` is the draw alone,
// up to the last geometry handed to SDL, in this thread's processor time; the benchmark's time
// adds the present. The software renderer does its pixel work as the geometry comes, a window's
// renderer mostly in the present.
void drawFrames(benchmark::State& state, dl::Engine& engine, SDL_Renderer* r, bool pages) {
  dl::SdlRenderer draw(r, pages);
  draw.draw(engine);  // the first frame makes the textures
  double submit = 0;
  for ([[maybe_unused]] auto _ : state) {
    const double t0 = threadMs();
    draw.draw(engine);
    submit += threadMs() - t0;
    SDL_RenderPresent(r);
  }
  state.counters["submit_ms"] = submit / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = draw.drawCalls();
  const int units = MissionController::in(dl::Engine::get().scene())->liveEnemies();
  state.counters["units"] = units;
  state.counters["quads"] = draw.quadsShown();
  // Each unit is a quad at least: fewer on the picture and the frame is not the one named.
  if (draw.quadsShown() < units) state.SkipWithError("the units are not on the picture");
}

// Into the full 1280x720 picture, or a one-pixel target where nearly all is clipped away (though
// SDL still stretches into a scratch picture whatever runs over the target's edge).
void DrawBusyFrame(benchmark::State& state) {
  auto engine = bootBenchEngine();
  fillDemo(*engine, static_cast<int>(state.range(0)));
  const bool full = state.range(1) != 0;
  const bool pages = state.range(2) != 0;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, full ? dl::Engine::kWidth : 1,
                                                        full ? dl::Engine::kHeight : 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  drawFrames(state, *engine, r, pages);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(DrawBusyFrame)
    ->ArgNames({"units", "full", "pages"})
    ->ArgsProduct({{50, 100, 200, 0}, {1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

// Into a window with the renderer the game picks there, without waiting for the display's refresh.
void DrawBusyFrameWindow(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  auto engine = bootBenchEngine();
  fillDemo(*engine, static_cast<int>(state.range(0)));
  SDL_Window* w = SDL_CreateWindow("dustline draw bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   dl::Engine::kWidth, dl::Engine::kHeight, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (r) {
    SDL_RenderSetLogicalSize(r, dl::Engine::kWidth, dl::Engine::kHeight);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) state.SetLabel(info.name);
    drawFrames(state, *engine, r, state.range(1) != 0);
    SDL_DestroyRenderer(r);
  } else {
    state.SkipWithError("no renderer for the window");
  }
  if (w) SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(DrawBusyFrameWindow)
    ->ArgNames({"units", "pages"})
    ->ArgsProduct({{50, 100, 200, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
