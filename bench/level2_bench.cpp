// Level 2: making the level and running its first view (budget 2 ms), and a still tick of its
// first wall "bg1" (budget 50 microseconds).
#include <benchmark/benchmark.h>

#include "levels/levels.h"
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
  Run() {
    levels::registerLevels(runtime.classes);
    levels::loadLevelContent(runtime);
    runtime.stage().addChild(host);
  }
  std::shared_ptr<rt::Clip> start() {
    auto l = runtime.create("level2");
    host->level = l;
    host->addChild(l);  // its first view runs as it joins the stage
    return l;
  }
};

void BM_MakeLevel2AndRunItsFirstView(benchmark::State& state) {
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
BENCHMARK(BM_MakeLevel2AndRunItsFirstView)->Unit(benchmark::kMicrosecond);

void BM_StillTickOfBg1(benchmark::State& state) {
  Run run;
  auto l = run.start();
  double now = 0;
  for (auto _ : state) run.runtime.tick(now += rt::Runtime::frameMs());
  benchmark::DoNotOptimize(l->currentFrame());
}
BENCHMARK(BM_StillTickOfBg1)->Unit(benchmark::kMicrosecond);

}  // namespace
