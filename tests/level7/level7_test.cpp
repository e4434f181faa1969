// Level 7 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "../room/fake_host.h"
#include "levels/level7/level7.h"
#include "levels/level7/needle_puzzle.h"

namespace {

using roomtest::Game;

// The second function returns the walkthrough's steps before the named line and leaves that line
// out, so a test can play it itself, vary it or skip it.
std::string walkthrough() { return roomtest::roomPart("level7_walkthrough.play"); }
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

// Each test starts level 7 anew. The helpers read the marks and counters from the display objects
// themselves, so the tests check what the player sees beside what the level stores.
struct Level7 : roomtest::LevelTest<levels::level7> {
  void SetUp() override { startLevel("level7"); }
  // The mark is a filter on the clip, so an empty filter list means unmarked. A null object counts
  // as unmarked too.
  bool glows(rt::DisplayObject* o) { return o && !o->filters.empty(); }
  // Items and slots are counted together over numbers 1 to 10. One selection done properly gives
  // 2, the item and the slot it stands in; 3 or more means an older mark was left behind.
  int glowing() {
    int count = 0;
    for (int k = 1; k <= 10; ++k) count += glows(l->bar.itemClip(k)) + glows(l->bar.slotClip(k));
    return count;
  }
  std::string text(const char* field) {
    // A field that is absent reads as "(none)", so the comparison fails with a readable message
    // instead of a null access.
    auto* t = dynamic_cast<rt::TextField*>(l->findDescendant(field));
    return t ? t->text : "(none)";
  }
};

TEST_F(Level7, WalkthroughEndsWithSaveScoreAndEscapePageAfterFourInterstitials) {
  ASSERT_EQ(g.play(walkthrough(), "level7_walkthrough.play"), "");
  g.wait(500);
  // The whole list is compared, so an extra call, a lost one or a changed order fails.
  EXPECT_EQ(g.host->calls, (std::vector<std::string>{"interAdFun", "interAdFun", "interAdFun", "interAdFun", "incFunc",
                                                     "scoreFunc7", "options hidden", "escapepage"}));
  EXPECT_GT(g.host->counts[7], 0);
  // The score falls as the counter grows: a count of 250 gives 5000000 / 250 = 20000.
  EXPECT_EQ(g.host->scores[7], 5000000 / g.host->counts[7]);
}

TEST_F(Level7, TheHubStartsOneCounterAndLowersTheBlockerOnEveryEntry) {
  int first = g.host->handles[7];
  EXPECT_GT(first, 0);
  EXPECT_TRUE(l->gameStart);
  ok("tap hit4\nexpect view s10\n");
  // The blocker is raised by hand first. Otherwise finding it hidden in the hub would prove
  // nothing about the entry lowering it.
  l->setBlockerVisible(true);
  l->back();
  ok("expect view bg1\nexpect visible stop_mc no\nwait 2000\n");
  // An unchanged handle shows that coming back to the hub started no further counter.
  EXPECT_EQ(g.host->handles[7], first);
  EXPECT_EQ(g.host->counts[7], 2);
  // Back with an empty stack does nothing.
  ok("tap backbtn\nexpect view bg1\n");
}

TEST_F(Level7, TheGlowMarksOneItemAndItsSlotAndEveryUseAttemptEndsIt) {
  ok(upTo("tap hit4"));  // in the hub holding one long bulb and the fuse
  struct Case {
    const char* name;
    const char* script;
    int held;
  } cases[] = {
      {"selecting marks the item and its slot", "tap obj7\n", 7},
      {"selecting another moves the mark", "tap obj7\ntap obj8\n", 8},
      {"selecting the held item again keeps it", "tap obj8\ntap obj8\n", 8},
  };
  // The cases share one game and build on each other: the second begins with item 7 still held,
  // the third with item 8. Their order therefore matters.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ok(c.script);
    ASSERT_TRUE(l->dummy);
    EXPECT_EQ(*l->dummy, c.held);
    auto* item = l->bar.itemClip(c.held);
    EXPECT_TRUE(glows(item));
    // An item's number is not its slot's number, so the slot is looked up through the item's
    // blockid.
    EXPECT_TRUE(glows(l->bar.slotClip(l->bar.item(c.held).blockid)));
    EXPECT_EQ(glowing(), 2);
    EXPECT_DOUBLE_EQ(item->alpha, 1);  // the mark is the glow alone
  }
  // The bulb on the fuse holder: no rule, so only the selection ends.
  ok("tap hit4\ntap obj7\ntap hitobj7\nexpect frame light 1\nexpect visible hitobj7 yes\n");
  // A refused use clears the selection and both glows, but the item stays in the bar and is not
  // recorded as used.
  EXPECT_FALSE(l->dummy);
  EXPECT_EQ(glowing(), 0);
  EXPECT_FALSE(l->useDone[7]);
  EXPECT_TRUE(l->bar.holds(7));
  // A target pressed with nothing held changes nothing.
  ok("tap hitobj7\nexpect frame light 1\n");
  EXPECT_TRUE(l->bar.holds(8));
}

// This guards the difference between item number and slot number: the selection must keep naming
// item 2 while the glow follows it from slot 2 to slot 1.
TEST_F(Level7, TheGlowMovesWithTheHeldItemWhenACallbackTakesAnEarlierItemOut) {
  // The clue card taken before the key stands in slot 1; the key, in slot 2, is held while the
  // tile puzzle's solve takes the card out.
  const std::string w = walkthrough(), second = "tap panel1_mc/object2\n", first = "tap panel1_mc/object3\n",
                    last = "tap s16\n";
  // The walkthrough takes object2 before object3. The script stops before object2, plays the two
  // lines in reverse order, then resumes after the object3 line and runs up to the last tile.
  // Selecting the key there leaves it held when the solving tap comes.
  const std::size_t from = w.find(first) + first.size();
  ok(upTo("tap panel1_mc/object2") + first + second + w.substr(from, w.find(last) - from) + "tap obj2\n");
  EXPECT_EQ(l->bar.item(2).blockid, 2);
  ok(last + "wait 300\nexpect flag openstick yes\n");
  EXPECT_FALSE(l->bar.holds(3));
  EXPECT_EQ(l->bar.item(2).blockid, 1);
  // The selection holds the item's number, so it is still 2 although the slot is now 1.
  EXPECT_EQ(l->dummy, 2);
  EXPECT_TRUE(glows(l->bar.itemClip(2)));
  EXPECT_TRUE(glows(l->bar.slotClip(1)));
  EXPECT_EQ(glowing(), 2);
}

TEST_F(Level7, CountedBatteriesTakeOneSlotAndWorkOnlyOnceBothAreIn) {
  ok(upTo("tap batery6"));
  EXPECT_EQ(text("battery_txt"), "1");
  EXPECT_EQ(l->ggcout, 1);
  // Kept for comparison after the second battery, which must raise the count without moving the
  // item.
  int slot = l->bar.item(5).blockid;
  // One battery only: the train does not take it, the selection ends.
  ok("tap obj4\nwait 1000\ntap toys1\ntap obj5\ntap hitobj2\nexpect frame train 3\n");
  EXPECT_FALSE(l->dummy);
  EXPECT_EQ(text("battery_txt"), "1");
  ok("tap close2\nwait 1000\ntap batery6\n");
  EXPECT_EQ(l->bar.item(5).blockid, slot);  // the second piece takes no slot
  EXPECT_EQ(text("battery_txt"), "2");
  EXPECT_TRUE(l->ggvar);
  // Each use spends one battery and moves the train on one frame: 3 to 4 with one left, 4 to 5
  // with none. At zero the item leaves the bar.
  ok("tap obj4\nwait 1000\ntap obj5\ntap hitobj2\nexpect frame train 4\ntap obj5\ntap hitobj2\nexpect frame train 5\n");
  EXPECT_EQ(text("battery_txt"), "0");
  EXPECT_FALSE(l->bar.holds(5));
}

TEST_F(Level7, TheLastLongBulbLeavesTheBarAndTheTapeMovesDownASlot) {
  ok(upTo("tap obj10"));
  EXPECT_FALSE(l->bar.holds(7));
  EXPECT_EQ(l->bar.slot(1).objectId, 10);
  // An empty slot reads as object 0.
  EXPECT_EQ(l->bar.slot(2).objectId, 0);
  EXPECT_EQ(text("long_txt"), "0");
}

TEST_F(Level7, ClosingPanelOneShowsTheFlowerPotUntilBothItsItemsAreTakenThenRemovesItOnce) {
  // The script stops with object2 taken and object3 still in the pot, so the first close must
  // bring item 1 back and the second must remove it.
  ok(upTo("tap panel1_mc/object3"));
  ok("tap close1\nwait 1000\nexpect visible obj1 yes\nexpect frame obj1 3\n");
  EXPECT_FALSE(l->isSet("a2"));
  EXPECT_FALSE(glows(l->bar.itemClip(1)));
  ok("tap obj1\nwait 1000\ntap panel1_mc/object3\ntap close1\nwait 1000\nexpect visible obj1 no\n");
  EXPECT_TRUE(l->isSet("a2"));
  EXPECT_FALSE(l->bar.holds(1));
  // With item 1 gone the bar closes up, and item 2 moves into slot 1.
  EXPECT_EQ(l->bar.slot(1).objectId, 2);
}

TEST_F(Level7, PanelTwoShowsTheTrainsFrameAndLetsTheToyTrainGoOnceTheWagonIsTaken) {
  ok(upTo("tap toys2"));
  ok("tap close2\nwait 1000\nexpect frame obj4 5\nexpect visible obj4 yes\n");
  ok("tap obj4\nwait 1000\ntap toys2\ntap close2\nwait 1000\nexpect frame obj4 6\nexpect visible obj4 yes\n");
  ok("tap obj4\nwait 1000\ntap object6\ntap close2\nwait 1000\nexpect visible obj4 no\n");
  EXPECT_TRUE(l->isSet("a6"));
  EXPECT_FALSE(l->bar.holds(4));
}

TEST_F(Level7, ThePanelOfTheClueCardNeverShowsItAgainOnceTheTilePuzzleUsedItUp) {
  ok(upTo("expect flag openstick yes"));
  EXPECT_FALSE(l->bar.holds(3));
  EXPECT_TRUE(l->fr[1]);
  // Closing the panel of item 3 later shows nothing.
  l->panelOpen = true;
  // Item 3 is no longer in the bar to open its panel from, so the close handler is called directly
  // with an event that carries the close button.
  rt::Event e;
  e.currentTarget = l->findDescendant("close3");
  l->closePanel(e);
  EXPECT_FALSE(l->bar.itemClip(3)->visible);
}

// The wagon sets the toy train running: it stops where its rail ends, inside the track's frame,
// in the track's own view and in the room's.
TEST_F(Level7, TheToyTrainStopsAtTheEndOfItsRailInsideTheTracksFrame) {
  ok(upTo("tap hitobj3") + "tap hitobj3\nwait 1000\n");
  // The order counts: the second pass reaches the room by pressing back from the track's own view.
  for (const char* view : {"s9", "bg1"}) {
    SCOPED_TRACE(view);
    if (std::string(view) == "bg1") ok("tap backbtn\nexpect view bg1\nwait 1000\n");
    auto* track = l->child<rt::Clip>("track");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->currentFrame(), track->totalFrames());
    const rt::SymbolDef& art = *track->symbol();
    ASSERT_GE(art.shapes.size(), 3u);
    // The shapes are read by position: frame first, rail second, and the train's drawings from
    // index 2 on.
    const rt::ShapeDef &frame = art.shapes[0], &rail = art.shapes[1];  // on every frame
    int drawn = 0;
    for (std::size_t i = 2; i < art.shapes.size(); ++i) {
      const rt::ShapeDef& train = art.shapes[i];
      if (!train.frames.holds(track->currentFrame())) continue;
      ++drawn;
      EXPECT_LE(train.x + train.w, rail.x + rail.w) << "the train runs past the end of its rail";
      EXPECT_LE(train.x + train.w, frame.w - frame.strokeWidth) << "the train covers the frame's edge";
    }
    // Exactly one train drawing must hold on the last frame. This also proves that the comparisons
    // in the loop ran at all.
    EXPECT_EQ(drawn, 1);
  }
}

TEST_F(Level7, TheWireStillReturnsToTheRoomWhenBackIsPressedMeanwhile) {
  // The delayed return is still pending when the player goes to the room and on to s5. It fires
  // there and brings the room back from a view that has nothing to do with the wire.
  ok("tap hit1\ntap wire1\ntap backbtn\nexpect view bg1\ntap hit2\nexpect view s5\nwait 300\nexpect view bg1\n");
  EXPECT_TRUE(l->ph[1]);
}

TEST_F(Level7, TheNeedleLockFollowsItsStages) {
  l->goView("s11");
  auto* needle = dynamic_cast<levels::NeedlePuzzle*>(l->findDescendant("draggpuz"));
  ASSERT_NE(needle, nullptr);
  struct Case {
    const char* name;
    std::string presses;
    int face, stage;
  } cases[] = {
      {"right first gains nothing", "R", 4, 0},
      {"left then left fails and resets", "LL", 1, 0},
      {"at stage 1 left from face 5 stays at stage 1", "LRL", 2, 1},
      {"the shortest solve", "LRRRL", 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leaving and entering again starts each case from a new puzzle. The pointer is looked up
    // again because the earlier one belongs to the view that was left.
    l->goView("s10");
    l->goView("s11");
    needle = dynamic_cast<levels::NeedlePuzzle*>(l->findDescendant("draggpuz"));
    ok("wait 300\n");
    for (char p : c.presses) ok(std::string(p == 'L' ? "tap hit1" : "tap hit2") + "\nwait 300\n");
    EXPECT_EQ(needle->needle(), c.face);
    EXPECT_EQ(needle->stage(), c.stage);
    // Even the solving case has not set the flag 300 ms after its last press. The check after the
    // loop waits 700 ms more, so it relies on the solving case being last.
    EXPECT_FALSE(l->isSet("openwood"));
  }
  ok("wait 700\nexpect frame battcupboard 2\nexpect flag openwood yes\n");
}

TEST_F(Level7, RestoresBringBackTheLampStandAndTheLightBoxOnLaterEntries) {
  ok(upTo("tap hita2"));
  ok("tap backbtn\nexpect view bg1\nexpect frame powers 4\ntap hit4\nexpect frame light 4\nexpect visible hita2 yes\n");
  // Back from below the stand with the blocker up: the restored frame 4 lowers it, no hub between.
  ok("tap hita2\nexpect view s11\n");
  l->setBlockerVisible(true);
  l->back();
  ok("expect view s10\nexpect frame light 4\nexpect visible stop_mc no\n");
  // After the tape, entering the light box's view goes on to the escape way.
  l->useDone[6] = true;
  ok("tap backbtn\ntap hit6\nexpect frame lightbox 10\nwait 300\nexpect view s1\n");
}

// Every pressable thing of a view or an open panel lies wholly on the stage and clear of the
// ad banner at the bottom centre.
TEST_F(Level7, NothingPressableLiesUnderTheBannerOrPartlyOffTheStage) {
  // The banner is centred: (1136 - 728) / 2 = 204, so it covers x 204 to 932 and y 550 to 640.
  const rt::Rect banner = rt::Rect::of(204, 550, 728, 90), stageRect = rt::Rect::of(0, 0, 1136, 640);
  std::vector<std::string> bad;
  auto check = [&](const std::string& where) {
    std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& o) {
      // A hidden container ends the walk for its whole subtree, since nothing inside it can be
      // pressed.
      if (!o.visible) return;
      if (o.hasListeners(rt::EventType::MouseDown) || o.hasListeners(rt::EventType::Click)) {
        rt::Rect b = o.getBounds();
        bool partlyOff = b.x < 0 || b.y < 0 || b.right() > 1136 || b.bottom() > 640;
        // Things wholly outside the stage are passed over. With a width of 50, a thing at x 1100
        // ends at 1150 and is reported, while one at x 1200 is ignored.
        if (b.intersects(stageRect) && (b.intersects(banner) || partlyOff)) bad.push_back(where + ": " + o.name);
      }
      if (auto* c = o.as<rt::Container>())
        for (const auto& child : c->children()) walk(*child);
    };
    walk(*l);
  };
  const char* views[] = {"bg1", "s1", "s2", "s3", "s4", "s5", "s6", "v8", "s7", "s8", "s9", "s10", "s11", "s12", "s13", "v16"};
  auto visitAll = [&](const std::string& state) {
    for (const char* v : views) {
      // Going to another view first makes each visit a real entry. The detour is s3 when s2 itself
      // is next.
      l->gotoAndStop(std::string(v) == "s2" ? "s3" : "s2");
      l->gotoAndStop(v);
      g.wait(20);
      check(state + " " + v);
    }
  };
  // The closed pass must come first, because the flags set below are not cleared again.
  visitAll("closed");
  for (const char* f : {"ph1", "ph3", "ph8", "use1", "use4", "use7", "opennumber", "openwood", "openstick", "n1"})
    l->flags.set(f, true);
  visitAll("open");
  l->gotoAndStop("s13");
  if (auto* box = l->child<rt::Clip>("lightbox")) {
    for (int f : {3, 5}) {
      box->gotoAndStop(f);
      check("light box " + std::to_string(f));
    }
  }
  for (const char* panel : {"panel1_mc", "panel2_mc", "panel3_mc"}) {
    auto* p = l->child<rt::Container>(panel);
    ASSERT_NE(p, nullptr);
    // The panel is put at its open position directly, without its opening step, so that its parts
    // fall within the stage and are checked.
    p->x = l->params().openPos->x;
    p->y = l->params().openPos->y;
    for (const char* inner : {"flowerclip", "train", "cluecard"})
      if (auto* c = dynamic_cast<rt::Clip*>(p->findDescendant(inner)))
        for (int f = 1; f <= c->totalFrames(); ++f) {
          c->gotoAndStop(f);
          check(std::string(panel) + " " + inner + " " + std::to_string(f));
        }
    // Put back so that this panel's parts are not reported again under the next panel's name.
    p->x = l->params().closedPos->x;
    p->y = l->params().closedPos->y;
  }
  EXPECT_TRUE(bad.empty()) << ::testing::PrintToString(bad);
}

}  // namespace
