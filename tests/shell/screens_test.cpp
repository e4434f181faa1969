// Start-up, the menu, the level select with its pages, the level-complete and totals screens.
#include "shell_fixture.h"

namespace shelltest {
namespace {

TEST(ShellStart, LoadingScreenHandsOverAfterAHundredFramesAndASecond) {
  ShellRun run;
  EXPECT_EQ(run.m->currentFrame(), shell::kLoading);
  EXPECT_EQ(run.ads().calls, (std::vector<std::string>{"interstitial unit tollbarrow-interstitial", "video unit tollbarrow-video",
                                                       "banner tollbarrow-banner 728x90"}));
  // Checked with no frame advanced, so the ad units, the banner, the awake flag and full screen
  // have to be set during launch itself.
  EXPECT_TRUE(run.appService().awake);
  EXPECT_TRUE(run.appService().fullScreen);
  // The per-frame step reaches 100 at its 100th run; the hand-over comes 1000 ms later.
  run.runtime.advance(100 * rt::Runtime::frameMs() + 990);
  // With 990 ms added, the delay has 10 ms left; the next advance of 20 ms carries it to 1010 and
  // past the hand-over.
  EXPECT_EQ(run.m->currentFrame(), shell::kLoading);
  run.runtime.advance(20);
  EXPECT_EQ(run.m->frameLabel(), "playPage");
  EXPECT_EQ(run.sound().calls, std::vector<std::string>{kPlayMusic});
}

TEST(ShellStart, SlowLoadWaitsForBothPercentages) {
  ShellRun run;
  run.appService().loaded = 0;
  run.appService().total = 200;
  // Five seconds are well over a hundred frames and a second, so it is the 0 of 200 that holds the
  // screen here.
  run.runtime.advance(5000);
  EXPECT_EQ(run.m->currentFrame(), shell::kLoading);
  run.appService().loaded = 200;
  // Allows a full hundred frames and a second again after the load ends, so the test holds whether
  // or not the frame count ran on during the wait.
  run.runtime.advance(100 * rt::Runtime::frameMs() + 1020);
  EXPECT_EQ(run.m->frameLabel(), "playPage");
}

TEST(ShellStart, NothingToLoadCountsAsLoaded) {
  ShellRun run;
  run.appService().loaded = 0;
  // Loaded over total has no value for 0 of 0; the test pins that case to the timing of a finished
  // load.
  run.appService().total = 0;
  run.runtime.advance(100 * rt::Runtime::frameMs() + 1020);
  EXPECT_EQ(run.m->frameLabel(), "playPage");
}

TEST(ShellStart, RecordIsReadKeyByKey) {
  // The values go in with different types, selectCnt as a double and the counts as 64-bit
  // integers, and are read back as numbers before any frame has run.
  ShellRun run({{"selectCnt", 3.0}, {"gameScore2", std::int64_t{777}}, {"timeCount2", std::int64_t{41}},
                {"timeCount5", rt::Value{}}, {"gameScore6", std::string("junk")}});
  EXPECT_EQ(run.m->selectCnt, 3);
  EXPECT_EQ(run.m->gameScores[2], 777);
  EXPECT_EQ(run.m->timeCounts[2], 41);
  EXPECT_EQ(run.m->timeCounts[5], 0);   // null counts as absent
  EXPECT_EQ(run.m->gameScores[6], 0);   // so does a value that is no number
  // intField looks a field up by its text name and gives null for a name it does not know, so a
  // caller has to test the pointer before reading through it.
  EXPECT_EQ(*run.m->intField("timeCount2"), 41);
  EXPECT_EQ(run.m->intField("timeCount26"), nullptr);
  EXPECT_EQ(run.m->intField("tId0"), nullptr);
}

TEST(LevelSelect, PlayOpensPageFiveAndTheArrowsWalkToBothEnds) {
  ShellRun run;
  run.toMenu();
  run.play("tap play_btn\nexpect frame levelpage\nexpect visible nextlevel yes\nexpect visible prevlevel yes\n");
  EXPECT_EQ(run.m->lev, 20);
  auto* strip = run.clip("coml/comlevel");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->x, -4000);
  EXPECT_DOUBLE_EQ(strip->y, -24.9);
  // A press while the strip slides does nothing: the strip ends where the first press sent it.
  run.play("tap prevlevel\ntap prevlevel\nwait 1000\n");
  // Had the second press counted, the strip would stand at -6000 already.
  EXPECT_EQ(strip->x, -5000);
  // The arrows are checked before the wait, so they have to change with the press and not at the
  // end of the slide.
  run.play("tap prevlevel\nexpect visible prevlevel no\nexpect visible nextlevel yes\nwait 1000\n");
  EXPECT_EQ(strip->x, -6000);
  // The walk starts on page 7, so the first tap on nextlevel leads to page 6: this arrow lowers
  // the page number, and it disappears on page 1.
  for (int page = 6; page >= 1; --page) {
    run.play("tap nextlevel\nwait 1000\n");
    EXPECT_EQ(strip->x, shell::kStripX[static_cast<std::size_t>(page)]) << page;
    EXPECT_EQ(run.clip("nextlevel")->visible, page != 1) << page;
    EXPECT_TRUE(run.clip("prevlevel")->visible) << page;
  }
  run.play("tap levl3\nexpect frame addlevel\n");
  EXPECT_EQ(run.m->lev, 3);
}

TEST(LevelSelect, OpensOnThePageOfTheLastLevel) {
  // Four levels share a page, so the page is (lev - 1) / 4 + 1 in whole numbers: level 16 gives 15
  // / 4 + 1 = 4, level 17 gives 16 / 4 + 1 = 5, and level 25 gives 7. The cases sit on both sides
  // of such edges.
  struct Case { int lev, page; } cases[] = {{1, 1}, {3, 1}, {4, 1}, {5, 2}, {12, 3}, {16, 4}, {17, 5}, {21, 6}, {24, 6}, {25, 7}};
  ShellRun run;
  run.toMenu();
  for (const auto& c : cases) {
    run.m->lev = c.lev;
    run.m->gotoAndStop("levelpage");
    EXPECT_EQ(run.clip("coml/comlevel")->x, shell::kStripX[static_cast<std::size_t>(c.page)]) << c.lev;
    EXPECT_EQ(run.clip("nextlevel")->visible, c.page != 1) << c.lev;
    EXPECT_EQ(run.clip("prevlevel")->visible, c.page != 7) << c.lev;
    // Goes back to the menu so that the next case enters the level select anew with its own lev.
    run.m->gotoAndStop("playPage");
  }
}

TEST(LevelSelect, OnlyButtonsUpToSelectCntAreOpen) {
  // The limit is compared as a double: 2.5 opens levels 1 and 2, and 26 opens the 25 buttons there
  // are. Frame 2 is an open button, frame 1 a closed one.
  for (double selectCnt : {1.0, 2.5, 3.0, 25.0, 26.0}) {
    ShellRun run({{"selectCnt", selectCnt}});
    run.toMenu();
    // Level 2 brings up page 1, where levl3 and levl4 are both within reach of a tap.
    run.m->lev = 2;
    run.m->gotoAndStop("levelpage");
    for (int n = 1; n <= 25; ++n)
      EXPECT_EQ(run.clip("levl" + std::to_string(n))->currentFrame(), n <= selectCnt ? 2 : 1) << selectCnt << " " << n;
    if (selectCnt == 3) {
      run.play("tap levl4\nexpect frame levelpage\ntap levl3\nexpect frame addlevel\n");
      EXPECT_EQ(run.m->lev, 3);
    }
  }
}

TEST(LevelComplete, ShowsTheScoreAndAsksForTheVideoAdEveryOtherTime) {
  ShellRun run;
  run.toMenu();
  for (int completion = 1; completion <= 5; ++completion) {
    // Drops the calls of start-up and of earlier rounds, so the count below belongs to one
    // completion.
    run.ads().calls.clear();
    // On the fifth completion, an odd one, an ad is ready, and the request has to come out as a
    // show.
    if (completion == 5) run.ads().ready[1] = true;
    run.startLevel(2);
    run.play("tap exit_btn\nwait 500\nexpect frame escapepage\n");
    // A request counts once, whether it finds an ad to show or has to load one.
    int asked = run.count(run.ads().calls, "video load") + run.count(run.ads().calls, "video show");
    EXPECT_EQ(asked, completion % 2 == 1 ? 1 : 0) << completion;
    if (completion == 5) {
      EXPECT_EQ(run.count(run.ads().calls, "video show"), 1);
    }
    run.play("tap nextbtnn\nexpect frame levelpage\n");
  }
  // No second has been counted: the score is 0.
  run.startLevel(6);
  run.play("tap exit_btn\nwait 500\nexpect text levelscore_txt 0\ntap Rate_mc\ntap more_btn\n");
  // Exactly two pages for two taps also proves that none of the six completions opened a page by
  // itself.
  EXPECT_EQ(run.browser().opened.size(), 2u);
  EXPECT_EQ(run.browser().opened[0].first, testSettings().appStorePage);
  EXPECT_EQ(run.browser().opened[1].first, testSettings().makerStorePage);
}

TEST(LevelComplete, NextLeadsToThePageOfTheLevelPlayed) {
  ShellRun run;
  run.toMenu();
  run.startLevel(3);
  run.play("tap exit_btn\nwait 500\ntap nextbtnn\nexpect visible nextlevel no\nexpect visible prevlevel yes\n");
  // Checked without a wait: on entry the strip is put in place at once, while the arrows make it
  // slide.
  EXPECT_EQ(run.clip("coml/comlevel")->x, 60);
}

TEST(Totals, ShowsTimeAndScoreOfLevelsOneToTwenty) {
  // 300 + 125 = 425 seconds, which is 7 minutes and 5 seconds. 5999 + 1 = 6000 gives 100:00, so
  // minutes run past 99 and never turn into hours; with level 21 counted in, it would read 108:20.
  struct Case { std::vector<std::pair<int, int>> counts; std::string time; } cases[] = {
      {{{1, 300}, {2, 125}}, "07:05"},
      {{{1, 5999}, {20, 1}, {21, 500}}, "100:00"},
      {{}, "00:00"},
  };
  for (const auto& c : cases) {
    ShellRun run;
    run.toMenu();
    for (auto [n, t] : c.counts) run.m->timeCounts[static_cast<std::size_t>(n)] = t;
    run.m->gameScores[1] = 10;
    run.m->gameScores[20] = 5;
    run.m->gameScores[21] = 1000;  // levels 21 to 25 count towards neither total
    run.m->gotoAndStop(shell::kTotals);
    run.play("expect text totaltime_mc " + c.time + "\nexpect text totalscore_mc 15\n");
    // Nothing was tapped: entering the totals screen opens this page by itself.
    EXPECT_EQ(run.browser().opened.back().first, testSettings().appStorePage);
  }
}

TEST(Totals, AgainReloadsTheRecordAndPlaysOneLoop) {
  ShellRun run({{"timeCount1", std::int64_t{300}}, {"gameScore1", std::int64_t{16666}}});
  run.toMenu();
  // These values differ from the stored record, so the checks after Again can tell a reload from
  // numbers merely kept.
  run.m->timeCounts[1] = 999;
  run.m->gameScores[1] = 1;
  run.m->selectCnt = 7;
  run.m->gotoAndStop(shell::kTotals);
  // The totals screen does not answer the app's activation.
  run.sound().calls.clear();
  run.runtime.input.activate();
  run.runtime.advance(20);
  EXPECT_TRUE(run.sound().calls.empty());
  run.play("tap Again_btn\nexpect frame playPage\n");
  EXPECT_EQ(run.m->timeCounts[1], 300);
  EXPECT_EQ(run.m->gameScores[1], 16666);
  // The preset record holds no selectCnt, and the reload leaves the 7 in memory as it is.
  EXPECT_EQ(run.m->selectCnt, 7);
  // stopAll has to come before the play, or two loops of the music would sound together.
  EXPECT_EQ(run.sound().calls, (std::vector<std::string>{"stopAll", kPlayMusic}));
  // The menu installs the activation handlers again.
  run.runtime.input.activate();
  run.runtime.advance(20);
  // One play came from Again and one from this activation; on the totals screen the same
  // activation gave none.
  EXPECT_EQ(run.count(run.sound().calls, kPlayMusic), 2);
}

TEST(WebLinks, OnlyWebAddressesOpen) {
  shell::Settings s = testSettings();
  s.appStorePage = "javascript:alert(1)";
  ShellRun run({}, s);
  run.toMenu();
  run.play("tap Rate_mc\ntap social_mc\n");
  // Both taps land, but the address that is not http or https is dropped, so the single entry is
  // the social page.
  ASSERT_EQ(run.browser().opened.size(), 1u);
  EXPECT_EQ(run.browser().opened[0], std::make_pair(s.socialPage, std::string("_blank")));
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

TEST(Walkthrough, ATestLevelFromTheMenuToItsScore) {
  ShellRun run;
  // A failing step or an unreadable script is reported inside playFile, which then returns, so the
  // count below is checked even then.
  run.playFile("test_level.play");
  EXPECT_EQ(run.m->timeCounts[3], 300);
}

}  // namespace
}  // namespace shelltest
