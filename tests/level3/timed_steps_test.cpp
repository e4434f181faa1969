// Level 3's timed steps when the player leaves their view by back, or comes back to it, before
// they end: the puzzles' late checks and hand-overs, the wall's and the phone's steps, the exit.
#include <gtest/gtest.h>

#include "../room/timed_steps.h"
#include "levels/level3/level3.h"

namespace {

using roomtest::StepCase;

std::string walkthrough() { return roomtest::roomPart("level3_walkthrough.play", "gamepg"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

const std::string kLetterDial = upTo("press big/hit5");
const char* kLastLetter = "press big/hit5\nmove ghit 0 0\nrelease\n";
const std::string kTiles = upTo("drag c8 to c7");
const std::string kWall = upTo("drag obj13 to hits10");
const std::string kPhone = upTo("tap obj10\ntap hits5");
// The door on its frame 11, its axe gone: the hub shows item 14 again for the last stage.
const std::string kExitDoor = upTo("tap axe\nwait 250\nexpect flag open44 yes") + "tap bck_btn\ntap hit9\nexpect frame exit1 11\n";

struct Level3Steps : roomtest::TimedSteps<levels::level3> {
  void SetUp() override { startLevel("level3"); }
};

TEST_P(Level3Steps, TheViewLandedOnShowsWhatTheStepWrote) { playRow(); }

INSTANTIATE_TEST_SUITE_P(
    Left, Level3Steps,
    ::testing::Values(
        // The letter dial's check 100 ms after the last letter: solved, and the player stays on the hub.
        StepCase{"LetterDial", kLetterDial, std::string(kLastLetter) + "tap bck_btn\n", 300,
                 "expect view gamepg\nexpect flag pr3 yes\nexpect frame bbox1 2\nexpect visible hit5 yes\n"},
        // The tile puzzle's solved frame 400 ms after the solve: the hub's copy shows it.
        StepCase{"TilePuzzle", kTiles, "drag c8 to c7\ntap bck_btn\n", 500,
                 "expect view gamepg\nexpect flag open17 yes\nexpect frame puz1/puzz1 2\nexpect visible hit8 yes\n"},
        // The wall's steps after the note: the hub's wall gives the paper.
        StepCase{"WallSteps", kWall, "drag obj13 to hits10\ntap bck_btn\n", 700,
                 "expect view gamepg\nexpect flag open39 yes\nexpect frame wall/wall1 7\n"},
        // The phone opening behind the wire: the gun view's phone stands open.
        StepCase{"PhoneSteps", kPhone, "tap obj10\ntap hits5\ntap bck_btn\ntap hit2\nexpect view gunpg\n", 500,
                 "expect flag open20 yes\nexpect frame phone 2\n"}),
    roomtest::stepCaseName);

INSTANTIATE_TEST_SUITE_P(
    Back, Level3Steps,
    ::testing::Values(
        // Back at the tile puzzle before its solved frame: the puzzle made on entry shows it, knob target and all.
        StepCase{"TilePuzzle", kTiles, "drag c8 to c7\ntap bck_btn\ntap hit8\nexpect view puz4pg\n", 500,
                 "expect flag open17 yes\nexpect frame puzz 2\nexpect visible bck_btn yes\n"},
        // Back at the wall before the paper's steps end: the wall made on entry gives the paper.
        StepCase{"WallSteps", kWall, "drag obj13 to hits10\ntap bck_btn\ntap hit6\nexpect view standpg\n", 700,
                 "expect flag open39 yes\nexpect frame wall/wall1 7\nexpect visible thing4 yes\ntap thing4\nexpect flag temp4 yes\n"},
        // Back at the phone before it opened: the phone made on entry stands open.
        StepCase{"PhoneSteps", kPhone, "tap obj10\ntap hits5\ntap bck_btn\ntap hit2\ntap phhit\nexpect view phonepg\n", 500,
                 "expect flag open20 yes\nexpect frame phone 4\n"}),
    roomtest::stepCaseName);

struct Level3Exit : roomtest::LevelTest<levels::level3> {
  void SetUp() override { startLevel("level3"); }
};

// Back on the hub after the last item went into the door and before its last frame: the door's
// send to the hub, which is shown already, is an entry of it, and the level ends there, once.
TEST_F(Level3Exit, TheExitDoorLeftBeforeItsLastFrameEndsTheLevelOnTheHubOnce) {
  ok(kExitDoor + "tap obj14\ntap hits15\ntap bck_btn\nexpect view gamepg\n");
  g.wait(500);
  ok("expect view gamepg\nexpect flag open44 yes\nexpect visible hit1 no\nexpect visible hit9 no\nexpect frame exit1 7\n");
  g.wait(600);
  EXPECT_EQ(g.host->count("incFunc"), 1);
  EXPECT_EQ(g.host->count("escapepage"), 1);
  EXPECT_FALSE(l->bar.holds(14));
}

// Coming back to the door within the same 200 ms: the door of the new entry shows the last stage,
// and the end follows on the hub, once.
TEST_F(Level3Exit, TheExitDoorComeBackToBeforeItsLastFrameEndsTheLevelOnce) {
  ok(kExitDoor + "tap obj14\ntap hits15\ntap bck_btn\ntap hit9\nexpect view exitpg\n");
  g.wait(200);
  ok("expect flag open44 yes\n");
  g.wait(1200);
  ok("expect view gamepg\nexpect visible hit1 no\n");
  EXPECT_EQ(g.host->count("incFunc"), 1);
  EXPECT_EQ(g.host->count("escapepage"), 1);
}

}  // namespace
