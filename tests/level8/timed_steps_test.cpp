// Level 8's timed steps when the player leaves their view by back, or comes back to it, before
// they end: the four puzzles' hand-overs 300 ms after their solves. The key cupboard steps behind
// the blocker, so its view is not left before it ends.
#include <gtest/gtest.h>

#include "../room/timed_steps.h"
#include "level8_fixture.h"

namespace {

using level8test::Level8;
using roomtest::StepCase;

// A row's `before` is the walkthrough's line after the swap lock up to which it is played; empty:
// the swap lock solved, whatever its deal.
struct Level8Steps : Level8, ::testing::WithParamInterface<StepCase> {
  void reach(const std::string& before) {
    if (!before.empty()) {
      playTo(before);
      return;
    }
    ok(level8test::walkthrough().beforeSwap);
    solveSwap();
  }
};

TEST_P(Level8Steps, TheViewLandedOnShowsWhatTheStepWrote) {
  const StepCase& c = GetParam();
  reach(c.before);
  ok(c.play);
  g.wait(c.waitMs);
  ok(c.landed);
}

INSTANTIATE_TEST_SUITE_P(
    Left, Level8Steps,
    ::testing::Values(
        // The swap lock's compartment, left for the hub: the hub's windows show it open.
        StepCase{"SwapLock", "", "tap backbtn\nexpect view bg1\n", 400,
                 "expect view bg1\nexpect flag openswap yes\nexpect frame windows/swappuz 2\nexpect visible stop_mc no\n"},
        // The number lock, left for the bulb cupboard's view: the cupboard opens and its way in goes.
        StepCase{"NumberLock", "tap z4\nwait 300\nexpect view s43", "tap z4\ntap backbtn\nexpect view s43\n", 400,
                 "expect view s43\nexpect flag opennumber yes\nexpect frame bulbcub 2\nexpect visible hita1 no\n"
                 "expect visible object3 yes\n"},
        // The colour lock, left for its box's view: the box opens on the ball puzzle.
        StepCase{"ColourLock", "tap z4\nwait 300\nexpect view s10", "tap z4\ntap backbtn\nexpect view s10\n", 400,
                 "expect view s10\nexpect flag opencolor yes\nexpect frame colorpuz 2\nexpect visible hita2 no\n"},
        // The exit lock, left for the exit's view: the exit opens there and the end follows.
        StepCase{"ExitLock", "tap z3\nwait 300\nexpect view s13", "tap z3\ntap backbtn\nexpect view s13\n", 400,
                 "expect view s13\nexpect flag opennumbers yes\nexpect frame escapeway 2\nexpect visible stop_mc yes\n"
                 "expect visible backbtn no\nwait 900\n"}),
    roomtest::stepCaseName);

INSTANTIATE_TEST_SUITE_P(
    Back, Level8Steps,
    ::testing::Values(
        // Back at the swap lock up the ladder within the 300 ms: the compartment made on entry opens.
        StepCase{"SwapLock", "", "tap backbtn\ntap bigzoom\ntap zoomswap\nexpect view s4\n", 400,
                 "expect view s4\nexpect flag openswap yes\nexpect frame swappuz 2\nexpect visible object1 yes\n"}),
    roomtest::stepCaseName);

// The exit lock's view left before its hand-over ends the level all the same, once.
TEST_F(Level8, TheExitLockLeftBeforeItsHandOverStillEndsTheLevelOnce) {
  playTo("tap z3\nwait 300\nexpect view s13");
  ok("tap z3\ntap backbtn\n");
  g.wait(1500);
  EXPECT_EQ(g.host->count("escapepage"), 1);
  EXPECT_EQ(g.host->count("scoreFunc8"), 1);
}

}  // namespace
