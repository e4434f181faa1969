// Level 1 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "../room/fake_host.h"
#include "../room/level_checks.h"
#include "levels/level1/level1.h"

namespace {

using roomtest::Game;

// A file that cannot be opened gives an empty script rather than an error here; upTo then reports
// its marker as not found.
std::string walkthrough() {
  std::ifstream in(std::string(TB_TEST_DIR) + "/level1/walkthrough.play");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The walkthrough up to (not including) the first line that is `marker`.
std::string upTo(const std::string& marker) {
  std::string all = walkthrough();
  // The line breaks on both sides make the marker match a whole line, so "wait 500" does not stop
  // at "wait 5000". A marker on the very first line has no break before it and is not found.
  auto at = all.find("\n" + marker + "\n");
  EXPECT_NE(at, std::string::npos) << marker;
  // Adding one keeps the line break that ends the last command. For a marker not found, npos + 1
  // wraps to 0 and the script is empty.
  return all.substr(0, at + 1);
}

// Starts the level afresh for each test and keeps a typed pointer to it, so tests can mix played
// scripts with direct looks at the level's state. The game owns the level; l is only borrowed from
// it.
struct Level1 : ::testing::Test {
  Game g;
  levels::level1* l = nullptr;
  void SetUp() override { l = dynamic_cast<levels::level1*>(&g.start("level1")); }
  // A failed assertion leaves this helper but not the test that called it, so the commands after
  // it still run and one broken step may be followed by further failures.
  void ok(const std::string& script) { ASSERT_EQ(g.play(script), ""); }
};

TEST_F(Level1, WalkthroughEndsWithSaveScoreAndEscapePage) {
  ASSERT_EQ(g.play(walkthrough(), "walkthrough.play"), "");
  EXPECT_EQ(g.host->calls, (std::vector<std::string>{"interAdFun", "incFunc", "scoreFunc1", "options hidden", "escapepage"}));
  EXPECT_GT(g.host->counts[1], 0);
  // The score falls as the level's count grows: a count of 100 gives 50000 and a count of 200
  // gives 25000. The check above that the count is positive comes first, because it is the divisor
  // here.
  EXPECT_EQ(g.host->scores[1], 5000000 / g.host->counts[1]);
  EXPECT_FALSE(g.host->ophide);
}

TEST_F(Level1, TheHubStartsOneCounterHoweverOftenItIsEntered) {
  int first = g.host->handles[1];
  EXPECT_GT(first, 0);
  // The four taps go bg1, bg2, bg1, bg2, bg1, so the hub is entered twice more. A second counter
  // would show as a new handle or as a count above 3 after the wait.
  ok("tap back_btn\nexpect view bg2\ntap back_btn\nexpect view bg1\ntap back_btn\ntap back_btn\nwait 3000\n");
  EXPECT_EQ(g.host->handles[1], first);
  EXPECT_EQ(g.host->counts[1], 3);
  EXPECT_TRUE(l->begin);
}

TEST_F(Level1, BackFromEveryViewLeadsToItsParent) {
  struct Case { const char* view; const char* parent; } cases[] = {
      {"bg1", "bg2"},    {"bg2", "bg1"},     {"page1", "bg1"},   {"page2", "bg1"},
      {"page5", "bg1"},  {"page3", "bg2"},   {"page4", "bg2"},   {"page6", "bg2"},
      {"bg3", "bg1"},    {"self_bg", "bg3"}, {"table_bg", "bg3"},
  };
  for (const auto& c : cases) {
    // The view is set directly instead of being reached by play, so each row stands alone and a
    // broken route elsewhere cannot hide a wrong parent.
    l->gotoAndStop(c.view);
    EXPECT_EQ(g.play(std::string("expect view ") + c.view + "\nexpect visible back_btn yes\ntap back_btn\nexpect view " +
                     c.parent + "\n"),
              "")
        << c.view;
  }
}

TEST_F(Level1, TheDrawerOpensOnlyOnceTheNotesPanelWasOpened) {
  // The first tap on the drawer comes before the note was opened, so the drawer stays on frame 1
  // and its flag unset. The same tap works in the second script once a1 is set.
  ok("tap hit2\ntap draw_mc\nexpect frame draw_mc 1\nexpect flag a2 no\ntap back_btn\n");
  // Opening the note's panel and closing it at once is enough.
  ok("tap hit1\ntap object1\ntap obj1\nexpect flag pc yes\nexpect flag a1 yes\ntap close1\nexpect flag pc no\n"
     "tap back_btn\ntap hit2\ntap draw_mc\nexpect frame draw_mc 2\nexpect flag a2 yes\nexpect visible object2 yes\n"
     "tap back_btn\nexpect frame draw_mc 2\n");
}

TEST_F(Level1, ThePillowIsLiftedAndLaidDownAndTheWallShowsWhichever) {
  // The pillow is toggled by the same tap, and after each toggle the view is left for the wall,
  // which must show the same frame. Frame 8 is the lifted pillow and frame 1 the one laid down.
  ok("tap hit1\ntap pillow_mc\nwait 300\nexpect frame pillow_mc 8\nexpect flag pillowVar yes\n"
     "tap back_btn\nexpect frame pillow_mc 8\ntap hit1\nexpect frame pillow_mc 8\n"
     "tap pillow_mc\nwait 300\nexpect frame pillow_mc 1\nexpect flag pillowVar no\n"
     "tap back_btn\nexpect frame pillow_mc 1\n");
}

TEST_F(Level1, TakingTheScrewdriverUsesUpTheNoteAndGoesBehindTheOthers) {
  ok("tap hit1\ntap object1\ntap obj1\ntap close1\ntap back_btn\ntap back_btn\n"
     "tap object3\ntap kit2\ntap box_mc\ntap object4\ntap back_btn\ntap back_btn\n"
     "expect view bg1\ntap hit2\ntap draw_mc\ntap object2\nexpect visible obj1 no\n");
  // The bar closes the gap an item leaves. It held 1, 3, 4 in the order they were taken; removing
  // the note gives 3, 4, and the screwdriver joins at the end as 3, 4, 2.
  EXPECT_EQ((std::vector<int>{l->bar.slot(1).objectId, l->bar.slot(2).objectId, l->bar.slot(3).objectId}),
            (std::vector<int>{3, 4, 2}));
  EXPECT_EQ(l->dummy, 1);  // the note stays held, with no rule to match it
  EXPECT_FALSE(l->hi[1] || l->hi[2] || l->hi[3] || l->hi[4]);
}

TEST_F(Level1, TheTableLanternLightsEveryViewOfTheSecondRoomForGood) {
  ok(upTo("expect visible dark_mc no"));
  struct Case { const char* view; bool lantern; } cases[] = {{"bg3", true}, {"self_bg", false}, {"table_bg", true}};
  // The second round shows that the light lasts beyond the first visit. Going by way of bg1 makes
  // each view be entered anew, so its picture has to come from the stored state.
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) {
      l->gotoAndStop("bg1");
      l->gotoAndStop(c.view);
      std::string script = std::string("expect view ") + c.view + "\nexpect visible dark_mc no\n";
      if (c.lantern) script += "expect frame lantherHit_mc 2\n";
      EXPECT_EQ(g.play(script), "") << c.view << " round " << round;
    }
}

TEST_F(Level1, AWrongItemOnATargetStaysHeldAndTheRuleNeedsItsView) {
  ok(upTo("# The key opens the room door."));
  // Item 5 on the door seen from the hub does nothing; nor does item 3 on the door close up.
  ok("tap obj5\ntap door\nexpect flag h1 no\nexpect frame roomDoor_mc 1\n");
  // The refused item remains the held one, and its picture stays at the dimmed 0.4 that marks it
  // as held.
  EXPECT_EQ(l->dummy, 5);
  EXPECT_DOUBLE_EQ(l->bar.itemClip(5)->alpha, 0.4);
}

TEST_F(Level1, TheDoorRuleAppliesOnlyInItsViewAndWithoutAPanel) {
  ok(upTo("# The key opens the room door."));
  ok("tap back_btn\ntap object3\ntap back_btn\ntap hit3\ntap obj3\ntap obj5\nexpect visible panel_stop_mc yes\n");
  // The open panel covers the door; a press that reached it anyway is refused by the guard.
  rt::Event press;
  // The press is built by hand and given straight to the handler, because a tap from the driver
  // would land on the panel that covers the door and never reach the guard.
  press.currentTarget = press.target = l->find("roomDoor_mc/door");
  l->hitfunction(press);
  EXPECT_FALSE(l->h[1]);
  EXPECT_EQ(l->dummy, 5);
  ok("tap close3\ntap obj3\ntap close3\n");
  // Choosing item 3 replaces item 5 as the held one, and the picture of item 5 goes back to full
  // opacity. One item is held at a time.
  EXPECT_EQ(l->dummy, 3);
  EXPECT_DOUBLE_EQ(l->bar.itemClip(5)->alpha, 1);
  ok("tap door\nexpect flag h1 no\nexpect frame roomDoor_mc 1\n"  // item 3 is held: nothing
     "tap obj5\ntap door\nexpect flag h1 yes\nexpect visible obj5 no\n");
  // A rule that matches uses the item up, so nothing is held afterwards. A refused press leaves
  // the held item as it was.
  EXPECT_FALSE(l->dummy.has_value());
  EXPECT_EQ(g.host->calls, std::vector<std::string>{"interAdFun"});
}

TEST_F(Level1, ScrewsComeOutOnlyAfterPanelTwoWasOpened) {
  ok("tap back_btn\nexpect view bg2\ntap corner2\nwait 1100\nexpect visible corner2 yes\nexpect flag v2 no\n");
  // The corner tapped is recorded as 2 even though its screw stays in, so this number alone says
  // nothing about progress; the count does.
  EXPECT_EQ(l->str1, 2);
  EXPECT_EQ(l->count1, 0);
  ok("tap back_btn\ntap hit1\ntap object1\ntap obj1\ntap close1\ntap back_btn\ntap hit2\ntap draw_mc\n"
     "tap object2\ntap obj2\ntap close2\ntap back_btn\ntap back_btn\n");
  ok("expect view bg2\ntap corner2\nexpect visible stop_action_mc yes\nwait 1100\n"
     "expect visible stop_action_mc no\nexpect visible corner2 no\nexpect flag v2 yes\n"
     "expect frame slade/screws_mc 2\n");  // its label counts the screw out
  // The label frame is one above the count, so one screw out shows frame 2 and two show frame 3.
  EXPECT_EQ(l->count1, 1);
  // Leaving and coming back keeps the screw out; the slab goes with the fourth.
  ok("tap back_btn\ntap back_btn\nexpect visible corner2 no\nexpect frame slade/screws_mc 2\n"
     "tap corner1\nwait 1100\nexpect frame slade/screws_mc 3\ntap corner3\nwait 1100\ntap corner4\nwait 1100\nexpect visible slade no\n"
     "tap back_btn\ntap back_btn\nexpect visible slade no\ntap kit1\nexpect view page3\n");
  // At four the slab is gone, and the return to the view before this check shows that it stays
  // gone and that kit1 can then be pressed.
  EXPECT_EQ(l->count1, 4);
}

TEST_F(Level1, PanelsKeepTheirContentAcrossClosingAndViews) {
  // The item picture in the bar follows the box inside its panel: frame 2 once the box is opened,
  // frame 3 once item 7 is taken, at which point the bar item disappears. Between the two, the
  // panel is closed and views are changed to show that the box does not start over.
  ok(upTo("tap m_box"));
  ok("tap m_box\nexpect frame panel4/box 2\ntap close4\nexpect frame obj6 2\ntap back_btn\ntap back_btn\n"
     "tap obj6\nexpect frame panel4/box 2\ntap m_box2\nwait 400\nexpect frame item7_mc 18\ntap object7\n"
     "tap close4\nexpect visible obj6 no\nexpect frame obj6 3\n");
}

TEST_F(Level1, TheSecondLanternSetsTheItemPictureOnlyOnceItHasPlayed) {
  ok(upTo("tap obj7"));
  // Closing the panel before the lantern is used leaves the item on frame 1. The wait of 1200 lets
  // the lantern's animation finish, and only then does closing show frame 2. Taking object8 hides
  // the item, and closing the panel must not bring it back.
  ok("tap close3\nexpect frame obj3 1\ntap obj3\ntap obj7\ntap lanther1\nwait 1200\ntap close3\nexpect frame obj3 2\n"
     "tap obj3\ntap object8\nexpect visible obj3 no\ntap close3\nexpect visible obj3 no\n");
}

// The lanterns of the lantern panel say what they are and how they stand, and leave to the player
// what to use on them: neither the items that fit them nor what to do with those.
TEST_F(Level1, TheLanternsTellTheirStateNotWhatToUseOnThem) {
  auto words = [](std::string text) {
    for (char& ch : text) ch = std::isalpha(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : ' ';
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  ok(upTo("tap obj3"));
  std::vector<std::string> giveaways = words(roomtest::shownText(*l->find("inventory/obj4")) + " " +
                                             roomtest::shownText(*l->find("inventory/obj7")) + " use light");
  ASSERT_EQ(giveaways.size(), 4u);  // "oil", "matches" and the two verbs
  auto saysNothingOf = [&](const char* lantern) {
    const std::vector<std::string> said = words(roomtest::shownText(*l->find(lantern)));
    EXPECT_FALSE(said.empty()) << lantern;
    for (const auto& w : giveaways) EXPECT_EQ(std::count(said.begin(), said.end(), w), 0) << lantern << " says \"" << w << "\"";
  };
  ok("tap obj3\nexpect visible panel3/lanther yes\n");
  saysNothingOf("panel3/lanther");
  ok("tap obj4\ntap lanther\nwait 2500\nexpect visible panel3/lanther1 yes\n");
  saysNothingOf("panel3/lanther1");
}

TEST_F(Level1, ADoorStepPendingWhenItsViewIsLeftStillFinishesTheLevelsPart) {
  // The walkthrough is cut just before its wait, so the door has been set in motion but its
  // delayed step has not run.
  ok(upTo("wait 500"));
  ok("expect visible back_btn no\n");
  l->goView("bg1");  // some control leaves the view while the door is opening
  // The delayed step still sets a8 and brings the back button back, though the view it began in is
  // gone. Without that the player would be left with no way back. The door itself is checked on
  // the return to its view.
  ok("wait 500\nexpect flag a8 yes\nexpect visible back_btn yes\n"
     "tap hit3\nexpect frame roomDoor_mc 4\nexpect visible door_mc yes\n");
}

// Every pressable thing of a view or an open panel lies wholly on the stage and clear of the
// ad banner that covers the bottom centre of the real window; things out of sight on purpose
// (closed panels, parked or unstored items) are left out.
TEST_F(Level1, NothingPressableLiesUnderTheBannerOrPartlyOffTheStage) {
  const rt::Rect banner = rt::Rect::of(204, 550, 728, 90), stageRect = rt::Rect::of(0, 0, 1136, 640);
  std::vector<std::string> bad;
  auto check = [&](const std::string& where) {
    std::function<void(rt::DisplayObject&)> walk = [&](rt::DisplayObject& o) {
      // An invisible object ends the walk for its whole branch, since nothing below it can be
      // pressed either.
      if (!o.visible) return;
      if (o.hasListeners(rt::EventType::MouseDown)) {
        rt::Rect b = o.getBounds();
        bool partlyOff = b.x < 0 || b.y < 0 || b.right() > 1136 || b.bottom() > 640;
        // An object must touch the stage to be reported, so one parked wholly outside is passed
        // over, while one hanging over an edge is listed.
        if (b.intersects(stageRect) && (b.intersects(banner) || partlyOff)) bad.push_back(where + ": " + o.name);
      }
      if (auto* c = o.as<rt::Container>())
        for (const auto& child : c->children()) walk(*child);
    };
    walk(*l);
  };
  const char* views[] = {"bg1", "bg2", "page1", "page2", "page5", "page4", "page6", "page3", "bg3", "self_bg", "table_bg"};
  auto visitAll = [&](const std::string& state) {
    for (const char* v : views) {
      // Steps to another view first, so that the one under check is entered anew and picks up the
      // current state. For bg1 the detour is bg2, as going from bg1 to bg1 would be no change.
      l->gotoAndStop(std::string(v) == "bg1" ? "bg2" : "bg1");
      l->gotoAndStop(v);
      check(state + " " + v);
    }
  };
  visitAll("closed");
  // Everything opened: containers, the door, the lit lantern, the slab gone.
  for (const char* f : {"a2", "a4", "a6", "a8", "a9", "h4"}) l->flags.set(f, true);
  // The slab depends on the count of screws and not on a flag, so it is removed by setting the
  // count.
  l->count1 = 4;
  visitAll("open");
  // Each panel at its open position, through the frames of its content.
  l->gotoAndStop("bg1");
  // Puts a panel at its open position by hand, runs the checks and puts it back. Without the
  // return, the panel would still be on the stage and be reported again under the next panel's
  // name.
  auto open = [&](const std::string& panel, const std::function<void(rt::Container&)>& frames) {
    auto* p = l->child<rt::Container>(panel);
    ASSERT_NE(p, nullptr) << panel;
    p->x = l->params().openPos->x;
    p->y = l->params().openPos->y;
    frames(*p);
    p->x = l->params().closedPos->x;
    p->y = l->params().closedPos->y;
  };
  auto at = [](rt::Container& p, const char* inner, int frame) {
    if (auto* c = dynamic_cast<rt::Clip*>(p.findDescendant(inner))) c->gotoAndStop(frame);
  };
  open("panel1", [&](rt::Container&) { check("panel1"); });
  open("panel2", [&](rt::Container&) { check("panel2"); });
  open("panel3", [&](rt::Container& p) {
    check("panel3");
    at(p, "la", 2);
    at(p, "lanther1", 58);
    check("panel3 lit");
  });
  open("panel4", [&](rt::Container& p) {
    // The box is checked in each of its three frames, because what can be pressed may differ from
    // one to the next.
    for (int f : {1, 2, 3}) {
      at(p, "box", f);
      check("panel4 box " + std::to_string(f));
    }
    at(p, "item7_mc", 18);
    check("panel4 item 7");
  });
  // Comparing with an empty list instead of testing for emptiness makes a failure print the
  // objects found.
  EXPECT_EQ(bad, std::vector<std::string>{});
}

// ---- the exit dial ------------------------------------------------------------

const char* kDown = "press dragPoint_mc 0 -30\nmove dragPoint_mc -42 -42\nmove dragPoint_mc -60 0\n"
                    "move dragPoint_mc -42 42\nmove dragPoint_mc 0 60\nrelease\n";
// Runs from the top down the right side, the mirror image of kDown. The points lie on a circle of
// radius about 60 round the drag point: 42 and 42 give a distance of roughly 59.4.
const char* kDownRight = "press dragPoint_mc 0 -30\nmove dragPoint_mc 42 -42\nmove dragPoint_mc 60 0\n"
                         "move dragPoint_mc 42 42\nmove dragPoint_mc 0 60\nrelease\n";
// Pressed and released on the same spot at the top, with no move between.
const char* kTop = "press dragPoint_mc 0 -30\nrelease\n";

struct Dial : Level1 {
  // Looks the dial up on each call instead of keeping a pointer, because the tests leave the
  // dial's view and come back to it.
  levels::ExitDial* dial() { return l->child<levels::ExitDial>("exitDial_mc"); }
};

TEST_F(Dial, ASecondDragMissingTheZoneStartsOverAndTurnsThePointerBack) {
  l->gotoAndStop("page6");
  // The dial shows the turns done so far: frame n of its steps for n - 1 turns.
  ok("expect frame exitDial_mc/steps_mc 1\n");
  ok(kDown);
  EXPECT_EQ(dial()->moves(), 1);
  ok("expect frame exitDial_mc/steps_mc 2\n");
  // The same path that counted as the first turn misses as the second, and the count goes back
  // from 1 to 0 instead of staying where it was.
  ok(kDown);  // down the left side: no zone
  EXPECT_EQ(dial()->moves(), 0);
  ok("expect frame exitDial_mc/steps_mc 1\n");
  // The drag point is turned back at once, whereas the visible pointer takes time, so its angle is
  // read after a wait and with a tolerance of half a degree.
  EXPECT_EQ(dial()->child<rt::DisplayObject>("dragPoint_mc")->rotation(), -90);
  ok("wait 500\n");
  EXPECT_NEAR(dial()->child<rt::DisplayObject>("rotator_mc")->rotation(), -90, 0.5);
  ok(kDown);
  // The accepted sequence is down the left side, down the right side, then a press at the top, and
  // the steps picture ends on frame 4 for three turns.
  ok(kDownRight);
  ok("expect frame exitDial_mc/steps_mc 3\n");
  ok(kTop);
  EXPECT_EQ(dial()->moves(), 3);
  ok("expect frame exitDial_mc/steps_mc 4\n");
}

TEST_F(Dial, WithoutTheLanternLitThreeDragsCountButOpenNothingAndTheNextStartsOver) {
  l->gotoAndStop("page6");
  // The three turns are right, but h[4] is not set, so the dial stays on frame 1 and the view does
  // not change.
  ok(std::string(kDown) + kDownRight + kTop + "wait 500\nexpect view page6\nexpect frame exitDial_mc 1\n");
  EXPECT_EQ(dial()->moves(), 3);
  ok(kDown);
  // The count is still 3 here, so a further drag clears it to 0. It does not itself count as the
  // first turn of a new try.
  EXPECT_EQ(dial()->moves(), 0);
}

TEST_F(Dial, TheCountDoesNotOutliveTheViewNorItsReleaseListener) {
  l->gotoAndStop("page6");
  ok(kDown);
  // The release is listened for on the stage, which outlives the view, so the listener has to be
  // removed when the view is left. Otherwise a later release would still reach a dial that is no
  // longer shown.
  EXPECT_TRUE(g.runtime.stage().hasListeners(rt::EventType::MouseUp));
  ok("tap back_btn\nexpect view bg2\n");
  EXPECT_FALSE(g.runtime.stage().hasListeners(rt::EventType::MouseUp));
  ok("tap kit3\ntap back_btn\ntap kit3\nexpect view page6\n");
  EXPECT_EQ(dial()->moves(), 0);
  // A drag down the right side counts as well when it comes first, so the first turn is not tied
  // to the left side.
  ok(kDownRight);
  EXPECT_EQ(dial()->moves(), 1);
}

// The opening plays on the dial's own frames: the back button goes with the release that starts it,
// so that a player who turns away at once does not lose the open exit.
TEST_F(Dial, TheBackButtonGoesWithTheReleaseThatOpensTheDial) {
  l->h[4] = true;
  l->gotoAndStop("page6");
  ok(std::string(kDown) + kDownRight + "expect visible back_btn yes\n" + kTop + "expect visible back_btn no\n"
     "wait 400\nexpect view endpage\n");
}

TEST_F(Dial, OpensWithTheLanternLitAndEndsTheLevel) {
  // Sets the lantern's state directly instead of playing up to it, which is why the host calls
  // below lack the "interAdFun" that the full walkthrough records.
  l->h[4] = true;
  l->gotoAndStop("page6");
  ok(std::string(kDown) + kDownRight + kTop + "wait 400\nexpect view endpage\nexpect visible back_btn no\n");
  EXPECT_EQ(g.host->calls, (std::vector<std::string>{"incFunc", "scoreFunc1", "options hidden"}));
  // The escape page is called for a while after the end page appears, so it is missing from the
  // list above and is the last call after this wait.
  ok("wait 500\n");
  EXPECT_EQ(g.host->calls.back(), "escapepage");
}

}  // namespace
