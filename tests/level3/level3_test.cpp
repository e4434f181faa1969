// Level 3 against a stand-in shell: each case sets the flags it needs, stores the items it
// holds and plays the presses a person makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../room/fake_host.h"
#include "levels/level3/level3.h"

namespace {

using roomtest::Game;

// Checks level 3 by giving each case a new game, setting flags and items straight on the level,
// playing scripted presses through `ok`, then reading flags, bar slots and clip frames. `give`
// fills the bar in list order and `on` reads a slot back, 0 for an empty one, so item 7 often
// rides along to show which slot the others leave or take. Cases with several rows call `fresh`
// for each, which keeps one row's state out of the next. Waits are part of the checks, since many
// results come from timed steps.
struct Level3 : ::testing::Test {
  std::unique_ptr<Game> g;
  levels::level3* l = nullptr;
  void SetUp() override { fresh(); }
  void fresh() {
    // `l` is a bare pointer into the game, so it is cleared before the game goes. Clips and other
    // pointers fetched earlier belong to the old game too and have to be looked up again after
    // this call.
    l = nullptr;
    g.reset();  // one runtime at a time
    g = std::make_unique<Game>();
    l = dynamic_cast<levels::level3*>(&g->start("level3"));
    ASSERT_NE(l, nullptr);
  }
  // `play` returns an error text, empty when every line of the script went through. The ASSERT
  // returns from this helper only, so after a failed script the calling test still runs its next
  // lines.
  void ok(const std::string& script) { ASSERT_EQ(g->play(script), ""); }
  void give(std::initializer_list<int> items) {
    for (int n : items) {
      l->temp[n] = true;
      l->store(n);
    }
    l->compact();
  }
  int on(int k) { return l->bar.slot(k).objectId; }
  // Null when the path finds nothing or finds something that is not a Clip. The callers use the
  // result without a check, so the view or panel that owns the clip has to be there first.
  rt::Clip* clip(const std::string& path) { return dynamic_cast<rt::Clip*>(l->find(path)); }
  int ads() const { return g->host->ads(); }
};

TEST_F(Level3, ADragStartsOnlyInItsViewAndAReleaseOffTheTargetPutsTheItemBack) {
  give({7, 20});
  ok("tap obj20\n");  // the hub: only selected
  EXPECT_EQ(l->dummy, 20);
  EXPECT_TRUE(l->bar.itemClip(20)->visible);
  l->goView("worldpg");
  ok("drag obj20 by -300 200\n");
  EXPECT_TRUE(l->bar.itemClip(20)->visible);
  EXPECT_FALSE(l->a[13]);
  EXPECT_FALSE(l->find("lamp")->visible);
  // The same item is dragged again after the miss, which shows that the failed release left it
  // usable. This time it leaves the bar, and slot 1 holds 7 with nothing behind it.
  ok("drag obj20 to hits7\n");
  EXPECT_TRUE(l->open[29]);
  EXPECT_EQ(on(1), 7);
  EXPECT_EQ(on(2), 0);
}

TEST_F(Level3, TheClothIsDrawnAboveTheBarFromThePressOn) {
  ok("tap hit1\ntap thing1\ntap bck_btn\ntap hit2\nexpect view gunpg\npress obj1\n");
  // The topmost object under the pointer may be a part inside "mob", so the loop climbs through
  // the parents until it meets that name. Ending on null would mean that something else, such as
  // the bar, lies on top.
  auto* hit = rt::Input::hitTarget(g->runtime.stage(), g->runtime.input.pointer());  // on the item's slot
  while (hit && hit->name != "mob") hit = hit->parent();
  EXPECT_EQ(hit, l->getChildByName("mob"));
  ok("release\n");
}

TEST_F(Level3, TheNoteDragsOntoTheWallOnlyOnceItsLampIsPressed) {
  give({13});
  l->goView("standpg");
  ok("drag obj13 to hits9\n");  // `open38` clear: nothing, and the note is never held
  EXPECT_FALSE(l->a[17]);
  EXPECT_FALSE(l->dummy.has_value());
  l->open[37] = l->open[38] = true;
  // The two flags were written directly, not by play, so the level leaves the view and enters it
  // again before the wall's frame is checked.
  l->goView("gamepg");
  l->goView("standpg");
  EXPECT_EQ(clip("wall/wall1")->currentFrame(), 3);
  ok("drag obj13 to hits10\n");
  EXPECT_EQ(clip("wall/wall1")->currentFrame(), 4);
  EXPECT_FALSE(l->bar.holds(13));
  // Leaving during the paper's steps: the wall's last frame still comes about.
  ok("tap bck_btn\nwait 700\n");
  EXPECT_TRUE(l->open[39]);
}

TEST_F(Level3, StepsLeftPendingWhenTheirViewIsLeftStillReachTheLevel) {
  struct Case { const char* view; int item; const char* gate; const char* presses; const char* flag; };
  for (auto c : {Case{"camerapg", 12, "open3", "tap camerahit1\n", "open36"},
                 Case{"phonepg", 10, "open29", "tap obj10\ntap hits5\n", "open20"},
                 Case{"exitpg", 22, "open3", "tap obj22\ntap hits11\n", "open40"}}) {
    SCOPED_TRACE(c.view);
    fresh();
    give({c.item, 7});
    l->flags.set(c.gate, true);
    l->goView(c.view);
    // Back is tapped straight after the press that starts the steps, so they are still pending
    // when the view goes. The 600 ms then let them end on the hub, where the flag must be set all
    // the same.
    ok(std::string(c.presses) + "tap bck_btn\nwait 600\n");
    EXPECT_EQ(l->currentLabel(), "gamepg");
    EXPECT_TRUE(l->isSet(c.flag));
  }
  // This looks at the game left by the loop's last row, the exit door with item 22, so it has to
  // come before the next `fresh` and depends on the order of the rows.
  EXPECT_FALSE(l->bar.holds(22));
  fresh();
  give({12, 7});
  l->goView("camerapg");
  ok("tap camerahit1\ntap bck_btn\nwait 250\n");
  EXPECT_FALSE(l->bar.holds(12));  // the camera's callback ran without its clip
  EXPECT_EQ(on(1), 7);
}

// Through the exit door's stages as the walkthrough takes them, each target the door offers lies
// clear of its axe, whole and under no part of it.
TEST_F(Level3, TheExitDoorsTargetsLieClearOfItsAxe) {
  const std::string walkthrough = roomtest::roomPart("level3_walkthrough.play", "gamepg");
  const std::string door = "tap hit9\nexpect view exitpg\n";
  // `upTo` takes the line without its final newline, hence the shortened `door`. The stream below
  // starts with the door's two lines again and goes on after them, so each line of the walkthrough
  // is played once.
  ok(roomtest::upTo(walkthrough, door.substr(0, door.size() - 1)));
  std::istringstream steps(door + walkthrough.substr(walkthrough.find(door) + door.size()));
  int checked = 0;
  // One line is played at a time so that the door can be measured after every step, not just at
  // the end. The loop stops when "open44" is set or the lines run out.
  for (std::string step; std::getline(steps, step) && !l->isSet("open44");) {
    ok(step + "\n");
    auto* exit = dynamic_cast<rt::Container*>(l->find("exit/exit1"));
    if (!exit || l->currentLabel() != "exitpg") continue;
    const rt::DisplayObject* axe = nullptr;
    for (const auto& c : exit->children())
      if (c->name == "axe" && c->visible) axe = c.get();
    if (!axe) continue;
    for (const auto& c : exit->children())
      if (c->visible && (c->name.rfind("hits", 0) == 0 || c->name.rfind("phit", 0) == 0)) {
        ++checked;
        EXPECT_FALSE(c->getBounds().intersects(axe->getBounds())) << c->name << " on frame " << clip("exit/exit1")->currentFrame();
      }
  }
  // Without this the test would pass with nothing compared, for example if the door were never
  // reached or its targets had other names. At least five comparisons must have been made.
  EXPECT_GT(checked, 4);
}

TEST_F(Level3, CountedPiecesTakeOneSlotInAnyOrder) {
  for (auto order : {std::vector<int>{1, 2, 3}, std::vector<int>{3, 1, 2}}) {
    fresh();
    give({7});
    l->openPanel(2);  // the bullets' panel, as the red bag's selection opens it
    g->wait(600);
    // With the order 3, 1, 2 the first tap puts item 17 in slot 2, and the next two only raise the
    // counts. Slot 3 stays empty whichever piece comes first.
    for (int k : order) ok("tap th" + std::to_string(k) + "\n");
    EXPECT_EQ(on(1), 7);
    EXPECT_EQ(on(2), 17);
    EXPECT_EQ(on(3), 0);
    EXPECT_EQ(l->bcount, 3);
    EXPECT_EQ(l->bcnt, 3);
  }
}

TEST_F(Level3, ABulletNeedsAllThreePiecesAndTheThirdLoadTakesTheBulletsOut) {
  give({7});
  l->bt[3] = l->bt[4] = true;
  l->bcount = l->bcnt = 2;
  l->store(17);
  l->compact();
  ok("tap obj7\nwait 600\ntap gun/hit1\ntap obj17\ntap gun/hit2\n");
  EXPECT_EQ(clip("pan3_mc/gun")->currentFrame(), 3);
  EXPECT_EQ(l->dummy, 17);  // still held
  l->bt[5] = true;
  l->bcount = l->bcnt = 3;
  ok("tap gun/hit2\n");
  EXPECT_EQ(clip("pan3_mc/gun")->currentFrame(), 5);
  EXPECT_FALSE(l->dummy.has_value());
  // One load takes the count from 3 to 2 and ends the selection, but item 17 keeps its slot
  // because bullets are left.
  EXPECT_EQ(l->bcount, 2);
  EXPECT_TRUE(l->bar.holds(17));
  EXPECT_EQ(ads(), 0);
}

TEST_F(Level3, AnItemTakenOutByItsCallbackWhilePanelIsOpenIsNotShownOnClose) {
  give({16, 5});
  ok("tap obj16\nwait 600\ntap hhit\n");
  // `pr[2]` is the guard of "freefn", so the call takes item 16 out while its panel is still open.
  // Closing the panel must then leave the item's clip hidden, and 5 has moved from slot 2 to slot
  // 1.
  l->pr[2] = true;
  l->call("freefn");
  EXPECT_FALSE(l->bar.holds(16));
  ok("tap close1_mc\nwait 600\n");
  EXPECT_FALSE(l->bar.itemClip(16)->visible);
  EXPECT_EQ(on(1), 5);
  l->call("freefn");  // spent
  EXPECT_TRUE(l->a[21]);
}

TEST_F(Level3, EachReleaseCallbackActsOnceItsGuardHoldsAndNeverAgain) {
  struct Case { const char* name; const char* guard; int item; long ads; };
  for (auto c : {Case{"freefn", "pr2", 16, 0}, Case{"freefn1", "pr4", 4, 0}, Case{"freef1", "open36", 12, 0},
                 Case{"freef2", "open44", 14, 1}}) {
    SCOPED_TRACE(c.name);
    fresh();
    give({c.item, 7});
    l->bar.itemClip(c.item)->visible = false;  // hidden since its last use, keeping its slot
    l->call(c.name);
    EXPECT_TRUE(l->bar.holds(c.item));
    l->flags.set(c.guard, true);
    l->call(c.name);
    EXPECT_FALSE(l->bar.holds(c.item));
    EXPECT_EQ(on(1), 7);
    give({c.item});  // stored again, say through a step left pending: a second call leaves it
    l->call(c.name);
    EXPECT_TRUE(l->bar.holds(c.item));
    // The count covers all three calls of the row, as the game is new for each. For "freef2" the
    // single ad therefore comes from the one call that acted.
    EXPECT_EQ(ads(), c.ads);
  }
}

TEST_F(Level3, TheFilmIsHandedOverOnBackOnlyWhenLeftLying) {
  struct Case { bool open, tapped; int slot2; };
  // In the first row the camera stays shut, so back hands over nothing. In the second back itself
  // stores item 16, and in the third the tap has stored it already and back must not add another.
  for (auto c : {Case{false, false, 0}, Case{true, false, 16}, Case{true, true, 16}}) {
    fresh();
    give({7});
    l->goView("camerapg");
    if (c.open) ok("tap camerahit1\nwait 250\n");
    if (c.tapped) ok("tap thing16\n");
    ok("tap bck_btn\nwait 250\n");
    EXPECT_EQ(l->currentLabel(), "gamepg");
    EXPECT_EQ(on(2), c.slot2);
    EXPECT_EQ(on(3), 0);  // one copy
  }
}

// A store that lands on slot 6 lights the next arrow at once, also when no compaction follows
// it: the film handed over on back, the first bullet of the counted bullets.
TEST_F(Level3, AnItemLandingOnSlotSixLightsTheNextArrowAtOnce) {
  struct Case { const char* what; std::string play; int item; };
  for (const auto& c : {Case{"hand-over", "tap camerahit1\nwait 250\ntap bck_btn\nwait 250\n", 16},
                        Case{"first piece", "tap th1\n", 17}}) {
    SCOPED_TRACE(c.what);
    fresh();
    give({7, 1, 2, 3, 5});
    EXPECT_TRUE(l->find("next_hit")->visible) << "five items: nothing on page 2";
    if (c.item == 16) {
      l->goView("camerapg");
    } else {
      l->openPanel(2);  // the bullets' panel, as the red bag's selection opens it
      g->wait(600);
    }
    ok(c.play);
    EXPECT_EQ(on(6), c.item);
    // A hidden "next_hit" together with a full alpha on "next_inv" is the lit state. The tap after
    // it shows that the arrow also works and turns the bar to page 1.
    EXPECT_FALSE(l->find("next_hit")->visible);
    EXPECT_DOUBLE_EQ(l->find("next_inv")->alpha, 1);
    ok("tap next_inv\n");
    EXPECT_EQ(l->bar.page(), 1);
  }
}

TEST_F(Level3, TheDrumCyclesUntilStopIsPressedInItsHold) {
  give({19});
  l->a[16] = l->open[37] = true;
  l->goView("mobpg");
  ok("tap obj19\ntap hits8\n");
  auto* drum = clip("drum/drum1");
  EXPECT_FALSE(l->find("bck_btn")->visible);
  EXPECT_FALSE(l->bar.itemClip(19)->visible);
  EXPECT_TRUE(l->bar.holds(19));
  // No press: hold on 17, back to 2, wait, spin again.
  g->wait(420);
  EXPECT_EQ(drum->currentFrame(), 17);
  // That makes 650 ms since the drop, with the hold on 17 over and no press made. The next check,
  // at 1080 ms, finds the drum on 17 again, so these waits are tied to the drum's timing.
  g->wait(230);
  EXPECT_EQ(drum->currentFrame(), 2);
  EXPECT_FALSE(l->find("bck_btn")->visible);
  g->wait(430);
  EXPECT_EQ(drum->currentFrame(), 17);
  ok("tap ghit\n");
  EXPECT_EQ(drum->currentFrame(), 18);
  EXPECT_TRUE(l->open[31]);
  EXPECT_TRUE(l->find("bck_btn")->visible);
  EXPECT_TRUE(l->bar.itemClip(19)->visible);
  // An unpressed drum went from 17 back to 2 within 230 ms, so staying on 18 for 300 ms shows that
  // the cycle has ended.
  g->wait(300);
  EXPECT_EQ(drum->currentFrame(), 18);
  EXPECT_EQ(ads(), 1);
}

TEST_F(Level3, TheKeypadResetsOnAWrongKeyAndSolvesOnOneTwoSevenEight) {
  l->open[20] = true;
  l->goView("puz3pg");
  ok("wait 150\ntap numpuz/r1\ntap numpuz/r2\ntap numpuz/r3\n");
  EXPECT_EQ(clip("numpuz/r5")->currentFrame(), 2);
  EXPECT_EQ(clip("numpuz/r1")->currentFrame(), 1);
  EXPECT_FALSE(l->pr[6]);
  // The wrong third key threw away the 1 and the 2, so the code is entered again from its first
  // key.
  ok("tap numpuz/r1\ntap numpuz/r2\ntap numpuz/r7\ntap numpuz/r8\n");
  EXPECT_TRUE(l->pr[6]);
  EXPECT_EQ(l->currentLabel(), "draw2pg");
}

TEST_F(Level3, TheWheelLockOpensAtTwoTwentyFiveSixteenAndNinePresses) {
  l->open[16] = true;
  l->goView("puz2pg");
  std::string s;
  for (auto [k, n] : {std::pair{1, 2}, {2, 25}, {3, 16}, {4, 9}})
    for (int i = 0; i < n; ++i) s += "tap puz4/r" + std::to_string(k) + "\n";
  ok(s);
  // Wheel 2 had 25 presses and stands on frame 250, ten frames for each press.
  EXPECT_EQ(clip("puz4/r2")->currentFrame(), 250);
  ok("wait 250\n");
  EXPECT_TRUE(l->pr[4]);
  EXPECT_EQ(l->currentLabel(), "draw2pg");
}

TEST_F(Level3, TheSwapTilesTakeATapBeforeTheFirstIsArmedAsTheNewFirstTap) {
  ok("tap hit4\ntap drawhit\ntap puzhit\ntap puz1hit\nexpect view puzzle1pg\n");
  auto faces = [&] {
    std::vector<int> f;
    for (int k = 1; k <= 6; ++k) f.push_back(clip(room::numbered("r", k))->currentFrame());
    return f;
  };
  // The faces start as 3, 2, 1, 6, 5, 4. The early tap on r2 replaces r1 as the first tile, so r3
  // completes the pair and 2 and 1 change places, while r1 keeps its 3.
  ok("tap r1\ntap r2\nwait 150\ntap r3\n");  // r2 within r1's 100 ms: r2 and r3 exchange
  EXPECT_EQ(faces(), (std::vector<int>{3, 1, 2, 6, 5, 4}));
  ok("wait 300\ntap r1\nwait 150\ntap r3\n");
  EXPECT_EQ(faces(), (std::vector<int>{2, 1, 3, 6, 5, 4}));
}

TEST_F(Level3, TheSlideTilesShiftTheFacesADragPasses) {
  l->goView("puz4pg");
  ok("drag c2 to c4\n");  // faces 3, 7, 2 on tiles 2 to 4 become 7, 2, 3
  EXPECT_EQ(clip("c2")->currentFrame(), 7);
  EXPECT_EQ(clip("c3")->currentFrame(), 2);
  EXPECT_EQ(clip("c4")->currentFrame(), 3);
  // A drag that ends where it began passes no tile, so the face stays and the puzzle is not
  // solved.
  ok("drag c5 by 0 0\n");
  EXPECT_EQ(clip("c5")->currentFrame(), 5);
  EXPECT_FALSE(l->pr[1]);
}

TEST_F(Level3, TheLetterDialTakesLettersOnlyInTheirOrder) {
  l->open[30] = true;
  l->goView("indiapg");
  auto dial = [&](int k) { ok("press big/hit" + std::to_string(k) + "\nmove ghit 0 0\nrelease\n"); };
  auto fields = [&] {
    std::string s;
    for (int k = 1; k <= 5; ++k) s += dynamic_cast<rt::TextField*>(l->find("tet" + std::to_string(k)))->text;
    return s;
  };
  dial(2);  // N before any I
  EXPECT_EQ(fields(), "_____");
  dial(1);
  // Hits 1 and 4 both give an I. Here hit 4 is refused because N is due, and further down the same
  // hit is taken once I, N and D are in.
  dial(4);  // a second I while one is pending
  EXPECT_EQ(fields(), "I____");
  dial(2);
  dial(3);
  dial(4);
  dial(5);
  EXPECT_EQ(fields(), "INDIA");
  ok("wait 150\n");
  EXPECT_TRUE(l->pr[3]);
  EXPECT_EQ(l->currentLabel(), "boxpg");
}

TEST_F(Level3, ThePanelOfGunTwoOpensOnlyAfterTheDrumsFirstStage) {
  give({19});
  ok("tap obj19\n");
  EXPECT_FALSE(l->panelvar1);
  EXPECT_EQ(l->dummy, 19);
  // The drum sets this flag when it is stopped in its hold. The item is already selected by then,
  // and tapping it again opens the panel.
  l->open[31] = true;
  ok("tap obj19\n");
  EXPECT_TRUE(l->panelvar1);
  ok("wait 600\ntap close10_mc\nwait 600\n");
  EXPECT_TRUE(l->bar.itemClip(19)->visible);
  EXPECT_DOUBLE_EQ(l->bar.itemClip(19)->alpha, 0.4);  // still held, still marked
  EXPECT_EQ(l->dummy, 19);
}

}  // namespace
