// The options panel, music and mute toggles, ads, the back key and its quit dialog.
#include "shell_fixture.h"

namespace shelltest {
namespace {

TEST(Options, TimeInThePanelIsNotCounted) {
  ShellRun run;
  run.toMenu();
  run.startLevel(5);
  run.runtime.advance(3500);
  run.play("tap options\n");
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
  EXPECT_EQ(run.m->timeCounts[6], 3);
}

TEST(Options, WalkthroughOpensTheLevelsPage) {
  ShellRun run;
  run.toMenu();
  run.startLevel(7);
  run.play("tap options\nwait 600\ntap walk_mc\n");
  ASSERT_EQ(run.browser().opened.size(), 1u);
  EXPECT_EQ(run.browser().opened[0], std::make_pair(testSettings().walkthroughPages[7], std::string("_blank")));
}

TEST(Options, MenuStopsTheMusicAndTheMenuStartsItAgain) {
  ShellRun run;
  run.toMenu();
  run.startLevel(2);
  run.sound().calls.clear();
  run.play("tap options\nwait 600\ntap menuBtn\nexpect frame playPage\n");
  EXPECT_EQ(run.sound().calls, (std::vector<std::string>{"stopAll", kPlayMusic}));
}

TEST(Options, LevelSelectAfterLevelTwentyFiveOpensPageSeven) {
  ShellRun run;
  run.toMenu();
  run.startLevel(25);
  run.play("tap options\nwait 600\ntap levelSelectBtn\nexpect frame levelpage\nexpect visible prevlevel no\n");
  EXPECT_EQ(run.clip("coml/comlevel")->x, -6000);
}

TEST(Music, TogglesDecideByTheirFace) {
  ShellRun run;
  run.toMenu();
  run.sound().calls.clear();
  run.play("tap sound1\nexpect frame sound1 2\n");
  EXPECT_TRUE(run.m->pauseSoundVar);
  EXPECT_TRUE(run.m->soundVar);
  EXPECT_EQ(run.sound().calls, std::vector<std::string>{"stopAll"});
  // Muted from the menu: the panel shows its toggle muted; the menu plays nothing on return.
  run.startLevel(3);
  run.play("tap options\nwait 600\nexpect frame optionsPanel/sound 2\ntap menuBtn\nexpect frame sound1 1\n");
  EXPECT_FALSE(run.sound().playing);
  // The menu's toggle shows "on" again, so its next tap mutes once more.
  run.play("tap sound1\n");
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
  EXPECT_EQ(run.m->timeCounts[4], 3);  // the counter runs on
}

TEST(Ads, InterstitialLoadsFirstAndShowsOnceReady) {
  ShellRun run;
  run.m->interAdFun();
  run.ads().ready[0] = true;
  run.m->interAdFun();
  std::vector<std::string> after(run.ads().calls.begin() + 3, run.ads().calls.end());
  EXPECT_EQ(after, (std::vector<std::string>{"interstitial load", "interstitial show"}));
}

TEST(BackKey, ShowsTheQuitDialogOnEveryScreen) {
  ShellRun run;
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
  EXPECT_EQ(run.clip("gamesClose_mc")->y, 1650);
  EXPECT_EQ(run.m->frameLabel(), "playPage");
  // Back during the fade: the dialog stays up.
  run.play("key back\ntap no_btn\nwait 300\nkey back\nwait 1000\n");
  EXPECT_TRUE(dialogShown());
  run.play("key back\ntap yes_btn\n");
  EXPECT_TRUE(run.appService().exited);
  EXPECT_EQ(run.sound().calls.back(), "stopAll");
}

TEST(BackKey, TheLevelCountsOnUnderTheDialog) {
  ShellRun run;
  run.toMenu();
  run.startLevel(1);
  run.play("key back\nwait 3000\nexpect frame addlevel\n");
  EXPECT_EQ(run.m->timeCounts[1], 3);
}

}  // namespace
}  // namespace shelltest
