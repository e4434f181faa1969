// The maze: tokens follow the pointer, their own walls send them home, goals count them in, and
// the hand-over runs once all are in.
#include <gtest/gtest.h>

#include "drag_fixture.h"
#include "puzzles/drag_maze.h"

namespace {

using namespace dragtest;
using puzzles::DragMaze;
using puzzles::MazeRow;
using puzzles::MazeToken;
namespace step = puzzles::step;

constexpr double kX = 100, kY = 100;  // where the puzzles stand on the stage
rt::Point st(double x, double y) { return {kX + x, kY + y}; }

std::string token(const std::string& name, const std::string& probe, double size, bool twoFrames) {
  std::string frames = twoFrames ? R"("frames":2,)" : "";
  return sym(name, box(0, 0, size, size), at(probe, "TProbe"), R"("class":")" + name + R"(Class",)" + frames);
}

std::string library() {
  auto wall = [](const std::string& name, double x0, double y0, double x1, double y1) {
    return sym("W" + name, span(x0, y0, x1, y1));
  };
  // Two rows: y1 under its gate r1, with y2's wall hit7 in y1's row; y2 below.
  std::string strict = wall("hit6", 0, 0, 600, 10) + "," + wall("hit5", 0, 110, 600, 120) + "," + wall("hit8", 0, 220, 600, 230) + "," +
                       wall("r1", 290, 10, 310, 70) + "," + wall("hit7", 150, 40, 160, 100) + "," +
                       sym("TGoal", box(0, 0, 50, 50)) + "," + sym("TProbe", box(0, 0, 10, 10)) + "," + token("y1", "y11", 60, true) +
                       "," + token("y2", "y22", 60, true);
  std::string strictKids;
  for (const char* w : {"hit6", "hit5", "hit8", "r1", "hit7"}) strictKids += at(w, std::string("W") + w) + ",";
  strictKids += at("hit1", "TGoal", 540, 60) + "," + at("hit2", "TGoal", 540, 170) + "," + at("y1", "y1", 60, 60) + "," +
                at("y2", "y2", 60, 170);
  // The phone's maze: two tokens, one goal, path zones and a thin inner wall.
  std::string phone = wall("e5", 0, 0, 400, 10) + "," + wall("e6", 0, 290, 400, 300) + "," + wall("t5", 150, 200, 156, 280) + "," +
                      wall("m3", 310, 140, 370, 180) + "," + wall("m4", 30, 140, 90, 180) + "," + sym("TGoal40", box(0, 0, 40, 40)) +
                      "," + sym("TMark", box(0, 0, 20, 20)) + "," + token("mc1", "mc11", 40, false) + "," + token("mc2", "mc22", 40, false);
  std::string phoneKids;
  for (const char* w : {"e5", "e6", "t5", "m3", "m4"}) phoneKids += at(w, std::string("W") + w) + ",";
  phoneKids += at("m1", "TGoal40", 200, 60) + "," + at("u1", "TMark", 150, 25) + "," + at("u2", "TMark", 250, 25) + "," +
               at("mc1", "mc1", 60, 260) + "," + at("mc2", "mc2", 340, 260);
  return strict + "," + phone + "," + sym("TMaze", box(0, 0, 1, 1), strictKids, R"("class":"TMaze",)") + "," +
         sym("TMaze6", box(0, 0, 1, 1), phoneKids, R"("class":"TMaze6",)");
}

std::vector<MazeRow> rows() {
  MazeRow strict;
  strict.className = "TMaze";
  strict.tokens = {{"y1", "y11", "hit1", {"r1", "hit5", "hit6"}}, {"y2", "y22", "hit2", {"hit6", "hit7", "hit8"}}};
  strict.precondition = "a12";
  strict.strictOrder = true;
  strict.handover = {step::interstitial(), step::setFlag("pr5"), step::levelView("z9")};
  MazeRow phone;
  phone.className = "TMaze6";
  std::vector<std::string> walls = {"e5", "e6", "t5"};
  MazeToken one{"mc1", "mc11", "m1", walls, "", "m3", "m4", true, 0, "u1"};
  MazeToken two{"mc2", "mc22", "m1", walls, "", "m4", "m3", false, 300, "u2"};
  phone.tokens = {one, two};
  phone.goalByProbe = true;
  phone.wallEndsDrag = false;
  phone.in = MazeRow::In::HideShowMarker;
  phone.checkDelayMs = 200;
  phone.gate = {"!a16"};
  phone.handover = {step::setFlag("a16"), step::interstitial(), step::levelView("z3")};
  return {strict, phone};
}

struct MazeWorld : World {
  MazeWorld() : World(library(), [](rt::ClassRegistry& c) { puzzles::registerMazes(c, rows()); }) {}
  DragMaze* maze = nullptr;
  DragMaze& make(const std::string& cls) { return *(maze = &place<DragMaze>(cls, kX, kY)); }
  rt::DisplayObject& part(const char* name) { return *maze->getChildByName(name); }
  rt::Point pos(const char* name) { return {part(name).x, part(name).y}; }
  // Press on a token's centre and glide through the puzzle points given.
  void drag(const char* name, std::vector<rt::Point> path, bool release = true) {
    down(st(pos(name).x, pos(name).y));
    for (auto p : path) glide(st(p.x, p.y));
    if (release) up();
  }
};

TEST(DragMaze, TokensFollowTheirOwnWallsAndGoalsInOrder) {
  struct Case {
    const char* name;
    std::vector<rt::Point> path;  // for y1
    bool in;
    rt::Point at;                 // where y1 ends, released or not
  };
  const Case cases[] = {
      {"under the gate to the goal", {{250, 90}, {350, 90}, {540, 60}}, true, {0, 0}},
      {"into the gate goes home", {{250, 60}, {300, 60}}, false, {60, 60}},
      {"another token's wall is no wall", {{200, 60}}, false, {200, 60}},
      {"down into its row's wall goes home", {{60, 110}}, false, {60, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MazeWorld w;
    w.room->a[12] = true;
    auto& m = w.make("TMaze");
    w.drag("y1", c.path, false);
    EXPECT_EQ(m.in(1), c.in);
    if (c.in) {
      EXPECT_EQ(w.part("y1").as<rt::Clip>()->currentFrame(), 2);
    } else {
      EXPECT_NEAR(w.pos("y1").x, c.at.x, 0.5);
      EXPECT_NEAR(w.pos("y1").y, c.at.y, 0.5);
    }
    w.up();
  }
}

TEST(DragMaze, PressesWaitForTheTokenBeforeAndForThePrecondition) {
  for (bool gate : {true, false}) {
    SCOPED_TRACE(gate);
    MazeWorld w;
    w.room->a[12] = gate;
    auto& m = w.make("TMaze");
    EXPECT_EQ(m.takesInput(), gate);
    w.drag("y2", {{200, 170}});  // y1 is not in: y2 does not start
    EXPECT_NEAR(w.pos("y2").x, 60, 0.5);
    w.room->a[12] = true;  // read at creation only
    w.drag("y1", {{100, 60}}, false);
    EXPECT_NEAR(w.pos("y1").x, gate ? 100 : 60, 0.5);
    w.up();
    EXPECT_NEAR(w.pos("y1").x, 60, 0.5);  // a release before the goal sends it home
  }
}

TEST(DragMaze, APressAndReleaseWithoutMovingLeavesTheTokenHome) {
  MazeWorld w;
  w.room->a[12] = true;
  auto& m = w.make("TMaze");
  w.drag("y1", {});
  EXPECT_NEAR(w.pos("y1").x, 60, 0.5);
  EXPECT_FALSE(m.in(1));
  EXPECT_EQ(m.dragged(), 0);
}

TEST(DragMaze, AllTokensInHandOverAndATokenInMayBeCountedAgain) {
  MazeWorld w;
  w.room->a[12] = true;
  auto& m = w.make("TMaze");
  w.drag("y1", {{250, 90}, {350, 90}, {540, 60}});
  ASSERT_TRUE(m.in(1));
  // Pressed again, its first move recentres it on the pointer, still over its goal.
  w.drag("y1", {{w.pos("y1").x + 4, w.pos("y1").y}});
  EXPECT_TRUE(m.in(1));
  EXPECT_EQ(w.ads(), 0);
  w.drag("y2", {{540, 170}});
  EXPECT_TRUE(m.in(2));
  EXPECT_EQ(w.ads(), 1);
  EXPECT_TRUE(w.room->pr[5]);
  EXPECT_EQ(w.room->currentLabel(), "z9");
}

TEST(DragMaze, ATokenInDraggedAgainIntoItsWallGoesHomeAndIsOut) {
  MazeWorld w;
  w.room->a[12] = true;
  auto& m = w.make("TMaze");
  w.drag("y1", {{250, 90}, {350, 90}, {540, 60}});
  ASSERT_TRUE(m.in(1));
  // It stopped as it first touched the goal. Pressed again, a move back over its own edge
  // leaves the goal, and the next brings its probe onto hit5.
  const rt::Point in = w.pos("y1");
  w.down(st(in.x, in.y));
  w.move(st(in.x - 25, in.y + 25));
  EXPECT_NEAR(w.pos("y1").x, in.x - 25, 0.5);
  EXPECT_TRUE(m.in(1));
  w.move(st(in.x - 25, 116));
  w.up();
  EXPECT_FALSE(m.in(1));
  EXPECT_EQ(w.part("y1").as<rt::Clip>()->currentFrame(), 1);
  EXPECT_NEAR(w.pos("y1").x, 60, 0.5);
  EXPECT_NEAR(w.pos("y1").y, 60, 0.5);
  w.drag("y2", {{200, 170}});  // token 1 is out: token 2 does not start
  EXPECT_NEAR(w.pos("y2").x, 60, 0.5);
}

TEST(DragMaze, PathZonesSpoilAndCleanAndASpoiledPathIsRefused) {
  MazeWorld w;
  auto& m = w.make("TMaze6");
  EXPECT_FALSE(w.part("u1").visible);
  // Token 1 through its spoiling zone to the goal: refused, home, clean again 200 ms later.
  w.drag("mc1", {{60, 190}, {340, 190}, {340, 120}, {200, 60}}, false);
  EXPECT_FALSE(m.in(1));
  EXPECT_NEAR(w.pos("mc1").x, 60, 0.5);
  EXPECT_TRUE(m.spoiled(1));
  w.up();
  w.wait(210);
  EXPECT_FALSE(m.spoiled(1));
  // Spoiled, then cleaned by its clearing zone: in, hidden, its marker shown.
  w.drag("mc1", {{60, 190}, {340, 190}, {340, 120}, {60, 120}, {60, 150}, {200, 60}});
  EXPECT_TRUE(m.in(1));
  EXPECT_FALSE(w.part("mc1").visible);
  EXPECT_TRUE(w.part("u1").visible);
}

TEST(DragMaze, AWallTouchKeepsTheDragAndTheHomeTokenFollowsAgainWhenPassedOver) {
  MazeWorld w;
  auto& m = w.make("TMaze6");
  w.drag("mc1", {{60, 286}}, false);  // the probe reaches e6
  EXPECT_NEAR(w.pos("mc1").y, 260, 0.5);
  EXPECT_EQ(m.dragged(), 1);
  w.glide(st(60, 262));  // over the token at home: it follows again
  w.glide(st(100, 220));
  EXPECT_NEAR(w.pos("mc1").x, 100, 0.5);
  w.up();
  EXPECT_NEAR(w.pos("mc1").x, 60, 0.5);
}

TEST(DragMaze, TheDelayedWallTestJudgesWhereTheProbeIsLater) {
  struct Case {
    const char* name;
    double stopAt;  // x where the pointer rests after crossing t5 (150..156) from the right
    bool home;
  };
  const Case cases[] = {{"resting on the wall", 153, true}, {"jumped clean over it", 120, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MazeWorld w;
    auto& m = w.make("TMaze6");
    w.down(st(200, 240));  // the clear floor, not a token
    w.up();
    w.drag("mc2", {{200, 240}}, false);
    w.move(st(c.stopAt, 240));  // one jump
    w.wait(350);
    EXPECT_EQ(std::abs(w.pos("mc2").x - 340) < 0.5, c.home);
    EXPECT_EQ(m.dragged(), 2);
    w.up();
  }
}

TEST(DragMaze, TheHandOverRunsOnceAfterTheSecondArrival) {
  MazeWorld w;
  w.make("TMaze6");
  w.drag("mc2", {{340, 120}, {200, 60}});
  w.drag("mc1", {{60, 160}, {60, 120}, {200, 60}});
  w.wait(100);
  EXPECT_FALSE(w.room->a[16]);
  w.wait(150);
  EXPECT_TRUE(w.room->a[16]);
  EXPECT_EQ(w.ads(), 1);
  EXPECT_EQ(w.room->currentLabel(), "z3");
}

}  // namespace
