// Drawing the built-in levels' views in full, off screen, against the least a full frame costs:
// one plain copy of a picture the canvas's size (1136 by 640), timed in the same rounds. Every
// view of every level is drawn first, as entered and again with every flag of the level set (each
// prop open, lit or solved), and each close-up panel open over the first view, to find each
// level's heaviest; that view is then timed.
// Counters: `ratio`, the view's drawing over the copy (budget: at most 10), and `copy_ms`; the
// label names the view. The time itself is the view's (budget: under 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "level_run.h"
#include "runtime/backend/sdl/offscreen.h"

namespace {

using bench::LevelRun;
using Clock = std::chrono::steady_clock;

double drawMs(rt::sdl::OffscreenCanvas& canvas, rt::Stage& stage) {
  Clock::time_point start = Clock::now();
  canvas.draw(stage);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A view as entered, or with every flag set, or with a panel open over it.
struct View {
  std::string label;
  bool opened = false;
  int panel = 0;
  std::string name() const { return label + (opened ? " opened" : "") + (panel ? " panel " + std::to_string(panel) : ""); }
};

// A fresh level with the view shown: started, every flag set when opened, the view entered and
// its entry's steps run. Null when the entry sends the level elsewhere.
std::shared_ptr<room::RoomLevel> show(LevelRun& run, const std::string& name, const View& view) {
  auto level = std::dynamic_pointer_cast<room::RoomLevel>(run.start(name));
  run.ticks(10);
  if (view.opened)
    for (const std::string& f : level->flags.names()) level->flags.set(f, true);
  level->goView(view.label);
  run.ticks(3);
  if (view.panel) {
    level->openPanel(view.panel);
    run.ticks(80);  // the slide in
  }
  if (level->currentLabel() == view.label) return level;
  level->destroy();
  run.runtime.releaseRetired();
  return nullptr;
}

// The level's view that takes longest to draw, found once per program; the slowest few are
// written to stderr.
const View& heaviestView(const std::string& name) {
  static std::map<std::string, View> found;
  if (auto it = found.find(name); it != found.end()) return it->second;
  LevelRun run;
  std::vector<View> views;
  auto made = run.runtime.create(name);
  auto& room = dynamic_cast<room::RoomLevel&>(*made);
  for (bool opened : {false, true})
    for (const room::ViewDef& v : room.views()) views.push_back(View{v.label, opened});
  for (std::size_t k = 1; k <= room.panelTable().size(); ++k) views.push_back(View{room.views().front().label, false, static_cast<int>(k)});
  made.reset();
  rt::sdl::OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  std::vector<std::pair<double, View>> times;
  for (const View& view : views) {
    auto level = show(run, name, view);
    if (!level) continue;
    canvas.draw(run.runtime.stage());  // text images are made once, then cached
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) ms.push_back(drawMs(canvas, run.runtime.stage()));
    times.emplace_back(medianOf(ms), view);
    level->destroy();
    run.runtime.releaseRetired();
  }
  std::sort(times.begin(), times.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string line = name + ":";
  for (std::size_t i = 0; i < times.size() && i < 4; ++i) {
    char item[96];
    std::snprintf(item, sizeof item, " \"%s\" %.2f ms", times[i].second.name().c_str(), times[i].first);
    line += item;
  }
  std::fprintf(stderr, "%s (of %zu)\n", line.c_str(), times.size());
  return found[name] = times.empty() ? View{} : times.front().second;
}

void BM_HeaviestViewAgainstAFullCopy(benchmark::State& state, const char* name) {
  const View view = heaviestView(name);
  LevelRun run;
  rt::sdl::OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  if (!canvas.ok() || view.label.empty() || !show(run, name, view)) {
    state.SkipWithError("the view cannot be drawn");
    return;
  }
  canvas.draw(run.runtime.stage());
  canvas.copyFullPicture();
  double viewMs = 0, copyMs = 0;
  for (auto _ : state) {
    double ms = drawMs(canvas, run.runtime.stage());
    viewMs += ms;
    state.SetIterationTime(ms / 1000);
    Clock::time_point start = Clock::now();
    canvas.copyFullPicture();
    copyMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  state.SetLabel(view.name());
  if (copyMs > 0) state.counters["ratio"] = viewMs / copyMs;
  state.counters["copy_ms"] = copyMs / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level1, "level1")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level2, "level2")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level3, "level3")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level4, "level4")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level5, "level5")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level6, "level6")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level7, "level7")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeaviestViewAgainstAFullCopy, level8, "level8")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
