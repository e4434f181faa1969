// The dial: steps counted in order on release, progress shown, the final check and hand-over.
#include <gtest/gtest.h>

#include <cmath>

#include "drag_fixture.h"
#include "puzzles/drag_dial.h"

namespace {

using namespace dragtest;
using puzzles::DialRow;
using puzzles::DragDial;
namespace step = puzzles::step;

constexpr double kPi = 3.14159265358979323846;
// Gives the offset from the pivot for an angle in degrees. With y growing downwards, 0 is to the
// right, 90 is below at {0, 100}, and -135 is up and to the left at about {-71, -71}.
rt::Point polar(double deg, double r = 100) { return {r * std::cos(deg * kPi / 180), r * std::sin(deg * kPi / 180)}; }

// A dial whose grip sits under the pointer for the given offset, and targets at these angles.
std::string dialSymbol(const std::string& name, double offset, const std::vector<double>& angles, bool lamps) {
  // The dial's rotation is the pointer's angle plus the offset, so the grip is drawn at minus the
  // offset to stay under the pointer. With offset 85 and the pointer at 90, the dial turns to 175
  // and the grip stands at 175 - 85 = 90, on the target there.
  rt::Point g = polar(-offset);
  std::string kids = at("big1", "TLamp", 0, 200);
  for (std::size_t i = 0; i < angles.size(); ++i) {
    rt::Point p = polar(angles[i]);
    kids += "," + at("hit" + std::to_string(i + 1), "TTarget", p.x, p.y);
    // Lamps are named f1, f2 and so on, markers a1, a2 and so on, to match the names in the rows.
    // They stand 40 apart from x -150, below the targets.
    kids += "," + at((lamps ? "f" : "a") + std::to_string(i + 1), "TLamp", -150 + 40.0 * static_cast<double>(i), 160);
  }
  kids += "," + at("big", name + "Big");  // on top: the grip takes the press wherever it stands
  return sym(name + "Big", box(0, 0, 20, 20), at("r1hit", "TGrip", g.x, g.y)) + "," +
         sym(name, box(0, 0, 10, 10), kids, R"("class":")" + name + R"(",)");
}

std::string library() {
  // The offsets given here have to agree with those of the rows, or the grip would not stand under
  // the pointer. TDialP carries a fourth target at -90, which its row uses as the start of the
  // path and not as a step.
  return sym("TTarget", box(0, 0, 40, 40)) + "," + sym("TGrip", box(0, 0, 30, 30)) + "," + sym("TLamp", box(0, 0, 20, 20)) + "," +
         sym("TStart", box(0, 0, 40, 40)) + "," +
         dialSymbol("TDial1", 85, {0, 90, 180, -135}, true) + "," + dialSymbol("TDial4", 85, {180, 0, 90, -150, -30}, false) + "," +
         dialSymbol("TDial5", 94, {0, 90, 180}, false) + "," + dialSymbol("TDialP", 94, {0, 90, 180, -90}, false);
}

// The rows: a four-step dial with lamps and a ring; a strict five-step dial with markers; a
// dial that tests its flag at every step and keeps its steps on a miss.
std::vector<DialRow> rows() {
  DialRow one;
  one.className = "TDial1";
  one.targets = {"hit1", "hit2", "hit3", "hit4"};
  one.rest = 1.2;
  // Naming step 3 lets the third target be hit again without a reset, while a repeat of the first
  // still resets.
  one.recountStep = 3;
  one.lamps = {"f1", "f2", "f3", "f4"};
  one.ring = "big1";
  // The flag tested at the final check, after all four steps are counted; the steps themselves
  // count without it.
  one.gate = {"a11"};
  one.handover = {step::interstitial(), step::setFlag("pr1"), step::levelView("z3")};
  DialRow four;
  four.className = "TDial4";
  four.targets = {"hit1", "hit2", "hit3", "hit4", "hit5"};
  // A full turn, which reads back as rotation 0.
  four.rest = 360;
  four.markers = {"a1", "a2", "a3", "a4", "a5"};
  four.handover = {step::interstitial(), step::setFlag("pr4"), step::levelView("z9")};
  DialRow five;
  five.className = "TDial5";
  five.targets = {"hit1", "hit2", "hit3"};
  five.offset = 94;
  five.miss = DialRow::Miss::KeepAtRest;
  five.markers = {"a1", "a2", "a3"};
  five.stepGate = "a5";
  // The 100s delay the flag and the view change, so the puzzle can be destroyed between the
  // interstitial and these two steps.
  five.handover = {step::interstitial(), step::setFlag("pr2", 100), step::levelView("z3", 100)};
  // The copy keeps the targets, offset, markers and hand-over, and replaces what differs: no flag
  // per step, a dial that stays where it is released, and a start that has to be crossed.
  DialRow path = five;
  path.className = "TDialP";
  path.stepGate = "";
  path.miss = DialRow::Miss::KeepWhereReleased;
  path.pathStart = "hit4";
  return {one, four, five, path};
}

struct DialWorld : World {
  DialWorld() : World(library(), [](rt::ClassRegistry& c) { puzzles::registerDials(c, rows()); }) {}
  DragDial* dial = nullptr;
  // Remembers the dial it places. The pointer helpers below work on that dial, so this must be
  // called before them.
  DragDial& make(const std::string& cls) { return *(dial = &place<DragDial>(cls)); }
  rt::Point centreOf(const std::string& path) {
    auto b = dial->findPath(path)->getBounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
  // One turn: press on the grip, move to the angle, release there.
  void turn(double deg) {
    // The grip's position is read anew for each press, because the dial may rest at an angle other
    // than the one it was placed at.
    down(centreOf("big/r1hit"));
    // The default radius of 100 is also the distance of the targets, so a turn to a target's angle
    // ends on its centre.
    rt::Point p = polar(deg);
    move({dial->x + p.x, dial->y + p.y});
    up();
  }
  // Without a move the grip is let go at its resting place, away from the targets, which counts as
  // a miss.
  void pressRelease() {
    down(centreOf("big/r1hit"));
    up();
  }
};

struct Case {
  const char* name;
  const char* cls;
  std::vector<double> releases;  // angles; NAN: press and release without a move
  bool flag;                     // the room's precondition flag
  int counted;                   // steps counted at the end
};

TEST(DragDial, StepsCountInOrderAndOtherReleasesFollowTheMembersMissRule) {
  // In "out of order resets all", 0 and 90 count two steps, then -135 hits the fourth target while
  // the third is due, and the count falls to 0. In "miss keeps the steps", 45 hits nothing, the
  // one step stays, and 90 makes it 2.
  const Case cases[] = {
      {"four in order", "TDial1", {0, 90, 180, -135}, true, 4},
      {"second target first resets", "TDial1", {90}, true, 0},
      {"out of order resets all", "TDial1", {0, 90, -135}, true, 0},
      {"first again resets", "TDial1", {0, 0}, true, 0},
      {"third again changes nothing", "TDial1", {0, 90, 180, 180}, true, 3},
      {"release at rest resets", "TDial1", {0, NAN}, true, 0},
      {"release between targets resets", "TDial1", {0, 45}, true, 0},
      {"strict: any counted target again resets", "TDial4", {180, 0, 90, 90}, false, 0},
      {"strict: five in order", "TDial4", {180, 0, 90, -150, -30}, false, 5},
      {"every-step flag clear counts nothing", "TDial5", {0, 90}, false, 0},
      {"miss keeps the steps", "TDial5", {0, 45, 90}, true, 2},
      {"wrong target keeps the steps", "TDial5", {0, 180, 90}, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialWorld w;
    // Both flags are set together so that one column serves every row: TDial1 reads a11 and TDial5
    // reads a5. TDial4 names neither.
    w.room->a[11] = w.room->a[5] = c.flag;
    auto& d = w.make(c.cls);
    for (double deg : c.releases) {
      // NAN differs even from itself, so it has to be recognised with isnan and not by comparison.
      if (std::isnan(deg)) w.pressRelease();
      else w.turn(deg);
    }
    EXPECT_EQ(d.countedSteps(), c.counted);
    EXPECT_FALSE(d.turning());
  }
}

TEST(DragDial, TurningFollowsTheRoundedPointerAngleAndReleaseReturnsToRest) {
  DialWorld w;
  auto& d = w.make("TDial1");
  auto* big = d.getChildByName("big");
  EXPECT_DOUBLE_EQ(big->rotation(), 0);  // as placed
  w.down(w.centreOf("big/r1hit"));
  // Pointer offsets from the pivot and the rotation they give: the angle rounded, plus 85.
  const std::pair<rt::Point, double> moves[] = {
      {{200, 100}, 112}, {{200, -100}, 58}, {{-17, 98}, 185 - 360}, {{-100, -1}, -179 + 85}};
  // For {200, 100} the angle is 26.57, rounded to 27, and 27 + 85 = 112. For {-17, 98} it is
  // 99.84, rounded to 100, and the sum 185 reads back as -175, because rotation is kept within
  // half a turn either way.
  for (auto [off, rotation] : moves) {
    w.move({d.x + off.x, d.y + off.y});
    EXPECT_DOUBLE_EQ(big->rotation(), rotation) << off.x << "," << off.y;
  }
  w.up();
  EXPECT_DOUBLE_EQ(big->rotation(), 1.2);
  // A press on the dial off its grip starts no turn.
  w.down({d.x, d.y});
  EXPECT_FALSE(d.turning());
  w.up();
}

TEST(DragDial, ProgressShowsAndAResetClearsIt) {
  DialWorld w;
  auto& d = w.make("TDial1");
  auto lit = [&](int k) { return d.getChildByName("f" + std::to_string(k))->visible; };
  auto ring = [&] { return !d.getChildByName("big1")->filters.empty(); };
  EXPECT_FALSE(lit(1));
  EXPECT_FALSE(ring());
  w.turn(0);
  w.turn(90);
  EXPECT_TRUE(lit(1) && lit(2) && !lit(3) && ring());
  // This is the fourth target while the third is due, so both lamps and the ring go out together.
  w.turn(-135);
  EXPECT_FALSE(lit(1) || lit(2) || ring());

  DialWorld w4;
  auto& d4 = w4.make("TDial4");
  w4.turn(180);
  EXPECT_EQ(d4.getChildByName("a1")->filters.size(), 1u);
  EXPECT_TRUE(d4.getChildByName("a2")->filters.empty());
  EXPECT_DOUBLE_EQ(d4.getChildByName("big")->rotation(), 0);  // rests at 360
  // The third target comes while the second is due, and the reset takes the glow off the first
  // marker.
  w4.turn(90);
  EXPECT_TRUE(d4.getChildByName("a1")->filters.empty());
}

TEST(DragDial, FinalCheckHandsOverOnceWithItsFlagAndIsSpentWithout) {
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    DialWorld w;
    w.room->a[11] = flag;
    auto& d = w.make("TDial1");
    for (double deg : {0.0, 90.0, 180.0, -135.0}) w.turn(deg);
    // The dial disarms as soon as the last step counts, before the delayed check has run.
    EXPECT_FALSE(d.armed());
    w.wait(80);
    EXPECT_FALSE(w.room->pr[1]);
    // The check falls between 80 and 110 after the last release. With the flag clear it hands
    // nothing over: no interstitial, no view change and no second try.
    w.wait(30);
    EXPECT_EQ(w.room->pr[1], flag);
    if (!flag) {
      w.turn(0);  // spent: a press starts nothing and the lamps stay lit
      EXPECT_EQ(d.countedSteps(), 4);
      EXPECT_TRUE(d.getChildByName("f4")->visible);
    }
    EXPECT_EQ(w.ads(), flag ? 1 : 0);
    EXPECT_EQ(w.room->currentLabel(), flag ? "z3" : "hub");
  }
}

TEST(DragDial, ALaterHandOverStepWritesTheRoomEvenOnceThePuzzleIsGone) {
  for (bool discard : {false, true}) {
    DialWorld w;
    // This row tests a5 at every step, so without it no step would count and the hand-over would
    // not be reached.
    w.room->a[5] = true;
    auto& d = w.make("TDial5");
    for (double deg : {0.0, 90.0, 180.0}) w.turn(deg);
    // By 110 the final check has run and shown the interstitial, while the flag still waits for
    // its own delay.
    w.wait(110);
    EXPECT_EQ(w.ads(), 1);
    EXPECT_FALSE(w.room->pr[2]);
    if (discard) d.destroy();
    w.wait(120);
    EXPECT_TRUE(w.room->pr[2]);
    // With the puzzle gone the flag is still written, but the view change is dropped and the room
    // stays on the hub.
    EXPECT_EQ(w.room->currentLabel(), discard ? "hub" : "z3");
  }
}

TEST(DragDial, MissingPartsAreNamedAndLeaveTheDialInert) {
  DialRow bad = rows()[0];
  bad.className = "TDialBad";
  bad.targets = {"hit1", "hit9"};
  bad.ring = "ring";
  // The symbol has just the turning part and hit1, so the second target, all four lamps and the
  // ring are absent.
  World w(library() + "," + sym("TDialBad", box(0, 0, 10, 10), at("big", "TDial1Big") + "," + at("hit1", "TTarget", 100, 0),
                                R"("class":"TDialBad",)"),
          [bad](rt::ClassRegistry& c) { puzzles::registerDials(c, {bad}); });
  auto& d = w.place<DragDial>("TDialBad");
  // The names come in the order targets, lamps, ring. The parts that exist are not listed.
  EXPECT_EQ(d.missingParts(), (std::vector<std::string>{"hit9", "f1", "f2", "f3", "f4", "ring"}));
  EXPECT_FALSE(d.armed());
}

}  // namespace

namespace {

// A turn counts the first target only if it passed the start and did not cross the third target on
// the way.
TEST(DragDial, PathRulesWantTheStartCrossedAndTheThirdTargetNot) {
  struct PathCase {
    const char* name;
    std::vector<std::vector<double>> turns;  // each turn: the angles of its moves, released at the last
    int counted;
  };
  // This dial stays where it is released, so each turn starts at the end of the one before. In the
  // second case the release at 45 leaves the grip there, and the next turn reaches 0 without
  // passing the start, so nothing counts. In the fourth, releasing at -90 clears the crossing of
  // the third target, and the next turn counts.
  const PathCase cases[] = {
      {"from the start to the first", {{0}}, 1},
      {"a miss forgets the start", {{45}, {0}}, 0},
      {"crossing the third refuses the first", {{180, 170, 0}}, 0},
      {"a release at the start forgets the crossing", {{180, 170, -90}, {-80, 0}}, 1},
      {"a turn that lands on a target has not crossed it", {{180}, {-90}, {-80, 0}}, 1},
      {"second without the third crossed, third without the second", {{0}, {-90}, {-80, 90}, {180}}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialWorld w;
    auto& d = w.make("TDialP");
    for (const auto& t : c.turns) {
      w.down(w.centreOf("big/r1hit"));
      // The pointer jumps from one listed angle to the next, so a target is crossed only when the
      // list names an angle on it.
      for (double deg : t) {
        rt::Point p = polar(deg);
        w.move({d.x + p.x, d.y + p.y});
      }
      w.up();
    }
    EXPECT_EQ(d.countedSteps(), c.counted);
  }
}

}  // namespace
