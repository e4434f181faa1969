// Timed steps that outlive their view, on a room of two views: the hub, and a side view with a
// door and a gate that step on timers and a puzzle whose check comes a moment after the press.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "puzzles/tap_cycle_tiles.h"
#include "room/scene_clip.h"

namespace {

using namespace room::act;
using room::restore::frameWhen;
using room::restore::hideWhen;

class StepRoom : public room::RoomLevel {
 public:
  explicit StepRoom(room::RoomParams p) : RoomLevel(std::move(p)) {
    hotspots("hit", "hitfun", {"", "side"});
    link("gohub", "hub");
    addView({.label = "hub", .hub = true, .wires = {{"hit1", "hitfun"}},
             .restores = {frameWhen("a1", "twin", 2), hideWhen("a2", "hit1")}, .then = [this] { ++hubEntries; }});
    // A restored gate stands on its last step again, as the exit doors of the rooms do.
    addView({.label = "side", .parent = "hub", .wires = {{"back_btn", "backfun"}, {"hubhit", "gohub"}},
             .restores = {frameWhen("a1", "door", 3), frameWhen("a2", "gate", 2)}});
  }
  room::FlagFamily& n = flags.family("n", 1);
  room::FlagFamily& a = flags.family("a", 4);
  room::FlagFamily& hi = flags.family("hi", 1);
  room::FlagFamily& h = flags.family("h", 1);
  int hubEntries = 0;
};

const std::string kBox = R"("shapes":[{"type":"rect","x":-20,"y":-20,"w":40,"h":40,"fill":"#808080"}])";
const std::string kContent = R"({"symbols":[
  {"name":"SBox",)" + kBox + R"(},
  {"name":"SBar","children":[{"name":"block1","symbol":"SBox"},{"name":"obj1","symbol":"SBox","y":3000}]},
  {"name":"STwin","class":"STwin","frames":2,)" + kBox + R"(},
  {"name":"SDoor","class":"SDoor","frames":3,)" + kBox + R"(,"children":[{"name":"knob","symbol":"SBox"}]},
  {"name":"SGate","class":"SGate","frames":3,)" + kBox + R"(,"children":[{"name":"latch","symbol":"SBox"}]},
  {"name":"SPiece","class":"SPiece","frames":2,)" + kBox + R"(},
  {"name":"SPuzzle","class":"SPuzzle","children":[{"name":"n1","symbol":"SPiece"}]},
  {"name":"SHolder","class":"SHolder","frames":2,"views":[{"view":1,"children":[{"name":"puzzle","symbol":"SPuzzle"}]}]},
  {"name":"StepRoom","class":"StepRoom","frames":2,"labels":{"hub":1,"side":2},
   "views":[{"view":"hub","children":[{"name":"twin","symbol":"STwin","x":300,"y":100},{"name":"hit1","symbol":"SBox","x":600,"y":100}]},
            {"view":"side","children":[{"name":"door","symbol":"SDoor","x":100,"y":100},{"name":"gate","symbol":"SGate","x":300,"y":100},
                                       {"name":"holder","symbol":"SHolder","x":500,"y":100},{"name":"hubhit","symbol":"SBox","x":800,"y":100}]}],
   "children":[{"name":"inventory","symbol":"SBar","x":1080,"y":100},{"name":"prev_inv","symbol":"SBox","x":1080,"y":40},
               {"name":"prev_hit","symbol":"SBox","x":1080,"y":40},{"name":"next_inv","symbol":"SBox","x":1080,"y":400},
               {"name":"next_hit","symbol":"SBox","x":1080,"y":400},{"name":"back_btn","symbol":"SBox","x":60,"y":560},
               {"name":"panel_stop_mc","symbol":"SBox","x":1000,"y":600},{"name":"stop_action_mc","symbol":"SBox","x":1040,"y":600}]}]})";

struct TimedSteps : ::testing::Test {
  roomtest::Game g;
  StepRoom* room = nullptr;
  // The room started on its side view; its puzzle's hand-over needs the puzzle if `needsPuzzle`.
  void start(bool needsPuzzle = false) {
    namespace ps = puzzles::step;
    g.runtime.library.loadText(kContent, "steps.json");
    room::registerClipRows(g.runtime.classes,
                           {{"STwin", {{1, {stop()}}, {2, {stop()}}}},
                            {"SDoor", {{1, {stop(), hotspot("knob", 2)}}, {2, {stop(), back(false), step(100)}},
                                       {3, {stop(), back(true), setFlag("a1")}}}},
                            {"SGate", {{1, {stop(), hotspot("latch", 2)}}, {2, {stop(), step(100)}},
                                       {3, {stop(), setFlag("a2"), viewAfter("hub", 100)}}}},
                            {"SHolder", {{1, {stop()}}, {2, {stop(), setFlag("a4")}}}},
                            room::stillRow("SPiece", 2)});
    puzzles::TapCycleRow r;
    r.className = "SPuzzle";
    r.pieces = 1;
    r.faces = 2;
    r.targets = {2};
    r.startDelayMs = 0;
    r.checkDelayMs = 100;
    r.handover = {ps::setFlag("a3"), ps::holderFrame(2, 0, "a4")};
    r.handoverNeedsPuzzle = needsPuzzle;
    puzzles::registerTapCycle(g.runtime.classes, {r});
    room::RoomParams p = roomtest::testParams(1, 1, "");
    p.viewMarker = std::vector<room::MarkerRow>{{"hub", {{"back_btn", false}}}, {"", {{"back_btn", true}}}};
    g.runtime.classes.add("StepRoom", [p] { return std::make_shared<StepRoom>(p); });
    room = dynamic_cast<StepRoom*>(&g.start("StepRoom"));
    ASSERT_NE(room, nullptr);
    ok("tap hit1\nexpect view side\n");
  }
  void ok(const std::string& script) { ASSERT_EQ(g.play(script), ""); }
};

struct Case {
  const char* name;
  bool needsPuzzle;
  const char* play;    // from the side view: the step started, and the way the player goes on
  const char* landed;  // what the view landed on shows once the steps are done
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct TimedStepsLeft : TimedSteps, ::testing::WithParamInterface<Case> {};

TEST_P(TimedStepsLeft, TheStepWritesTheLevelAndTheViewLandedOnShowsIt) {
  const Case& c = GetParam();
  start(c.needsPuzzle);
  ok(std::string(c.play) + "wait 400\n" + c.landed);
}

INSTANTIATE_TEST_SUITE_P(
    Room, TimedStepsLeft,
    ::testing::Values(
        // The door's flag lands on the hub: its twin follows, and the back button the door's last
        // frame shows stays hidden, as the hub's marker has it.
        Case{"DoorLeftForTheHub", false, "tap knob\ntap hubhit\n",
             "expect view hub\nexpect flag a1 yes\nexpect frame twin 2\nexpect visible back_btn no\n"},
        // Back in the side view before the door opened: the door made on entry opens there.
        Case{"DoorComeBackTo", false, "tap knob\ntap hubhit\ntap hit1\n",
             "expect view side\nexpect flag a1 yes\nexpect frame door 3\nexpect visible back_btn yes\n"},
        // The gate's flag lands on the hub, and its send to the hub finds the hub shown.
        Case{"GateLeftForTheHub", false, "tap latch\ntap hubhit\n", "expect view hub\nexpect flag a2 yes\nexpect visible hit1 no\n"},
        // A gate that stands on: the restore from the flag it just set does not move it back.
        Case{"GateStaying", false, "tap latch\nwait 150\nexpect frame gate 3\n", "expect view hub\n"},
        // The puzzle's check 100 ms after the press: left, it solves and leaves the player be.
        Case{"PuzzleLeftForTheHub", false, "tap n1\ntap hubhit\n",
             "expect view hub\nexpect flag a3 yes\nexpect flag a4 yes\nexpect visible back_btn no\n"},
        Case{"PuzzleStaying", false, "tap n1\n", "expect view side\nexpect frame holder 2\nexpect flag a3 yes\nexpect flag a4 yes\n"},
        Case{"PuzzleComeBackTo", false, "tap n1\ntap hubhit\ntap hit1\n",
             "expect view side\nexpect flag a3 yes\nexpect frame holder 1\nexpect frame puzzle/n1 1\n"},
        // A hand-over that needs its puzzle is lost with the view.
        Case{"PuzzleThatNeedsItsViewLeft", true, "tap n1\ntap hubhit\n", "expect view hub\nexpect flag a3 no\nexpect flag a4 no\n"}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

// A step's send to the view shown is an entry of it: its restores and its own step run again, and
// nothing is pushed on the back stack.
TEST_F(TimedSteps, ASendToTheViewShownEntersItWithoutAPush) {
  start();
  ok("tap latch\ntap hubhit\nexpect view hub\n");
  const int entries = room->hubEntries;
  const auto stack = room->backStack.labels();
  g.wait(400);
  EXPECT_EQ(room->hubEntries, entries + 1);
  EXPECT_EQ(room->backStack.labels(), stack);
}

}  // namespace
