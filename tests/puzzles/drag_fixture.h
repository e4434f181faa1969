#pragma once
// A small room that hosts one drag puzzle built from a few rectangles, with a stand-in shell,
// and a pointer to play it with.
#include <memory>
#include <sstream>
#include <string>

#include "../room/fake_host.h"
#include "puzzles/drag_common.h"

namespace dragtest {

// A room with the flags the test rows read and set, and one release callback.
class DragRoom : public room::RoomLevel {
 public:
  DragRoom() : RoomLevel(params()) {
    handle("freefn3", [this](rt::Event&) { ++callbacks; });
    addFrameScript(1, [this] { stop(); });
  }
  room::FlagFamily& n = flags.family("n", 8);
  room::FlagFamily& a = flags.family("a", 20);
  room::FlagFamily& pr = flags.family("pr", 10);
  int callbacks = 0;

 private:
  static room::RoomParams params() {
    auto p = roomtest::testParams(8, 15, "z9");
    p.levelNumber = 4;
    return p;
  }
};

// A filled rectangle centred on (cx, cy), or spanning (x0, y0)-(x1, y1).
inline std::string box(double cx, double cy, double w, double h) {
  std::ostringstream s;
  s << R"({"type":"rect","x":)" << cx - w / 2 << R"(,"y":)" << cy - h / 2 << R"(,"w":)" << w << R"(,"h":)" << h
    << R"(,"fill":"#888888"})";
  return s.str();
}
inline std::string span(double x0, double y0, double x1, double y1) {
  return box((x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0);
}
// A symbol of one rectangle (and children, if any).
inline std::string sym(const std::string& name, const std::string& shape, const std::string& children = "",
                       const std::string& more = "") {
  return R"({"name":")" + name + R"(",)" + more + R"("shapes":[)" + shape + R"(],"children":[)" + children + "]}";
}
inline std::string at(const std::string& name, const std::string& symbol, double x = 0, double y = 0) {
  std::ostringstream s;
  s << R"({"name":")" << name << R"(","symbol":")" << symbol << R"(","x":)" << x << R"(,"y":)" << y << "}";
  return s.str();
}

struct World {
  rt::Runtime runtime;
  std::shared_ptr<roomtest::FakeHost> host = std::make_shared<roomtest::FakeHost>();
  DragRoom* room = nullptr;

  // `symbols`: the puzzle's library; `classes` registers its rows.
  World(const std::string& symbols, const std::function<void(rt::ClassRegistry&)>& classes) {
    // The controls every room has, out of the way.
    std::string controls, slots;
    for (const char* c : {"back_btn", "stop_action_mc", "panel_stop_mc", "next_inv", "prev_inv", "next_hit", "prev_hit"})
      controls += at(c, "DragSpot", 1100, 600) + ",";
    for (int k = 1; k <= 15; ++k) slots += at("block" + std::to_string(k), "DragSpot", 0, 2000 + k * 70) + ",";
    for (int k = 1; k <= 8; ++k) slots += at("obj" + std::to_string(k), "DragSpot", 0, 4000 + k * 70) + (k < 8 ? "," : "");
    runtime.library.loadText(R"({"symbols":[)" + sym("DragSpot", box(0, 0, 4, 4)) + "," + sym("DragBar", box(0, 0, 4, 4), slots) +
                                 R"(,{"name":"DragRoom","class":"DragRoom","frames":3,"labels":{"hub":1,"z3":2,"z9":3},"children":[)" +
                                 controls + at("inventory", "DragBar", 1100, 2000) + "]}," + symbols + "]}",
                             "drag.json");
    runtime.classes.add<DragRoom>("DragRoom");
    classes(runtime.classes);
    runtime.stage().addChild(host);
    auto l = runtime.create("DragRoom");
    host->level = l;
    host->child<rt::Container>("cont_mc")->addChild(l);
    room = dynamic_cast<DragRoom*>(l.get());
  }
  // Places a puzzle in the room with its origin at (x, y).
  template <class T>
  T& place(const std::string& className, double x = 300, double y = 300) {
    auto p = runtime.create(className);
    p->x = x;
    p->y = y;
    room->addChild(p);
    return dynamic_cast<T&>(*p);
  }
  void frames(int n = 1) { runtime.advance(n * rt::Runtime::frameMs()); }
  void wait(double ms) { runtime.advance(ms); }
  void down(rt::Point p) { runtime.input.pointerDown(p); frames(); }
  void move(rt::Point p) { runtime.input.pointerMove(p); frames(); }
  void up() { runtime.input.pointerUp(runtime.input.pointer()); frames(); }
  // Moves in steps of at most `stepLen` units, one frame each.
  void glide(rt::Point to, double stepLen = 8) {
    rt::Point from = runtime.input.pointer();
    double dx = to.x - from.x, dy = to.y - from.y;
    int n = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / stepLen)));
    for (int i = 1; i <= n; ++i) move({from.x + dx * i / n, from.y + dy * i / n});
  }
  int ads() const { return host->ads(); }
};

}  // namespace dragtest
