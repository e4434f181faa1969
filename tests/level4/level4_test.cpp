// Level 4 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../room/fake_host.h"
#include "../room/level_checks.h"
#include "levels/level4/level4.h"
#include "puzzles/drag_dial.h"
#include "puzzles/drag_maze.h"
#include "puzzles/wire_trace.h"

namespace {

using roomtest::Game;

std::string walkthrough() { return roomtest::roomPart("level4_walkthrough.play"); }
// The marker line itself is left out, so callers append it when they want that step, alone or with
// a different continuation.
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

// The shared fixture supplies the game, the typed level pointer and the script helper used below.
struct Level4 : roomtest::LevelTest<levels::level4> {
  void SetUp() override { startLevel("level4"); }
};

TEST_F(Level4, WalkthroughEndsWithSaveScoreAndEscapePageAfterElevenInterstitials) {
  ASSERT_EQ(g.play(walkthrough(), "level4_walkthrough.play"), "");
  g.wait(500);
  // The whole list of shell calls is compared, not just its end, so an extra or misplaced call
  // anywhere in the room fails the test.
  std::vector<std::string> want(11, "interAdFun");
  for (const char* c : {"incFunc", "scoreFunc4", "options hidden", "escapepage"}) want.push_back(c);
  EXPECT_EQ(g.host->calls, want);
  EXPECT_GT(g.host->counts[4], 0);
  // The score is five million divided by the count kept for this level, so a count of 250 would
  // give 20000 and a lower count scores higher.
  EXPECT_EQ(g.host->scores[4], 5000000 / g.host->counts[4]);
}

TEST_F(Level4, TheExitDoorEndsTheRoomOnceWhetherTheHubWasEnteredOrAlreadyShown) {
  // Back on the hub before the door's last step: the door's send to the hub shown is an entry
  // of it, and the end runs there.
  ok(upTo("tap hits6") + "tap hits6\ntap backbtn\nwait 800\n");
  // Entering the hub again runs no second end.
  l->goView("z19");
  l->goView("bg1");
  g.wait(600);
  EXPECT_EQ(g.host->count("incFunc"), 1);
  EXPECT_EQ(g.host->count("scoreFunc4"), 1);
  EXPECT_EQ(g.host->count("escapepage"), 1);
}

TEST_F(Level4, OnlyAReadingAbove0Point99OnXTipsTheShoeAndOnlyOnceTapped) {
  struct Case {
    const char* name;
    bool tapped;
    const char* reading;
    bool tips;
  };
  // The limit itself does not count: 0.99 leaves the shoe standing and 0.991 tips it. Readings of
  // 5 on the other two axes do nothing, and even a full 1 on x is ignored until the shoe was
  // tapped.
  const Case cases[] = {{"0.99 is not enough", true, "0.99 0 0", false},
                        {"0.991 tips it", true, "0.991 0 0", true},
                        {"only x decides", true, "0 5 5", false},
                        {"not before the tap", false, "1 0 0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    game.start("level4");
    game.wait(20);
    // The replay ends before the tap on the shoe, and only the cases marked as tapped add it. The
    // wait leaves time for the fall to finish, so a false flag means that it never began.
    ASSERT_EQ(game.play(upTo("tap t2hit") + (c.tapped ? "tap t2hit\n" : "") + "tilt " + c.reading + "\nwait 2500\n"), "");
    EXPECT_EQ(*game.level()->flag("open33"), c.tips);
    EXPECT_EQ(*game.level()->flag("accVar1"), c.tips);
  }
}

TEST_F(Level4, TheTiltIsWithdrawnWithTheLevel) {
  ok(upTo("tap t2hit") + "tap t2hit\n");
  auto& stage = g.runtime.stage();
  EXPECT_TRUE(stage.hasListeners(rt::EventType::Accelerometer));
  auto keep = l->self();  // the level's flags stay readable once it is gone
  const auto before = roomtest::flagValues(*l);
  l->destroy();
  g.host->level.reset();
  g.wait(20);
  EXPECT_FALSE(stage.hasListeners(rt::EventType::Accelerometer));
  // The tilt that tips the shoe in a live level changes nothing of the level gone.
  g.runtime.input.accelerometer(1, 0, 0);
  g.wait(2500);
  EXPECT_EQ(roomtest::flagValues(*l), before);
}

TEST_F(Level4, TheKeypadTypesOnlySixesAndHandsOverOnce) {
  // Before the phone's maze the keypad takes no keys.
  ok("tap hit6\ntap g2hit\nwait 150\ntap r6\nexpect text txt1 \n");
  // Once it is done: other keys empty the display; "666" hands over 200 ms later, once,
  // however the keys go on meanwhile.
  struct Case {
    const char* keys;
    const char* shown;
    bool solves;
  };
  // In the first row 1 wipes the two sixes. In the second 5 wipes the first six and three new ones
  // solve. In the third the display passes through 666 and runs on to 66666, yet the hand-over
  // begun at the third key still happens, and only once.
  const Case cases[] = {{"6 6 1", "", false}, {"6 5 6 6 6", "666", true}, {"6 6 6 6 6", "66666", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Game game;
    auto& level = dynamic_cast<levels::level4&>(game.start("level4"));
    game.wait(20);
    // Takes the place of playing the phone's maze, without which the keypad ignores its keys.
    level.open[30] = true;
    std::string script = "tap hit6\ntap g2hit\nwait 150\n";
    std::istringstream keys(c.keys);
    // Turns the spaced key list into one tap line for each key.
    for (std::string k; keys >> k;) script += "tap r" + k + "\n";
    ASSERT_EQ(game.play(script + "expect text txt1 " + c.shown + "\n"), "");
    game.wait(250);
    EXPECT_EQ(level.pr[3], c.solves);
    // A solve leaves the keypad's view z13 for z11; without one the room stays where it is.
    EXPECT_EQ(level.currentLabel(), c.solves ? "z11" : "z13");
    EXPECT_EQ(game.host->ads(), c.solves ? 1 : 0);
  }
}

// The book's last page left unturned: the phone's wire puzzle takes the book away, and the phone,
// done, still tells the keypad's code.
TEST_F(Level4, ThePhoneDoneTellsTheKeypadsCodeOnceTheBookHasGone) {
  std::string script = upTo("tap hit6\ntap g2hit");
  script.erase(script.find("tap t1hit\n"), std::string("tap t1hit\n").size());
  ok(script);
  EXPECT_FALSE(l->bar.holds(6));
  ok("tap obj11\nwait 600\n");
  EXPECT_NE(roomtest::shownText(*l->find("pan7_mc")).find("666"), std::string::npos) << roomtest::shownText(*l->find("pan7_mc"));
  ok("tap close7_mc\nwait 600\ntap hit6\ntap g2hit\nwait 150\ntap r6\ntap r6\ntap r6\nwait 250\nexpect flag pr3 yes\n");
}

// The phone's wire app: its instruction reads between the phone's title and the board's top wall.
TEST_F(Level4, ThePhonesWireAppSaysWhatToDoClearOfItsTitleAndItsBoard) {
  ok(upTo("tap h2") + "tap h2\nwait 150\n");
  auto* phone = l->find("pan7_mc")->as<rt::Container>();
  auto text = [&](const std::string& start) -> rt::Rect {
    std::function<const rt::TextField*(const rt::DisplayObject&)> find = [&](const rt::DisplayObject& o) -> const rt::TextField* {
      if (auto* t = dynamic_cast<const rt::TextField*>(&o); t && o.visible && t->text.rfind(start, 0) == 0) return t;
      if (auto* c = dynamic_cast<const rt::Container*>(&o))
        for (const auto& child : c->children())
          if (auto* t = find(*child)) return t;
      return nullptr;
    };
    const rt::TextField* t = find(*phone);
    EXPECT_NE(t, nullptr) << start;
    return t ? roomtest::inkOf(*t) : rt::Rect{};
  };
  const rt::Rect title = text("Phone: wire app"), says = text("Drag the plug");
  EXPECT_FALSE(roomtest::inksMeet(title, says));
  EXPECT_FALSE(roomtest::inksMeet(says, l->find("pan7_mc/mobile/solw2/t3")->getBounds()));
}

TEST_F(Level4, TheKeypadsKeysShowAHandOnlyWhenTheyTakeKeysAndNothingCoversItsDisplay) {
  for (bool mazeDone : {false, true}) {
    SCOPED_TRACE(mazeDone);
    Game game;
    auto& level = dynamic_cast<levels::level4&>(game.start("level4"));
    game.wait(20);
    // The keypad at once, or after the phone's maze as the walkthrough does it.
    const std::string maze = mazeDone ? upTo("tap hit6\ntap g2hit") : "";
    ASSERT_EQ(game.play(maze + "expect flag open30 " + (mazeDone ? "yes" : "no") + "\ntap hit6\ntap g2hit\nwait 150\n"), "");
    auto* pad = level.find("puzzle3")->as<rt::Container>();
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(pad->getChildByName(room::numbered("r", k))->buttonMode, mazeDone) << "r" << k;
    // The digits stand above everything of the keypad that they overlap.
    auto* digits = pad->getChildByName("txt1");
    for (int i = pad->getChildIndex(*digits) + 1; i < pad->numChildren(); ++i)
      EXPECT_FALSE(pad->children()[static_cast<std::size_t>(i)]->getBounds().intersects(digits->getBounds())) << "child " << i;
  }
}

TEST_F(Level4, TheSumBoxsFirstPictureFitsTheBoxUnopenedAndOpenUnsolved) {
  auto label = [&] {
    auto* item = l->bar.itemClip(2)->as<rt::Clip>();
    EXPECT_EQ(item->currentFrame(), 1);
    for (const auto& c : item->children())
      if (auto* t = dynamic_cast<rt::TextField*>(c.get())) return t->text;
    return std::string();
  };
  ok(upTo("tap obj2"));
  const std::string unopened = label();
  ok("tap obj2\nwait 600\ntap g13hit\nexpect flag open18 yes\ntap close8_mc\nwait 600\n");
  EXPECT_EQ(label(), unopened);
  for (const char* state : {"open", "closed", "solved"}) EXPECT_EQ(unopened.find(state), std::string::npos) << unopened;
}

TEST_F(Level4, TheRoomsMazeSendsATokenHomeFromItsGate) {
  // The token is dragged through three points and let go before the goal, so it has to return to
  // its start at x = 60 and leave pr5 clear.
  ok(upTo("press y1") + "press y1\nmove 260 150\nmove 400 130\nmove 500 130\nexpect flag pr5 no\nrelease\n");
  EXPECT_NEAR(l->findPath("puzzle5/y1")->x, 60, 0.5);
  EXPECT_FALSE(l->pr[5]);
}

TEST_F(Level4, ATokenInDraggedAgainThroughItsWallIsOutAndTheNextWaits) {
  auto at = [](double x, double y) { return "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; };
  // Token 1 brought in as a hand moves: in small steps, so it stops as it first touches its goal.
  std::string in = "press y1\nmove 260 150\nmove 260 160\nmove 400 160\nmove 600 160\n";
  for (int x = 605; x <= 740; x += 5) in += at(x, 160);
  ok(upTo("press y1") + in + "release\nexpect flag pr5 no\n");
  auto* y1 = l->findPath("puzzle5/y1");
  ASSERT_EQ(y1->as<rt::Clip>()->currentFrame(), 2);
  // Pressed again, drawn back off the goal over its own edge, then down through hit5.
  const rt::Point p = y1->localToGlobal({0, 0});
  std::string again = "press y1\n";
  for (int dy = 0; dy <= 60; dy += 10) again += at(p.x - 25, p.y + dy);
  ok(again + "release\n");
  EXPECT_NEAR(y1->x, 60, 0.5);
  EXPECT_NEAR(y1->y, 60, 0.5);
  EXPECT_EQ(y1->as<rt::Clip>()->currentFrame(), 1);
  ok("press y2\nmove 260 245\nmove 500 240\nmove 740 240\nrelease\n");  // the walkthrough's path of token 2
  EXPECT_NEAR(l->findPath("puzzle5/y2")->x, 60, 0.5);
  EXPECT_EQ(l->findPath("puzzle5/y2")->as<rt::Clip>()->currentFrame(), 1);
}

// A dragged item's proxy is drawn over everything, the bar included, from the press on: the
// pointer on the item's slot lands on the proxy.
TEST_F(Level4, ADraggedItemsProxyStandsAboveTheBarFromThePressOn) {
  struct Case {
    const char* drag;  // the walkthrough's drag line
    const char* item;
    const char* proxy;
  } cases[] = {{"drag obj7 to r2hit", "obj7", "sci"}, {"drag obj10 to r5hit", "obj10", "fire"}, {"drag obj15 to r6hit", "obj15", "fire1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxy);
    Game game;
    game.start("level4");
    game.wait(20);
    ASSERT_EQ(game.play(upTo(c.drag) + "press " + c.item + "\n"), "");
    auto* level = game.level();
    auto* proxy = level->getChildByName(c.proxy);
    ASSERT_TRUE(proxy && proxy->visible);
    auto proxyOnTop = [&] {
      auto* hit = rt::Input::hitTarget(game.runtime.stage(), game.runtime.input.pointer());
      while (hit && hit != proxy) hit = hit->parent();
      return hit == proxy;
    };
    EXPECT_TRUE(proxyOnTop());
    const rt::Point p = game.runtime.input.pointer();  // a move along the bar
    ASSERT_EQ(game.play("move " + std::to_string(p.x - 10) + " " + std::to_string(p.y + 5) + "\n"), "");
    EXPECT_TRUE(proxyOnTop());
  }
}

TEST_F(Level4, BackAlwaysShowsTheHubAndTheFlameIsHandedOverOnce) {
  ok("tap hit3\ntap g4hit\nexpect view z4\ntap backbtn\nexpect view bg1\n");
  EXPECT_EQ(l->backArray.size(), 1u);  // "z3" then "z4" pushed "bg1" twice; one was popped
  // The lit candle left with its flame: handed over 200 ms after back, and never again.
  ok(upTo("tap hit2"));
  EXPECT_TRUE(l->bar.holds(15));
  ok("tap hit13\nexpect visible thing15 no\ntap backbtn\nwait 300\n");
  int slots = 0;
  // Counts the copies over 30 slots, without stopping at an empty one, because holds would not
  // tell one flame from two.
  for (int k = 1; k <= 30; ++k) slots += l->bar.slot(k).objectId == 15 ? 1 : 0;
  EXPECT_EQ(slots, 1);
}

}  // namespace

namespace {

// The dials' progress glows inward: the ring of "z4" from the first counted step, each marker of
// "z20" as its step is counted.
TEST_F(Level4, TheDialsProgressGlowsInsideTheRingAndTheMarkers) {
  const std::string turn = "press r1hit\nmove 600 270\nrelease\n";
  ok(upTo("press r1hit") + turn);
  ASSERT_EQ(l->find("puzzle1/big1")->filters.size(), 1u);
  EXPECT_TRUE(l->find("puzzle1/big1")->filters[0].inner);
  const std::string z20 = upTo("expect view z20") + "expect view z20\n";
  Game second;
  second.start("level4");
  second.wait(20);
  ASSERT_EQ(second.play(z20 + "press r1hit\nmove 400 270\nrelease\n"), "");
  auto* marker = second.level()->find("puzzle4/a1");
  ASSERT_NE(marker, nullptr);
  ASSERT_EQ(marker->filters.size(), 1u);
  EXPECT_TRUE(marker->filters[0].inner);
}

TEST_F(Level4, EveryPuzzleFindsEveryPartItNames) {
  for (const char* cls : {"L4Puzzle1", "L4Puzzle4", "L4Puzzle5", "L4Puzzle6", "L4Solw2"}) {
    SCOPED_TRACE(cls);
    // The puzzle is built by its class name and placed in the level, without playing up to the
    // view that normally shows it.
    auto p = g.runtime.create(cls);
    l->addChild(p);
    std::vector<std::string> missing;
    // The three drag and wire puzzles have no common type here that lists missing parts, so each
    // is tried in turn. An empty list means that every name the puzzle looks up exists in its
    // artwork.
    if (auto* d = dynamic_cast<puzzles::DragDial*>(p.get())) missing = d->missingParts();
    if (auto* m = dynamic_cast<puzzles::DragMaze*>(p.get())) missing = m->missingParts();
    if (auto* w = dynamic_cast<puzzles::WireTrace*>(p.get())) missing = w->missingParts();
    EXPECT_EQ(missing, std::vector<std::string>{});
    p->destroy();
  }
  for (const char* cls : {"L4Puzzle2", "L4Puzzle3", "L4Puz"}) {
    // These three share the PuzzleClip base, so one cast serves them; a null result ends the test
    // before it is used.
    auto p = std::dynamic_pointer_cast<puzzles::PuzzleClip>(g.runtime.create(cls));
    ASSERT_TRUE(p) << cls;
    l->addChild(p);
    EXPECT_EQ(p->missing(), std::vector<std::string>{}) << cls;
    p->destroy();
  }
}

TEST_F(Level4, TheSumBoxAndThePhoneOpenAtTheirOwnPlacesAndTheSumBoxParksAtItsOwn) {
  auto at = [&](const char* panel) { return rt::Point{l->find(panel)->x, l->find(panel)->y}; };
  // Each row pairs an item with its panel, its close button and the two resting places. Item 2's
  // box parks to the right of the stage at x = 1500, the other two below it at y = 1100.
  const struct {
    int item;
    const char* panel;
    const char* close;
    rt::Point open, parked;
  } cases[] = {{2, "pan8_mc", "close8_mc", {520, 285}, {1500, 300}},
               {11, "pan7_mc", "close7_mc", {480, 290}, {500, 1100}},
               {12, "pan1_mc", "close1_mc", {500, 280}, {500, 1100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.panel);
    l->bar.store(c.item);
    // Selecting the item slides its panel in, and the wait lets the slide finish before the
    // position is read. The half-pixel tolerance absorbs rounding at its end.
    ok("tap obj" + std::to_string(c.item) + "\nwait 600\n");
    EXPECT_NEAR(at(c.panel).x, c.open.x, 0.5);
    EXPECT_NEAR(at(c.panel).y, c.open.y, 0.5);
    ok(std::string("tap ") + c.close + "\nwait 600\n");
    EXPECT_NEAR(at(c.panel).x, c.parked.x, 0.5);
    EXPECT_NEAR(at(c.panel).y, c.parked.y, 0.5);
  }
}

}  // namespace
