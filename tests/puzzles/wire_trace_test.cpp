// The wire: a line drawn behind the plug, checkpoints in order, forbidden parts, the hand-over.
#include <gtest/gtest.h>

#include "drag_fixture.h"
#include "puzzles/wire_trace.h"

namespace {

using namespace dragtest;
using puzzles::WireRow;
using puzzles::WireTrace;
namespace step = puzzles::step;

constexpr double kX = 100, kY = 100;
rt::Point st(double x, double y) { return {kX + x, kY + y}; }

std::string library() {
  auto part = [](const std::string& name, double x0, double y0, double x1, double y1) { return sym("P" + name, span(x0, y0, x1, y1)); };
  const std::vector<std::tuple<std::string, double, double, double, double>> forbidden = {
      {"t1", 120, 110, 130, 300}, {"t2", 270, 0, 280, 190}, {"t3", 0, -10, 400, 0},
      {"t4", 0, 300, 400, 310},   {"t5", -10, 0, 0, 300},   {"t6", 400, 0, 410, 300}};
  std::string syms = sym("TCheck", box(0, 0, 40, 40)) + "," + sym("TPlug", box(0, 0, 50, 50)) + "," +
                     R"({"name":"TCanvas"},)" + sym("TMark", box(0, 0, 20, 20));
  std::string kids = at("mc", "TCanvas") + "," + at("hit1", "TCheck", 50, 50) + "," + at("hit2", "TCheck", 200, 250) + "," +
                     at("hit3", "TCheck", 350, 50);
  for (const auto& [n, x0, y0, x1, y1] : forbidden) {
    syms += "," + part(n, x0, y0, x1, y1);
    kids += "," + at(n, "P" + n);
  }
  kids += "," + at("cn1", "TPlug", 50, 250);
  // Two plugs connected by a release on their targets.
  std::string two = at("mc", "TCanvas") + "," + at("mc1", "TCanvas") + "," + at("c1", "TPlug", 50, 50) + "," +
                    at("c2", "TPlug", 50, 250) + "," + at("yellow", "TCheck", 350, 50) + "," + at("green", "TCheck", 350, 250) + "," +
                    at("ca1", "TMark", 200, 20) + "," + at("ca2", "TMark", 240, 20) + "," + at("t1", "Pt1");
  return syms + "," + sym("TWire", box(0, 0, 1, 1), kids, R"("class":"TWire",)") + "," +
         sym("TWireOpen", box(0, 0, 1, 1), kids, R"("class":"TWireOpen",)") + "," +
         sym("TWire2", box(0, 0, 1, 1), two, R"("class":"TWire2",)");
}

std::vector<WireRow> rows() {
  WireRow one;
  one.className = "TWire";
  one.plugs = {{"cn1", "mc", 0xFFCC00, {"hit1", "hit2", "hit3"}, "", "", {"t1", "t2", "t3", "t4", "t5", "t6"}}};
  one.inertIf = "pr8";
  one.pressableAfterMs = 100;
  one.liveIf = "a7";
  one.handover = {step::interstitial(), step::setFlag("pr8"), step::setFlag("a17"), step::call("freefn3"), step::levelView("z9")};
  WireRow two;
  two.className = "TWire2";
  two.plugs = {{"c1", "mc", 0xF0E000, {}, "yellow", "ca1", {"t1"}}, {"c2", "mc1", 0x00A600, {}, "green", "ca2", {}}};
  two.startLive = false;
  two.goal = WireRow::Goal::TargetOnRelease;
  two.checkDelayMs = 200;
  two.handover = {step::setFlag("a15"), step::interstitial(), step::levelView("z3")};
  WireRow open = one;
  open.className = "TWireOpen";
  open.plugs[0].forbidden = {};
  return {one, two, open};
}

// The way through: checkpoint 1 above, over the first bar to checkpoint 2, under the second
// bar and up to checkpoint 3.
const std::vector<rt::Point> kToOne = {{50, 50}}, kOneToTwo = {{200, 50}, {200, 250}}, kTwoToGoal = {{350, 250}, {350, 50}};

struct WireWorld : World {
  WireWorld() : World(library(), [](rt::ClassRegistry& c) { puzzles::registerWires(c, rows()); }) {}
  WireTrace* wire = nullptr;
  WireTrace& make(const std::string& cls) {
    wire = &place<WireTrace>(cls, kX, kY);
    wait(120);
    return *wire;
  }
  rt::DisplayObject& part(const char* name) { return *wire->getChildByName(name); }
  rt::Point pos(const char* name) { return {part(name).x, part(name).y}; }
  std::size_t segments(const char* canvas = "mc") { return wire->child<rt::Container>(canvas)->graphics.segments().size(); }
  void drag(const char* plug, const std::vector<rt::Point>& path, bool release = true) {
    down(st(pos(plug).x, pos(plug).y));
    for (auto p : path) glide(st(p.x, p.y), 20);
    if (release) up();
  }
};

TEST(WireTrace, TheWayThroughSolvesAndHandsOverOnce) {
  WireWorld w;
  w.room->a[7] = true;
  auto& wire = w.make("TWire");
  std::vector<rt::Point> path = kToOne;
  path.insert(path.end(), kOneToTwo.begin(), kOneToTwo.end());
  path.insert(path.end(), kTwoToGoal.begin(), kTwoToGoal.end());
  w.drag("cn1", path, false);
  EXPECT_TRUE(wire.passed(1, 3));
  EXPECT_TRUE(w.room->pr[8] && w.room->a[17]);
  EXPECT_EQ(w.room->callbacks, 1);
  EXPECT_EQ(w.ads(), 1);
  EXPECT_EQ(w.room->currentLabel(), "z9");
  // The line lies in the puzzle's own coordinates, along the pointer's path.
  const auto& segs = wire.child<rt::Container>("mc")->graphics.segments();
  ASSERT_FALSE(segs.empty());
  EXPECT_NEAR(segs.front().from.x, 50, 0.5);
  EXPECT_NEAR(segs.front().from.y, 250, 0.5);
  EXPECT_DOUBLE_EQ(segs.front().thickness, 10);
  // Connected: the plug stays where it is and takes nothing more.
  rt::Point at = w.pos("cn1");
  w.up();
  w.drag("cn1", {{200, 150}});
  EXPECT_NEAR(w.pos("cn1").x, at.x, 0.5);
  EXPECT_EQ(w.room->callbacks, 1);
}

TEST(WireTrace, ReleaseKeepsTheCheckpointsAndAForbiddenTouchClearsThem) {
  // Checkpoints 1 and 2, a release: line erased, plug home, checkpoints kept; the next drag
  // goes straight from checkpoint 2's side to the goal.
  {
    WireWorld w;
    w.room->a[7] = true;
    auto& wire = w.make("TWire");
    std::vector<rt::Point> path = kToOne;
    path.insert(path.end(), kOneToTwo.begin(), kOneToTwo.end());
    w.drag("cn1", path);
    EXPECT_NEAR(w.pos("cn1").x, 50, 0.5);
    EXPECT_EQ(w.segments(), 0u);
    EXPECT_TRUE(wire.passed(1, 1) && wire.passed(1, 2));
    w.drag("cn1", {{50, 80}, {200, 80}, {200, 250}, {350, 250}, {350, 50}});
    EXPECT_TRUE(w.room->pr[8]);
  }
  // A touch after checkpoints 1 and 2: both cleared, the plug home; passing over it again
  // with the pointer still down does not pick it up.
  {
    WireWorld w;
    w.room->a[7] = true;
    auto& wire = w.make("TWire");
    w.drag("cn1", {{50, 50}, {200, 50}, {200, 250}, {250, 150}}, false);  // into the second bar
    EXPECT_FALSE(wire.passed(1, 1) || wire.passed(1, 2));
    EXPECT_NEAR(w.pos("cn1").x, 50, 0.5);
    EXPECT_EQ(w.segments(), 0u);
    w.glide(st(50, 250));
    w.glide(st(50, 150));
    EXPECT_NEAR(w.pos("cn1").y, 250, 0.5);
    EXPECT_EQ(w.segments(), 0u);
    w.up();
    w.drag("cn1", {{50, 150}}, false);  // a new press after the release picks it up
    EXPECT_NEAR(w.pos("cn1").y, 150, 0.5);
    w.up();
  }
}

TEST(WireTrace, CheckpointsOutOfOrderCountNothing) {
  WireWorld w;
  w.room->a[7] = true;
  auto& wire = w.make("TWireOpen");
  // Straight to checkpoint 2, on to the goal: nothing counts, it follows on.
  w.drag("cn1", {{200, 250}, {350, 250}, {350, 60}}, false);
  EXPECT_FALSE(wire.passed(1, 2) || wire.passed(1, 3));
  EXPECT_NEAR(w.pos("cn1").y, 60, 0.5);
  EXPECT_FALSE(w.room->pr[8]);
  w.up();
}

TEST(WireTrace, GatesAtCreationAndAtTheStart) {
  struct Case {
    const char* name;
    bool pr8, a7AtStart, a7Later;
    bool moves;
  };
  const Case cases[] = {{"live", false, true, true, true},
                        {"solved before: inert", true, true, true, false},
                        {"a7 set only after the start: never live", false, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WireWorld w;
    w.room->pr[8] = c.pr8;
    w.room->a[7] = c.a7AtStart;
    w.wire = &w.place<WireTrace>("TWire", kX, kY);
    w.wait(120);
    w.room->a[7] = c.a7Later;
    EXPECT_EQ(w.part("cn1").buttonMode, !c.pr8);
    w.drag("cn1", {{50, 150}}, false);
    EXPECT_EQ(std::abs(w.pos("cn1").y - 150) < 0.5, c.moves);
    w.up();
  }
}

TEST(WireTrace, PlugsConnectedByAReleaseOnTheirTargets) {
  WireWorld w;
  auto& wire = w.make("TWire2");
  w.drag("c1", {{350, 50}});
  EXPECT_FALSE(wire.connected(1));  // not live yet: the member's rules decide
  wire.setLive(1, true);
  wire.setLive(2, true);
  w.drag("c1", {{200, 50}});  // released away from its target
  EXPECT_NEAR(w.pos("c1").x, 50, 0.5);
  EXPECT_EQ(w.segments(), 0u);
  w.drag("c1", {{125, 150}}, false);  // a forbidden part: home, the line gone, still live
  EXPECT_NEAR(w.pos("c1").y, 50, 0.5);
  EXPECT_EQ(w.segments(), 0u);
  w.up();
  EXPECT_TRUE(wire.live(1));
  w.drag("c1", {{350, 50}});
  EXPECT_TRUE(wire.connected(1));
  EXPECT_FALSE(w.part("c1").visible || w.part("yellow").visible);
  EXPECT_TRUE(w.part("ca1").visible);
  w.drag("c2", {{200, 250}, {350, 250}});
  w.wait(150);
  EXPECT_FALSE(w.room->a[15]);
  w.wait(100);
  EXPECT_TRUE(w.room->a[15]);
  EXPECT_EQ(w.ads(), 1);
}

}  // namespace
