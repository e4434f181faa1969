// The more-games panel and the social button.
#include <set>

#include "shell_fixture.h"
#include "shell/more_games.h"

namespace shelltest {
namespace {

TEST(MoreGames, ArrowsMoveTheListAndHideThemselvesBeyondTheirBounds) {
  ShellRun run;
  run.toMenu();
  auto* list = run.clip("gamesPanel_mc/clip_mc");
  ASSERT_NE(list, nullptr);
  run.play("expect visible up_mc yes\nexpect visible down_mc no\n");
  // A press prints the list's y, so stdout is captured around both taps. The two run without a
  // wait between them, which puts the second inside the first one's move.
  testing::internal::CaptureStdout();
  run.play("tap up_mc\ntap up_mc\n");  // the second press comes during the move
  // Eight characters are exactly the first press's line, newline included; what the second press
  // prints is not compared.
  EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 8), "up=1190\n");
  run.play("wait 500\nexpect visible down_mc yes\n");
  EXPECT_EQ(list->y, 1028);
  // A finished press lowers y by 162, so thirteen from 1028 end at 1028 - 2106 = -1078. Each wait
  // lets the move end, since a press during one adds no step.
  for (int i = 0; i < 13; ++i) run.play("tap up_mc\nwait 500\n");
  // The press at -916 still moves (above -1000) and hides the up arrow (below -900).
  EXPECT_EQ(list->y, -1078);
  run.play("expect visible up_mc no\nexpect visible down_mc yes\ntap link17\ntap link16\n");
  ASSERT_EQ(run.browser().opened.size(), 2u);
  EXPECT_EQ(run.browser().opened[0], std::make_pair(testSettings().moreGamesPages[17], std::string("_blank")));
  EXPECT_EQ(run.browser().opened[1].first, testSettings().moreGamesPages[16]);
  run.play("tap down_mc\nwait 500\nexpect visible up_mc yes\n");
  EXPECT_EQ(list->y, -916);
}

TEST(MoreGames, EveryStopShowsWholeEntriesInTheWindowAndTheArrowsReachAllOfThem) {
  ShellRun run;
  run.toMenu();
  auto* panel = run.clip("gamesPanel_mc");
  auto* list = run.clip("gamesPanel_mc/clip_mc");
  // The mask is dereferenced next, so its absence must end the test here.
  ASSERT_TRUE(list->mask);
  // The mask is mapped through the panel's matrix, not the list's, so one window serves for every
  // stop while the list moves.
  rt::Rect window = panel->globalMatrix().apply(*list->mask);
  EXPECT_LE(window.bottom(), 550) << "the window stays above the banner";
  // At each stop every entry lies wholly inside the window, taking a press at its centre, or
  // wholly outside it, taking none: none is cut by the header above the window or by its foot.
  std::set<int> seen;
  auto check = [&](const char* when) {
    int shown = 0;
    for (int k = 1; k <= 17; ++k) {
      auto* link = list->getChildByName("link" + std::to_string(k));
      rt::Rect b = link->getBounds();
      rt::DisplayObject* hit = rt::Input::hitTarget(run.runtime.stage(), b.centre());
      bool onIt = false;
      // The hit may be a child of the link, so its ancestors are searched too.
      for (auto* o = hit; o; o = o->parent()) onIt = onIt || o == link;
      if (b.y >= window.y && b.bottom() <= window.bottom()) {
        ++shown;
        seen.insert(k);
        EXPECT_TRUE(onIt) << when << " y " << list->y << ": link" << k << " is in the window";
      } else if (b.bottom() <= window.y || b.y >= window.bottom()) {
        EXPECT_FALSE(onIt) << when << " y " << list->y << ": link" << k << " is outside the window";
      } else {
        ADD_FAILURE() << when << " y " << list->y << ": link" << k << " is cut by the window's edge";
      }
    }
    // Without a minimum, a stop with all entries outside the window would pass.
    EXPECT_GE(shown, 3) << when << " y " << list->y;
  };
  check("at the start");
  // Up must come first: the down arrow starts hidden, so its loop would end at once.
  for (const char* arrow : {"up_mc", "down_mc"}) {
    auto* a = run.clip(std::string("gamesPanel_mc/") + arrow);
    // Up needs 14 presses, from 1190 to -1078; the cap of 30 ends the loop if an arrow never
    // hides.
    for (int i = 0; i < 30 && a->visible; ++i) {
      run.play(std::string("tap ") + arrow + "\nwait 600\n");
      check(arrow);
    }
    EXPECT_FALSE(a->visible) << arrow << " hides itself at the end of the list";
  }
  EXPECT_EQ(seen.size(), 17u) << "every entry is shown at some stop";
}

TEST(MoreGames, CloseSlidesThePanelAway) {
  ShellRun run;
  run.toMenu();
  run.play("tap link1\ntap close_mc\nwait 700\nexpect visible link1 no\n");
  EXPECT_EQ(run.clip("gamesPanel_mc")->y, 1500);  // slid off the stage, not hidden
  EXPECT_TRUE(run.clip("gamesPanel_mc")->visible);
  EXPECT_EQ(run.browser().opened.at(0).first, testSettings().moreGamesPages[1]);
}

TEST(MoreGames, APressDuringAMoveStillJudgesTheArrowsOnTheYOfThatMoment) {
  ShellRun run;
  run.toMenu();
  auto* panel = static_cast<shell::hhyhhhncopy2_3061*>(run.clip("gamesPanel_mc"));
  auto* list = run.clip("gamesPanel_mc/clip_mc");
  auto* up = run.clip("gamesPanel_mc/up_mc");
  list->y = -880;
  testing::internal::CaptureStdout();
  // Calling the handler directly lets it run at a y the arrows' own stops never give.
  panel->upFun();  // moves toward -1042; -880 is not yet beyond -900, so the arrow stays
  EXPECT_TRUE(up->visible);
  run.runtime.advance(250);
  // Part of the way from -880 to -1042 the list must already be past -900, or the second press
  // would prove nothing about the arrow.
  double during = list->y;
  ASSERT_LT(during, -900);
  panel->upFun();  // no second move, but the arrow hides on the y of this press
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(up->visible);
  run.runtime.advance(600);
  // One step from -880 gives -1042; a second move would have ended lower.
  EXPECT_EQ(list->y, -1042);
}

TEST(MoreGames, DownStopsAboveItsBound) {
  ShellRun run;
  run.toMenu();
  auto* panel = static_cast<shell::hhyhhhncopy2_3061*>(run.clip("gamesPanel_mc"));
  auto* list = run.clip("gamesPanel_mc/clip_mc");
  // 1040 lies between the stops 1028 and 1190, so it is set by hand; from here a press on down
  // hides its arrow without moving the list.
  list->y = 1040;
  panel->downFun();
  run.runtime.advance(600);
  EXPECT_EQ(list->y, 1040);
  EXPECT_FALSE(run.clip("gamesPanel_mc/down_mc")->visible);
  EXPECT_TRUE(run.clip("gamesPanel_mc/up_mc")->visible);
}

TEST(Social, OpensTheSocialPageFromMenuAndLevelSelect) {
  ShellRun run;
  run.toMenu();
  run.play("tap social_mc\ntap play_btn\ntap social_mc\ntap more_btn\n");
  // The entries are indexed below, in tap order: menu, level select, then the store button.
  ASSERT_EQ(run.browser().opened.size(), 3u);
  EXPECT_EQ(run.browser().opened[0], std::make_pair(testSettings().socialPage, std::string("_blank")));
  EXPECT_EQ(run.browser().opened[1].first, testSettings().socialPage);
  EXPECT_EQ(run.browser().opened[2].first, testSettings().makerStorePage);
}

}  // namespace
}  // namespace shelltest
