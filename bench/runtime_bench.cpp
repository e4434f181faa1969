// The runtime's hot paths: a still tick, making a clip and entering a frame, hit testing.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/runtime.h"

namespace {

// A library with a view of `n` boxes placed on frame 1 and `n` more on frame 2.
std::string viewLibrary(int n) {
  std::string children;
  for (int i = 0; i < n; ++i) {
    int f = i % 2 + 1;
    children += std::string(i ? "," : "") + R"({"name":"o)" + std::to_string(i) + R"(","symbol":"Box","frames":)" +
                std::to_string(f) + R"(,"x":)" + std::to_string((i * 37) % 1000) + R"(,"y":)" +
                std::to_string((i * 53) % 600) + "}";
  }
  return R"({"symbols":[{"name":"Box","shapes":[{"type":"rect","w":40,"h":30,"fill":"#336699"}]},)"
         R"({"name":"View","frames":2,"children":[)" + children + "]}]}";
}

void BM_StillTick(benchmark::State& state) {
  rt::Runtime runtime;
  runtime.library.loadText(viewLibrary(400), "bench.json");  // 200 on the frame shown
  auto view = std::static_pointer_cast<rt::Clip>(runtime.makeSymbol("View"));
  view->stop();
  runtime.stage().addChild(view);
  double now = 0;
  for (auto _ : state) runtime.tick(now += rt::Runtime::frameMs());
}
BENCHMARK(BM_StillTick);

void BM_MakeClipAndEnterFrame(benchmark::State& state) {
  rt::Runtime runtime;
  runtime.library.loadText(viewLibrary(100), "bench.json");  // 50 children on each frame
  for (auto _ : state) {
    auto view = std::static_pointer_cast<rt::Clip>(runtime.makeSymbol("View"));
    runtime.stage().addChild(view);
    view->gotoAndStop(2);
    view->destroy();
    runtime.releaseRetired();
  }
}
BENCHMARK(BM_MakeClipAndEnterFrame)->Unit(benchmark::kMicrosecond);

void BM_HitTest200(benchmark::State& state) {
  rt::Runtime runtime;
  runtime.library.loadText(viewLibrary(400), "bench.json");
  auto view = std::static_pointer_cast<rt::Clip>(runtime.makeSymbol("View"));
  view->stop();
  runtime.stage().addChild(view);
  int i = 0;
  for (auto _ : state) {
    rt::Point p{static_cast<double>((i * 97) % 1136), static_cast<double>((i * 61) % 640)};
    benchmark::DoNotOptimize(rt::Input::hitTarget(runtime.stage(), p));
    ++i;
  }
}
BENCHMARK(BM_HitTest200);

}  // namespace
