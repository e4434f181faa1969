// Level 5 played through the driver against a stand-in shell.
#include <gtest/gtest.h>

#include "../room/fake_host.h"
#include "levels/level5/level5.h"
#include "levels/level5/phone.h"
#include "levels/level5/wire_board.h"
#include "puzzles/drag_dial.h"
#include "puzzles/tap_cycle_tiles.h"
#include "runtime/backend/sdl/offscreen.h"

namespace {

using roomtest::Game;

// Reads the level's whole play script as one string, which the tests below replay in full or cut
// short.
std::string walkthrough() { return roomtest::roomPart("level5_walkthrough.play"); }
// The cut falls just before the given line, so a test that wants that step too has to add it
// again, as in upTo("tap hit15") + "tap hit15\n".
std::string upTo(const std::string& line) { return roomtest::upTo(walkthrough(), line); }

// n shakes of the phone from side to side.
std::string shakes(int n) {
  // A shake is a pair of readings, right then left. Both have length 1, since 0.36 + 0.64 = 1, so
  // only the direction changes between them. shakes(2) gives four tilt lines, and shakes(0) an
  // empty script.
  std::string s;
  for (int i = 0; i < n; ++i) s += "tilt 0.6 0 0.8\ntilt -0.6 0 0.8\n";
  return s;
}

// Each test gets a freshly started level in l, run by the game g. Tests that try several cases
// start further games of their own through start, so that no case sees what an earlier one left
// behind.
struct Level5 : roomtest::LevelTest<levels::level5> {
  void SetUp() override { l = start(g); }
  // The walkthrough's deal of the colour tiles comes from its seed.
  static levels::level5* start(Game& game) {
    // The seed has to be in place before the level starts. Every game started here draws the same
    // numbers, which is what lets the fixed taps of the walkthrough solve the colour tiles.
    game.runtime.uniform = rt::seededUniform(5);
    auto* level = dynamic_cast<levels::level5*>(&game.start("level5"));
    game.wait(20);
    return level;
  }
};

// Compares the whole list of calls to the host, so a call too many, one missing or one out of
// order fails the test. Thirteen are expected: nine interstitials, then the four that end the
// level.
TEST_F(Level5, WalkthroughHidesOptionsThenSavesScoresAndLeavesAfterNineInterstitials) {
  ASSERT_EQ(g.play(walkthrough(), "level5_walkthrough.play"), "");
  g.wait(500);
  std::vector<std::string> want(9, "interAdFun");
  for (const char* c : {"options hidden", "incFunc", "scoreFunc5", "escapepage"}) want.push_back(c);
  EXPECT_EQ(g.host->calls, want);
  EXPECT_GT(g.host->counts[5], 0);
  // The score falls as the count rises: a count of 100 would give 50000.
  EXPECT_EQ(g.host->scores[5], 5000000 / g.host->counts[5]);
  EXPECT_TRUE(l->find("stop_panel")->visible);
  EXPECT_TRUE(l->find("nexthit")->visible);
}

// Back goes to a fixed parent and not to the view shown before. "z15" is entered here from the
// hub, yet back leads to "z30".
TEST_F(Level5, BackLeadsToEachViewsParentHoweverTheViewWasEntered) {
  struct Case {
    const char* view;
    const char* from;  // the view shown before
    const char* back;
  };
  // The rows for "z15", "z14" and "z8" come from a view that is not the parent, so they tell a
  // fixed parent from a remembered one. The other five come from the parent itself.
  const Case cases[] = {{"z15", "bg1", "z30"}, {"z14", "z30", "bg1"}, {"z4", "z3", "z3"},  {"z6", "z7", "z7"},
                        {"z24", "z23", "z23"}, {"z27", "z26", "z26"}, {"z21", "bg1", "bg1"}, {"z8", "z30", "bg1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    l->goView(c.from);
    l->goView(c.view);
    l->back();
    EXPECT_EQ(l->currentLabel(), c.back);
  }
  // The code puzzle's solve sends the room to the laptop desk; one back press reaches the hub.
  Game game;
  // A new game, since the views forced above have moved the fixture's level away from where the
  // walkthrough would have it.
  auto* level = start(game);
  ASSERT_EQ(game.play(upTo("expect flag a6 yes") + "expect view z30\ntap backbtn\nexpect view bg1\n"), "");
  EXPECT_EQ(level->currentLabel(), "bg1");
}

// A call needs the book read and 199 typed with no digit after it. Clearing after 199 still lets
// the call through while a fourth digit stops it, so the outcome does not simply follow the text
// on display when the call button is tapped.
TEST_F(Level5, ThePhoneCallsOnlyOn199TypedAfterTheBookWasRead) {
  struct Case {
    const char* name;
    bool readFirst;
    const char* keys;  // taps after the phone is on
    bool calls;
  };
  // The last row shows the limit of the display: seven digits are tapped and the text stays at the
  // first six.
  const Case cases[] = {
      {"the right number, the book read", true, "tap n1\ntap n9\ntap n9\n", true},
      {"the book not read", false, "tap n1\ntap n9\ntap n9\n", false},
      {"a wrong number", true, "tap n1\ntap n1\ntap n9\n", false},
      {"a fourth digit after the number", true, "tap n1\ntap n9\ntap n9\ntap n0\n", false},
      {"cleared, then typed again", true, "tap n1\ntap n9\ntap n9\ntap n0\ntap clear_mc\ntap n1\ntap n9\ntap n9\n", true},
      {"cleared after the number", true, "tap n1\ntap n9\ntap n9\ntap clear_mc\n", true},
      {"a seventh digit is ignored", true, "tap n1\ntap n2\ntap n3\ntap n4\ntap n5\ntap n6\ntap n7\nexpect text txt1 123456\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    auto* level = start(game);
    // The script stops before the book is touched, so a row reads it only when readFirst adds the
    // steps for it.
    std::string script = upTo("tap obj24");
    if (c.readFirst) script += "tap obj24\nwait 600\ntap book_hit\ntap close13\nwait 600\n";
    script += std::string("tap obj2\nwait 600\ntap moblie_hit\n") + c.keys + "tap call_btn\ntap call_btn\nwait 800\n";
    ASSERT_EQ(game.play(script), "");
    // A call that goes through uses up item 24 and sets a24. The phone, item 2, stays in the bar
    // either way, and a31 is set in the refused rows too, so a31 says nothing about the call.
    EXPECT_EQ(level->bar.holds(24), !c.calls);
    EXPECT_TRUE(level->bar.holds(2));
    EXPECT_EQ(*level->flag("a24"), c.calls);
    EXPECT_TRUE(*level->flag("a31"));
  }
}

// Closing the phone drops the digits typed so far, but not at once: the panel shows frame 4 right
// after the close and is back at frame 2, with no digits, 600 ms later.
TEST_F(Level5, ThePhoneClosedOnAndUncalledComesBackAsAFreshKeypad) {
  ok(upTo("tap obj2") + "tap obj2\nwait 600\ntap moblie_hit\ntap n1\ntap n9\ntap close8\n");
  auto* phone = dynamic_cast<levels::Phone*>(l->find("panel8/obj2"));
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(phone->currentFrame(), 4);
  g.wait(600);
  EXPECT_EQ(phone->currentFrame(), 2);
  EXPECT_EQ(phone->digits(), 0);
  // The phone's picture in the bar has to agree with the one in the panel.
  EXPECT_EQ(dynamic_cast<rt::Clip*>(l->bar.itemClip(2))->currentFrame(), 2);
  // The next digit starts a new number.
  ok("tap obj2\nwait 600\ntap n9\nexpect text txt1 9\n");
}

// The two shakes before the powder must leave no trace, neither on the picture nor as shakes saved
// up for later.
TEST_F(Level5, TheMirrorMovesOnlyAfterThePowderOneFramePerShake) {
  ok(upTo("drag obj21 to mirror_hit") + shakes(2));
  EXPECT_EQ(dynamic_cast<rt::Clip*>(l->find("mirror"))->currentFrame(), 1);
  ok("drag obj21 to mirror_hit\n");
  // The first shake after the powder already shows frame 3, and five shakes reach frame 7. The
  // back button stays hidden until that last frame, so the player cannot leave halfway.
  for (int f = 3; f <= 7; ++f) {
    ok(shakes(1));
    EXPECT_EQ(dynamic_cast<rt::Clip*>(l->find("mirror"))->currentFrame(), f);
    EXPECT_EQ(l->find("backbtn")->visible, f == 7);
  }
  EXPECT_TRUE(l->a[18]);
}

// Four shakes stop the fan, two before the view is left and two after. The count therefore has to
// live through the change of view.
TEST_F(Level5, FanShakesCountWhereverThePlayerIsAndEndWithTheBinKeyOffered) {
  struct Case {
    const char* name;
    const char* between;  // after two shakes in "z21"
    const char* after;
  };
  // With the fan in view, four shakes bring it to frame 5 and the room moves on to "z22" by
  // itself. On the hub the same shakes must not pull the player away, and the bin key is found by
  // tapping hit16.
  const Case cases[] = {
      {"back in the fan's view", "tap backbtn\ntap hit15\n", "expect frame fan_mc 5\nwait 250\nexpect view z22\n"},
      {"on the hub", "tap backbtn\n", "expect view bg1\nexpect visible backbtn no\nwait 250\nexpect view bg1\ntap hit16\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    auto* level = start(game);
    ASSERT_EQ(game.play(upTo("tap hit15") + "tap hit15\n" + shakes(2) + c.between + shakes(2) + c.after +
                        "expect flag a32 yes\nexpect visible stobj19 yes\n"),
              "");
    EXPECT_TRUE(level->ft[4]);
  }
}

// Each row starts a timed step, leaves by back at once, waits for the step to run out, and then
// checks both the flag it wrote and the picture shown on the next visit.
TEST_F(Level5, StepsPendingWhenTheirViewIsLeftStillWriteTheLevelAndLeaveTheHubAsItIs) {
  struct Case {
    const char* name;
    const char* marker;
    const char* start;
    double waitMs;
    const char* after;
  };
  const Case cases[] = {
      {"the left candle", "drag obj22 to fire1", "drag obj22 to fire1\ntap backbtn\n", 700,
       "expect flag a13 yes\nexpect visible backbtn no\ntap hit7\nexpect frame can1 3\n"},
      {"the second candle", "drag obj22 to fire2", "drag obj22 to fire2\ntap backbtn\n", 800,
       "expect flag a14 yes\nexpect visible backbtn no\nexpect visible inventorybox1/obj22 no\ntap hit16\nexpect frame dark_mc 2\n"},
      {"the fish", "drag obj3 to fish_hit", "drag obj3 to fish_hit\ntap backbtn\n", 300,
       "expect flag a37 yes\ntap hit2\nexpect frame fish_bot 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    auto* level = start(game);
    ASSERT_EQ(game.play(upTo(c.marker) + c.start), "");
    game.wait(c.waitMs);
    ASSERT_EQ(game.play(c.after), "");
    // The level must not stay marked as lighting when the candle's view was left before the flame
    // had caught.
    EXPECT_FALSE(level->lighting);
  }
}

// The second drag comes while the first is still lighting the candle, the third after it burns.
// Neither may light the other candle or use up the matches, which go only with the second candle.
TEST_F(Level5, TheMatchesLightACandleOnceAndGoWithTheSecond) {
  ok(upTo("drag obj22 to fire1") + "drag obj22 to fire1\ndrag obj22 to fire1\n");
  g.wait(700);
  ok("drag obj22 to fire1\n");
  g.wait(700);
  EXPECT_TRUE(l->a[13]);
  EXPECT_FALSE(l->a[14]);
  EXPECT_TRUE(l->bar.holds(22));
  EXPECT_TRUE(l->bar.itemClip(22)->visible);
}

// The moves lie on a circle of radius 100 round the dial, as 70.7 is 100 times the cosine of 45
// degrees. Start is at (70.7, -70.7), Yellow at (70.7, 70.7), Red at (-70.7, 70.7) and Blue at
// (-70.7, -70.7); (0, 100) is on no mark.
TEST_F(Level5, TheWasherDialKeepsItsPathRules) {
  struct Case {
    const char* name;
    std::string turns;
    int counted;
  };
  const std::string toYellow = "press bt_hit\nmove p5 70.7 -70.7\nmove p5 70.7 70.7\nrelease\n";
  // Yellow counts only after Start, and not once Blue has been passed. A release off the marks
  // forgets Start but keeps Blue; Blue is forgotten by Reset or by a release at Start. That
  // release keeps Start itself, so the next press may go straight to Yellow.
  const Case cases[] = {
      {"past Start to Yellow", toYellow, 1},
      {"to Yellow without Start", "press bt_hit\nmove p5 70.7 70.7\nrelease\n", 0},
      {"a miss forgets Start", "press bt_hit\nmove p5 70.7 -70.7\nmove p5 0 100\nrelease\npress bt_hit\nmove p5 70.7 70.7\nrelease\n", 0},
      {"past Blue, Yellow is refused", "press bt_hit\nmove p5 -70.7 -70.7\nmove p5 70.7 -70.7\nmove p5 70.7 70.7\nrelease\n", 0},
      {"refused again after a plain release",
       "press bt_hit\nmove p5 -70.7 -70.7\nmove p5 0 100\nrelease\npress bt_hit\nmove p5 70.7 -70.7\nmove p5 70.7 70.7\nrelease\n", 0},
      {"Reset forgets Blue", "press bt_hit\nmove p5 -70.7 -70.7\nmove p5 0 100\nrelease\ntap reset\n" + toYellow, 1},
      {"a release at Start forgets Blue",
       "press bt_hit\nmove p5 -70.7 -70.7\nmove p5 70.7 -70.7\nrelease\npress bt_hit\nmove p5 70.7 70.7\nrelease\n", 1},
      {"Red, then Blue past Red is refused",
       toYellow + "press bt_hit\nmove p5 70.7 70.7\nmove p5 -70.7 70.7\nrelease\npress bt_hit\nmove p5 -70.7 70.7\n" +
           "move p5 -70.7 -70.7\nrelease\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    auto* level = start(game);
    ASSERT_EQ(game.play(upTo("tap pzhit5") + "tap pzhit5\n" + c.turns), "");
    auto* dial = dynamic_cast<puzzles::DragDial*>(level->find("p5"));
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->countedSteps(), c.counted);
  }
}

// Reset clears what the path rules remember, such as having passed Blue, but not the steps already
// counted: Yellow stays counted and the face keeps its glow.
TEST_F(Level5, TheWasherDialsResetKeepsItsStepsAndGlowAndPutsTheDialUpright) {
  const std::string toYellow = "press bt_hit\nmove p5 70.7 -70.7\nmove p5 70.7 70.7\nrelease\n";
  ok(upTo("tap pzhit5") + "tap pzhit5\n" + toYellow + "press bt_hit\nmove p5 0 100\nrelease\ntap reset\n");
  auto* dial = dynamic_cast<puzzles::DragDial*>(l->find("p5"));
  ASSERT_NE(dial, nullptr);
  EXPECT_EQ(dial->countedSteps(), 1);
  EXPECT_EQ(l->find("p5/round1")->rotation(), 0);
  EXPECT_FALSE(l->find("p5/round1")->filters.empty());
}

// The first turn lights the washer dial; its glow goes round the round face, so the four colour
// marks at its corners stay in sight, the corner nearest the face included.
TEST_F(Level5, TheWasherDialsGlowLeavesItsColourMarksInSight) {
  ok(upTo("tap pzhit5") + "tap pzhit5\npress bt_hit\nmove p5 70.7 -70.7\nmove p5 70.7 70.7\nrelease\n");
  // Without a glow the pixel checks below would pass and prove nothing, so the test stops here if
  // there is none.
  ASSERT_FALSE(l->find("p5/round1")->filters.empty());
  rt::sdl::OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  ASSERT_TRUE(canvas.ok()) << canvas.error();
  canvas.draw(g.runtime.stage());
  struct Mark { const char* name; int r, g, b; };
  for (const Mark& m : {Mark{"m5_hit4", 0x88, 0x88, 0x88}, Mark{"m5_hit1", 0xcc, 0xcc, 0x33}, Mark{"m5_hit2", 0xcc, 0x33, 0x33},
                        Mark{"m5_hit3", 0x33, 0x55, 0xcc}}) {
    rt::DisplayObject* mark = l->find(std::string("p5/") + m.name);
    ASSERT_NE(mark, nullptr) << m.name;
    // Picks the corner of the mark that points at the dial's centre, where the glow would reach
    // first. A mark right of and below the centre uses (-29, -11), up and to the left; the point
    // is then turned into stage coordinates.
    rt::Point corner = mark->localToGlobal({mark->x > 0 ? -29.0 : 29.0, mark->y > 0 ? -11.0 : 11.0});
    auto px = canvas.pixel(static_cast<int>(corner.x), static_cast<int>(corner.y));
    // The differences of the three channels are added up, so being off by 4 in each still passes.
    EXPECT_LE(std::abs(px.r - m.r) + std::abs(px.g - m.g) + std::abs(px.b - m.b), 12)
        << m.name << " at (" << corner.x << ", " << corner.y << "): " << int(px.r) << "," << int(px.g) << "," << int(px.b);
  }
}

// The blue wire drawn as a hand draws it, a short move at a time along the bottom channel: its
// edges run even, with no mark where one move's piece meets the next.
TEST_F(Level5, TheWireDrawnAMoveAtATimeHasEvenEdges) {
  // Seven moves go down from y 343 to 415, then nineteen go left from x 763 to 529. The stretch
  // compared below lies inside the straight run and holds fourteen joins between moves.
  std::string moves = upTo("press c3") + "press c3\n";
  for (int y = 343; y <= 425; y += 12) moves += "move p7 775 " + std::to_string(y) + "\n";
  for (int x = 763; x >= 520; x -= 13) moves += "move p7 " + std::to_string(x) + " 425\n";
  ok(moves);
  rt::sdl::OffscreenCanvas canvas(1136, 640, TB_CONTENT_DIR);
  ASSERT_TRUE(canvas.ok()) << canvas.error();
  canvas.draw(g.runtime.stage());
  // The board lies at (80, 60): the channel's stretch from 560 to 740 is at stage x 640 to 820,
  // the wire's middle at stage y 485. Every column across the wire looks as the first.
  int worst = 0, at = 0;
  for (int x = 640; x <= 820; ++x)
    for (int dy = -8; dy <= 8; ++dy) {
      auto a = canvas.pixel(640, 485 + dy), b = canvas.pixel(x, 485 + dy);
      int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      // The comma keeps both assignments under the if, so at names the first column with the
      // largest difference.
      if (d > worst) worst = d, at = x;
    }
  EXPECT_LE(worst, 6) << "a column at x " << at << " differs by " << worst;
}

// Each turn starts where the one before it ended: Start to Yellow, Yellow to Red, then straight to
// Blue.
TEST_F(Level5, TheWasherDialsResetAnswersAlsoOnceAllThreeStepsAreCounted) {
  const std::string toYellow = "press bt_hit\nmove p5 70.7 -70.7\nmove p5 70.7 70.7\nrelease\n";
  const std::string toRed = "press bt_hit\nmove p5 70.7 70.7\nmove p5 -70.7 70.7\nrelease\n";
  const std::string toBlue = "press bt_hit\nmove p5 -70.7 -70.7\nrelease\n";
  ok(upTo("tap pzhit5") + "tap pzhit5\n" + toYellow + toRed + toBlue);
  auto* dial = dynamic_cast<puzzles::DragDial*>(l->find("p5"));
  ASSERT_NE(dial, nullptr);
  ASSERT_EQ(dial->countedSteps(), 3);
  auto* reset = l->find("p5/reset");
  EXPECT_TRUE(reset->buttonMode);
  EXPECT_TRUE(reset->hasListeners(rt::EventType::MouseDown));
  // Reset is tapped before the solve's delay is over. It must not call the solve off: the room
  // still goes to "z20" and a21 is set.
  ok("tap reset\nwait 250\nexpect view z20\n");
  EXPECT_TRUE(l->a[21]);
}

TEST_F(Level5, TheDoorDialsCountOnlyWithTheirGateAndKeepTheirSteps) {
  // The top door's dial without the card: the right turns count nothing.
  ok(upTo("tap hit12") + "tap hit12\n");
  // Takes away the gate that the walkthrough has opened, so the dial can be tried without it; it
  // is given back below.
  l->temp[23] = false;
  ok("tap pzhit1\npress r_hit\nmove p3 30.9 95.1\nrelease\n");
  EXPECT_EQ(dynamic_cast<puzzles::DragDial*>(l->find("p3"))->countedSteps(), 0);
  l->temp[23] = true;
  // Out of order counts nothing and clears nothing; the dial is upright after every release.
  ok("press r_hit\nmove p3 -100 0\nrelease\npress r_hit\nmove p3 30.9 95.1\nrelease\npress r_hit\nmove p3 30.9 95.1\nrelease\n");
  // Of the three turns only the second counts. The first is out of order, and the third repeats a
  // step already counted.
  auto* dial = dynamic_cast<puzzles::DragDial*>(l->find("p3"));
  EXPECT_EQ(dial->countedSteps(), 1);
  EXPECT_EQ(l->find("p3/round")->rotation(), 0);
}

// The wire board's plugs, by where the blocks stand.
TEST_F(Level5, TheBlocksDecideWhichPlugsAnswer) {
  // Every row begins with the blocks parked in a new game and repeats the moves it builds on. No
  // row has more than one plug live.
  struct Case {
    const char* name;
    const char* moves;
    bool yellow, green, blue;
  };
  // Blue needs every block on its own spot, so r1 on r3's spot is not enough. Green stays live
  // when r1 moves from rect3 to rect1, but goes as soon as r2 leaves yhit6.
  const Case cases[] = {
      {"all parked", "", false, false, true},
      {"one block on a seat", "drag r1 to rect1\n", false, false, false},
      {"and back on its spot", "drag r1 to rect1\ndrag r1 to nxt1\n", false, false, true},
      {"r1 onto r3's spot", "drag r1 to rect1\ndrag r1 to nxt3\n", false, false, false},
      {"the left seats and yhit3", "drag r1 to rect1\ndrag r3 to rect2\ndrag r2 to yhit3\n", true, false, false},
      {"then r2 to yhit6", "drag r1 to rect1\ndrag r3 to rect2\ndrag r2 to yhit3\ndrag r2 to yhit6\n", false, false, false},
      {"the right seats and yhit6", "drag r1 to rect3\ndrag r3 to rect4\ndrag r2 to yhit6\n", false, true, false},
      {"then r1 to rect1", "drag r1 to rect3\ndrag r3 to rect4\ndrag r2 to yhit6\ndrag r1 to rect1\n", false, true, false},
      {"then r2 to yhit3", "drag r1 to rect3\ndrag r3 to rect4\ndrag r2 to yhit6\ndrag r2 to yhit3\n", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game;
    auto* level = start(game);
    ASSERT_EQ(game.play(upTo("wait 20") + "wait 20\n" + c.moves), "");
    auto* board = dynamic_cast<levels::WireBoard*>(level->find("p7"));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->live(1), c.yellow);
    EXPECT_EQ(board->live(2), c.green);
    EXPECT_EQ(board->live(3), c.blue);
    // Only the plugs that answer a press stand at full strength.
    const bool lit[] = {c.yellow, c.green, c.blue};
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(level->find("p7/c" + std::to_string(k))->alpha, lit[k - 1] ? 1.0 : levels::WireBoard::kDeadAlpha) << "c" << k;
  }
}

TEST_F(Level5, BlocksAndPlugsGoBackWhenTheyMissOrTouch) {
  ok(upTo("wait 20") + "wait 20\n");
  auto* board = dynamic_cast<levels::WireBoard*>(l->find("p7"));
  ASSERT_NE(board, nullptr);
  auto* r2 = l->find("p7/r2");
  // Dropped on no seat: back where the drag began, on whole numbers.
  ok("press r2\nmove p7 500 300\nrelease\n");
  EXPECT_EQ(r2->x, 434);
  EXPECT_EQ(r2->y, 223);
  // Into a wall: back at once.
  ok("press r2\nmove p7 400 200\nmove p7 400 85\n");
  // Checked before the release, so it is the move into the wall that sends the block home, not the
  // drop.
  EXPECT_EQ(r2->x, 434);
  EXPECT_EQ(r2->y, 223);
  ok("release\n");
  // Blue is live only with all blocks parked, so this also shows that the board counts r2 as back
  // on its spot.
  EXPECT_TRUE(board->live(3));
  // The blue plug touching a red bar goes home, its line erased, and stays live.
  auto* c3 = l->find("p7/c3");
  ok("press c3\nmove p7 705 330\n");
  // The plug too is home while the press is still held. The next press shows that it can be picked
  // up again afterwards.
  EXPECT_DOUBLE_EQ(c3->x, 775);
  ok("release\npress c3\nmove p7 600 425\nrelease\n");
  EXPECT_DOUBLE_EQ(c3->x, 775);
  EXPECT_TRUE(board->live(3));
  EXPECT_FALSE(board->connected(3));
}

// A higher child index is drawn later, so the plug must hold the last index and the wire's
// container the one just below it. The checks run while the plug is still held.
TEST_F(Level5, AWireIsDrawnAboveTheBoardAndItsBlockersWithItsPlugOnTop) {
  ok(upTo("wait 20") + "wait 20\npress c3\nmove p7 775 425\n");
  auto* board = l->find("p7")->as<rt::Container>();
  const int top = board->numChildren() - 1;
  EXPECT_EQ(board->getChildIndex(*board->getChildByName("c3")), top);
  EXPECT_EQ(board->getChildIndex(*board->getChildByName("mc2")), top - 1);
  EXPECT_FALSE(board->child<rt::Container>("mc2")->graphics.segments().empty());
  ok("release\n");
}

TEST_F(Level5, TheTilePuzzlesAskForAnAdOnEveryMatchAndSolveOnlyWithTheirFlags) {
  // The laptop's code before the mirror is clean: an ad, and nothing else.
  l->goView("z14");
  std::string code;
  // The laptop's code takes 43 taps in all, and only the last one makes the match, so one ad is
  // expected and not one for each tap.
  for (auto [piece, taps] : std::vector<std::pair<int, int>>{{1, 13}, {2, 1}, {3, 18}, {4, 11}})
    for (int i = 0; i < taps; ++i) code += "tap nm" + std::to_string(piece) + "\n";
  ok(code + "wait 150\n");
  EXPECT_EQ(l->currentLabel(), "z14");
  EXPECT_EQ(ads(), 1);
  EXPECT_FALSE(l->a[6]);
  // The colour screen before the note is read: an ad, the tiles stay live.
  l->goView("z15");
  auto* tiles = dynamic_cast<puzzles::TapCycleTiles*>(l->find("color/color_mc"));
  ASSERT_NE(tiles, nullptr);
  std::string reds;
  // Brings each tile to face 1 on a cycle of seven. From face 5 it is (8 - 5) % 7 = 3 taps, by way
  // of 6 and 7; from face 1 it is 7 % 7 = 0.
  for (int k = 1; k <= 6; ++k)
    for (int i = 0; i < (8 - tiles->face(k)) % 7; ++i) reds += "tap c" + std::to_string(k) + "\n";
  ok(reds + "wait 150\n");
  EXPECT_EQ(ads(), 2);
  EXPECT_FALSE(l->a[7]);
  EXPECT_TRUE(tiles->live());
  // Sets the flag directly instead of reading the note. Seven taps on one tile then go once round
  // its faces and make the same match again, this time with the flag in place.
  l->a[4] = true;
  ok("tap c1\ntap c1\ntap c1\ntap c1\ntap c1\ntap c1\ntap c1\nwait 150\n");
  EXPECT_TRUE(l->a[7]);
  EXPECT_EQ(ads(), 3);
}

// The first key tried is the wrong one for its lock and changes nothing. After that, the box's
// picture in the bar follows its state: frame 2 with one lock open, frame 5 with both. The box
// leaves the bar only when the key inside is taken.
TEST_F(Level5, TheLockBoxShowsItsKeysAndGoesOnceTheExitKeyIsTaken) {
  ok(upTo("tap obj6") + "tap obj6\nwait 600\ntap obj8\ntap key_hit1\ntap close10\nwait 600\n");
  EXPECT_FALSE(l->b[7]);
  EXPECT_EQ(dynamic_cast<rt::Clip*>(l->bar.itemClip(6))->currentFrame(), 1);
  ok("tap obj6\nwait 600\ntap obj7\ntap key_hit1\ntap close10\nwait 600\n");
  EXPECT_EQ(dynamic_cast<rt::Clip*>(l->bar.itemClip(6))->currentFrame(), 2);
  EXPECT_TRUE(l->bar.itemClip(6)->visible);
  ok("tap obj6\nwait 600\ntap obj8\ntap key_hit2\nwait 450\ntap close10\nwait 600\n");
  EXPECT_EQ(dynamic_cast<rt::Clip*>(l->bar.itemClip(6))->currentFrame(), 5);
  EXPECT_TRUE(l->bar.holds(6));
  ok("tap obj6\nwait 600\ntap stobj4\ntap close10\nwait 600\n");
  EXPECT_FALSE(l->bar.holds(6));
  EXPECT_TRUE(l->th[7]);
}

// What the hub's picture of the powder cupboard says of its door: shut, as the cupboard's own view
// says, since a tap opens it; open once it has been opened.
TEST_F(Level5, TheHubSaysThePowderCupboardIsShutThenOpen) {
  // Joins the visible texts of the door's picture. If the captions for shut and open showed
  // together, the joined string would match neither.
  auto said = [&] {
    std::string out;
    for (const auto& c : l->find("b_draw/draw_mc/doormc3")->as<rt::Container>()->children())
      if (auto* t = dynamic_cast<const rt::TextField*>(c.get()); t && t->visible) out += t->text;
    return out;
  };
  EXPECT_EQ(said(), "Door: shut");
  ok("tap hit9\nexpect view z12\ntap pwder_hit\ntap backbtn\nexpect view bg1\n");
  EXPECT_EQ(said(), "Door: open");
}

TEST_F(Level5, TheShakeListenersGoWithTheLevel) {
  // Entering the fan's view is what puts the accelerometer listener on the stage.
  ok(upTo("tap hit15") + "tap hit15\n");
  auto& stage = g.runtime.stage();
  EXPECT_TRUE(stage.hasListeners(rt::EventType::Accelerometer));
  auto keep = l->self();  // the level's flags stay readable once it is gone
  // The flags are copied before the level is destroyed, so that whatever the teardown or a late
  // shake writes would show up as a difference.
  const auto before = roomtest::flagValues(*l);
  l->destroy();
  // The host lets go of its own hold on the level as well; from here on keep is what makes reading
  // through l valid.
  g.host->level.reset();
  g.wait(20);
  EXPECT_FALSE(stage.hasListeners(rt::EventType::Accelerometer));
  // The four shakes that stop the fan in a live level change nothing of the level gone.
  ok(shakes(4) + "wait 500\n");
  // The wait before this is 500 ms, longer than the 250 ms a live level takes to act on the fourth
  // shake, so a late step would have had time to run.
  EXPECT_EQ(roomtest::flagValues(*l), before);
}

}  // namespace
