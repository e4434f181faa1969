// Level 5's timed steps when the player leaves their view by back, or comes back to it, before
// they end: the laptop's two puzzles, the wire lock, the three dials and the fish.
#include <gtest/gtest.h>

#include "../room/timed_steps.h"
#include "levels/level5/level5.h"

namespace {

using roomtest::StepCase;

std::string walkthrough() { return roomtest::roomPart("level5_walkthrough.play"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

struct Level5Steps : roomtest::TimedSteps<levels::level5> {
  void SetUp() override {
    g.runtime.uniform = rt::seededUniform(5);  // the walkthrough's seed
    startLevel("level5");
  }
};

const char* kLastWire = "press c2\nmove p7 763 45\nmove p7 435 45\nrelease\n";
const char* kLastColour = "tap c6\n";

TEST_P(Level5Steps, TheViewLandedOnShowsWhatTheStepWrote) { playRow(); }

INSTANTIATE_TEST_SUITE_P(
    Left, Level5Steps,
    ::testing::Values(
        // The laptop's code, its flags read 100 ms after the match: solved, and the player stays on the hub.
        StepCase{"LaptopCode", upTo("tap nm4\nwait 150\nexpect view z30"), "tap nm4\ntap backbtn\n", 300,
                 "expect view bg1\nexpect flag a6 yes\nexpect frame laptop_mc 2\nexpect visible backbtn no\n"},
        // The colour screen: the flag its solved screen sets is set, and item 16 goes.
        StepCase{"ColourScreen", upTo("tap c6\nwait 150"), std::string(kLastColour) + "tap backbtn\n", 300,
                 "expect view z30\nexpect flag a7 yes\nexpect frame laptop_mc 3\nexpect visible inventorybox1/obj16 no\n"
                 "expect visible backbtn yes\n"},
        // The wire lock, 200 ms after its last wire: the box it locks stands open.
        StepCase{"WireLock", upTo("press c2"), std::string(kLastWire) + "tap backbtn\n", 400,
                 "expect view z7\nexpect flag a35 yes\nexpect frame box 2\nexpect visible pz1_hit1 no\nexpect visible backbtn yes\n"},
        // The three dials, each solved on the hub: the doors and the washer there open.
        StepCase{"TopDoorDial", upTo("press r_hit\nmove p3 100 0"), "press r_hit\nmove p3 100 0\nrelease\ntap backbtn\n", 400,
                 "expect view bg1\nexpect flag a8 yes\nexpect frame b_draw/draw_mc/doormc1/cup1 2\nexpect visible inventorybox1/obj23 no\n"},
        StepCase{"BottomDoorDial", upTo("press r_hit\nmove p4 80.9 -58.8"), "press r_hit\nmove p4 80.9 -58.8\nrelease\ntap backbtn\n",
             400, "expect view bg1\nexpect flag a9 yes\nexpect frame b_draw/draw_mc/doormc2 2\n"},
        StepCase{"WasherDial", upTo("press bt_hit\nmove p5 -70.7 -70.7"), "press bt_hit\nmove p5 -70.7 -70.7\nrelease\ntap backbtn\n",
             400, "expect view bg1\nexpect flag a21 yes\nexpect frame wash_mc 2\nexpect visible inventorybox1/obj10 no\n"}),
    roomtest::stepCaseName);

INSTANTIATE_TEST_SUITE_P(
    Back, Level5Steps,
    ::testing::Values(
        // Back at the colour screen within the 100 ms: the screen made on entry shows it solved.
        StepCase{"ColourScreen", upTo("tap c6\nwait 150"), std::string(kLastColour) + "tap backbtn\ntap laptop_hit1\nexpect view z15\n",
             300, "expect flag a7 yes\nexpect frame color 2\nexpect visible backbtn yes\n"},
        // Back at the wire lock: solved all the same, the player stays, and the box behind is open.
        StepCase{"WireLock", upTo("press c2"), std::string(kLastWire) + "tap backbtn\ntap pz1_hit1\nexpect view z6\n", 400,
                 "expect view z6\nexpect flag a35 yes\ntap backbtn\nexpect frame box 2\nexpect visible stobj14 yes\n"},
        // Back at the fish tank while the net sinks: the tank made on entry shows the fish caught.
        StepCase{"FishTank", upTo("drag obj3 to fish_hit"), "drag obj3 to fish_hit\ntap backbtn\ntap hit2\nexpect view z2\n", 300,
                 "expect flag a37 yes\nexpect frame fish_bot 3\n"}),
    roomtest::stepCaseName);

}  // namespace
