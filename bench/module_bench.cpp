// Frames of a hostile level module: one whose timer makes a library call of a size it chose, or
// whose listeners run on every pointer move. Each frame should end close to the module's budget
// for a frame (25 ms), however large the call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/runtime.h"
#include "runtime/services/module_loader.h"

namespace {

// A room the size of the stage with a message field, and the script.
std::vector<std::uint8_t> package(const std::string& script) {
  std::string text = nlohmann::json{{"format", 1},
                                    {"main", "Room"},
                                    {"library", nlohmann::json::parse(R"({"symbols":[{"name":"Room",
                                       "shapes":[{"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#202020"}],
                                       "children":[{"name":"msg","text":"","x":10,"y":600,"w":300,"h":30}]}]})")},
                                    {"script", script}}
                         .dump();
  return {text.begin(), text.end()};
}

// The first frame in which the module's timer makes `call`: the module is loaded anew for each,
// since one that overruns its budget again and again is stopped.
void BM_FrameOfALibraryCall(benchmark::State& state, const char* call) {
  std::vector<std::uint8_t> bytes = package(
      "Z, X, B = string.rep('\\0', 250000), string.rep('x', 250000), string.rep('b', 250000)\n"
      "setInterval(1, function() " + std::string(call) + " end)");
  for (auto _ : state) {
    state.PauseTiming();
    rt::Runtime runtime;
    auto m = rt::loadModule(bytes, {}, "bench");
    if (!m.ok()) {
      state.SkipWithError(m.error.c_str());
      break;
    }
    runtime.stage().addChild(m.main);
    state.ResumeTiming();
    runtime.advance(rt::Runtime::frameMs());
  }
}
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, move_10M, "for i = 1, 10 do table.move({}, 1, 10000000, 2) end")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, insert_10M,
                  "local t = setmetatable({}, {__len = function() return 10000000 end}) "
                  "for i = 1, 10 do table.insert(t, 1, 0) end")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, sort_400k_numbers,
                  "local t = {} for i = 1, 400000 do t[i] = (i * 7919) % 400000 end table.sort(t)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, sort_long_strings,
                  "local t = {} for i = 1, 1000 do t[i] = Z end table.sort(t)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, gsub_many_captures,
                  "for i = 1, 10 do string.rep('a', 1000):gsub('', string.rep('%0', 100000)) end")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, rep_past_the_cap, "for i = 1, 10 do local s = string.rep('x', 15000000) end")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, byte_whole_strings, "for i = 1, 1000 do X:byte(1, -1) end")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, codepoint_whole_strings, "for i = 1, 1000 do utf8.codepoint(X, 1, -1) end")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, format_many_items,
                  "local f, t = string.rep('%s', 100000), {} for i = 1, 100000 do t[i] = '' end "
                  "for i = 1, 100 do string.format(f, table.unpack(t)) end")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrameOfALibraryCall, unpack_long_format, "for i = 1, 1000 do string.unpack(B, X) end")->Unit(benchmark::kMillisecond);

// A frame with a pointer move that 4,000 listeners of the module answer, after `moves` moves.
void BM_FrameOfListenersOnMoves(benchmark::State& state) {
  rt::Runtime runtime;
  auto m = rt::loadModule(package("for i = 1, 4000 do root:on('move', function(obj) obj:find('msg') end) end"), {}, "bench");
  runtime.stage().addChild(m.main);
  for (int i = 0; i < state.range(0); ++i) {
    runtime.input.pointerMove({100.0 + i % 50, 100});
    runtime.advance(rt::Runtime::frameMs());
  }
  int i = 0;
  for (auto _ : state) {
    runtime.input.pointerMove({100.0 + i++ % 50, 200});
    runtime.advance(rt::Runtime::frameMs());
  }
}
BENCHMARK(BM_FrameOfListenersOnMoves)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
