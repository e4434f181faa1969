// Level 4's timed steps when the player leaves their view by back, or comes back to it, before
// they end: the dials' late checks, the gift, the wire, the locker, the cupboard, the candle and
// the exit door. A step left pending still writes the level and still sends the room to its
// view; nothing it offered is lost.
#include <gtest/gtest.h>

#include "../room/timed_steps.h"
#include "levels/level4/level4.h"

namespace {

using roomtest::StepCase;

std::string walkthrough() { return roomtest::roomPart("level4_walkthrough.play"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

struct Level4Steps : roomtest::TimedSteps<levels::level4> {
  void SetUp() override { startLevel("level4"); }
};

const char* kDialOneLast = "press r1hit\nmove 429 199\nrelease\n";
const char* kDialFourLast = "press r1hit\nmove 587 220\nrelease\n";

TEST_P(Level4Steps, TheViewLandedOnShowsWhatTheStepWrote) { playRow(); }

INSTANTIATE_TEST_SUITE_P(
    Left, Level4Steps,
    ::testing::Values(
        // The cabinet's dial, its check 100 ms after the last release: solved, and the player stays
        // where back and a hotspot took them; the cabinet there opens.
        StepCase{"CabinetDial", upTo("press r1hit\nmove 429 199"), std::string(kDialOneLast) + "tap backbtn\ntap hit3\n", 200,
                 "expect view z3\nexpect flag pr1 yes\nexpect frame draw1 2\nexpect visible g4hit no\nexpect visible backbtn yes\n"},
        // The drawer's dial: solved on the hub, and its drawer opens on the next entry.
        StepCase{"DrawerDial", upTo("press r1hit\nmove 587 220"), std::string(kDialFourLast) + "tap backbtn\n", 200,
                 "expect view bg1\nexpect flag pr4 yes\nexpect visible backbtn no\ntap hit6\nexpect frame draws/draw5 3\n"
                 "expect visible thing2 yes\n"},
        // The gift opening: it ends on the hub, whose copy opens and whose way to the gift goes.
        StepCase{"Gift", upTo("drag obj7 to r2hit"), "drag obj7 to r2hit\ntap backbtn\n", 700,
                 "expect view bg1\nexpect flag open2 yes\nexpect frame gift/g1 4\nexpect visible hit8 no\nexpect visible backbtn no\n"},
        // The wire mending, its view left for "z7", where the system comes on.
        StepCase{"Wire", upTo("tap obj5\ntap hits3"), "tap obj5\ntap hits3\ntap backbtn\ntap hit4\nexpect view z7\n", 1300,
                 "expect view z7\nexpect flag open12 yes\nexpect frame system 2\nexpect visible g3hit no\nexpect visible backbtn yes\n"},
        // The wire mending, left for the hub: its step sends the room on to "z7" all the same.
        StepCase{"WireLeftForTheHub", upTo("tap hits3"), "tap hits3\ntap backbtn\n", 1300, "expect flag open12 yes\nexpect view z7\n"},
        // The locker, the cupboard and the candle, each entered again once its steps are done.
        StepCase{"Locker", upTo("tap hits1"), "tap hits1\ntap backbtn\n", 400,
                 "expect flag open4 yes\ntap hit11\nexpect frame draw2 3\nexpect visible thing10 yes\n"},
        StepCase{"Cupboard", upTo("tap hits2"), "tap hits2\ntap backbtn\n", 500,
                 "expect flag open11 yes\ntap hit9\nexpect frame draw3 4\nexpect visible thing5 yes\n"},
        StepCase{"Candle", upTo("drag obj10 to r5hit"), "drag obj10 to r5hit\ntap backbtn\n", 1100,
                 "expect flag open16 yes\nexpect flag temp15 no\ntap hit13\nexpect frame candle 2\nexpect visible thing15 yes\n"},
        StepCase{"ExitDoor", upTo("tap hits6"), "tap hits6\ntap backbtn\n", 750, "expect flag open32 yes\nexpect visible hit1 no\n"}),
    roomtest::stepCaseName);

INSTANTIATE_TEST_SUITE_P(
    Back, Level4Steps,
    ::testing::Values(
        // Back at the locker within its 300 ms: the locker made on entry opens on the lighter.
        StepCase{"Locker", upTo("tap obj13\ntap hits1"), "tap obj13\ntap hits1\ntap backbtn\ntap hit11\nexpect view z5\n", 400,
                 "expect flag open4 yes\nexpect frame draw2 3\nexpect visible hits1 no\nexpect visible thing10 yes\n"},
        // Back at the cupboard within its steps: the cupboard made on entry opens on the fuse.
        StepCase{"Cupboard", upTo("tap obj14\ntap hits2"), "tap obj14\ntap hits2\ntap backbtn\ntap hit9\nexpect view z14\n", 500,
                 "expect flag open11 yes\nexpect frame draw3 4\nexpect visible hits2 no\nexpect visible thing5 yes\n"},
        // Back at the wire within its steps: the wire made on entry shows it mended, and the room goes to "z7".
        StepCase{"Wire", upTo("tap obj5\ntap hits3"), "tap obj5\ntap hits3\ntap backbtn\ntap hit4\ntap g3hit\nexpect view z8\n", 1600,
                 "expect view z7\nexpect flag open12 yes\nexpect frame system 2\n"}),
    roomtest::stepCaseName);

}  // namespace
