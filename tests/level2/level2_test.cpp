// Level 2 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "../room/fake_host.h"
#include "levels/level2/level2.h"
#include "nature/random_number.h"

namespace {

using roomtest::Game;

// The script is fetched through this one helper, so the full playthrough and the tests that start
// partway through the room use the same presses.
std::string walkthrough() { return roomtest::roomPart("level2_walkthrough.play"); }
// The marker names a line of the script, here one of its comment lines, so rewording that line in
// the .play file also means changing the tests that cut at it.
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

// Holds one running game and a typed pointer to its level. Tests mix scripted presses through ok
// with direct writes to flags and frames, which lets them skip the puzzles they are not about.
struct Level2 : ::testing::Test {
  Game g;
  levels::level2* l = nullptr;
  void SetUp() override {
    // Set before start, so that a draw made while the level is being built already comes from this
    // sequence.
    g.runtime.uniform = rt::seededUniform(7);  // the walkthrough's seed
    // Casting the address gives null for a wrong level type instead of throwing, and the fatal
    // assertion below then keeps the test body from running.
    l = dynamic_cast<levels::level2*>(&g.start("level2"));
    ASSERT_NE(l, nullptr);
  }
  // play returns an empty string on success and text otherwise. The fatal assertion leaves only
  // this helper, so the calling test goes on after a failed script.
  void ok(const std::string& script) { ASSERT_EQ(g.play(script), ""); }
  int ads() const { return g.host->ads(); }
  rt::Clip* clip(const std::string& path) { return dynamic_cast<rt::Clip*>(l->find(path)); }
  // Reads the ids from slot 1 until the first empty slot, whose id is 0. A gap in the bar
  // therefore cuts the list short, and comparing the list also checks that the items have closed
  // up.
  std::vector<int> bar() {
    std::vector<int> out;
    for (int k = 1; k <= 15 && l->bar.slot(k).objectId; ++k) out.push_back(l->bar.slot(k).objectId);
    return out;
  }
};

TEST_F(Level2, WalkthroughRequestsItsInterstitialsAndEndsOnceWithSaveAndScore) {
  ASSERT_EQ(g.play(walkthrough(), "level2_walkthrough.play"), "");
  g.wait(600);
  // Bird, door, puzzle box, wall, rings, tiles, colours, handle, wheels, discs, third key,
  // numbers, locked door.
  EXPECT_EQ(ads(), 13);
  auto tail = std::vector<std::string>(g.host->calls.end() - 4, g.host->calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"incFunc", "scoreFunc2", "options hidden", "escapepage"}));
  // The end frame hid the back button; entering it again runs no second end.
  EXPECT_FALSE(l->getChildByName("back_btn")->visible);
  l->gotoAndStop("page21");
  l->gotoAndStop("endpage");
  g.wait(600);
  EXPECT_EQ(g.host->count("incFunc"), 1);
  EXPECT_EQ(g.host->count("escapepage"), 1);
}

TEST_F(Level2, BackLeadsToEachViewsFixedParentAndTheWallArrowsToTheNeighbours) {
  struct Case { const char* view; const char* parent; } cases[] = {
      {"page11", "bg3"}, {"zoom1", "page5"}, {"page10", "bg4"}, {"page17", "bg4"}, {"page24", "bg4"},
      {"page22", "page21"}, {"page25", "page21"}, {"puzzle_bg2", "bg4"}, {"puzzle_bg8", "page24"}, {"page9", "bg2"},
  };
  // Each view is entered by a jump that does not pass through its parent, so a back button that
  // merely retraced the visited views would fail here. zoom1, for example, is entered from bg3 but
  // must lead to page5.
  for (const auto& c : cases) {
    l->gotoAndStop(c.view);
    EXPECT_EQ(g.play(std::string("tap back_btn\nexpect view ") + c.parent + "\n"), "") << c.view;
  }
  l->gotoAndStop("bg2");
  // The walk is bg2, bg3, bg4, bg3, bg4, bg3, bg2, bg3. The previous arrow is hidden at the first
  // wall and the next arrow at the last, so the walls do not wrap round.
  ok("expect visible prev_btn no\ntap next_btn\nexpect view bg3\ntap next_btn\nexpect view bg4\nexpect visible next_btn no\n"
     "tap prev_btn\ntap next_btn\ntap prev_btn\ntap prev_btn\nexpect view bg2\ntap next_btn\nexpect view bg3\n");
}

TEST_F(Level2, TheShelvesShowTheirKeysWithAllThreeInAndTheWallsExitDoorIsAPicture) {
  auto keysIn = [&](const std::string& shelf) {
    std::string s = "expect frame " + shelf + " 3\n";
    for (int k = 1; k <= 3; ++k) s += "expect frame " + shelf + "/key" + std::to_string(k) + " 2\n";
    return s;
  };
  // The third key placed: "page21" and the wall "bg3" show the shelf with all three keys.
  ok(upTo("tap tcc2") + keysIn("self_mc") + "tap back_btn\nexpect view bg3\n" + keysIn("bookself"));
  // With the locked door unlocked, the wall's shelf shows its door opening and keeps its ways
  // on; the door there is a picture, so the wall does not end the room.
  l->a[36] = true;
  ok("tap next_btn\ntap prev_btn\nexpect view bg3\n" + keysIn("bookself") +
     "expect frame bookself/door_mc 2\nexpect visible tcc2 yes\nexpect visible tcp2 yes\nwait 500\nexpect view bg3\n");
  EXPECT_EQ(g.host->count("escapepage"), 0);
}

TEST_F(Level2, TheStoneDialCountsOnlyAfterTheNoteWasSeenAndStaysSolved) {
  // One press on stone 1 and two on stone 2 are the solution, but the first round comes before the
  // note's view was visited and leaves a2 clear. Coming back finds biller1 on frame 1, and the
  // same three presses then set a2. One more press on stone 1 does not undo it: nut2_mc now leads
  // to zoom1 instead of page5.
  ok("tap hit5\ntap stone_mc1\ntap stone_mc2\ntap stone_mc2\nexpect flag a2 no\ntap nut2_mc\nexpect view page5\n"
     "tap back_btn\ntap hit3\ntap back_btn\ntap hit5\nexpect frame biller_bg/biller1 1\n"
     "tap stone_mc1\ntap stone_mc2\nexpect flag a2 no\ntap stone_mc2\nexpect flag a2 yes\n"
     "tap stone_mc1\nexpect frame biller_bg/nut2_mc 2\ntap nut2_mc\nexpect view zoom1\n");
}

TEST_F(Level2, TheOvenOpensByItsCodeOnceTheScrollWasReadAndKeepsItemOne) {
  // The cut is made before the oven key is used, so the oven is still shut and item 1 is still in
  // the bar.
  ok(upTo("# The oven key opens the oven."));
  ok("tap kit4\nwait 10\n");
  auto* oven = clip("oven_mc");
  // A pressed button shows frame 2 and falls back to frame 1 by a timer. This press also counts,
  // which is why four more bring the display to 5.
  ok("tap btn1\nexpect frame oven_mc/btn1 2\nwait 250\nexpect frame oven_mc/btn1 1\n");
  // Counts have no top: a fifth press on button 1 needs the clear.
  ok("tap btn1\ntap btn1\ntap btn1\ntap btn1\nexpect text name_txt 5\ntap clear_mc\nexpect text name_txt \n");
  // The code before the scroll was read does nothing.
  ok("tap btn3\ntap btn1\ntap btn2\ntap btn1\ntap btn3\ntap btn1\ntap btn2\ntap btn1\ntap btn2\n");
  EXPECT_EQ(oven->currentFrame(), 1);
  // Sets the scroll's flag directly. The presses below come to four on button 1, three on button 2
  // and two on button 3, the same counts as the refused round but in another order, so the totals
  // decide and not the sequence. The clear has to come first, or the refused presses would be
  // added to them.
  l->a[33] = true;
  ok("tap clear_mc\ntap btn2\ntap btn3\ntap btn1\ntap btn1\ntap btn2\ntap btn1\ntap btn3\ntap btn2\ntap btn1\n");
  EXPECT_EQ(clip("oven_mc")->currentFrame(), 2);
  EXPECT_TRUE(l->a[21]);
  EXPECT_TRUE(l->bar.holds(1));
  // Leaving and coming back shows the open oven.
  ok("tap back_btn\ntap kit4\nexpect frame oven_mc 2\n");
}

TEST_F(Level2, APanelClosedOverAnItemThatAPickUpCouldNotRemoveShowsItAgain) {
  // Item 13 before item 31: the consumption of 31 finds nothing to remove.
  l->a[20] = true;
  l->a[16] = true;
  l->gotoAndStop("puzzle_bg2");
  // Taking item 13 marks item 31 as used although 31 is not in the bar yet. From here on the mark
  // e31 and the contents of the bar disagree, and on closing the panel the bar has to win.
  ok("tap object13\nexpect flag e31 yes\n");
  l->gotoAndStop("page15");
  ok("tap object31\ntap obj31\nexpect flag pc yes\ntap close17\nexpect visible obj31 yes\n");
  EXPECT_EQ(bar(), (std::vector<int>{13, 31}));
}

TEST_F(Level2, ItemTwentySixTakesItsPlaceBehindTheItemsThatRemain) {
  l->gotoAndStop("page19");
  ok("tap object22\n");
  l->gotoAndStop("page7");
  ok("tap object5\n");
  l->gotoAndStop("page8");
  ok("tap object23\ntap obj23\n");
  // Jumps the box to the frame that offers item 26, without playing the wheels.
  clip("panel12/rott_mc")->gotoAndStop(3);
  ok("tap object26\ntap close12\n");
  // Items 22, 5 and 23 were taken in that order. Taking 26 removes 22 and 23, so 5 moves up to
  // slot 1 and 26 follows it, rather than standing where 22 or 23 stood.
  EXPECT_EQ(bar(), (std::vector<int>{5, 26}));
  // Item 28 then takes item 26's place.
  l->gotoAndStop("page9");
  ok("tap object28\n");
  EXPECT_EQ(bar(), (std::vector<int>{5, 28}));
}

TEST_F(Level2, TheWheelsHandOverOnceAndOnlyAnUpPressAsksForAnAd) {
  l->h[8] = true;
  l->store(23);
  ok("tap obj23\ntap puzzle_b\nwait 100\n");
  const int targets[] = {15, 2, 19, 2, 24, 9};
  // Wheels 1 to 5 are put on their targets and wheel 6 one past its own, on 10 instead of 9, so a
  // single down press completes the row.
  for (int k = 1; k <= 6; ++k) clip("panel12/rott_mc/puz1/scrol" + std::to_string(k))->gotoAndStop(targets[k - 1] + (k == 6));
  ok("tap down_btn6\n");  // solves by a down press: no ad
  EXPECT_EQ(ads(), 0);
  // The up press moves wheel 6 from 9 to 10 and the down press brings it back, so the row is
  // solved a second time while the first hand-over is still pending. Neither solving press is an
  // up press, so the ad count stays at 0.
  ok("tap up_btn6\ntap down_btn6\n");  // off and on again within the 100 ms
  g.wait(100);
  EXPECT_EQ(ads(), 0);
  EXPECT_EQ(clip("panel12/rott_mc")->currentFrame(), 3);
}

TEST_F(Level2, TheDiscsAndRingsTurnAndSolveByTheirRules) {
  // Angles are brought into the range above -180 up to and including 180: 200 - 360 = -160, and
  // -180 itself becomes 180.
  EXPECT_EQ(levels::DiscPuzzle::normal(200), -160);
  EXPECT_EQ(levels::DiscPuzzle::normal(-180), 180);
  EXPECT_EQ(levels::DiscPuzzle::normal(360), 0);
  l->store(28);
  ok("tap obj28\ntap puzzle_d\nwait 100\n");
  auto* discs = dynamic_cast<levels::DiscPuzzle*>(l->find("panel15/box44/group_obj"));
  ASSERT_NE(discs, nullptr);
  // Disc 2 alone never solves: a full turn brings it back.
  for (int i = 0; i < 18; ++i) ok("tap round2\n");
  // Eighteen presses make one full turn, so each is worth 20 degrees and disc 2 passes through
  // each of its positions without solving while disc 1 is off its mark.
  EXPECT_EQ(discs->angle(2), -120);
  EXPECT_EQ(ads(), 0);
  // Disc 1 at -60 puts the four in column 15: -60, -120, 120, 0.
  for (int i = 0; i < 15; ++i) ok("tap round1\n");
  EXPECT_EQ(discs->angle(1), -60);
  EXPECT_EQ(ads(), 1);
  // The solve comes in stages: the ad with the last press, then a short delay during which the
  // discs stay live, then the box's change to frame 3.
  EXPECT_TRUE(discs->live());
  g.wait(120);
  EXPECT_FALSE(discs->live());
  g.wait(300);
  EXPECT_EQ(clip("panel15/box44")->currentFrame(), 3);
  ok("tap close15\n");

  // Rings: four turns of ring 1 or two of ring 2 change nothing; the goal needs item 24.
  l->gotoAndStop("puzzle_bg4");
  g.wait(250);
  // The ring puzzle is looked up by its type among the level's direct children, since the test has
  // no name for it.
  levels::RingPuzzle* rings = nullptr;
  for (const auto& c : l->children())
    if (auto* r = dynamic_cast<levels::RingPuzzle*>(c.get())) rings = r;
  ASSERT_NE(rings, nullptr);
  std::vector<int> start;
  auto faces = [&] {
    std::vector<int> f;
    for (int k = 1; k <= 13; ++k) f.push_back(rings->face(k));
    return f;
  };
  start = faces();
  ok("tap rotate1\ntap rotate1\ntap rotate1\ntap rotate1\ntap rotate2\ntap rotate2\n");
  EXPECT_EQ(faces(), start);
  ok("tap rotate2\ntap rotate1\ntap rotate2\ntap rotate1\ntap rotate1\ntap rotate2\ntap rotate1\ntap rotate2\ntap rotate1\n"
     "tap rotate2\ntap rotate1\ntap rotate1\ntap rotate1\n");
  // Item 24 was never stored in this test, so the turns may neither set the flag nor move the room
  // on to another view.
  EXPECT_FALSE(l->a[28]);
  EXPECT_EQ(l->currentLabel(), "puzzle_bg4");
}

TEST_F(Level2, ItemThirteenShowsTheColourBoardWithItsPanelFromAnyView) {
  l->store(13);
  l->gotoAndStop("page9");
  // Selecting item 13 changes the view from page9 to the colour board. Back then leads to the
  // board's own parent bg4, not to the view where the item was selected.
  ok("tap obj13\nexpect view puzzle_bg2\nexpect flag pc yes\ntap close6\ntap back_btn\nexpect view bg4\n");
}

// What a player can press lies clear of the ad banner and within the stage, in every view.
TEST_F(Level2, NothingPressableLiesUnderTheBannerOrPartlyOffTheStage) {
  // The banner is centred at the bottom edge: (1136 - 728) / 2 = 204 and 640 - 90 = 550.
  const rt::Rect banner = rt::Rect::of(204, 550, 728, 90), stageRect = rt::Rect::of(0, 0, 1136, 640);
  std::vector<std::string> bad;
  auto check = [&](const std::string& where) {
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& o) {
      // A hidden object ends the walk for its whole subtree, since its children cannot be pressed
      // either.
      if (!o.visible) return;
      if (o.hasListeners(rt::EventType::MouseDown)) {
        rt::Rect b = o.getBounds();
        bool partlyOff = b.x < 0 || b.y < 0 || b.right() > 1136 || b.bottom() > 640;
        // An object wholly outside the stage, such as a parked panel, is no error. One spanning x
        // from -10 to 40 is reported, because only part of it can be reached.
        if (b.intersects(stageRect) && (b.intersects(banner) || partlyOff)) bad.push_back(where + ": " + o.name);
      }
      if (auto* c = o.as<rt::Container>())
        for (const auto& child : c->children()) walk(*child);
    };
    walk(*l);
  };
  for (const auto& v : l->views()) {
    // Moves to a different view first, so that the view under test is entered afresh; bg1 itself
    // is approached from bg2.
    l->gotoAndStop(v.label == "bg1" ? "bg2" : "bg1");
    l->gotoAndStop(v.label);
    g.wait(300);
    check(v.label);
  }
  for (int k = 1; k <= 17; ++k) {
    auto* p = l->child<rt::Container>("panel" + std::to_string(k));
    // The panel is placed at its open position directly, without selecting the item that would
    // slide it in.
    p->x = l->params().openPos->x;
    p->y = l->params().openPos->y;
    // Frame 2 is set on whichever of these inner clips the panel has, so that the puzzle parts
    // shown there are checked too. A name the panel lacks gives null and is skipped.
    for (const char* inner : {"box4", "rott_mc", "box3", "box44"})
      if (auto* host = dynamic_cast<rt::Clip*>(p->findDescendant(inner))) host->gotoAndStop(2);
    g.wait(150);
    check("panel" + std::to_string(k));
    // Parked again before the next round, or this panel's parts would also be reported under the
    // next panel's name.
    p->x = l->params().closedPos->x;
    p->y = l->params().closedPos->y;
  }
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // offending names.
  EXPECT_EQ(bad, std::vector<std::string>{});
}

}  // namespace

namespace {

TEST_F(Level2, AJigsawPieceFillsOnlyItsOwnSlotAndStaysWhereItMisses) {
  l->store(13);
  ok("tap obj13\ntap puzzle_a\ntap u5\n");
  // The board is taken as the last child of box4.
  auto* board = dynamic_cast<levels::JigsawBoard*>(l->find("panel6/box4")->as<rt::Container>()->children().back().get());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->dragged(), 0);  // not yet pressable
  g.wait(100);
  auto* slot6 = board->child<rt::Clip>("y6");
  // Piece uN belongs in slot yN. Dropped on slot 6, piece 5 keeps the position where it was
  // released and stays visible, and neither the slot nor the count of placed pieces changes.
  ok("drag u5 to y6\n");
  auto* piece = board->getChildByName("u5");
  EXPECT_TRUE(piece->visible);
  EXPECT_DOUBLE_EQ(piece->x, slot6->x);
  EXPECT_EQ(slot6->currentFrame(), 1);
  EXPECT_EQ(board->placed(), 0);
  ok("drag u5 to y5\nexpect frame y5 2\n");
  EXPECT_FALSE(piece->visible);
  EXPECT_EQ(board->placed(), 1);
  EXPECT_EQ(board->child<rt::Clip>("y5")->filters.size(), 1u);
  // A piece dragged far stops with its centre on the bounds.
  ok("drag u1 by -600 0\n");
  EXPECT_NEAR(board->getChildByName("u1")->x, -395.05, 0.01);
}

}  // namespace

namespace {

TEST_F(Level2, TheWallsCopyOfTheColourBoardSolvesWithoutAnAd) {
  l->a[16] = true;
  l->gotoAndStop("bg4");
  auto* copy = clip("roundpuz");
  ASSERT_NE(copy, nullptr);
  // Here too the board is reached as the last child, this time of the wall's copy.
  auto* board = dynamic_cast<rt::Container*>(copy->children().back().get());
  ASSERT_NE(board, nullptr);
  const int faces[] = {2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16, 5, 1, 9, 13};
  for (int k = 1; k <= 16; ++k) board->child<rt::Clip>("p" + std::to_string(k))->gotoAndStop(faces[k - 1]);
  // The board lies under the wall's hotspot, so its presses are sent to the tiles directly.
  auto press = [&](int k) {
    // Builds the press by hand and runs the tile's own listeners, which skips the search for the
    // topmost object under the pointer.
    rt::Event e;
    e.type = rt::EventType::MouseDown;
    e.target = e.currentTarget = board->getChildByName("p" + std::to_string(k));
    e.currentTarget->runListeners(e);
  };
  press(13);
  press(14);
  // The same final exchange on the board's own view requests one ad; on the wall it requests none.
  // The flag still comes only with the delayed step.
  EXPECT_EQ(ads(), 0);
  EXPECT_FALSE(l->a[20]);
  g.wait(120);
  EXPECT_TRUE(l->a[20]);
  EXPECT_EQ(copy->currentFrame(), 2);
  ok("tap puzzle_mc\nexpect frame roundpuz 2\n");
}

}  // namespace
