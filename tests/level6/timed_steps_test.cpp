// Level 6's timed steps when the player leaves their view by back, or comes back to it, before
// they end: the cabinet door, the box, the drawer, the painting, the card table, the two wheel
// locks and the exit door. A step left pending touches no discarded clip, and what it writes to
// the level still happens: nothing it opens or offers is lost.
#include <gtest/gtest.h>

#include "../room/timed_steps.h"
#include "levels/level6/level6.h"

namespace {

using roomtest::StepCase;

std::string walkthrough() { return roomtest::roomPart("level6_walkthrough.play", "gamepg"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

struct Level6Steps : roomtest::TimedSteps<levels::level6> {
  void SetUp() override { startLevel("level6"); }
};

const std::string kCabinet = upTo("tap obj4\ntap hits1");
const std::string kBox = upTo("tap obj6\ntap hits2");
const std::string kDrawer = upTo("tap obj24\ntap hits4");
const std::string kTable = upTo("tap r1\nwait 500\nexpect flag pr5 yes");
const std::string kFiveWheels = upTo("tap r5\nwait 250\nexpect flag pr1 yes");
const std::string kFourWheels = upTo("tap r4\nwait 250\nexpect flag pr2 yes");

TEST_P(Level6Steps, TheViewLandedOnShowsWhatTheStepWrote) { playRow(); }

INSTANTIATE_TEST_SUITE_P(
    Left, Level6Steps,
    ::testing::Values(
        // The reveals stepping to their open frames: the hub's copies open with them, and each
        // entered again offers what it holds.
        StepCase{"Cabinet", kCabinet, "tap obj4\ntap hits1\ntap bck_btn\n", 700,
                 "expect view gamepg\nexpect flag open4 yes\nexpect frame door5 5\nexpect visible bck_btn no\n"
                 "tap hit2\nexpect frame door5 5\nexpect visible thing11 yes\n"},
        StepCase{"Box", kBox, "tap obj6\ntap hits2\ntap bck_btn\n", 500,
                 "expect view gamepg\nexpect flag open5 yes\nexpect frame box 4\n"
                 "tap hit9\nexpect frame box 4\nexpect visible thing14 yes\nexpect visible thing21 yes\n"},
        StepCase{"Drawer", kDrawer, "tap obj24\ntap hits4\ntap bck_btn\n", 300,
                 "expect view gamepg\nexpect flag open7 yes\nexpect frame draw1 3\ntap hit5\nexpect frame draw1 3\n"
                 "expect visible thing15 yes\n"},
        // The painting finished 300 ms after its last stroke.
        StepCase{"Painting", upTo("press obj33"), "press obj33\nmove 400 280\nmove 520 280\nmove 640 280\nrelease\ntap bck_btn\n", 400,
                 "expect flag open26 yes\ntap hit13\nexpect frame paint 3\nexpect visible phit yes\n"},
        // The card table's check judges the table as it was left: solved, and it stands open on the next entry.
        StepCase{"CardTable", kTable, "tap r1\ntap bck_btn\n", 500,
                 "expect view gamepg\nexpect flag pr5 yes\ntap hit7\nexpect frame table1 2\nexpect flag open10 yes\n"
                 "expect visible cdhit yes\n"},
        // Left after the table's check and before its solve 200 ms later: solved all the same.
        StepCase{"CardTableAfterItsCheck", upTo("tap r1\nwait 500"), "tap r1\nwait 300\ntap bck_btn\n", 300,
                 "expect flag pr5 yes\ntap hit7\nexpect frame table1 2\nexpect flag open10 yes\ntap cdhit\nexpect view z6pg\n"},
        // A wheel lock left before its hand-over does nothing: the lock is solved again on a later entry.
        StepCase{"FiveWheelLock", kFiveWheels, "tap r5\ntap bck_btn\n", 300,
                 "expect view gamepg\nexpect flag pr1 no\ntap hit10\nexpect frame door3/d3 1\ntap s3hit\nexpect view z10pg\n"},
        StepCase{"FourWheelLock", kFourWheels, "tap r4\ntap bck_btn\n", 300,
                 "expect view gamepg\nexpect flag pr2 no\ntap hit8\nexpect frame door4/d4 1\n"},
        // The exit door's step, its view left within its 200 ms.
        StepCase{"ExitDoor", upTo("tap hits10"), "tap hits10\ntap bck_btn\n", 100,
                 "expect view gamepg\nexpect flag open37 yes\nexpect visible hit20 no\n"}),
    roomtest::stepCaseName);

INSTANTIATE_TEST_SUITE_P(
    Back, Level6Steps,
    ::testing::Values(
        // Back at each reveal while it steps: the one made on entry opens, offering what it holds.
        StepCase{"Cabinet", kCabinet, "tap obj4\ntap hits1\ntap bck_btn\ntap hit2\nexpect view boxpg\n", 700,
                 "expect flag open4 yes\nexpect frame door5 5\nexpect visible thing11 yes\nexpect visible bck_btn yes\n"},
        StepCase{"Box", kBox, "tap obj6\ntap hits2\ntap bck_btn\ntap hit9\nexpect view z8pg\n", 500,
                 "expect flag open5 yes\nexpect frame box 4\nexpect visible thing14 yes\nexpect visible thing21 yes\n"},
        StepCase{"Drawer", kDrawer, "tap obj24\ntap hits4\ntap bck_btn\ntap hit5\nexpect view z3pg\n", 300,
                 "expect flag open7 yes\nexpect frame draw1 3\nexpect visible thing15 yes\n"},
        // Back at the table before its check: the check judges the table shown, laid as the cards were dropped.
        StepCase{"CardTable", kTable, "tap r1\ntap bck_btn\ntap hit7\nexpect view z5pg\n", 500,
                 "expect flag pr5 yes\nexpect frame table1 2\nexpect visible cdhit yes\n"}),
    roomtest::stepCaseName);

}  // namespace
