// Level 2's timed steps when the player leaves their view, or comes back to it, before they end.
// The back button is hidden while the room's clips step, so the ways out are the others a player
// has: item 13, whose selection goes to the colour board, and the button to room 2.
#include <gtest/gtest.h>

#include "../room/timed_steps.h"
#include "levels/level2/level2.h"

namespace {

using roomtest::StepCase;

std::string walkthrough() { return roomtest::roomPart("level2_walkthrough.play"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }
// The walkthrough's lines from `first` up to (not including) `end`.
std::string between(const std::string& first, const std::string& end) {
  const std::string all = "\n" + walkthrough();
  auto from = all.find("\n" + first + "\n");
  EXPECT_NE(from, std::string::npos) << first;
  auto to = all.find("\n" + end + "\n", from + 1);
  EXPECT_NE(to, std::string::npos) << end;
  return all.substr(from + 1, to - from);
}

// Item 13 fetched before the oven burns: the pen, the roll, the woman's stone, the piller and the
// colour board, from the wall "bg2". The board is dealt as the walkthrough's seed deals it on the
// ninth entry of "bg4" (its copy there is dealt on every entry), so the way visits "bg4" as often.
std::string itemThirteenFromBg2(int bg4EntriesSoFar) {
  std::string s = "tap next_btn\n" + between("tap jit2", "tap puzzle_mc");
  for (int k = bg4EntriesSoFar + 3; k < 9; ++k) s += "tap prev_btn\ntap next_btn\n";
  return s + "tap puzzle_mc\nwait 100\n" +
         between("# The colour board, as this run's seed deals it: rows by colour, the blank at the bottom left.",
                 "# The round box holds the jigsaw; its 27 pieces give the silver key.") +
         "tap back_btn\ntap prev_btn\ntap prev_btn\nexpect view bg2\n";
}

// Selecting item 13 goes to the colour board and opens its panel, and back leads to "bg4".
// The last two slides of the colour board, the second one solving it.
const std::string kLastSlides = "tap roundpuz/p13\ntap roundpuz/p14";

const char* kAwayByItem13 = "tap obj13\nexpect view puzzle_bg2\ntap close6\ntap back_btn\nexpect view bg4\n";

struct Level2Steps : roomtest::TimedSteps<levels::level2> {
  void SetUp() override {
    g.runtime.uniform = rt::seededUniform(7);  // the walkthrough's seed
    startLevel("level2");
  }
};

TEST_P(Level2Steps, TheViewLandedOnShowsWhatTheStepWrote) { playRow(); }

INSTANTIATE_TEST_SUITE_P(
    Left, Level2Steps,
    ::testing::Values(
        // The door to room 2 opening: its button takes presses only once the door stands open.
        StepCase{"DoorToRoom2", upTo("tap obj4"), "tap obj4\ntap door_mc\ntap nextbg\nexpect view page6\n", 200,
                 "expect flag a5 yes\nexpect frame door2_bg 3\nexpect visible back_btn yes\ntap nextbg\nexpect view bg2\n"
                 "expect visible back_btn no\n"},
        // The wall breaking, left by item 13 for "bg4": the wall's last frame shows no back button there.
        StepCase{"WallLeftForBg4", upTo("# The chisel breaks the wall, the page opens its inner lock: a gem.") + itemThirteenFromBg2(4),
                 "tap kit5\ntap obj18\ntap wall\nexpect visible back_btn no\n" + std::string(kAwayByItem13), 300,
                 "expect view bg4\nexpect flag a26 yes\nexpect visible back_btn no\nexpect visible next_btn no\n"
                 "expect visible prev_btn yes\n"},
        // The oven burning, left by item 13 and on to "bg2": the wall's oven shows the fire.
        StepCase{"OvenLeftForBg2", upTo("# Firewood in the oven.") + itemThirteenFromBg2(2),
                 "tap kit4\ntap obj16\ntap woods\n" + std::string(kAwayByItem13) + "tap prev_btn\ntap prev_btn\n", 700,
                 "expect view bg2\nexpect flag a22 yes\nexpect frame oven_mc 6\nexpect visible back_btn no\n"},
        // The colour board's flag 100 ms after the solving slide, left by back for "bg4": its copy there opens.
        StepCase{"ColourBoardLeftForBg4", upTo(kLastSlides + "\nwait 100"), kLastSlides + "\ntap back_btn\n", 200,
                 "expect view bg4\nexpect flag a20 yes\nexpect frame roundpuz 2\nexpect visible back_btn no\n"},
        // The tap-cycle puzzle sets its flag at once; back before its view change leaves the player on "page10".
        StepCase{"PuzzleBoxLeftByBack", upTo("tap b4\ntap b4") + "tap b4\n", "tap b4\ntap back_btn\n", 300,
                 "expect view page10\nexpect flag a10 yes\nexpect frame puz/puz_box 2\nexpect visible puzzle1 no\n"
                 "expect visible back_btn yes\n"},
        // The exit door, left by back within its 200 ms: the end comes all the same.
        StepCase{"ExitDoorLeftByBack", upTo("tap doorkey"), "tap doorkey\nexpect view page21\ntap back_btn\nexpect view bg3\n", 300,
                 "expect view endpage\nexpect visible back_btn no\n"}),
    roomtest::stepCaseName);

INSTANTIATE_TEST_SUITE_P(
    Back, Level2Steps,
    ::testing::Values(
        // Back at the oven while it still burns: the fire it made shows once the steps are done.
        StepCase{"Oven", upTo("# Firewood in the oven.") + itemThirteenFromBg2(2),
                 "tap kit4\ntap obj16\ntap woods\n" + std::string(kAwayByItem13) + "tap prev_btn\ntap prev_btn\ntap kit4\n", 700,
                 "expect view page16\nexpect flag a22 yes\nexpect frame oven_mc 6\nexpect visible woods no\n"
                 "expect visible back_btn yes\n"},
        // Back at the colour board before its flag: the board made on entry opens on item 13.
        StepCase{"ColourBoard", upTo(kLastSlides + "\nwait 100"), kLastSlides + "\ntap back_btn\ntap puzzle_mc\n", 200,
                 "expect view puzzle_bg2\nexpect flag a20 yes\nexpect frame roundpuz 2\nexpect visible object13 yes\n"
                 "expect visible back_btn yes\n"}),
    roomtest::stepCaseName);

}  // namespace
