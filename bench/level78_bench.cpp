// Levels 7 and 8: making each level and running its first view (budget 2 ms), and a tick of
// level 8's light table view while its running lights step (budget 50 microseconds).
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
  std::shared_ptr<rt::Clip> start(const std::string& name) {
    auto l = runtime.create(name);
    host->level = l;
    host->addChild(l);  // its first view runs as it joins the stage
    return l;
  }
};

void BM_MakeLevelAndRunItsFirstView(benchmark::State& state, const char* name) {
  Run run;
  for (auto _ : state) {
    auto l = run.start(name);
    benchmark::DoNotOptimize(l->currentFrame());
    state.PauseTiming();
    l->destroy();
    run.runtime.releaseRetired();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level7, "level7")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MakeLevelAndRunItsFirstView, level8, "level8")->Unit(benchmark::kMicrosecond);

// Level 8's light table lit: every tick draws nothing new, one in 42 steps its lamps.
void BM_TickOfTheLightTableWithItsRunningLights(benchmark::State& state) {
  Run run;
  auto l = run.start("level8");
  auto* room = dynamic_cast<room::RoomLevel*>(l.get());
  double now = 0;
  run.runtime.tick(now += rt::Runtime::frameMs());
  room->flags.set("use2", true);
  room->flags.set("use4", true);
  room->goView("s8");
  for (auto _ : state) run.runtime.tick(now += rt::Runtime::frameMs());
  benchmark::DoNotOptimize(l->currentFrame());
}
BENCHMARK(BM_TickOfTheLightTableWithItsRunningLights)->Unit(benchmark::kMicrosecond);

}  // namespace
