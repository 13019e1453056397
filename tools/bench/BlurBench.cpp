// The blur behind the pause menu: one 1280x720 frame, three passes, on one core.
// Run: taskset -c 0 build/tools/bench/dustline_blur_bench
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/render/BoxBlur.h"

namespace {

dl::RgbaImage frame() {
  dl::RgbaImage img;
  img.w = 1280;
  img.h = 720;
  img.px.resize(static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4);
  uint32_t seed = 1;
  for (size_t i = 0; i < img.px.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    img.px[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(seed >> 24);
  }
  return img;
}

// A fresh copy of the frame each time, as each pause grabs a new one; the copy is not timed.
void BlurFrame(benchmark::State& state, void (*blur)(dl::RgbaImage&, int, int)) {
  const dl::RgbaImage src = frame();
  const int radius = static_cast<int>(state.range(0)), passes = static_cast<int>(state.range(1));
  for ([[maybe_unused]] auto _ : state) {
    state.PauseTiming();
    dl::RgbaImage img = src;
    state.ResumeTiming();
    blur(img, radius, passes);
    benchmark::DoNotOptimize(img.px.data());
  }
  state.SetItemsProcessed(state.iterations() * src.w * src.h);
}
BENCHMARK_CAPTURE(BlurFrame, vector, &dl::boxBlur)
    ->Args({6, 3})
    ->Args({4, 3})
    ->Args({30, 3})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BlurFrame, portable, &dl::boxBlurPortable)->Args({6, 3})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
