// The built-in levels: making each level and running its first view (budget 2 ms), the same at
// the level's first start in a run, when it reads its content first, a still tick
// of its first view (budget 50 microseconds), and ticks of the views that move by themselves
// (level 4's wire board while its line is drawn, level 8's light table with its running lights;
// budget 50 microseconds).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "level_run.h"
#include "levels/level4/level4.h"
#include "puzzles/wire_trace.h"

namespace {

using bench::LevelRun;

void BM_MakeLevelAndRunItsFirstView(benchmark::State& state, const char* name) {
  LevelRun run;
  for (auto _ : state) {
    auto l = run.start(name);
    benchmark::DoNotOptimize(l->currentFrame());
    state.PauseTiming();
    l->destroy();
    run.runtime.releaseRetired();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level1, "level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level2, "level2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level3, "level3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level4, "level4")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level5, "level5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level6, "level6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level7, "level7")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level8, "level8")->Unit(benchmark::kMicrosecond);

void BM_FirstStartReadsTheContent(benchmark::State& state, const char* name) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<LevelRun>(false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(run->start(name)->currentFrame());
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level1, "level1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level2, "level2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level3, "level3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level4, "level4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level5, "level5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level6, "level6")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level7, "level7")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstStartReadsTheContent, level8, "level8")->Unit(benchmark::kMillisecond);

void BM_StillTickOfTheFirstView(benchmark::State& state, const char* name) {
  LevelRun run;
  auto l = run.start(name);
  for (auto _ : state) run.tick();
  benchmark::DoNotOptimize(l->currentFrame());
}
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level1, "level1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level2, "level2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level3, "level3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level4, "level4")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level5, "level5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level6, "level6")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level7, "level7")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StillTickOfTheFirstView, level8, "level8")->Unit(benchmark::kMicrosecond);

// A point of the plug's round in the board's safe corner, in stage units.
rt::Point round(int i) {
  double a = i * 0.15;
  return {360 + 25 * std::cos(a), 360 + 60 * std::sin(a)};
}

void BM_WireBoardTickWhileTheLineIsDrawn(benchmark::State& state) {
  LevelRun run;
  auto l = run.start("level4");
  auto& level = dynamic_cast<levels::level4&>(*l);
  level.a[7] = true;
  level.panelOpen = true;
  auto* panel = level.find("pan7_mc");
  panel->x = level.params().openPos->x;
  panel->y = level.params().openPos->y;
  dynamic_cast<rt::Clip*>(level.find("pan7_mc/mobile"))->gotoAndStop(3);
  run.ticks(10);
  auto* wire = dynamic_cast<puzzles::WireTrace*>(level.find("pan7_mc/mobile/solw2"));
  auto* canvas = dynamic_cast<rt::Container*>(level.find("pan7_mc/mobile/solw2/mc"));
  auto& input = run.runtime.input;
  // Picks the plug up at home and draws a line of 200 points.
  auto lay = [&] {
    input.pointerDown({350, 420});
    run.tick();
    for (int i = 0; i < 200; ++i) {
      input.pointerMove(round(i));
      run.tick();
    }
  };
  lay();
  int i = 200;
  for (auto _ : state) {
    input.pointerMove(round(i++));
    run.tick();
    if (i % 200 == 0) {
      state.PauseTiming();
      input.pointerUp(input.pointer());
      run.tick();
      lay();
      state.ResumeTiming();
    }
  }
  if (wire->held() != 1 || canvas->graphics.segments().size() < 200) state.SkipWithError("the plug is not laying its line");
}
BENCHMARK(BM_WireBoardTickWhileTheLineIsDrawn)->Unit(benchmark::kMicrosecond);


// Level 8's light table lit: every tick draws nothing new, one in 42 steps its lamps.
void BM_TickOfTheLightTableWithItsRunningLights(benchmark::State& state) {
  LevelRun run;
  auto l = run.start("level8");
  auto* room = dynamic_cast<room::RoomLevel*>(l.get());
  run.tick();
  room->flags.set("use2", true);
  room->flags.set("use4", true);
  room->goView("s8");
  for (auto _ : state) run.tick();
  benchmark::DoNotOptimize(l->currentFrame());
}
BENCHMARK(BM_TickOfTheLightTableWithItsRunningLights)->Unit(benchmark::kMicrosecond);

}  // namespace
