// Level 8 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <algorithm>

#include "level8_fixture.h"

namespace {

using level8test::Level8;
using level8test::walkthrough;

TEST_F(Level8, WalkthroughEndsWithScoreSaveInterstitialAndEscapePage) {
  auto p = walkthrough();
  ok(p.beforeSwap);
  solveSwap();
  ok("wait 300\n");
  ASSERT_TRUE(l->openswap);
  ASSERT_EQ(g.play(p.afterSwap, "level8_walkthrough.play"), "");
  EXPECT_EQ(g.host->calls, (std::vector<std::string>{"interAdFun", "interAdFun", "interAdFun", "interAdFun", "interAdFun",
                                                     "interAdFun", "interAdFun", "options hidden", "scoreFunc8", "incFunc",
                                                     "interAdFun", "escapepage"}));
  EXPECT_GT(g.host->counts[8], 0);
  EXPECT_EQ(g.host->scores[8], 5000000 / g.host->counts[8]);
}

}  // namespace

namespace {

bool running(int handle) { return handle > 0 && rt::Runtime::current().scheduler.active(handle); }

TEST_F(Level8, TheLightTableRunsOneIntervalOnlyWhileItsViewIsShown) {
  playTo("tap power1");  // s8, the table lit
  int first = l->setid;
  EXPECT_TRUE(running(first));
  ok("tap power\nexpect view s9\n");
  EXPECT_FALSE(running(first));  // leaving s8 stops its lights
  ok("expect frame lt1 1\nwait 650\nexpect frame lt1 1\nwait 50\nexpect frame lt1 2\nwait 700\nexpect frame lt2 2\n"
     "expect frame lt1 1\n");
  int own = l->setid1;
  ok("tap backbtn\nexpect view s8\n");
  EXPECT_FALSE(running(own));  // back from s9 stops the level's own lamps at once
  EXPECT_TRUE(running(l->setid));
  EXPECT_NE(l->setid, first);
  ok("expect frame table/lt1 1\nwait 650\nexpect frame table/lt1 1\nwait 50\nexpect frame table/lt1 2\n");  // again from lamp 1
  // Back stops the lights of the view it is pressed in, also with nothing to go back to.
  while (l->backStack.size() > 0) l->backStack.pop();
  ok("tap backbtn\nexpect view s8\n");
  EXPECT_FALSE(running(l->setid));
}

TEST_F(Level8, TheHubCopyOfTheTableKeepsASingleIntervalHoweverOftenTheHubIsEntered) {
  playTo("tap power1");
  std::vector<int> handles;
  for (int i = 0; i < 3; ++i) {
    ok("tap backbtn\nexpect view bg1\nexpect frame table 4\n");
    handles.push_back(l->setid2);
    ok("tap hit4\nexpect view s8\n");
    EXPECT_FALSE(running(handles.back()));
  }
  ok("tap backbtn\nexpect view bg1\n");
  EXPECT_TRUE(running(l->setid2));
  for (int h : handles) EXPECT_FALSE(running(h));
}

TEST_F(Level8, TheBallsSwitchesTurnOnlyInTheirWindowsAndAFailedTestResetsThemAll) {
  playTo("# The ball puzzle: switch 1 on face 3 before the launch, 2 and 3 as the ball passes.");  // the ball at rest
  auto face = [this](const char* path) { return dynamic_cast<rt::Clip*>(l->findDescendant(path))->currentFrame(); };
  ok("wait 300\ntap z2\ntap z3\n");
  EXPECT_EQ(face("z2"), 1);  // nothing while the ball rests
  EXPECT_EQ(face("z3"), 1);
  // Switch 1 right, launched; past frame 10 switch 1 is shut, and switch 2 left wrong fails at
  // frame 33: the ball rests again and every switch, the right one too, shows face 1.
  ok("tap z1\ntap z1\ntap ballfun\nwait 200\ntap z1\n");
  EXPECT_EQ(face("z1"), 3);
  EXPECT_GT(face("ball"), 10);
  ok("wait 600\n");
  EXPECT_EQ(face("ball"), 1);
  EXPECT_EQ(face("z1"), 1);
  EXPECT_FALSE(l->ph[19]);
}

TEST_F(Level8, APaneTakesADiamondOnlyOnceAllFourAreInAndTheLastClosingReturnsToTheRoom) {
  playTo("tap diamnd5");
  // Three diamonds: the pane does not take one; the selection ends.
  ok("tap backbtn\ntap bigzoom\ntap window1\ntap obj2\ntap hitobj6\nexpect frame windows/w1 2\nexpect text diamnd_txt 3\n");
  EXPECT_FALSE(l->dummy);
  ok("tap backbtn\ntap hit2\ntap diamnd5\ntap backbtn\ntap bigzoom\nexpect frame windows/w1 2\n");
  // Three panes filled and closed leave the windows as they are.
  for (int p = 1; p <= 3; ++p) {
    std::string k = std::to_string(p);
    const char* close[] = {"", "awindow1", "bwindow1", "cwindow1"};
    if (p > 1) ok("tap window" + k + "\n");
    ok("tap obj2\ntap hitobj" + std::to_string(5 + p) + "\nexpect frame windows/w" + k + " 3\ntap " + close[p] + "\n");
  }
  ok("expect frame windows 3\nexpect view s2\n");
  ok("tap window4\ntap obj2\ntap hitobj9\ntap dwindow1\nexpect frame windows 4\nwait 300\nexpect view bg1\n");
  // Entering s2 again shows the windows done and stays there.
  l->goView("s2");
  ok("expect frame windows 5\nwait 600\nexpect view s2\n");
}

TEST_F(Level8, TheExitEndsTheLevelOnceWithScoreBeforeSave) {
  playTo("expect frame escapeway 2");
  ok("expect frame escapeway 2\nexpect visible backbtn no\nexpect visible stop_mc yes\n");
  ok("wait 370\n");
  EXPECT_EQ(g.host->count("scoreFunc8"), 0);
  ok("wait 50\n");
  auto& c = g.host->calls;
  auto score = std::find(c.begin(), c.end(), "scoreFunc8");
  ASSERT_NE(score, c.end());
  EXPECT_EQ(*(score + 1), "incFunc");
  EXPECT_EQ(*(score + 2), "interAdFun");
  ok("wait 500\n");
  EXPECT_EQ(c.back(), "escapepage");
}

}  // namespace

namespace {

// Frame 18, which nothing leads into: its beds show the pillow as the flags leave it, and its
// hotspot leads to the pillow's close-up.
TEST_F(Level8, TheBedCornerShowsThePillowAndLeadsToIt) {
  for (bool lifted : {false, true}) {
    SCOPED_TRACE(lifted ? "pillow lifted" : "pillow in place");
    l->ph[2] = lifted;
    l->goView("v18");
    ok(std::string("expect frame beds/pillowx ") + (lifted ? "2" : "1") + "\ntap hita5\nexpect view s1\n");
    ok("tap backbtn\nexpect view bg1\n");
  }
  l->goView("v18");
  ok("tap backbtn\nexpect view bg1\n");
}

}  // namespace
