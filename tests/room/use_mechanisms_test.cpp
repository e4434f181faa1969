// Drag-to-use, counted items, release callbacks and the item handed over on back, on a small
// room: a hub with pieces and two counted targets, a work view with a rub spot and a target, and
// a side view with a box that calls a release callback each time it opens.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "room/counted_item.h"
#include "room/drag_proxy.h"
#include "room/release_callback.h"
#include "room/scene_clip.h"

namespace {

using room::AfterDrag;
using room::DragTest;
using room::Effect;

// The geometry carries the tests. The bar shows five slots 70 apart, and the items start at y 3000
// and beyond, off the 640-high stage. In the work view the spot at 300 300 has its rub zones at x
// 250 to 290 and 310 to 350, and its target at x 560 to 640. A "frames" pair is the span of frames
// a child stands on, so moving one changes the view it belongs to.
const char* kLibrary = R"({"symbols":[
 {"name":"USlot","shapes":[{"type":"rect","x":-30,"y":-30,"w":60,"h":60,"fill":"#333333"}]},
 {"name":"UItem","shapes":[{"type":"rect","x":-28,"y":-28,"w":56,"h":56,"fill":"#aa0000"}],
  "children":[{"name":"txt1","text":"","x":-20,"y":-10,"w":40,"h":20}]},
 {"name":"UPick","shapes":[{"type":"rect","x":0,"y":0,"w":30,"h":30,"fill":"#00aa00"}]},
 {"name":"UZone","shapes":[{"type":"rect","x":-20,"y":-20,"w":40,"h":40,"fill":"#777777"}]},
 {"name":"UTarget","shapes":[{"type":"rect","x":-40,"y":-40,"w":80,"h":80,"fill":"#aaaa00"}]},
 {"name":"UArrow","shapes":[{"type":"rect","x":-30,"y":-20,"w":60,"h":40,"fill":"#0000aa"}]},
 {"name":"UScreen","shapes":[{"type":"rect","x":0,"y":0,"w":1136,"h":640,"fill":"#000000"}]},
 {"name":"UProxy","shapes":[{"type":"rect","x":-20,"y":-20,"w":40,"h":40,"fill":"#ffffff"}]},
 {"name":"UProxyTip","shapes":[{"type":"rect","x":-20,"y":-20,"w":40,"h":40,"fill":"#ffffff"}],
  "children":[{"name":"tip","symbol":"UZone","x":100,"y":0,"scaleX":0.25,"scaleY":0.25}]},
 {"name":"USpot","class":"USpot","frames":6,"shapes":[{"type":"rect","x":-60,"y":-30,"w":120,"h":60,"fill":"#554433"}],
  "children":[{"name":"m_hit1","symbol":"UZone","x":-30,"y":0},{"name":"m_hit2","symbol":"UZone","x":30,"y":0},
              {"name":"hits7","symbol":"UTarget","x":300,"y":0}]},
 {"name":"UBox","class":"UBox","frames":2,"shapes":[{"type":"rect","x":0,"y":0,"w":80,"h":80,"fill":"#3344aa"}]},
 {"name":"UBar","shapes":[{"type":"rect","x":-35,"y":-35,"w":70,"h":350,"fill":"#111111"}],
  "children":[
   {"name":"block1","symbol":"USlot","x":0,"y":0},{"name":"block2","symbol":"USlot","x":0,"y":70},
   {"name":"block3","symbol":"USlot","x":0,"y":140},{"name":"block4","symbol":"USlot","x":0,"y":210},
   {"name":"block5","symbol":"USlot","x":0,"y":280},{"name":"block6","symbol":"USlot","x":0,"y":700},
   {"name":"block7","symbol":"USlot","x":0,"y":770},{"name":"block8","symbol":"USlot","x":0,"y":840},
   {"name":"block9","symbol":"USlot","x":0,"y":910},{"name":"block10","symbol":"USlot","x":0,"y":980},
   {"name":"obj1","symbol":"UItem","x":0,"y":3000},{"name":"obj2","symbol":"UItem","x":0,"y":3070},
   {"name":"obj3","symbol":"UItem","x":0,"y":3140},{"name":"obj4","symbol":"UItem","x":0,"y":3210},
   {"name":"obj5","symbol":"UItem","x":0,"y":3280},{"name":"obj6","symbol":"UItem","x":0,"y":3350}]},
 {"name":"UseRoom","class":"UseRoom","frames":4,"labels":{"hub":1,"work":2,"side":3,"end":4},
  "children":[
   {"name":"object1","symbol":"UPick","x":40,"y":40,"frames":[1,1]},
   {"name":"object2","symbol":"UPick","x":100,"y":40,"frames":[1,1]},
   {"name":"object3","symbol":"UPick","x":160,"y":40,"frames":[1,1]},
   {"name":"object4","symbol":"UPick","x":220,"y":40,"frames":[1,1]},
   {"name":"tip1","symbol":"UPick","x":40,"y":120,"frames":[1,1]},
   {"name":"tip2","symbol":"UPick","x":100,"y":120,"frames":[1,1]},
   {"name":"phit1","symbol":"UTarget","x":300,"y":200,"frames":[1,1]},
   {"name":"phit2","symbol":"UTarget","x":500,"y":200,"frames":[1,1]},
   {"name":"spot","symbol":"USpot","x":300,"y":300,"frames":[2,2]},
   {"name":"mob","symbol":"UProxy","x":100,"y":500,"visible":false,"frames":[2,2]},
   {"name":"pen","symbol":"UProxyTip","x":100,"y":500,"visible":false,"frames":[2,2]},
   {"name":"box","symbol":"UBox","x":300,"y":300,"frames":[3,3]},
   {"name":"inventory","symbol":"UBar","x":1080,"y":150},
   {"name":"prev_inv","symbol":"UArrow","x":1000,"y":80},{"name":"next_inv","symbol":"UArrow","x":1000,"y":560},
   {"name":"prev_hit","symbol":"UArrow","x":1000,"y":80},{"name":"next_hit","symbol":"UArrow","x":1000,"y":560},
   {"name":"back_btn","symbol":"UArrow","x":60,"y":590},
   {"name":"panel_stop_mc","symbol":"UScreen","visible":false},
   {"name":"stop_action_mc","symbol":"UScreen","visible":false}]}
]})";

// The members are built before the constructor body runs, so the mechanism rows below name views
// that are added only afterwards. Taps and frame rows reach the mechanisms by handler name, so a
// name in a view's wires or a clip row has to match the one in the mechanism's row.
class UseRoom : public room::RoomLevel {
 public:
  UseRoom() : RoomLevel(params()) {
    // The names candlefun and hitfunction are the pickup and use handlers of the counted row
    // below, while object1 to object4 go through the ordinary pickup.
    addView({"hub", "", true, {{"back_btn", "backfun"}, {"object1", "addinv"}, {"object2", "addinv"},
                                   {"object3", "addinv"}, {"object4", "addinv"}, {"tip1", "candlefun"},
                                   {"tip2", "candlefun"}, {"phit1", "hitfunction"}, {"phit2", "hitfunction"}},
             {}});
    addView({"work", "hub", false, {{"back_btn", "backfun"}}, {}});
    addView({"side", "hub", false, {{"back_btn", "backfun"}}, {}});
    // On back with open36 set, n3 is set at once and item 3 goes to the bar 200 ms later, unless
    // the player already took it.
    backHandovers = {{"open36", 3, "n3", 200}};
    // This covers the room's own drags. A DragProxy that a test makes on the running room has to
    // call wireStarts itself.
    onSetup = [this] { drags.wireStarts(); };
  }
  // Each family has to reach the highest number its rows use: open38 of 40, a19 of 20, b10 of 10.
  room::FlagFamily& n = flags.family("n", 6);
  room::FlagFamily& a = flags.family("a", 20);
  room::FlagFamily& open = flags.family("open", 40);
  room::FlagFamily& bt = flags.family("bt", 2);
  room::FlagFamily& b = flags.family("b", 10);
  room::FlagFamily& pr = flags.family("pr", 2);
  // The frame the spot stops on tells which row acted: 6 for item 1, 4 for item 2, and 5 for the
  // rows that tests add for item 4.
  room::DragProxy drags{*this,
                        {
                            // Item 1: a rub over the spot's two zones, three passes.
                            {.item = 1, .start = "dragfun", .move = "move2fun", .release = "up2fun",
                             .views = {"work"}, .proxy = "mob", .rub = room::DragRub{"spot/m_hit1", "spot/m_hit2", 3},
                             .effects = {{Effect::Kind::Stop, "spot", 6}}},
                            // Item 2: the proxy's tip on the target, once `open38` holds; not selectable.
                            {.item = 2, .start = "drafun1", .move = "movef1", .release = "upf1", .views = {"work"},
                             .startFlag = "open38", .proxy = "pen", .part = "tip", .targets = {"spot/hits7"},
                             .once = "a17", .effects = {{Effect::Kind::Stop, "spot", 4}}, .selectable = false},
                        }};
  // Two pieces make the count 2. Using the item on phit1 sets b9 and leaves 1; using it on phit2
  // sets b10, removes the item, sets a19 and calls the host's interstitial.
  room::CountedItems counted{*this,
                             {{.item = 5, .pickup = "candlefun", .use = "hitfunction", .pieceStem = "tip",
                               .pieceFlags = {"bt1", "bt2"}, .text = "txt1",
                               .targets = {{"phit1", "b9", {}}, {"phit2", "b10", {}}},
                               .removedOnce = "a19", .interstitialOnRemoval = true}}};
  // A call made while pr2 is clear does not spend a11, so a later opening of the box can still
  // release items 1 and 3.
  room::ReleaseCallbacks callbacks{*this, {{.name = "freefn", .guard = {"pr2"}, .once = "a11", .items = {1, 3}}}};

 private:
  // Static, because the base class initializer calls it before any member of the room exists. The
  // 6 and 10 match the obj and block clips of the bar, and "end" is a label of the room's symbol.
  static room::RoomParams params() {
    room::RoomParams p = roomtest::testParams(6, 10, "end");
    p.handoverMs = 1e9;
    return p;
  }
};

// Table tests call SetUp themselves for each case, since flags, bar and rub progress live in the
// room and would leak into the next one.
struct Use : ::testing::Test {
  std::unique_ptr<roomtest::Game> g;
  UseRoom* room = nullptr;
  // A fresh game and room; cases of a table each start with one.
  void SetUp() override {
    // The level goes with its game, so the pointer is cleared before the reset leaves it dangling.
    room = nullptr;
    g.reset();  // one runtime at a time
    g = std::make_unique<roomtest::Game>();
    g->runtime.library.loadText(kLibrary, "use.json");
    g->runtime.classes.add<UseRoom>("UseRoom");
    // Frame 1 stops, so a spot still on 1 means no effect has run. Frame 6 also sets open3, which
    // shows that an effect's stop runs the row of the frame it lands on. All of this is registered
    // before start builds the room.
    room::registerClipRows(g->runtime.classes,
                           {{"USpot", {{1, {room::act::stop()}}, {6, {room::act::stop(), room::act::setFlag("open3")}}}},
                            {"UBox", {{1, {room::act::stop()}}, {2, {room::act::stop(), room::act::call("freefn")}}}}});
    room = dynamic_cast<UseRoom*>(&g->start("UseRoom"));
    ASSERT_NE(room, nullptr);
  }
  // An empty result means the script ran and its expectations held. A fatal failure leaves just
  // this helper, so the calling test goes on.
  void play(const std::string& s) { ASSERT_EQ(g->play(s), ""); }
  // Works in the hub, where the objects stand. The order given is the slot order: take({4, 3})
  // puts item 4 on slot 1 and item 3 on slot 2.
  void take(std::initializer_list<int> items) {
    for (int i : items) play("tap object" + std::to_string(i) + "\n");
  }
  rt::DisplayObject* item(int n) { return room->bar.itemClip(n); }
  // An empty slot reads 0.
  int on(int k) { return room->bar.slot(k).objectId; }
  // The spot stands in the work view alone. It is looked up on every call, so no test keeps a clip
  // pointer across a view change.
  rt::Clip* spot() { return dynamic_cast<rt::Clip*>(room->find("spot")); }
  // Stage points of the spot's zones and target, and a point clear of all of them.
  static std::string zone1() { return "move 270 300\n"; }
  static std::string zone2() { return "move 330 300\n"; }
  // The 40-wide proxy centred on 300 covers 280 to 320 and overlaps both zones by 10, although the
  // pointer itself is in neither. Centred on 270 or 330 it reaches just one zone, so resizing the
  // proxy or the zones changes what these points mean.
  static std::string both() { return "move 300 300\n"; }
  static std::string clear() { return "move 300 450\n"; }
  std::string text(int n) {
    return dynamic_cast<rt::TextField*>(item(n)->as<rt::Container>()->getChildByName("txt1"))->text;
  }
};

TEST_F(Use, MechanismRowsNameOnlyWhatTheLevelHas) {
  EXPECT_TRUE(room->drags.misses().empty());
  EXPECT_TRUE(room->counted.misses().empty());
  EXPECT_TRUE(room->callbacks.misses().empty());
  // Mistakes are collected, not thrown, so a single row can report all seven. Item 9 exceeds the
  // six items, a99 the twenty flags of its family, and "s" serves as both start and move.
  room::DragProxy bad{*room, {{.item = 9, .start = "s", .move = "s", .release = "r", .views = {"nowhere"},
                               .startFlag = "zz1", .proxy = "spot/mob", .once = "a99"}}};
  // Item, start flag, one-shot, a handler twice, a proxy not on the level, no target, view.
  EXPECT_EQ(bad.misses().size(), 7u);
}

TEST_F(Use, ADragStartsOnlyInItsViewAndTheItemIsSelectedEitherWay) {
  take({1});
  play("press obj1\nrelease\n");  // the hub: no drag, but the item is held and marked
  EXPECT_FALSE(room->drags.dragging());
  EXPECT_TRUE(item(1)->visible);
  EXPECT_EQ(room->dummy, 1);
  EXPECT_DOUBLE_EQ(item(1)->alpha, 0.4);
  room->goView("work");
  play("press obj1\n");
  // dragging() gives the number of the dragged item and tests false when there is none.
  EXPECT_EQ(room->drags.dragging(), 1);
  EXPECT_FALSE(item(1)->visible);
  auto* mob = room->find("mob");
  EXPECT_TRUE(mob->visible);
  EXPECT_EQ(mob->localToGlobal({0, 0}), g->runtime.input.pointer());  // centred on the pointer
  play("release\n");  // without moving: everything as it was
  EXPECT_FALSE(mob->visible);
  EXPECT_TRUE(item(1)->visible);
  EXPECT_DOUBLE_EQ(item(1)->alpha, 0.4);  // the mark stays
  // The press was on the bar at x 1080, far from the zones, so showing the proxy there counts
  // nothing.
  EXPECT_EQ(room->drags.rub(1).count, 0);
  EXPECT_EQ(room->drags.rub(1).count1, 0);
}

struct RubCase {
  const char* name;
  std::string moves;  // after the press in the work view, before the release
  // count is 1 while zone 1 has been touched and zone 2 is awaited, and drops to 0 when the pass
  // completes; passes is the total of completed ones.
  int count, passes;
};

// Zone 1 is taken before zone 2 within one move, which is why a move over both leaves 0 and 1, not
// an armed pass. No case reaches the third pass, so the item is back in the bar after each
// release.
TEST_F(Use, RubCountsPassesZoneOneThenZoneTwo) {
  const RubCase cases[] = {
      {"zone 2 first counts nothing", zone2(), 0, 0},
      {"zone 1 arms the pass", zone1(), 1, 0},
      {"zone 1 twice counts no more", zone1() + clear() + zone1(), 1, 0},
      {"zone 1 then 2 is a pass", zone1() + zone2(), 0, 1},
      {"one move over both zones is a whole pass", both(), 0, 1},
      {"two passes", zone1() + zone2() + zone1() + zone2(), 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    take({1});
    room->goView("work");
    play("press obj1\n" + c.moves + "release\n");
    EXPECT_EQ(room->drags.rub(1).count, c.count);
    EXPECT_EQ(room->drags.rub(1).count1, c.passes);
    EXPECT_TRUE(item(1)->visible);
  }
}

// The first drag leaves two passes, the second arms a third and lets go. The view changes keep
// both numbers, so one touch of zone 2 is enough at the end.
TEST_F(Use, RubProgressSurvivesReleasesAndViewChangesAndTheLastPassUsesTheItem) {
  take({1, 2, 3});
  room->goView("work");
  play("press obj1\n" + zone1() + zone2() + zone1() + zone2() + "release\n");
  play("press obj1\n" + zone1() + "release\n");
  room->goView("side");
  room->goView("work");
  EXPECT_EQ(spot()->currentFrame(), 1);
  play("press obj1\n" + zone2());  // a new drag touching zone 2 first completes the third pass
  // The effect comes with the move that completes the pass, while the button is still down.
  EXPECT_EQ(spot()->currentFrame(), 6);
  EXPECT_TRUE(room->open[3]);
  EXPECT_FALSE(room->find("mob")->visible);
  EXPECT_FALSE(item(1)->visible);
  EXPECT_FALSE(room->bar.holds(1));
  EXPECT_EQ(on(1), 2);  // the later items moved down one slot
  EXPECT_EQ(on(2), 3);
  // A release during a drag shows the item again; here the drag ended with the last pass, so the
  // used item has to stay hidden.
  play("release\n");  // finds no drag
  EXPECT_FALSE(item(1)->visible);
}

TEST_F(Use, AGatedDragOnATestedPartActsOnceAndIsNeverSelected) {
  take({1, 2});
  room->goView("work");
  play("press obj2\n");  // before `open38`: nothing at all
  EXPECT_FALSE(room->drags.dragging());
  EXPECT_FALSE(room->dummy.has_value());
  room->open[38] = true;
  // The proxy itself over the target is not enough: its tip is tested.
  play("press obj2\nmove 600 300\n");
  // With the pointer at 600 the tip spans 695 to 705, beyond the target's edge at 640.
  EXPECT_EQ(spot()->currentFrame(), 1);
  play("release\n");
  EXPECT_TRUE(item(2)->visible);
  EXPECT_FALSE(room->a[17]);
  play("press obj2\nmove 500 300\n");  // the tip 100 units right of the pointer lands on the target
  EXPECT_EQ(spot()->currentFrame(), 4);
  EXPECT_TRUE(room->a[17]);
  EXPECT_FALSE(room->bar.holds(2));
  EXPECT_FALSE(room->dummy.has_value());
  play("release\n");
}

struct AfterCase {
  AfterDrag after;
  DragTest test;
  // holds is whether the item still has its slot, shown whether its clip is visible; HideKeepSlot
  // is the case where the two differ.
  bool holds, shown;
};

TEST_F(Use, AfterASuccessTheRowSaysWhatBecomesOfTheItem) {
  const AfterCase cases[] = {
      {AfterDrag::Remove, DragTest::OnMove, false, false},
      {AfterDrag::HideKeepSlot, DragTest::OnMove, true, false},
      {AfterDrag::ShowAgain, DragTest::OnRelease, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.after));
    SetUp();
    // The proxy refers to the current room, so it is declared inside the loop and is gone before
    // the next SetUp destroys that room. Item 4 has no row in the room's own drags.
    room::DragProxy d{*room, {{.item = 4, .start = "s4", .move = "m4", .release = "u4", .views = {"work"},
                               .proxy = "mob", .targets = {"spot/hits7"}, .test = c.test,
                               .effects = {{Effect::Kind::Stop, "spot", 5}}, .after = c.after}}};
    d.wireStarts();
    take({4, 3});
    room->goView("work");
    play("press obj4\nmove 600 300\n");
    // At this point the proxy is over the target with the button down: an OnMove row has acted, an
    // OnRelease row has not.
    EXPECT_EQ(spot()->currentFrame(), c.test == DragTest::OnMove ? 5 : 1);
    play("release\n");
    EXPECT_EQ(spot()->currentFrame(), 5);
    EXPECT_EQ(room->bar.holds(4), c.holds);
    EXPECT_EQ(item(4)->visible, c.shown);
    // Removing item 4 moves item 3 down to slot 1; a kept slot stays taken even when its item is
    // hidden.
    EXPECT_EQ(on(1), c.holds ? 4 : 3);
  }
}

TEST_F(Use, ADelayedSuccessTakesTheItemAtOnceAndIgnoresTheRelease) {
  room::DragProxy d{*room, {{.item = 4, .start = "s4", .move = "m4", .release = "u4", .views = {"work"},
                             .proxy = "mob", .targets = {"spot/hits7"}, .effects = {{Effect::Kind::Stop, "spot", 5}},
                             .successDelayMs = 1000}}};
  d.wireStarts();
  take({4});
  room->goView("work");
  // The success comes at 600 300. The release and the further move both fall within the 1000 ms
  // before the effect runs.
  play("press obj4\nmove 600 300\nrelease\nmove 700 300\n");
  EXPECT_FALSE(room->bar.holds(4));
  EXPECT_TRUE(room->find("mob")->visible);
  EXPECT_EQ(room->find("mob")->localToGlobal({0, 0}).x, 700);  // still following the pointer
  EXPECT_EQ(spot()->currentFrame(), 1);
  g->wait(1000);
  EXPECT_EQ(spot()->currentFrame(), 5);
  EXPECT_FALSE(room->find("mob")->visible);
}

TEST_F(Use, CountedPiecesShareOneSlotInAnyOrder) {
  for (const char* order : {"tap tip1\ntap tip2\n", "tap tip2\ntap tip1\n"}) {
    SCOPED_TRACE(order);
    SetUp();
    take({1});
    play(order);
    EXPECT_EQ(room->counted.counts(5).shown, 2);
    EXPECT_EQ(room->counted.counts(5).collected, 2);
    EXPECT_EQ(text(5), "2");
    EXPECT_EQ(on(1), 1);
    // The second piece raises the count on slot 2 and takes no slot of its own.
    EXPECT_EQ(on(2), 5);
    EXPECT_EQ(on(3), 0);
    EXPECT_TRUE(room->bt[1] && room->bt[2]);
  }
}

TEST_F(Use, ACountedItemIsUsedOncePerTargetOnlyWhenCompleteAndLeavesAfterTheLast) {
  // An incomplete item can be selected, but the target refuses it and the selection stays.
  play("tap tip1\ntap obj5\ntap phit1\n");  // a piece still missing
  EXPECT_EQ(room->dummy, 5);
  EXPECT_FALSE(room->b[9]);
  play("tap tip2\ntap obj5\ntap phit1\n");
  EXPECT_TRUE(room->b[9]);
  EXPECT_EQ(text(5), "1");
  EXPECT_FALSE(room->dummy.has_value());  // no item held and none marked
  EXPECT_DOUBLE_EQ(item(5)->alpha, 1);
  play("tap phit2\n");  // needs the item selected again
  EXPECT_FALSE(room->b[10]);
  play("tap obj5\ntap phit1\n");  // served already
  EXPECT_EQ(text(5), "1");
  EXPECT_EQ(room->dummy, 5);
  EXPECT_TRUE(g->host->calls.empty());
  // Item 5 is still selected after the refused tap and through this pickup, so phit2 takes it
  // without another tap on obj5. Item 1 lands on slot 2 and moves to slot 1 when item 5 leaves.
  take({1});
  play("tap phit2\n");
  EXPECT_TRUE(room->a[19]);
  EXPECT_FALSE(room->bar.holds(5));
  EXPECT_EQ(on(1), 1);
  EXPECT_EQ(g->host->calls, std::vector<std::string>{"interAdFun"});
}

TEST_F(Use, AReleaseCallbackActsOnceItsGuardHoldsAndOnlyOnce) {
  take({1, 2, 3, 4});
  // The release has to go by the slot, not by visibility, and must not bring the hidden clip back.
  item(3)->visible = false;  // hidden since its last use, keeping its slot
  room->goView("side");
  auto* box = dynamic_cast<rt::Clip*>(room->find("box"));
  box->gotoAndStop(2);  // guard clear: nothing
  EXPECT_TRUE(room->bar.holds(1));
  EXPECT_FALSE(room->a[11]);
  room->pr[2] = true;
  // Leaving and coming back gives a box that can open again; its frame 2 row makes the call anew,
  // this time with the guard set.
  room->goView("hub");
  room->goView("side");
  dynamic_cast<rt::Clip*>(room->find("box"))->gotoAndStop(2);
  EXPECT_TRUE(room->a[11]);
  EXPECT_FALSE(room->bar.holds(1));
  EXPECT_FALSE(room->bar.holds(3));
  EXPECT_FALSE(item(3)->visible);
  EXPECT_EQ(on(1), 2);
  EXPECT_EQ(on(2), 4);
  room->store(3);
  room->compact();
  // The result tells whether a callback of that name exists, not whether it did anything.
  EXPECT_FALSE(room->call("nothing"));
  EXPECT_TRUE(room->call("freefn"));  // spent: item 3 stays
  EXPECT_TRUE(room->bar.holds(3));
}

struct HandoverCase {
  const char* name;
  bool condition, tapped;
  int slot3;  // the item on slot 3 200 ms after the back press
};

TEST_F(Use, BackHandsOverTheRevealedItemThatWasLeftLying) {
  const HandoverCase cases[] = {
      {"before the reveal nothing is handed over", false, false, 0},
      {"left lying: stored 200 ms after back", true, false, 3},
      {"tapped: no second copy", true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Items 1 and 2 fill the first two slots, so a handed-over item 3 lands on slot 3 and a second
    // copy would show on slot 4.
    take({1, 2});
    if (c.tapped) take({3});
    room->goView("work");
    room->open[36] = c.condition;
    play("tap back_btn\n");
    EXPECT_EQ(room->currentLabel(), "hub");
    // The flag is set with the back press itself, ahead of the item.
    EXPECT_EQ(room->n[3], c.condition);
    g->wait(150);
    EXPECT_EQ(on(3), c.tapped ? 3 : 0);
    // 150 and 60 make 210 ms, just past the 200 ms delay, so the two checks stand on either side
    // of the hand-over.
    g->wait(60);
    EXPECT_EQ(on(3), c.slot3);
    EXPECT_EQ(on(4), 0);
  }
}

}  // namespace
