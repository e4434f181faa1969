// The room machinery on a small test room: a hub full of collectables and a bar of 15 or 30 slots.
#include <gtest/gtest.h>

#include <sstream>

#include "fake_host.h"

namespace {

// More than the 15 slots of the small bar, so a full bar still leaves items to try; the 30-slot
// bar can hold them all. The flag family, the item clips and the pick-up clips are all sized by
// it.
constexpr int kItems = 25;

// A room of two views, "hub" and "side", with collectables object1..object25 on the hub.
class TestRoom : public room::RoomLevel {
 public:
  // The flag families below are member initialisers, so they exist before this body runs and the
  // names used in the rows here already have their flags.
  TestRoom(int slots, room::PickupOrder order, bool consumes) : RoomLevel(params(slots, order)) {
    // Item 2 uses up item 1; item 10 would use up item 9.
    if (consumes) cleanups = {{"n2", "e1", "", 1, ""}, {"n10", "e2", "", 9, ""}};
    // Item 3 on the target while a1 holds; item 4 on it once.
    ruleItems = {0, 3, 4};
    // The first number of a rule indexes ruleItems, whose entry 0 is a filler: rule 1 takes
    // ruleItems[1], item 3, and its success shows as h1; rule 2 takes item 4 and shows as h2.
    rules = {{1, "", "hits1", false, {}, false, "a1", ""}, {2, "", "hits1", false, {}, true, "", "a2"}};
    // Hub and side name each other as parent, so the back button goes round between the two
    // without end.
    room::ViewDef hub{"hub", "side", true, {{"back_btn", "backfun"}, {"next_inv", "movenext_inv"}, {"prev_inv", "moveprev_inv"}}, {}};
    for (int i = 1; i <= kItems; ++i) {
      hub.wires.push_back({room::numbered("object", i), "addinv"});
      hub.wires.push_back({"hits1", "hitfunction"});
      // The flag n with the item's number, set by the pick-up, hides the matching clip again when
      // the hub is re-entered; without this row a taken item could show up a second time.
      hub.restores.push_back({room::numbered("n", i), room::Restore::Kind::Hide, room::numbered("object", i)});
    }
    addView(hub);
    addView({"side", "hub", false, {}, {}});
  }
  // References into the flag book of the base class, so a test that writes room->a[1] changes the
  // same flag a rule finds under the name "a1". Numbers start at 1, hence kItems gives n1 to n25.
  room::FlagFamily& n = flags.family("n", kItems);
  room::FlagFamily& e = flags.family("e", 2);
  room::FlagFamily& a = flags.family("a", 2);
  room::FlagFamily& hi = flags.family("hi", 2);
  room::FlagFamily& h = flags.family("h", 2);

 private:
  // Static because it runs while the base class is being initialised, before there is a TestRoom
  // to call it on. The label "end" must match the one library() gives to frame 3.
  static room::RoomParams params(int slots, room::PickupOrder order) {
    room::RoomParams p = roomtest::testParams(kItems, slots, "end");
    p.pickupOrder = order;
    return p;
  }
};

std::string rect(int x, int y, int w, int h, const char* fill) {
  std::ostringstream s;
  s << R"({"type":"rect","x":)" << x << R"(,"y":)" << y << R"(,"w":)" << w << R"(,"h":)" << h << R"(,"fill":")" << fill << R"("})";
  return s.str();
}
// The extra text goes in as it stands before the closing brace, so it has to start with its own
// comma, as in ,"frames":[1,1].
std::string placed(const std::string& name, const std::string& symbol, double x, double y, const std::string& extra = "") {
  std::ostringstream s;
  s << R"({"name":")" << name << R"(","symbol":")" << symbol << R"(","x":)" << x << R"(,"y":)" << y << extra << "}";
  return s.str();
}

// Builds the symbol library of the test room as JSON text. The room symbol and its class are both
// named TestRoom plus the slot count, the name start() registers and creates, so the three must
// change together.
std::string library(int slots) {
  std::ostringstream j;
  std::string tag = "R" + std::to_string(slots);
  // Writes a comma after every symbol, which stays valid JSON because the room symbol is written
  // last, without one.
  auto sym = [&](const std::string& name, const std::string& shapes, const std::string& more = "") {
    j << R"({"name":")" << tag << name << R"(","shapes":[)" << shapes << "]" << more << "},";
  };
  sym("Slot", rect(-30, -30, 60, 60, "#333333"));
  sym("Item", rect(-28, -28, 56, 56, "#aa0000"));
  sym("Pick", rect(0, 0, 30, 30, "#00aa00"));
  sym("Arrow", rect(-30, -20, 60, 40, "#0000aa"));
  sym("Cover", rect(-32, -22, 64, 44, "#222222"));
  sym("Screen", rect(0, 0, 1136, 640, "#000000"));
  sym("Target", rect(0, 0, 80, 80, "#aaaa00"));
  std::string bar;
  // The first five blocks stand 70 apart from y 0 and the rest from y 700. With the bar at y 150,
  // block6 lands at 850 on the stage, below its 640 height, so slots past the first page are out
  // of sight at their own homes.
  for (int k = 1; k <= slots + 1; ++k)
    bar += placed("block" + std::to_string(k), tag + "Slot", 0, k <= 5 ? (k - 1) * 70 : 700 + (k - 6) * 70) + ",";
  // Items start far below the stage, obj1 at y 3070 in the bar, and come into view when a store or
  // a page change moves them onto a slot.
  for (int n = 1; n <= kItems; ++n) bar += placed("obj" + std::to_string(n), tag + "Item", 0, 3000 + n * 70) + ",";
  // Drops the comma after the last child, which JSON does not allow.
  bar.pop_back();
  sym("Bar", rect(-35, -35, 70, 350, "#111111"), R"(,"children":[)" + bar + "]");
  std::string kids;
  // Ten to a row, 80 apart: object11 opens the second row at 40,140 and object25 stands at
  // 360,220. Clear of each other and of the target, they can be tapped by name. They are on frame
  // 1, the hub, and on no other.
  for (int n = 1; n <= kItems; ++n)
    kids += placed("object" + std::to_string(n), tag + "Pick", 40 + ((n - 1) % 10) * 80, 60 + ((n - 1) / 10) * 80, R"(,"frames":[1,1])") + ",";
  kids += placed("hits1", tag + "Target", 300, 400, R"(,"frames":[1,1])") + ",";
  const std::string all = R"(,"frames":[1,3])";
  kids += placed("inventory", tag + "Bar", 1080, 150, all) + ",";
  // A cover comes after its arrow and is 2 pixels larger on each side, so while visible it lies
  // over the whole arrow. That is what makes its visibility the sign of a disabled arrow.
  kids += placed("prev_inv", tag + "Arrow", 1080, 80, all + R"(,"alpha":0.5)") + "," + placed("prev_hit", tag + "Cover", 1080, 80, all) + ",";
  kids += placed("next_inv", tag + "Arrow", 1080, 560, all + R"(,"alpha":0.5)") + "," + placed("next_hit", tag + "Cover", 1080, 560, all) + ",";
  kids += placed("back_btn", tag + "Arrow", 60, 590, all) + ",";
  // Both blockers fill the stage and come last, above everything else, so they have to start
  // invisible or no tap would reach the room.
  kids += placed("panel_stop_mc", tag + "Screen", 0, 0, all + R"(,"visible":false)") + ",";
  kids += placed("stop_action_mc", tag + "Screen", 0, 0, all + R"(,"visible":false)");
  j << R"({"name":"TestRoom)" << slots << R"(","class":"TestRoom)" << slots
    << R"(","frames":3,"labels":{"hub":1,"side":2,"end":3},"shapes":[],"children":[)" << kids << "]}";
  return R"({"symbols":[)" + j.str() + "]}";
}

struct Room : ::testing::Test {
  roomtest::Game g;
  TestRoom* room = nullptr;
  // The library and the class must be in place before g.start creates the level by name. The
  // factory captures by value because the registry keeps it after this function has returned.
  void start(int slots, room::PickupOrder order = room::PickupOrder::CompactThenStore, bool consumes = false) {
    g.runtime.library.loadText(library(slots), "room" + std::to_string(slots) + ".json");
    g.runtime.classes.add("TestRoom" + std::to_string(slots),
                          [slots, order, consumes] { return std::make_shared<TestRoom>(slots, order, consumes); });
    room = dynamic_cast<TestRoom*>(&g.start("TestRoom" + std::to_string(slots)));
    ASSERT_NE(room, nullptr);
  }
  // Takes the items from..to, both included, in that order, so on an empty bar item n lands on
  // slot n. A failed tap ends this helper but not the test that called it.
  void take(int from, int to) {
    std::string s;
    for (int n = from; n <= to; ++n) s += "tap object" + std::to_string(n) + "\n";
    ASSERT_EQ(g.play(s), "");
  }
  // removeItem just empties the slot; compact then moves the later items down. Tests that need a
  // gap to stay open call the two separately.
  void remove(int n) {
    room->removeItem(n);
    room->compact();
  }
  // Read from the cover rather than the arrow: the cover is shown while the arrow is disabled.
  bool nextEnabled() { return !room->getChildByName("next_hit")->visible; }
  bool prevEnabled() { return !room->getChildByName("prev_hit")->visible; }
  double nextAlpha() { return room->getChildByName("next_inv")->alpha; }
  // The item on slot k, and where its clip stands.
  int on(int k) { return room->bar.slot(k).objectId; }
  // In the bar's own coordinates, like the slot homes and the parking point, so the three can be
  // compared directly.
  rt::Point at(int n) { auto* c = room->bar.itemClip(n); return {c->x, c->y}; }
  rt::Point home(int k) { return room->bar.slot(k).home; }
};

TEST_F(Room, RemovalClosesTheGapKeepingOrderAndTheNextStoreGoesBehind) {
  start(15);
  take(1, 3);
  remove(2);
  EXPECT_EQ(on(1), 1);
  EXPECT_EQ(on(2), 3);
  EXPECT_EQ(on(3), 0);
  // The link is kept both ways: slot 2 names item 3 and item 3 names slot 2. A compaction has to
  // update both, and move the clip too.
  EXPECT_EQ(room->bar.item(3).blockid, 2);
  EXPECT_EQ(at(3), home(2));
  EXPECT_FALSE(room->bar.itemClip(2)->visible);
  take(4, 4);
  EXPECT_EQ(on(3), 4);
  remove(4);  // the last taken slot: the others stay
  EXPECT_EQ(on(1), 1);
  EXPECT_EQ(on(2), 3);
  room->removeItem(4);  // no longer held: nothing happens
  EXPECT_EQ(on(2), 3);
}

TEST_F(Room, TheNextArrowFollowsTheSixthSlotAfterACompaction) {
  start(15);
  take(1, 5);
  EXPECT_FALSE(nextEnabled());
  take(6, 6);  // compaction ran before the store: the arrow still shows the bar without item 6
  EXPECT_FALSE(nextEnabled());
  take(7, 7);
  EXPECT_TRUE(nextEnabled());
  EXPECT_DOUBLE_EQ(nextAlpha(), 1);
  ASSERT_EQ(g.play("tap next_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 1);
  // Page numbers count from 0 with five slots a page, so page 1 shows slots 6 to 10 on the homes
  // of slots 1 to 5. Items of earlier slots go to the parking point, since their own homes are now
  // in use.
  EXPECT_EQ(at(6), home(1));
  EXPECT_EQ(at(7), home(2));
  EXPECT_EQ(at(1), room->bar.params().parking);
  EXPECT_TRUE(prevEnabled());
  EXPECT_FALSE(nextEnabled());
  // Emptying page 2 while it is shown leaves it shown; back on page 1 the next arrow is off.
  remove(6);
  remove(6);
  remove(7);
  EXPECT_EQ(room->bar.page(), 1);
  EXPECT_EQ(on(6), 0);
  ASSERT_EQ(g.play("tap prev_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 0);
  EXPECT_FALSE(prevEnabled());
  EXPECT_FALSE(nextEnabled());
  EXPECT_DOUBLE_EQ(nextAlpha(), 0.5);
  EXPECT_EQ(at(1), home(1));
}

TEST_F(Room, AnItemStoredWhileALaterPageIsShownWaitsOnItsSlot) {
  start(15);
  take(1, 7);
  ASSERT_EQ(g.play("tap next_inv\n"), "");
  take(8, 8);
  EXPECT_EQ(at(8), home(3));       // slot 8 is the third shown on page 2
  ASSERT_EQ(g.play("tap prev_inv\n"), "");
  EXPECT_EQ(at(8), home(8));       // out of sight again
  EXPECT_EQ(at(5), home(5));
}

struct OrderCase {
  room::PickupOrder order;
  std::vector<int> row;  // the items on slots 1 to 3 after taking item 2, which uses up item 1
};
struct RoomOrder : Room, ::testing::WithParamInterface<OrderCase> {};

TEST_P(RoomOrder, DecidesWhereAnItemThatUsesUpAnotherGoes) {
  start(15, GetParam().order, true);
  // Before the last tap the slots hold 1, 3, 4, and taking item 2 frees slot 1. Compacting first
  // gives 3, 4 and then 2 behind them; storing first puts 2 into the free slot 1, which leaves no
  // gap to close.
  ASSERT_EQ(g.play("tap object1\ntap object3\ntap object4\ntap object2\n"), "");
  EXPECT_EQ((std::vector<int>{on(1), on(2), on(3)}), GetParam().row);
  EXPECT_EQ(on(4), 0);
  EXPECT_FALSE(room->bar.itemClip(1)->visible);
}
INSTANTIATE_TEST_SUITE_P(PickupOrders, RoomOrder,
                         ::testing::Values(OrderCase{room::PickupOrder::CompactThenStore, {3, 4, 2}},
                                           OrderCase{room::PickupOrder::StoreThenCompact, {2, 3, 4}}),
                         [](const ::testing::TestParamInfo<OrderCase>& p) {
                           // GoogleTest appends this to the test's name, so it must be unique for
                           // each case and made of letters, digits or underscores.
                           return p.param.order == room::PickupOrder::CompactThenStore ? "CompactThenStore" : "StoreThenCompact";
                         });

TEST_F(Room, CompactionClosesSeveralGapsAtOnce) {
  start(15);
  take(1, 5);
  // No compaction between the two removals, so a single pass meets 1, _, 3, _, 5 and must move
  // item 3 by one slot and item 5 by two.
  room->removeItem(2);
  room->removeItem(4);
  room->compact();
  EXPECT_EQ((std::vector<int>{on(1), on(2), on(3), on(4)}), (std::vector<int>{1, 3, 5, 0}));
  EXPECT_EQ(at(5), home(3));
}

TEST_F(Room, AConsumptionOfAnItemNeverStoredRemovesNothing) {
  start(15, room::PickupOrder::CompactThenStore, true);
  take(3, 4);
  take(10, 10);
  // The flag of the cleanup is set even though item 9 was never taken; the row of items simply
  // grows by item 10.
  EXPECT_TRUE(room->e[2]);
  EXPECT_EQ(on(1), 3);
  EXPECT_EQ(on(2), 4);
  EXPECT_EQ(on(3), 10);
}

TEST_F(Room, UseRulesKeepTheirGuardsAndOneShots) {
  start(15);
  take(3, 4);
  ASSERT_EQ(g.play("tap obj3\ntap hits1\nexpect flag h1 no\n"), "");  // a1 does not hold
  // A use whose guard fails leaves the item selected, so the second tap on the target below needs
  // no new selection.
  EXPECT_EQ(room->dummy, 3);
  room->a[1] = true;
  ASSERT_EQ(g.play("tap hits1\nexpect flag h1 yes\nexpect visible obj3 no\n"), "");
  EXPECT_FALSE(room->dummy);
  EXPECT_EQ(on(1), 4);
  ASSERT_EQ(g.play("tap obj4\ntap hits1\nexpect flag a2 yes\nexpect flag h2 yes\n"), "");
  // The failed try and the two successful uses together ask the host for one interstitial and
  // nothing else.
  EXPECT_EQ(g.host->calls, std::vector<std::string>{"interAdFun"});
}

TEST_F(Room, AFullBarRefusesAPickUp) {
  start(15);
  take(1, 15);
  // A refused pick-up changes nothing: the clip stays and its flag stays off, so the item can
  // still be taken once there is room.
  ASSERT_EQ(g.play("tap object16\nexpect visible object16 yes\nexpect flag n16 no\n"), "");
  EXPECT_FALSE(room->bar.holds(16));
}

TEST_F(Room, AFullBarTakesAnItemThatUsesUpOneHeld) {
  start(15, room::PickupOrder::CompactThenStore, true);
  take(1, 1);
  take(3, 8);
  take(11, 18);  // fifteen items (none of them 9 or 10, the other pair): the bar is full
  ASSERT_TRUE(room->bar.full());
  ASSERT_EQ(g.play("tap object19\nexpect visible object19 yes\nexpect flag n19 no\n"), "");
  // Item 2 uses up item 1: its slot is freed before the store, so the pick-up goes through.
  ASSERT_EQ(g.play("tap object2\nexpect visible object2 no\nexpect flag n2 yes\n"), "");
  EXPECT_FALSE(room->bar.holds(1));
  EXPECT_EQ(on(1), 3);
  // Thirteen items move down one slot after item 3 takes slot 1, ending with item 18 on slot 14,
  // which leaves slot 15 for item 2.
  EXPECT_EQ(on(15), 2);
  EXPECT_TRUE(room->bar.full());
}

TEST_F(Room, AnItemAlreadyInTheBarIsNotStoredTwice) {
  start(15);
  take(1, 2);
  // Calls store directly, because the hub clip of a taken item is hidden and cannot be tapped
  // again.
  EXPECT_FALSE(room->store(1));
  EXPECT_EQ(on(1), 1);
  EXPECT_EQ(on(2), 2);
  EXPECT_EQ(on(3), 0);
}

TEST_F(Room, FarPagesShowTheDisabledNextArrowByTheWayTheyWereReached) {
  start(30);
  take(1, 25);
  ASSERT_EQ(g.play("tap next_inv\ntap next_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 2);
  EXPECT_TRUE(nextEnabled());  // slot 16 holds an item
  ASSERT_EQ(g.play("tap next_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 3);
  EXPECT_EQ(at(16), home(1));
  EXPECT_FALSE(nextEnabled());
  // A disabled next arrow has two looks: 0.58 when a late page is reached by going forward, 0.5
  // when it is reached by going back. The checks below see both on page 2.
  EXPECT_DOUBLE_EQ(nextAlpha(), 0.58);
  ASSERT_EQ(g.play("tap next_hit\n"), "");  // page 4 offers no further page
  EXPECT_EQ(room->bar.page(), 3);
  for (int n = 16; n <= 25; ++n) remove(n);
  EXPECT_EQ(on(16), 0);
  ASSERT_EQ(g.play("tap prev_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 2);
  EXPECT_FALSE(nextEnabled());
  EXPECT_DOUBLE_EQ(nextAlpha(), 0.5);  // from page 4
  ASSERT_EQ(g.play("tap prev_inv\ntap next_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 2);
  EXPECT_FALSE(nextEnabled());
  EXPECT_DOUBLE_EQ(nextAlpha(), 0.58);  // by the next arrow
}

// Sixteen items in a thirty-slot bar: the fourth page works like the others.
TEST_F(Room, ASixteenthItemIsReachedOnTheFourthPage) {
  start(30);
  take(1, 16);
  ASSERT_EQ(g.play("tap next_inv\ntap next_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 2);
  EXPECT_TRUE(nextEnabled());  // slot 16 holds item 16
  ASSERT_EQ(g.play("tap obj15\ntap next_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 3);
  EXPECT_EQ(at(16), home(1));
  EXPECT_EQ(at(15), room->bar.params().parking);
  EXPECT_TRUE(prevEnabled());
  EXPECT_FALSE(nextEnabled());
  ASSERT_EQ(g.play("tap obj16\n"), "");
  EXPECT_EQ(room->dummy, 16);
  // An item of an earlier page goes: item 16 moves down to slot 15, off the page shown.
  remove(1);
  // Every item after item 1 moves down a slot. Slot 15 belongs to page 2, so item 16 must leave
  // the page on show, and turns up on the fifth place once page 2 is opened.
  EXPECT_EQ(on(15), 16);
  EXPECT_EQ(on(16), 0);
  EXPECT_EQ(at(16), room->bar.params().parking);
  ASSERT_EQ(g.play("tap prev_inv\n"), "");
  EXPECT_EQ(room->bar.page(), 2);
  EXPECT_EQ(at(16), home(5));
  EXPECT_FALSE(nextEnabled());
  EXPECT_TRUE(prevEnabled());
}

// A use that lets the held item go can leave its mark (a candle placed in the circle); the
// next selection clears every mark, so only the item selected shows marked.
TEST_F(Room, ASelectionClearsEveryMarkAlsoWhenNothingIsHeld) {
  start(15);
  take(1, 3);
  ASSERT_EQ(g.play("tap obj1\n"), "");
  // Stands for a use that lets the item go without touching its mark: item 1 keeps its 0.4 alpha
  // while nothing is selected.
  room->dummy.reset();
  ASSERT_EQ(g.play("tap obj2\n"), "");
  EXPECT_DOUBLE_EQ(room->bar.itemClip(1)->alpha, 1);
  EXPECT_DOUBLE_EQ(room->bar.itemClip(2)->alpha, 0.4);
  EXPECT_DOUBLE_EQ(room->bar.itemClip(3)->alpha, 1);
  EXPECT_EQ(room->dummy, 2);
  ASSERT_EQ(g.play("tap obj2\n"), "");  // the held item pressed again stays selected
  EXPECT_DOUBLE_EQ(room->bar.itemClip(2)->alpha, 0.4);
}

TEST_F(Room, HoverOutShrinksTheItemThePointerLeftWhateverCameBetween) {
  start(15);
  take(1, 2);
  auto* a = room->bar.itemClip(1);
  auto* b = room->bar.itemClip(2);
  // Runs the listeners directly instead of moving the pointer, so that the over of the second item
  // can come before the out of the first.
  auto send = [&](rt::DisplayObject* o, rt::EventType t) {
    rt::Event e;
    e.type = t;
    e.target = e.currentTarget = o;
    o->runListeners(e);
  };
  send(a, rt::EventType::MouseOver);
  send(b, rt::EventType::MouseOver);
  send(a, rt::EventType::MouseOut);
  g.wait(1000);
  EXPECT_DOUBLE_EQ(a->scaleX, 1);
  // The out of the first item must not shrink the second, which was entered last and is still
  // under the pointer.
  EXPECT_DOUBLE_EQ(b->scaleX, 1.2);
  EXPECT_FALSE(a->hasListeners(rt::EventType::MouseOut));
  send(b, rt::EventType::MouseOut);
  g.wait(1000);
  EXPECT_DOUBLE_EQ(b->scaleY, 1);
}

TEST_F(Room, BackWalksTheParentsAndTheHubEntryWiresOnce) {
  start(15);
  ASSERT_EQ(g.play("tap back_btn\nexpect view side\ntap back_btn\nexpect view hub\ntap object1\n"), "");
  EXPECT_TRUE(room->bar.holds(1));
  // Entering the hub pushes side; back pops it and entering side pushes hub; back pops that and
  // the hub pushes side again. One label is left however long the walk.
  EXPECT_EQ(room->backStack.labels(), std::vector<std::string>{"side"});  // each entry pushed its parent, each back popped one
  ASSERT_EQ(g.play("expect visible object1 no\ntap back_btn\ntap back_btn\nexpect visible object1 no\n"), "");
}

TEST(Flags, NamesReachTheirFamiliesAndScalars) {
  room::FlagBook book;
  auto& a = book.family("a", 21);
  auto& hi = book.family("hi", 13);
  bool& pillow = book.scalar("pillowVar");
  a[5] = true;
  hi[12] = true;
  pillow = true;
  // An empty optional means no such flag, as opposed to a flag that is false. So a6 gives false,
  // while a0 and a22 lie outside 1 to 21, and h1 finds nothing although a family "hi" exists.
  struct Case { const char* name; std::optional<bool> value; } cases[] = {
      {"a5", true}, {"a6", false}, {"a21", false}, {"hi12", true}, {"pillowVar", true},
      {"a0", std::nullopt}, {"a22", std::nullopt}, {"h1", std::nullopt}, {"a", std::nullopt},
      {"5", std::nullopt}, {"a5x", std::nullopt}, {"", std::nullopt}, {"a99999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(book.get(c.name), c.value) << c.name;
  EXPECT_TRUE(book.set("a21", true));
  EXPECT_TRUE(a[21]);
  EXPECT_FALSE(book.set("a22", true));
  // Access by index throws outside the range, whereas get and set by name report an unknown flag
  // through their result.
  EXPECT_THROW(a[22], std::out_of_range);
}

TEST(Flags, SuffixNumbersNeedTheStemAndDigitsOnly) {
  EXPECT_EQ(room::suffixNumber("hit2", "hit"), 2);
  EXPECT_EQ(room::suffixNumber("kit13", "kit"), 13);
  EXPECT_EQ(room::suffixNumber("hit", "hit"), std::nullopt);
  EXPECT_EQ(room::suffixNumber("kit2", "hit"), std::nullopt);
  EXPECT_EQ(room::suffixNumber("hit2b", "hit"), std::nullopt);
  // The suffix is the index into the list of labels: hit2 gives the third entry, page2. Index 0
  // gives no view, and hit3 is past the end of the three entries.
  room::HotspotTable t{"hit", "hitfun", {"", "page1", "page2"}};
  EXPECT_EQ(t.lookup("hit2"), "page2");
  EXPECT_EQ(t.lookup("hit0"), std::nullopt);
  EXPECT_EQ(t.lookup("hit3"), std::nullopt);
}

}  // namespace
