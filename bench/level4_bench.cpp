// Level 4: making the level and running its first view (budget 2 ms), a still tick of its hub
// (budget 50 microseconds), and a tick of the phone's wire board while its line is being drawn
// (200 points and more; budget 50 microseconds).
#include <benchmark/benchmark.h>

#include <cmath>

#include "levels/level4/level4.h"
#include "levels/levels.h"
#include "puzzles/wire_trace.h"
#include "room/room_level.h"
#include "shell/level_host.h"

namespace {

// The least of a shell that a level needs: a root that answers the level's calls.
class BenchHost : public rt::Clip, public shell::LevelHost {
 public:
  void setOphideVisible(bool) override {}
  void setOptionsVisible(bool) override {}
  void interAdFun() override {}
  void incFunc() override {}
  void scoreFunc(int) override {}
  int& tId(int n) override { return handles_[n]; }
  void timerFunc(int) override {}
  int timeCount(int) const override { return 0; }
  void gotoEscapePage() override {}
  rt::Clip* bgClip() override { return level.lock().get(); }
  std::weak_ptr<rt::Clip> level;

 private:
  int handles_[26] = {};
};

struct Run {
  rt::Runtime runtime;
  std::shared_ptr<BenchHost> host = std::make_shared<BenchHost>();
  double now = 0;
  Run() {
    levels::registerLevels(runtime.classes);
    levels::loadLevelContent(runtime);
    runtime.stage().addChild(host);
  }
  std::shared_ptr<rt::Clip> start() {
    auto l = runtime.create("level4");
    host->level = l;
    host->addChild(l);  // its first view runs as it joins the stage
    return l;
  }
  void tick() { runtime.tick(now += rt::Runtime::frameMs()); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
};

void BM_MakeLevel4AndRunItsFirstView(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    auto l = run.start();
    benchmark::DoNotOptimize(l->currentFrame());
    state.PauseTiming();
    l->destroy();
    run.runtime.releaseRetired();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MakeLevel4AndRunItsFirstView)->Unit(benchmark::kMicrosecond);

void BM_StillTickOfTheHub(benchmark::State& state) {
  Run run;
  auto l = run.start();
  for (auto _ : state) run.tick();
  benchmark::DoNotOptimize(l->currentFrame());
}
BENCHMARK(BM_StillTickOfTheHub)->Unit(benchmark::kMicrosecond);

// A point of the plug's round in the board's safe corner, in stage units.
rt::Point round(int i) {
  double a = i * 0.15;
  return {360 + 25 * std::cos(a), 360 + 60 * std::sin(a)};
}

void BM_WireBoardTickWhileTheLineIsDrawn(benchmark::State& state) {
  Run run;
  auto l = run.start();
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

}  // namespace
