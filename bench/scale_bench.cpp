// How the runtime's paths grow with their work: each family runs at N = 2,000 and N = 20,000,
// so the ratio of the two times shows the growth (10 is linear).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

constexpr double kFrame = rt::Runtime::frameMs();

void sizes(benchmark::internal::Benchmark* b) { b->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond); }

// A holder on the stage with `n` plain clips in it.
std::shared_ptr<rt::Clip> holderOf(rt::Runtime& runtime, int n) {
  auto holder = std::make_shared<rt::Clip>();
  for (int i = 0; i < n; ++i) holder->addChild(std::make_shared<rt::Clip>());
  runtime.stage().addChild(holder);
  return holder;
}

// One symbol with `n` named boxes on frame 1 and, with `twoFrames`, `n` more on frame 2.
std::string wideLibrary(int n, bool twoFrames) {
  std::string children;
  for (int i = 0; i < n; ++i) {
    children += std::string(i ? "," : "") + R"({"name":"o)" + std::to_string(i) + R"(","symbol":"Box","frames":1,"x":)" +
                std::to_string(i % 1000) + "}";
    if (twoFrames) children += R"(,{"name":"o)" + std::to_string(i) + R"(","symbol":"Box","frames":2,"y":)" + std::to_string(i % 600) + "}";
  }
  return R"({"symbols":[{"name":"Box","shapes":[{"type":"rect","w":40,"h":30,"fill":"#336699"}]},)"
         R"({"name":"Wide","frames":)" + std::string(twoFrames ? "2" : "1") + R"(,"children":[)" + children + "]}]}";
}

// Starting a tween on each of N objects, then a second one on each that takes the first over.
// The runtime lives on from one round to the next, as it does in the game: a fresh one each
// round measured the kernel handing out pages for its tween store, not the tween code.
void BM_Scale_StartTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::Runtime runtime;
  for (auto _ : state) {
    state.PauseTiming();
    auto holder = holderOf(runtime, n);
    state.ResumeTiming();
    for (const auto& c : holder->children()) runtime.tweens.to(*c, 1.0, {.x = 100, .y = 50});
    for (const auto& c : holder->children()) runtime.tweens.to(*c, 1.0, {.x = 200});
    benchmark::DoNotOptimize(runtime.tweens.size());
    state.PauseTiming();
    holder->destroy();
    holder.reset();
    runtime.advance(kFrame);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Scale_StartTweens)->Apply(sizes);

// Destroying a holder whose N children each run a tween.
void BM_Scale_DestroyTweened(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto runtime = std::make_unique<rt::Runtime>();
    auto holder = holderOf(*runtime, n);
    for (const auto& c : holder->children()) runtime->tweens.to(*c, 1.0, {.alpha = 0});
    state.ResumeTiming();
    holder->destroy();
    runtime->releaseRetired();
    benchmark::DoNotOptimize(runtime->tweens.size());
    state.PauseTiming();
    holder.reset();
    runtime.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Scale_DestroyTweened)->Apply(sizes);

// One tick in which N timeouts, all set alike, fall due.
void BM_Scale_DueTimeouts(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::Runtime runtime;
  int fired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < n; ++i) runtime.scheduler.setTimeout(kFrame / 2, [&] { ++fired; });
    state.ResumeTiming();
    runtime.advance(kFrame);
  }
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Scale_DueTimeouts)->Apply(sizes);

// A tick with N intervals that each fire every frame.
void BM_Scale_Intervals(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::Runtime runtime;
  int fired = 0;
  for (int i = 0; i < n; ++i) runtime.scheduler.setInterval(kFrame, [&] { ++fired; });
  for (auto _ : state) runtime.advance(kFrame);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_Scale_Intervals)->Apply(sizes);

// Reading and checking a library whose one symbol places N children.
void BM_Scale_LoadWideSymbol(benchmark::State& state) {
  const std::string text = wideLibrary(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    rt::Library library;
    library.loadText(text, "wide.json");
    benchmark::DoNotOptimize(library.find("Wide"));
  }
}
BENCHMARK(BM_Scale_LoadWideSymbol)->Apply(sizes);

// Making a clip with N placed children and entering a frame of N fresh ones.
void BM_Scale_EnterWideFrame(benchmark::State& state) {
  rt::Runtime runtime;
  runtime.library.loadText(wideLibrary(static_cast<int>(state.range(0)), true), "wide.json");
  for (auto _ : state) {
    auto view = std::static_pointer_cast<rt::Clip>(runtime.makeSymbol("Wide"));
    runtime.stage().addChild(view);
    view->gotoAndStop(2);
    view->destroy();
    runtime.releaseRetired();
  }
}
BENCHMARK(BM_Scale_EnterWideFrame)->Apply(sizes);

// A tick of a still tree of N objects: nothing plays, nothing is due.
void BM_Scale_StillTick(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rt::Runtime runtime;
  auto holder = std::make_shared<rt::Clip>();
  for (int i = 0; i < n / 10; ++i) {
    auto group = std::make_shared<rt::Clip>();
    for (int k = 0; k < 9; ++k) group->addChild(std::make_shared<rt::Clip>());
    holder->addChild(group);
  }
  runtime.stage().addChild(holder);
  double now = 0;
  for (auto _ : state) runtime.tick(now += kFrame);
}
BENCHMARK(BM_Scale_StillTick)->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
