// Start-up: from nothing to the first drawn frame of the loading screen, and a still menu tick.
#include <benchmark/benchmark.h>

#include "runtime/backend/sdl/offscreen.h"
#include "runtime/runtime.h"
#include "shell/launch.h"
#include "shell/settings.h"

namespace {

void BM_StartToFirstDrawnFrame(benchmark::State& state) {
  for (auto _ : state) {
    rt::Runtime runtime;
    rt::sdl::OffscreenCanvas canvas(1136, 640, runtime.contentDir);
    shell::registerShell(runtime);
    shell::launch(runtime, shell::Settings::defaults());
    runtime.advance(rt::Runtime::frameMs());
    canvas.draw(runtime.stage());
  }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

void BM_MenuStillTick(benchmark::State& state) {
  rt::Runtime runtime;
  shell::registerShell(runtime);
  shell::launch(runtime, shell::Settings::defaults());
  runtime.advance(3000);  // past the loading screen, onto the menu
  for (auto _ : state) runtime.advance(rt::Runtime::frameMs());
}
BENCHMARK(BM_MenuStillTick);

}  // namespace
