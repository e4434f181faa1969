// The options panel, music and mute toggles, ads, the back key and its quit dialog.
#include <functional>

#include "shell_fixture.h"

namespace shelltest {
namespace {

TEST(Options, TimeInThePanelIsNotCounted) {
  ShellRun run;
  run.toMenu();
  run.startLevel(5);
  run.runtime.advance(3500);
  run.play("tap options\n");
  // 3500 ms have given 3 counts, with half a second begun.
  int before = run.m->timeCounts[5];
  auto* panel = run.clip("optionsPanel");
  run.play("wait 60000\n");
  EXPECT_EQ(panel->x, 600);
  EXPECT_EQ(panel->y, 350);
  run.play("tap closeOp\n");
  EXPECT_EQ(run.m->timeCounts[5], before);
  run.play("wait 600\n");
  EXPECT_EQ(panel->y, -1050);
  run.play("wait 1000\n");
  // 1600 ms have passed since the close, which makes one count. The half second begun before the
  // panel opened is not carried over: 500 + 1600 would make two.
  EXPECT_EQ(run.m->timeCounts[5], before + 1);
  // The panel asks for an interstitial each time it opens.
  EXPECT_EQ(run.count(run.ads().calls, "interstitial load"), 1);
}

TEST(Options, ClosingTwiceLeavesOneCounter) {
  ShellRun run;
  run.toMenu();
  run.startLevel(6);
  run.play("tap options\nwait 600\n");
  run.m->closeOptionsPanel();
  run.m->closeOptionsPanel();
  run.runtime.advance(3000);
  // Each close could start a counter. Two of them running for 3000 ms would give 6.
  EXPECT_EQ(run.m->timeCounts[6], 3);
}

TEST(Options, ClosingResumesTheCounterOnlyUnderALevelStillBeingPlayed) {
  // The expected counts add 2500 ms before the panel and 3500 ms after the close: 2 + 3 = 5 for a
  // level in play, and 2 + 0 once it has scored. The modules have nothing loaded to count, so
  // closing must not start a counter for them.
  struct Case { const char* what; int level; bool scored; int count; } cases[] = {
      {"a level being played", 4, false, 5},
      {"a level after its score call", 4, true, 2},
      {"a module with no digest, never fetched", 9, false, 0},
      {"a module whose download failed", 12, false, 0},
  };
  for (const auto& c : cases) {
    shell::Settings s = testSettings();
    // A digest that is present but made up, so level 12 gets past the digest check, unlike level
    // 9, and fails at its download.
    s.moduleDigests[12] = std::string(64, 'a');
    ShellRun run({}, s);
    run.toMenu();
    // Keeps the messages of the failing cases out of the test output; the captured text is thrown
    // away below.
    testing::internal::CaptureStderr();
    run.startLevel(c.level);
    run.runtime.advance(2500);
    if (c.scored) run.m->scoreFunc(c.level);
    run.play("tap options\nwait 600\ntap closeOp\nwait 3500\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.m->timeCounts[static_cast<std::size_t>(c.level)], c.count) << c.what;
  }
}

TEST(Options, TapsDuringTheSlidesActAtOnce) {
  ShellRun run;
  run.toMenu();
  run.startLevel(5);
  run.runtime.advance(2500);
  auto* panel = run.clip("optionsPanel");
  // Options again while the panel comes down: another request, the same place, still stopped.
  run.play("tap options\nwait 200\ntap options\nwait 2000\n");
  // The second tap lands 200 ms into the slide and is handled like the first, so each one asks for
  // an ad. The count stays at the 2 reached before the panel through the 2000 ms that follow.
  EXPECT_EQ(run.count(run.ads().calls, "interstitial load"), 2);
  EXPECT_EQ(panel->y, 350);
  EXPECT_EQ(run.m->timeCounts[5], 2);
  // A close during the opening slide sends the panel back up and starts the counter.
  run.play("tap options\nwait 200\n");
  // Called directly, so no tap has to hit a button on a moving panel.
  run.m->closeOptionsPanel();
  run.play("wait 600\n");
  EXPECT_EQ(panel->y, -1050);
  run.play("wait 500\n");
  // 600 + 500 ms since the close make one full second, so 2 becomes 3. The counter starts at the
  // close itself, not when the slide has ended.
  EXPECT_EQ(run.m->timeCounts[5], 3);
}

TEST(Options, TheRoomTakesNoTapFromThePressOnOptionsUntilTheClose) {
  ShellRun run;
  run.toMenu();
  run.startLevel(5);
  run.runtime.advance(2500);
  // Taps on the room's exit at the press and early in the slide down: the level goes on.
  run.play("tap options\ntapat 568 320\nwait 200\ntapat 568 320\nwait 1000\nexpect frame addlevel\n");
  EXPECT_EQ(run.m->timeCounts[5], 2);
  // Once closed, the room takes taps again.
  run.play("tap closeOp\nwait 600\ntap exit_btn\nwait 600\nexpect frame escapepage\n");
  // Left by the menu with the panel open, the next attempt's room takes taps from its start.
  run.startLevel(5);
  run.play("tap options\nwait 600\ntap menuBtn\n");
  run.startLevel(5);
  run.play("tap exit_btn\nwait 600\nexpect frame escapepage\n");
}

TEST(Options, WalkthroughOpensTheLevelsPageOnce) {
  for (int level : {1, 7, 11, 25}) {
    ShellRun run;
    run.toMenu();
    run.startLevel(level);
    run.play("tap options\nwait 600\ntap walk_mc\n");
    ASSERT_EQ(run.browser().opened.size(), 1u) << level;
    // The page is looked up by the level number itself, with no offset, and the size check above
    // makes sure one tap opens one page.
    EXPECT_EQ(run.browser().opened[0], std::make_pair(testSettings().walkthroughPages[static_cast<std::size_t>(level)], std::string("_blank")))
        << level;
  }
}

TEST(Options, MenuStopsTheMusicAndTheMenuStartsItAgain) {
  ShellRun run;
  run.toMenu();
  run.startLevel(2);
  // Drops the calls made on the way here, so the list below holds only what leaving through the
  // panel does, in order: stop first, then play.
  run.sound().calls.clear();
  run.play("tap options\nwait 600\ntap menuBtn\nexpect frame playPage\n");
  EXPECT_EQ(run.sound().calls, (std::vector<std::string>{"stopAll", kPlayMusic}));
}

TEST(Options, LevelSelectAfterLevelTwentyFiveOpensPageSeven) {
  ShellRun run;
  run.toMenu();
  run.startLevel(25);
  run.play("tap options\nwait 600\ntap levelSelectBtn\nexpect frame levelpage\nexpect visible prevlevel no\n");
  // Page seven is the strip moved to x -6000.
  EXPECT_EQ(run.clip("coml/comlevel")->x, -6000);
}

TEST(Music, TogglesDecideByTheirFace) {
  ShellRun run;
  run.toMenu();
  run.sound().calls.clear();
  run.play("tap sound1\nexpect frame sound1 2\n");
  EXPECT_TRUE(run.m->pauseSoundVar);
  // Muting sets pauseSoundVar and leaves soundVar true, so soundVar alone does not tell whether
  // the music is muted.
  EXPECT_TRUE(run.m->soundVar);
  EXPECT_EQ(run.sound().calls, std::vector<std::string>{"stopAll"});
  // Muted from the menu: the panel shows its toggle muted; the menu plays nothing on return.
  run.startLevel(3);
  // Coming back to the menu puts sound1 on frame 1, its "on" face, although the music is still
  // muted. Face and flag disagree from here on.
  run.play("tap options\nwait 600\nexpect frame optionsPanel/sound 2\ntap menuBtn\nexpect frame sound1 1\n");
  EXPECT_FALSE(run.sound().playing);
  // The menu's toggle shows "on" again, so its next tap mutes once more.
  run.play("tap sound1\n");
  // The face decides, so this tap mutes what is already muted and the flag stays true. A toggle
  // that flipped the flag would have turned the music on here. Only the second tap, on the muted
  // face, does that.
  EXPECT_TRUE(run.m->pauseSoundVar);
  run.play("tap sound1\n");
  EXPECT_FALSE(run.m->pauseSoundVar);
  EXPECT_TRUE(run.sound().playing);
}

TEST(Music, DeactivationStopsItAndActivationBringsItBack) {
  ShellRun run;
  run.toMenu();
  run.startLevel(4);
  run.runtime.advance(2500);
  run.sound().calls.clear();
  run.runtime.input.deactivate();
  run.runtime.advance(20);
  run.runtime.input.activate();
  run.runtime.advance(1000);
  EXPECT_EQ(run.sound().calls, (std::vector<std::string>{"stopAll", kPlayMusic}));
  // 2500 + 20 + 1000 ms make 3 counts; a counter stopped by the deactivation would still stand at
  // 2.
  EXPECT_EQ(run.m->timeCounts[4], 3);  // the counter runs on
}

TEST(Ads, InterstitialLoadsFirstAndShowsOnceReady) {
  ShellRun run;
  run.m->interAdFun();
  // Set between two equal calls, so interAdFun is seen once with no ad ready and once with one.
  run.ads().ready[0] = true;
  run.m->interAdFun();
  // Skips the first three recorded calls and compares all the rest, so one show too many or in the
  // wrong order fails. At least three calls must have been recorded.
  std::vector<std::string> after(run.ads().calls.begin() + 3, run.ads().calls.end());
  EXPECT_EQ(after, (std::vector<std::string>{"interstitial load", "interstitial show"}));
}

TEST(BackKey, ShowsTheQuitDialogOnEveryScreen) {
  ShellRun run;
  // Finds the clip anew at each call and takes a missing one as not shown. Full alpha is part of
  // the test, so a dialog still fading does not pass.
  auto dialogShown = [&] {
    auto* d = run.clip("gamesClose_mc");
    return d && d->visible && d->y == 400 && d->alpha == 1;
  };
  run.play("key back\n");
  EXPECT_TRUE(dialogShown());  // already on the loading screen
  EXPECT_FALSE(run.appService().exited);
  run.toMenu();
  EXPECT_TRUE(dialogShown());  // the dialog spans every screen
  run.play("tap no_btn\nwait 700\n");
  EXPECT_FALSE(run.clip("gamesClose_mc")->visible);
  // Once faded, the dialog is also moved from y 400 to 1650, and showing it has to bring it back.
  EXPECT_EQ(run.clip("gamesClose_mc")->y, 1650);
  EXPECT_EQ(run.m->frameLabel(), "playPage");
  // Back during the fade: the dialog stays up.
  run.play("key back\ntap no_btn\nwait 300\nkey back\nwait 1000\n");
  EXPECT_TRUE(dialogShown());
  run.play("key back\ntap yes_btn\n");
  EXPECT_TRUE(run.appService().exited);
  EXPECT_EQ(run.sound().calls.back(), "stopAll");
}

TEST(BackKey, TheDialogComesOverEveryScreenAndLeavesItAsItIs) {
  // Each case has its own way to a screen and the frame it must be on, checked before the key and
  // again after the dialog has gone.
  struct Case { const char* what; std::function<void(ShellRun&)> go; int frame; } cases[] = {
      {"level select", [](ShellRun& r) { r.play("tap play_btn\n"); }, shell::kLevelSelect},
      {"play screen", [](ShellRun& r) { r.startLevel(2); }, shell::kPlay},
      {"level complete", [](ShellRun& r) { r.startLevel(2); r.play("tap exit_btn\nwait 500\n"); }, shell::kLevelComplete},
      {"totals", [](ShellRun& r) { r.m->gotoAndStop(shell::kTotals); }, shell::kTotals},
  };
  for (const auto& c : cases) {
    ShellRun run;
    run.toMenu();
    c.go(run);
    ASSERT_EQ(run.m->currentFrame(), c.frame) << c.what;
    auto* d = run.clip("gamesClose_mc");
    // The second press finds the dialog already up and must change nothing; it does not close it.
    run.play("key back\nkey back\n");
    EXPECT_TRUE(d->visible && d->alpha == 1 && d->y == 400) << c.what;
    // 350 ms is inside the fade, so alpha lies between 0 and 1; after 350 more the dialog is
    // hidden and moved away.
    run.play("tap no_btn\nwait 350\n");
    EXPECT_TRUE(d->visible && d->alpha > 0 && d->alpha < 1) << c.what;  // fading
    run.play("wait 350\n");
    EXPECT_FALSE(d->visible) << c.what;
    EXPECT_EQ(d->y, 1650) << c.what;
    EXPECT_EQ(run.m->currentFrame(), c.frame) << c.what;
    EXPECT_FALSE(run.appService().exited) << c.what;
  }
}

// While the dialog is up no tap reaches the screen beneath it; from the press on No the screen
// beside the fading dialog takes taps again.
TEST(BackKey, NoGivesTheScreenBesideTheFadingDialogItsTapsBackAtOnce) {
  ShellRun run;
  run.toMenu();
  run.play("tap play_btn\nexpect frame levelpage\n");
  auto landsOnDialog = [&](const char* name) {  // the level button left of the dialog
    rt::Rect b = run.m->findPath(name)->getBounds();
    rt::DisplayObject* hit = rt::Input::hitTarget(run.runtime.stage(), {b.x + b.w / 2, b.y + b.h / 2});
    while (hit && hit->name != "gamesClose_mc") hit = hit->parent();
    return hit != nullptr;
  };
  for (int shown = 0; shown < 2; ++shown) {  // and again once it has faded out
    run.play("key back\n");
    EXPECT_TRUE(landsOnDialog("levl17")) << shown;
    run.play("tap no_btn\nwait 100\n");
    EXPECT_TRUE(run.clip("gamesClose_mc")->visible) << shown;  // still fading
    EXPECT_FALSE(landsOnDialog("levl17")) << shown;
    run.play("wait 700\n");
  }
  run.play("key back\ntap no_btn\ntap levl17\n");
  EXPECT_EQ(run.m->lev, 17);
}

TEST(BackKey, TheLevelCountsOnUnderTheDialog) {
  ShellRun run;
  run.toMenu();
  run.startLevel(1);
  run.play("key back\nwait 3000\nexpect frame addlevel\n");
  // 3000 ms under the dialog give 3 counts. The options panel, in contrast, stops the counter
  // while it is open.
  EXPECT_EQ(run.m->timeCounts[1], 3);
}

}  // namespace
}  // namespace shelltest
