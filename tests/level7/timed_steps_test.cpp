// Level 7's timed steps when the player leaves their view by back, or comes back to it, before
// they end: the three puzzles' hand-overs. The room's stepping clips run behind the blocker, so
// their views are not left before they end.
#include <gtest/gtest.h>

#include "../room/timed_steps.h"
#include "levels/level7/level7.h"

namespace {

using roomtest::StepCase;

std::string walkthrough() { return roomtest::roomPart("level7_walkthrough.play"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

struct Level7Steps : roomtest::TimedSteps<levels::level7> {
  void SetUp() override { startLevel("level7"); }
};

const std::string kTiles = upTo("tap s16\nwait 300\nexpect flag openstick yes");
const std::string kNumbers = upTo("tap z4\nwait 300\nexpect view s7");
// The needle's last stage blocks presses for its first 300 ms; back is pressed after them.
const std::string kNeedle = upTo("tap hit1\nwait 1000\nexpect flag openwood yes");
const char* kNeedleLast = "tap hit1\nwait 320\nexpect visible stop_mc no\n";

TEST_P(Level7Steps, TheViewLandedOnShowsWhatTheStepWrote) { playRow(); }

INSTANTIATE_TEST_SUITE_P(
    Left, Level7Steps,
    ::testing::Values(
        // The tile puzzle's release 300 ms after the solve: its flag and callback, and the player stays.
        StepCase{"TilePuzzle", kTiles, "tap s16\ntap backbtn\nexpect view s3\n", 400,
                 "expect view s3\nexpect flag openstick yes\nexpect visible obj3 no\nexpect frame table 3\nexpect visible pot1 yes\n"},
        // The number lock, left for the bulb cupboard's view: the cupboard opens there.
        StepCase{"NumberLock", kNumbers, "tap z4\ntap backbtn\nexpect view s7\n", 400,
                 "expect view s7\nexpect flag opennumber yes\nexpect frame bulbcub 2\nexpect visible hita1 no\n"
                 "expect visible longba7 yes\n"},
        // The needle lock, left for the lamp stand: the cupboard copy in it opens.
        StepCase{"NeedleLock", kNeedle, std::string(kNeedleLast) + "tap backbtn\nexpect view s10\n", 600,
                 "expect view s10\nexpect flag openwood yes\nexpect frame light/battcupboard 2\nexpect visible stop_mc no\n"}),
    roomtest::stepCaseName);

INSTANTIATE_TEST_SUITE_P(
    Back, Level7Steps,
    ::testing::Values(
        // Back under the pot before the release: the holder made on entry shows the switch.
        StepCase{"TilePuzzle", kTiles, "tap s16\ntap backbtn\ntap pot1\nexpect view s4\n", 400,
                 "expect view s4\nexpect flag openstick yes\nexpect frame puzz 2\nexpect visible swittch yes\n"},
        // Back at the needle lock before its hand-over: the cupboard made on entry opens.
        StepCase{"NeedleLock", kNeedle, std::string(kNeedleLast) + "tap backbtn\ntap hita2\nexpect view s11\n", 600,
                 "expect view s11\nexpect flag openwood yes\nexpect frame battcupboard 2\nexpect visible longba8 yes\n"
                 "expect visible object9 yes\nexpect visible stop_mc no\n"}),
    roomtest::stepCaseName);

}  // namespace
