// How long one off-screen drawing of a full view takes: 150 shapes and 30 text fields.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/backend/sdl/offscreen.h"
#include "runtime/runtime.h"

namespace {

// A view like a room's: a backdrop, 149 more shapes of every kind across ten clips, 30 labels.
std::string viewLibrary() {
  // Ten clips of 15 shapes each (the last one 14), all five kinds.
  int made = 1;
  // A Part entry ends in a comma even when it is the last one, which stays valid JSON because the
  // View symbol is written after them all.
  std::string symbols;
  for (int clip = 0; clip < 10; ++clip) {
    std::string own;
    // made starts at 1 to count View's own backdrop, so the limit of 150 leaves 149 shapes for the
    // clips: nine full clips bring it to 136, and the tenth ends after i = 13.
    for (int i = 0; i < 15 && made < 150; ++i, ++made) {
      // Shapes 18 units wide sit in cells of 20, five across and three down: i = 7 gives x = 40, y
      // = 20. The switch also goes by i % 5, so a column holds one kind of shape.
      double x = (i % 5) * 20.0, y = (i / 5) * 20.0;
      auto n = [](double v) { return std::to_string(v); };
      std::string at = "\"x\":" + n(x) + ",\"y\":" + n(y);
      std::string s;
      switch (i % 5) {
        case 0: s = R"({"type":"rect",)" + at + R"(,"w":18,"h":18,"fill":"#c04040"})"; break;
        case 1: s = R"({"type":"rect",)" + at + R"(,"w":18,"h":18,"radius":5,"fill":"#40c040","stroke":"#ffffff","strokeWidth":2})"; break;
        case 2: s = R"({"type":"ellipse",)" + at + R"(,"w":18,"h":18,"fill":"#4040c0"})"; break;
        case 3: s = R"({"type":"polygon","points":[[)" + n(x) + "," + n(y) + "],[" + n(x + 18) + "," + n(y) + "],[" +
                    n(x + 9) + "," + n(y + 18) + R"(]],"fill":"#e0c040"})";
                break;
        default: s = R"({"type":"line","points":[[)" + n(x) + "," + n(y) + "],[" + n(x + 18) + "," + n(y + 18) +
                     R"(]],"stroke":"#ffffff","strokeWidth":3})";
      }
      own += (own.empty() ? "" : ",") + s;
    }
    symbols += R"({"name":"Part)" + std::to_string(clip) + R"(","shapes":[)" + own + "]},";
  }
  std::string placed;
  for (int clip = 0; clip < 10; ++clip)
    placed += R"({"name":"c)" + std::to_string(clip) + R"(","symbol":"Part)" + std::to_string(clip) + R"(","x":)" +
              std::to_string(40 + clip * 105) + R"(,"y":120,"rotation":)" + std::to_string(clip * 7) + "},";
  // Labels fill six columns and five rows: t = 29 lands at x = 940, y = 540, and its 160 by 30 box
  // still fits the view. They end the children array, so the last one takes no comma.
  for (int t = 0; t < 30; ++t)
    placed += R"({"name":"t)" + std::to_string(t) + R"(","text":"Label )" + std::to_string(t) + R"(","x":)" +
              std::to_string(40 + (t % 6) * 180) + R"(,"y":)" + std::to_string(300 + (t / 6) * 60) +
              R"(,"w":160,"h":30,"size":20,"colour":"#ffffff","align":"centre"})" + (t < 29 ? "," : "");
  return R"({"symbols":[)" + symbols + R"({"name":"View","shapes":[)" +
         R"({"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#304050"}],"children":[)" + placed + "]}]}";
}

void BM_DrawFullView(benchmark::State& state) {
  rt::Runtime runtime;
  runtime.library.loadText(viewLibrary(), "view.json");
  runtime.stage().addChild(runtime.makeSymbol("View"));
  // The canvas has the size of View's backdrop, so a pass covers the whole view.
  rt::sdl::OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  if (!canvas.ok()) {
    state.SkipWithError(canvas.error().c_str());
    return;
  }
  canvas.draw(runtime.stage());  // text images are made once, then cached
  for (auto _ : state) {
    canvas.draw(runtime.stage());
    // Reading a pixel back gives the pass a result that the optimiser has to keep.
    benchmark::DoNotOptimize(canvas.pixel(10, 10));
  }
}
BENCHMARK(BM_DrawFullView)->Unit(benchmark::kMillisecond);

}  // namespace
