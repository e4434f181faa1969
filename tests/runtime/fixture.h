#pragma once
// A runtime with a small symbol library, for the runtime's own tests.
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace rttest {

struct World {
  rt::Runtime runtime;
  std::vector<std::string> log;

  explicit World(const std::string& libraryJson = "") {
    if (!libraryJson.empty()) runtime.library.loadText(libraryJson, "test.json");
  }
  rt::Stage& stage() { return runtime.stage(); }
  // A plain clip of a symbol, put on the stage.
  std::shared_ptr<rt::Clip> place(const std::string& symbol) {
    auto o = std::static_pointer_cast<rt::Clip>(runtime.makeSymbol(symbol));
    stage().addChild(o);
    return o;
  }
  void frames(int n) { runtime.advance(n * rt::Runtime::frameMs()); }
  void tap(rt::Point p) {
    runtime.input.pointerDown(p);
    runtime.input.pointerUp(p);
    frames(1);
  }
};

// A filled box of the given size at the origin.
inline std::string box(int w, int h) {
  return R"({"type":"rect","x":0,"y":0,"w":)" + std::to_string(w) + R"(,"h":)" + std::to_string(h) + R"(,"fill":"#ff0000"})";
}

}  // namespace rttest
