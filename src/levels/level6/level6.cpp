/*
 * Builds the room mostly from tables and adds code for the puzzles that tables can't express. The
 * constructor fills in views, rules, panels, drags and counted items, and these work together
 * through named flags: a clip's frame or a rule sets a flag, and a view's restores read it on
 * entry to rebuild what was reached. The card table runs from dropCard through dummyfn, puzfun3
 * and fn22 to f1, while paintZone leads to gofun and the clock's hands to openfun. Several steps
 * run after a delay, so those that touch a view's clips first ask which view is showing.
 */
#include "levels/level6/level6.h"

#include <array>

namespace levels {

using room::AfterDrag;
using room::DragStep;
using room::DragTest;
using room::Effect;
using room::Restore;
using room::Wire;
using room::restore::frameWhen;
using room::restore::hideWhen;
using room::restore::showWhen;

namespace {

// The stems and families here tie names to numbers across the level: the item "thing14" is
// recorded as temp14, and the restores and clip rows test exactly that flag. Changing one of them
// means renaming clips and conditions everywhere.
room::RoomParams level6Params() {
  room::RoomParams p;
  p.levelNumber = 6;
  p.backButton = "bck_btn";
  p.blocker = "";  // the room blocks nothing while its clips step; the circle hides the back button
  p.panelBlocker = "wholepanel";
  p.panelFlag = "panelvar1";
  p.setupFlag = "gameStart";
  p.pickupStem = "thing";
  p.pickedFamily = "temp";
  p.ruleMatchFamily = "";  // the rules compare the held item's number
  // Rule m is recorded as use<m>, and level6.h gives that family nine flags, so a tenth rule needs
  // a larger family.
  p.ruleDoneFamily = "use";
  p.pickupOrder = room::PickupOrder::StoreThenCompact;
  p.cleanupChain = false;
  p.storeHidesBlocker = false;
  // Open, a panel stands clear of the bar and its arrows on the right.
  p.openPos = rt::Point{500, 290};
  // Has the same x as the open position, so a panel slides straight along y, 810 units in half a
  // second.
  p.closedPos = rt::Point{500, 1100};
  p.panelSlideSeconds = 0.5;
  p.hover = std::optional<room::HoverZoom>{};
  p.endLabel = "";  // the hub's entry with the exit open ends the room
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = false;  // the hub's open door hides it
  p.handoverMs = 500;
  p.viewMarker = std::vector<room::MarkerRow>{{"gamepg", {{"bck_btn", false}}}, {"", {{"bck_btn", true}}}};
  p.hotspotsOn = room::On::Click;
  p.backOn = room::On::Click;
  p.closeOn = room::On::Click;
  // The panel pictures in the constructor read this mark's alpha back through a dereference, so it
  // must stay set.
  p.selectionMark = room::SelectionMark::withAlpha(0.4);
  p.afterUse = room::AfterUse::Kept;
  p.panelKeepsSelection = true;
  p.handlers = {"addtoInventry", "hitfn", "selectfn", "backFunc", "movenext_inv", "moveprev_inv", "zoomin", "zoomout"};
  auto& b = p.bar;
  b.bar = "inventory";
  b.slotStem = "pos";
  b.itemStem = "obj";
  b.slotCount = 30;
  // Items are numbered 1 to 33, the size of the temp family; a new item needs both raised.
  b.itemCount = 33;
  b.pageSize = 5;
  b.pageCount = 4;  // pages 1 to 4 (slots 1 to 20): a player may hold sixteen items
  b.parking = rt::Point{0.45, -428.6};
  b.nextArrow = "next_inv";
  b.prevArrow = "prev_inv";
  b.nextCover = "next_hit";
  b.prevCover = "prev_hit";
  b.disabledAlpha = 0.5;
  b.disabledAlphaForward = 0.58;
  b.forwardAlphaFromPage = 2;
  b.storeSetsNextArrow = false;
  return p;
}

Effect stopAt(std::string path, int frame) { return {Effect::Kind::Stop, std::move(path), frame}; }
std::string num(int n) { return std::to_string(n); }

// The cards: item, proxy, the face it shows on a slot. Card c (1 to 5) is item 24 + c.
struct Card {
  int item;
  const char* proxy;
  int face;
};
// Rows must stay in item order, since the code looks them up by item - 25. Item 26 is row 1, with
// proxy card4 and face 5; the proxy's number does not follow the item's.
constexpr std::array<Card, 5> kCards{{{25, "card1", 2}, {26, "card4", 5}, {27, "card2", 3}, {28, "card3", 4}, {29, "card5", 6}}};
// The faces wanted on slots 1 to 5 in order: slot k must show face k + 1.
constexpr std::array<int, 5> kTableTarget{2, 3, 4, 5, 6};
// Where a drop area waits once its slot holds a card: beyond any card's reach.
constexpr double kAsideY = -3000;

// The opener's checkpoints and cancel zones on the lid of "z14pg".
constexpr const char* kLid = "tin/tin1";

// A close view: under the hub, its back button wired, then its own wiring and restores.
room::ViewDef closeView(std::string label, std::vector<Wire> wires, std::vector<Restore> restores, std::vector<std::string> sets = {}) {
  // The back button is wired here for every close view, so callers list only their own wires.
  wires.insert(wires.begin(), {"bck_btn", "backFunc"});
  room::ViewDef v{std::move(label), "gamepg", false, std::move(wires), std::move(restores)};
  v.sets = std::move(sets);
  return v;
}

// Overlays have their own numbering, apart from the view labels: "z5pg" uses lit(7), which puts
// the clip "z7" on frame 2 once open8 is set.
Restore lit(int overlay) { return frameWhen("open8", "z" + num(overlay), 2); }

// Zones of the painting with the marks each shows.
struct Zone {
  const char* zone;
  const char* flag;
  // The flag that must be set before this zone takes paint.
  const char* needs;
  std::vector<const char*> marks;
};
const std::vector<Zone>& zones() {
  // The zones form a chain: q4 waits for p2 and q6 waits for p4, so p6 implies the other two.
  static const std::vector<Zone> z{{"q2", "p2", "", {"r1", "r2"}}, {"q4", "p4", "p2", {"r3", "r4", "r6"}}, {"q6", "p6", "p4", {"r5", "r7", "r8"}}};
  return z;
}

// Placing a candle starts one stage of the circle, at frame 2, 19 or 36. The restores use the ends
// of those stages, 18, 35 and 53, once open15, open16 and open18 are set.
std::vector<room::CountedRow> countedRows() {
  return {{.item = 2, .pickup = "candlefun", .use = "hitfunction1", .pieceStem = "th", .pieceFlags = {"bt3", "bt4", "bt5"},
           .text = "txt",
           .targets = {{"hit1", "p9", {stopAt("circle", 2)}}, {"hit2", "p10", {stopAt("circle", 19)}}, {"hit3", "p11", {stopAt("circle", 36)}}},
           .removedOnce = "o3", .useKeepsMark = true}};
}

// A row acts when its guard flags hold, and its once flag keeps it from acting again. That lets
// candlefun call "freefn" after each candle, though the first two calls find the guard incomplete.
std::vector<room::ReleaseRow> callbackRows() {
  return {
      // The third candle taken: the torch, kept in its slot while it burned, goes.
      {.name = "freefn", .guard = {"bt3", "bt4", "bt5"}, .once = "open19", .items = {30}},
      // The six-dial box solved: the toys and the weight go.
      {.name = "freefunction", .guard = {"open32"}, .once = "a27", .items = {20, 16, 21, 19}},
  };
}

// The thirteen drags: five cards tested on release, the others on every move.
std::vector<room::DragMember> dragRows() {
  std::vector<room::DragMember> rows;
  const char* cardHandlers[5][3] = {{"dragf", "movefn", "upfn"}, {"dragf1", "movefn1", "upfn1"}, {"dragf2", "movefn2", "upfn2"},
                                    {"dragf3", "movefn3", "upfn3"}, {"dragf4", "movefn4", "upfn4"}};
  for (std::size_t i = 0; i < kCards.size(); ++i) {
    const int card = kCards[i].item;
    // The card number is captured by value because the test runs long after this loop has ended.
    // The cast holds since these rows are only handed to level6's own DragProxy.
    rows.push_back({.item = card, .start = cardHandlers[i][0], .move = cardHandlers[i][1], .release = cardHandlers[i][2],
                    .views = {"z5pg"}, .proxy = kCards[i].proxy, .test = DragTest::OnRelease,
                    .custom = [card](room::RoomLevel& l, rt::DisplayObject& proxy) {
                      return static_cast<level6&>(l).dropCard(card, proxy) ? DragStep::Succeed : DragStep::Continue;
                    }});
  }
  // The torch is hidden but keeps its slot. The hub shows it again while open13 is set and open19
  // is not, and "freefn" finally removes it.
  rows.push_back({.item = 30, .start = "dragf5", .move = "movefn5", .release = "upfn5", .views = {"z17pg"}, .proxy = "torch",
                  .targets = {"pot/rhit7"}, .effects = {stopAt("pot", 2)}, .after = AfterDrag::HideKeepSlot});
  rows.push_back({.item = 10, .start = "dragf6", .move = "movefn6", .release = "upfn6", .views = {"z2pg"}, .proxy = "mag",
                  .targets = {"window/rhit8"}, .effects = {stopAt("window", 2)}});
  // The tip must pass hit1, hit2, hit3 and hit4 in that order, each checkpoint asking for the flag
  // of the one before. Touching hit3 with only c1 set changes nothing. The lambda clears no flag
  // on Cancel, so the next drag goes on from the last checkpoint reached.
  rows.push_back({.item = 5, .start = "dragf7", .move = "movefn7", .release = "upfn7", .views = {"z14pg"}, .proxy = "opener",
                  .effects = {stopAt(kLid, 2)}, .custom = [](room::RoomLevel& l, rt::DisplayObject& tip) {
                    auto over = [&](const char* part) {
                      auto* z = l.find(std::string(kLid) + "/" + part);
                      // A part that can't be found counts as not touched.
                      return z && z->hitTestObject(tip);
                    };
                    auto& c = static_cast<level6&>(l).c;
                    if (over("hit1") && !c[4]) c[1] = true;
                    if (over("hit2") && !c[4] && c[1]) c[2] = true;
                    if (over("hit3") && !c[4] && c[2]) c[3] = true;
                    // Tested ahead of the cancel zones, so a tip that touches hit4 and a cancel
                    // zone in the same move still succeeds.
                    if (over("hit4") && c[3] && !c[4]) {
                      c[4] = true;
                      return DragStep::Succeed;
                    }
                    if (!c[4] && (over("r1hit") || over("r2hit") || over("r3hit"))) return DragStep::Cancel;
                    return DragStep::Continue;
                  }});
  rows.push_back({.item = 22, .start = "dragf8", .move = "movefn8", .release = "upfn8", .views = {"z13pg"}, .proxy = "brush",
                  .targets = {"tin/tin1/r4hit"}, .effects = {stopAt("tin/tin1", 3)}});
  // open23 is set by frame 2 of the painting, so this brush can't be dragged before item 32 has
  // been used there.
  rows.push_back({.item = 33, .start = "dragf9", .move = "movefn9", .release = "upfn9", .views = {"z15pg"}, .startFlag = "open23",
                  .proxy = "brush1", .part = "hit", .custom = [](room::RoomLevel& l, rt::DisplayObject& tip) {
                    return static_cast<level6&>(l).paintZone(tip) ? DragStep::Succeed : DragStep::Continue;
                  }});
  // The toys come back after the drop because each must be weighed in turn; "freefunction" takes
  // them away later.
  rows.push_back({.item = 20, .start = "dragf10", .move = "movefn10", .release = "upfn10", .proxy = "toy1",
                  .targets = {"pan7_mc/weight/hits9"}, .effects = {stopAt("pan7_mc/weight", 2)}, .after = AfterDrag::ShowAgain});
  // The frame selects the flag that can be reached: the weight's frame f leads to open<31 + f>, so
  // this toy's frame 4 gives open35 and item 16's frame 3 gives open34.
  rows.push_back({.item = 21, .start = "dragf11", .move = "movefn11", .release = "upfn11", .proxy = "toy2",
                  .targets = {"pan7_mc/weight/hits9"}, .effects = {stopAt("pan7_mc/weight", 4)}, .after = AfterDrag::ShowAgain});
  rows.push_back({.item = 16, .start = "dragf12", .move = "movefn12", .release = "upfn12", .proxy = "toy3",
                  .targets = {"pan7_mc/weight/hits9"}, .effects = {stopAt("pan7_mc/weight", 3)}, .after = AfterDrag::ShowAgain});
  return rows;
}

}  // namespace

// countedRows() must keep a row for item 2, because level6.h binds bcount and bcnt to that item's
// counts during construction.
level6::level6()
    : RoomLevel(level6Params()), drags(*this, dragRows()), counted(*this, countedRows()), callbacks(*this, callbackRows()) {
  // Indexed by rule number, with a filler at 0: rule 5 asks for item 15 in hand.
  ruleItems = {0, 4, 6, 1, 24, 15, 32, 18, 23, 3};
  // Each entry must equal the item given to picture() for the same panel below; panel 1 has 13 in
  // both places.
  panelItems = {0, 13, 7, 11, 17, 9, 8, 19, 31, 14, 12};

  // The position in the list is the hotspot's number, so hit1 opens "parretpg" and hit20 opens
  // "z17pg". The empty first entry keeps the count starting at 1; an insertion in the middle would
  // shift every hotspot after it.
  hotspots("hit", "gotoZoomShotFunc1",
           {"", "parretpg", "boxpg", "z1pg", "z2pg", "z3pg", "z4pg", "z5pg", "z7pg", "z8pg", "z9pg", "z11pg", "z13pg",
            "z15pg", "z19pg", "z20pg", "z21pg", "z23pg", "z22pg", "z26pg", "z17pg"});
  link("puz4fn", "z24pg");
  linkInCode("z24pg", "z25pg");  // openfun
  linkInCode("z23pg", "z25pg");
  // This way back is taken by L6ExitDoor's frame 2, not by a handler of the level.
  linkInCode("z26pg", "gamepg");

  // The names registered here are how clip rows, rules and wires reach the methods; L6Table1's
  // frame 1, for example, calls "dummyfn".
  handle("dummyfn", [this](rt::Event&) { dummyfn(); });
  handle("puzfun3", [this](rt::Event& e) {
    if (!e.currentTarget) return;
    // The slot is read from the pressed clip's name, so "r3" becomes 3, and a name without a
    // number from 1 to 5 is ignored.
    if (auto k = room::suffixNumber(e.currentTarget->name, "r"); k && *k >= 1 && *k <= 5) puzfun3(*k);
  });
  handle("openfun", [this](rt::Event&) { openfun(); });
  handle("gofun", [this](rt::Event&) { gofun(); });
  // A candle taken: counted on item 2, then the torch goes once all three are.
  handle("candlefun", [this](rt::Event& e) {
    // Index 0 is the only row of countedRows(). The count comes first, since the guard of "freefn"
    // reads the flags bt3 to bt5.
    counted.pickup(0, e);
    call("freefn");
  });
  onSetup = [this] { drags.wireStarts(); };

  // ---- views ----------------------------------------------------------------------------
  room::ViewDef hub{"gamepg", "", true, {{"next_inv", "movenext_inv"}, {"prev_inv", "moveprev_inv"}}, {}};
  for (int k = 1; k <= 20; ++k) hub.wires.push_back({"hit" + num(k), "gotoZoomShotFunc1"});
  auto& r = hub.restores;
  r.push_back(frameWhen("a28", "door", 2));
  for (int n : {5, 7, 8, 13, 17}) r.push_back(hideWhen("temp" + num(n), "cupboard1/thing" + num(n)));
  r.push_back(hideWhen("temp9", "table/thing9"));
  for (int n : {20, 12, 22}) r.push_back(hideWhen("temp" + num(n), "thing" + num(n)));
  r.push_back(showWhen("open13&!open19", "inventory/obj30"));
  // Several rows may hold for one clip, so they are listed from the earliest stage to the latest.
  // With open15 and open16 both set, the circle is sent to 18 and then to 35, and the later row
  // stands.
  r.insert(r.end(), {frameWhen("open1", "cupboard1/door1", 2), frameWhen("pr1", "cupboard1/door3", 2), frameWhen("open4", "door5", 5),
                     frameWhen("open5", "box", 4), frameWhen("open7", "draw1", 3), frameWhen("open8", "whole", 2),
                     frameWhen("open8", "lamp", 2), frameWhen("open11", "cupboard1/door4", 2), frameWhen("pr3", "cupboard1/door6", 2),
                     frameWhen("open15", "circle", 18), frameWhen("open16", "circle", 35), frameWhen("open18", "circle", 53),
                     frameWhen("open20", "window1", 2), frameWhen("open22", "window1", 3), frameWhen("open23", "paint", 2),
                     frameWhen("open24", "tin/tin1", 2), frameWhen("open25", "tin/tin1", 5), frameWhen("open26", "paint", 3),
                     frameWhen("p2&p4&p6", "paint", 3), showWhen("a32", "watch/t2"), showWhen("open28", "watch/t1"),
                     frameWhen("open30", "watch", 2), frameWhen("open37", "door", 2), hideWhen("open19&o3", "hit20"),
                     // The pot's cell, done with, still stands drawn round the pot.
                     showWhen("open19&o3", "pot_cell")});
  for (const auto& z : zones())
    for (const char* m : z.marks) r.push_back(showWhen(z.flag, std::string("paint/") + m));
  // The faces of the cards as they were dropped.
  for (int ci = 1; ci <= 5; ++ci)
    for (int k = 1; k <= 5; ++k)
      r.push_back(frameWhen("s" + num(5 * (ci - 1) + k), "table/r" + num(k), kCards[static_cast<std::size_t>(ci - 1)].face));
  hub.then = [this] {
    if (open[37]) hubEnd();
  };
  addView(hub);

  // The holder behind door 1 shows pictures of what the cupboard holds, each gone once its item
  // is taken: on entry, and at once when it is taken, since the real pick-up lies over it.
  std::vector<Restore> cupboard = {frameWhen("open1", "door1/d1", 2), lit(1)};
  for (int n : {5, 7, 8, 13}) {
    cupboard.push_back(hideWhen("temp" + num(n), "door1/pic" + num(n)));
    cleanups.push_back({.when = "temp" + num(n), .hide = "door1/pic" + num(n), .view = "parretpg"});
  }
  addView(closeView("parretpg", {}, cupboard));
  addView(closeView("boxpg", {{"hits1", "hitfn"}}, {frameWhen("open4", "door5", 5), lit(2)}));
  addView(closeView("z1pg", {}, {lit(3)}));
  addView(closeView("z2pg", {}, {frameWhen("open20", "window", 2), frameWhen("open22", "window", 3), lit(4)}));
  addView(closeView("z3pg", {{"hits4", "hitfn"}}, {frameWhen("open7", "draw1", 3), lit(5)}));
  addView(closeView("z4pg", {{"hits5", "hitfn"}}, {frameWhen("open8", "lamp", 2), lit(6)}));
  room::ViewDef table = closeView("z5pg", {}, {lit(7)});
  // The table needs code because a slot's face depends on which card lies there, and a solved
  // table replaces the slots altogether.
  table.then = [this] { restoreTable(); };
  addView(table);
  // Entering this view sets open38, the gate of the lock puzzz2.
  addView(closeView("z6pg", {}, {}, {"open38"}));
  addView(closeView("z7pg", {}, {frameWhen("pr2", "door4/d4", 2), frameWhen("open11", "door4/d4", 2), lit(8)}));
  addView(closeView("puzpg", {}, {}));
  addView(closeView("z8pg", {}, {frameWhen("open5", "box", 4), lit(9)}));
  addView(closeView("z9pg", {}, {frameWhen("pr1", "door3/d3", 2), lit(10)}));
  addView(closeView("z10pg", {}, {}));
  addView(closeView("z11pg", {}, {frameWhen("pr3", "door6/d6", 2), lit(11)}));
  addView(closeView("z12pg", {}, {}));
  // The finished tin is frame 3 here but frame 5 on the hub, whose display copy has its own
  // numbering.
  addView(closeView("z13pg", {{"thing22", "addtoInventry"}},
                    {lit(13), frameWhen("open24", "tin/tin1", 2), frameWhen("open25", "tin/tin1", 3), hideWhen("temp22", "thing22")}));
  addView(closeView("z14pg", {}, {frameWhen("open24", "tin/tin1", 2), lit(12)}));
  std::vector<Restore> painting{frameWhen("open23", "paint", 2), lit(14), frameWhen("open26", "paint", 3),
                                // Finished within the 300 ms before its last step, the painting is finished all the same.
                                frameWhen("p2&p4&p6", "paint", 3)};
  // The marks are only brought back until open26 is set; after that the painting stands on frame
  // 3.
  for (const auto& z : zones())
    for (const char* m : z.marks) painting.push_back(showWhen(std::string(z.flag) + "&!open26", std::string("paint/") + m));
  addView(closeView("z15pg", {}, painting));
  addView(closeView("z16pg", {}, {}, {"open39"}));
  // Entering "z18pg" sets open14, so on the way back the pot is on frame 1 again, not on the frame
  // that leads there.
  addView(closeView("z17pg", {}, {frameWhen("open14", "pot", 1), lit(15)}));
  addView(closeView("z18pg", {}, {lit(16)}, {"open14"}));
  addView(closeView("z19pg", {}, {frameWhen("open15", "circle", 18), lit(17), frameWhen("open16", "circle", 35), frameWhen("open18", "circle", 53)}));
  addView(closeView("z20pg", {{"thing12", "addtoInventry"}}, {hideWhen("temp12", "thing12"), lit(18)}));
  addView(closeView("z21pg", {{"thing20", "addtoInventry"}}, {hideWhen("temp20", "thing20"), lit(19)}));
  addView(closeView("z22pg", {}, {lit(20)}));
  addView(closeView("z23pg", {{"hit4", "puz4fn"}},
                    {lit(21), showWhen("a32", "wallclock/t2"), showWhen("open28", "wallclock/t1"), frameWhen("open30", "wallclock", 2)}));
  addView(closeView("z24pg", {{"hits8", "hitfn"}}, {frameWhen("open28", "watch1/watch2", 2)}));
  addView(closeView("z25pg", {}, {lit(22)}, {"open30"}));
  addView(closeView("z26pg", {{"hits10", "hitfn"}}, {}));

  // ---- use rules, each once: the held item on a target ---------------------------------------
  rules = {
      {.m = 1, .target = "hits1", .effects = {stopAt("door5", 2)}, .interstitial = true, .once = "a2"},
      {.m = 2, .target = "hits2", .effects = {stopAt("box", 2)}, .interstitial = true, .once = "a5"},
      {.m = 3, .target = "hits3", .effects = {stopAt("pan4_mc/speaker", 2)}, .once = "a6"},
      {.m = 4, .target = "hits4", .effects = {stopAt("draw1", 2)}, .once = "a8"},
      {.m = 5, .target = "hits5", .effects = {stopAt("lamp", 2)}, .interstitial = true, .once = "a29"},
      {.m = 6, .target = "hits6", .effects = {stopAt("paint", 2)}, .once = "a20"},
      {.m = 7, .target = "hits7", .effects = {{Effect::Kind::Show, "wallclock/t2"}, {Effect::Kind::Call, "openfun"}}, .once = "a32"},
      {.m = 8, .target = "hits8", .effects = {stopAt("watch1/watch2", 2), {Effect::Kind::Call, "openfun"}}, .once = "a33"},
      {.m = 9, .target = "hits10", .effects = {{Effect::Kind::Play, "door", 2}}, .interstitial = true, .once = "a28"},
  };

  // ---- close-up panels: panel k shows item panelItems[k] ---------------------------------------
  // The picture an item shows again, by the first flag that holds; the held item keeps its mark.
  auto picture = [this](int item, std::vector<std::pair<std::string, int>> byFlag) {
    // The flags are tried in the order given, so the latest stage must come first: panel 10 lists
    // open32 before open31 and shows frame 3 when both are set. With no flag set the result is
    // empty, and no frame is chosen.
    return [this, item, byFlag](rt::Container&) -> std::optional<int> {
      if (dummy == item)
        if (auto* clip = bar.itemClip(item); clip && clip->visible) clip->alpha = params().selectionMark->alpha;
      for (const auto& [f, frame] : byFlag)
        if (isSet(f)) return frame;
      return std::nullopt;
    };
  };
  // Item 9 carries a mark for each card; a card taken while the next is not hides its mark.
  auto cardMarks = [this, picture](rt::Container& panel) -> std::optional<int> {
    auto* item = bar.itemClip(9);
    auto* box = item ? item->as<rt::Container>() : nullptr;
    auto hideMark = [box](int k) {
      if (auto* m = box ? box->getChildByName("r" + num(k)) : nullptr) m->visible = false;
    };
    for (int k = 1; k <= 4; ++k)
      if (temp[24 + k] && !temp[25 + k]) hideMark(k);
    // The fifth card has no next one to compare with, so panel 5's own flag a10 stands in.
    if (temp[29] && !a[10]) hideMark(5);
    return picture(9, {})(panel);
  };
  panels = {
      {"pan1_mc", "", {"close1_mc", "temp4", picture(13, {{"open3", 2}}), {"temp4"}, "a1"}},
      {"pan2_mc", "", {"close2_mc", "temp6", picture(7, {}), {"temp6"}, "a3"}},
      {"pan3_mc", "", {"close3_mc", "temp1", picture(11, {}), {"temp1"}, "a4"}},
      {"pan4_mc", "", {"close4_mc", "temp10", picture(17, {{"open6", 2}}), {"temp10"}, "a7"}},
      {"pan5_mc", "", {"close5_mc", "", cardMarks, {"temp25", "temp26", "temp27", "temp28", "temp29"}, "a10"}},
      {"pan6_mc", "", {"close6_mc", "temp30", picture(8, {{"open12", 2}}), {"temp30"}, "a16"}},
      {"pan7_mc", "", {"close7_mc", "", [this, pic = picture(19, {})](rt::Container& panel) {
         // The weight goes back to its first frame whenever the picture is asked for, so a toy
         // weighed earlier is not still lying there.
         if (auto* w = dynamic_cast<rt::Clip*>(panel.findDescendant("weight"))) w->gotoAndStop(1);
         return pic(panel);
       }}},
      {"pan8_mc", "", {"close8_mc", "temp24", picture(31, {}), {"temp24"}, "a18"}},
      {"pan9_mc", "", {"close9_mc", "temp32", picture(14, {{"open2", 2}}), {"temp32"}, "a19"}},
      {"pan10_mc", "", {"close10_mc", "temp23", picture(12, {{"open32", 3}, {"open31", 2}}), {"temp23"}, "o1"}},
  };
}


// ---- the card table ----------------------------------------------------------------------------

int level6::face(int slot) { return face(find("table1"), slot); }

// Takes the table as an argument so that fn22 can also judge one whose view has been left. A
// missing table or slot gives 0, which matches no target, as those run from 2 to 6.
int level6::face(rt::DisplayObject* table, int slot) {
  auto* t = table ? table->as<rt::Container>() : nullptr;
  auto* f = t ? t->child<rt::Clip>("r" + num(slot)) : nullptr;
  return f ? f->currentFrame() : 0;
}

// Puts the card on the first free slot it touches, and on one slot only.
bool level6::dropCard(int card, rt::DisplayObject& proxy) {
  if (!open[8]) return false;  // the cards land only in the light
  // Cards 25 to 29 become 1 to 5, the numbering of the families y and s.
  const int ci = card - 24;
  for (int k = 1; k <= 5; ++k) {
    bool taken = false;
    // A slot is taken if any of the five cards holds it: for slot 2 that means s2, s7, s12, s17 or
    // s22.
    for (int other = 1; other <= 5; ++other) taken = taken || s[5 * (other - 1) + k];
    auto* area = find("table1/r" + num(k) + "hit");
    if (taken || !area || !area->hitTestObject(proxy)) continue;
    y[ci] = true;
    // The family s is a grid of five slots per card: card 27 on slot 2 is 5 * 2 + 2, so s12.
    s[5 * (ci - 1) + k] = true;
    if (auto* f = dynamic_cast<rt::Clip*>(find("table1/r" + num(k)))) f->gotoAndStop(kCards[static_cast<std::size_t>(ci - 1)].face);
    // Must follow the flag in y, which it reads: the fifth card to land is the one that makes the
    // slots pressable.
    dummyfn();
    area->y = kAsideY;
    return true;
  }
  return false;
}

void level6::restoreTable() {
  if (open[10] || pr[5]) {
    // Solved, also when the view was left within the solve's last step.
    if (auto* t = dynamic_cast<rt::Clip*>(find("table1"))) t->gotoAndStop(2);
    return;
  }
  // Rebuilds the faces from the flags of the drops. Exchanges only change the clips' frames and
  // set no flag in s, so a table left unsolved comes back as it was dealt.
  for (int ci = 1; ci <= 5; ++ci)
    for (int k = 1; k <= 5; ++k) {
      if (!s[5 * (ci - 1) + k]) continue;
      if (auto* f = dynamic_cast<rt::Clip*>(find("table1/r" + num(k)))) f->gotoAndStop(kCards[static_cast<std::size_t>(ci - 1)].face);
      if (auto* area = find("table1/r" + num(k) + "hit")) area->y = kAsideY;
    }
}

// Makes the slots pressable once all five cards lie on the table. It runs after each drop and from
// the table clip's first frame, which covers a return to a table already filled.
void level6::dummyfn() {
  if (pr[5]) return;
  for (int ci = 1; ci <= 5; ++ci)
    if (!y[ci]) return;
  if (currentLabel() != "z5pg") return;
  for (int k = 1; k <= 5; ++k)
    if (auto* f = find("table1/r" + num(k))) {
      f->buttonMode = true;
      wire(*f, "puzfun3");
    }
}

// Works in two presses: the first remembers a slot and its face, the second exchanges the two. If
// slot 1 shows 5 and slot 3 shows 2, pressing 1 and then 3 leaves 2 on slot 1 and 5 on slot 3.
// Pressing the same slot twice changes nothing.
void level6::puzfun3(int slot) {
  if (!d1) {
    dummy1 = slot;
    dummy2 = face(slot);
    // The pick counts after 100 ms; another press before then replaces the first pick instead of
    // exchanging.
    rt::setTimeout(100, [this] { d1 = true; }, life());
  } else {
    // This read of the pressed slot's face has to come before the next line overwrites it.
    if (auto* first = dynamic_cast<rt::Clip*>(find("table1/r" + num(dummy1)))) first->gotoAndStop(face(slot));
    if (auto* pressed = dynamic_cast<rt::Clip*>(find("table1/r" + num(slot)))) pressed->gotoAndStop(dummy2);
    d1 = false;
  }
  // The shared pointer keeps the table alive until the check runs, even if the view is left in the
  // meantime.
  std::shared_ptr<rt::DisplayObject> table;
  if (auto* t = find("table1")) table = t->self();
  later(200, [this, table] { fn22(table); });
}

void level6::fn22(const std::shared_ptr<rt::DisplayObject>& tableLeft) {
  if (pr[5]) return;
  // With the view still open, the table is looked up afresh. An empty pointer is harmless, as
  // face() answers 0 and the check ends there.
  rt::DisplayObject* table = currentLabel() == "z5pg" ? find("table1") : tableLeft.get();
  for (int k = 1; k <= 5; ++k)
    if (face(table, k) != kTableTarget[static_cast<std::size_t>(k - 1)]) return;
  if (auto* h = host()) h->interAdFun();
  later(200, [this] { f1(); });
}

void level6::f1() {
  // Set before the view is checked, so the solve is kept when the player has already gone.
  pr[5] = true;
  if (currentLabel() != "z5pg") return;  // the view's entry shows the table solved from pr5
  // Frame 2 of the table sets open10 and links on to "z6pg".
  if (auto* t = dynamic_cast<rt::Clip*>(find("table1"))) t->gotoAndStop(2);
}

// ---- the painting, the clock, the end -------------------------------------------------------

bool level6::paintZone(rt::DisplayObject& brush) {
  for (const auto& z : zones()) {
    auto* zone = find(std::string("paint/") + z.zone);
    if (!zone || !zone->hitTestObject(brush)) continue;
    // A zone touched too early is passed over, not refused: the search goes on to the next zone.
    // The dereference tests whether a needed flag is named at all.
    if (*z.needs && !isSet(z.needs)) continue;
    flags.set(z.flag, true);
    for (const char* m : z.marks)
      if (auto* mark = find(std::string("paint/") + m)) mark->visible = true;
    gofun();
    // Only p6 ends the drag. Any other zone returns false here, so a single move paints at most
    // one zone.
    return std::string(z.flag) == "p6";
  }
  return false;
}

// Called after every zone painted; it does nothing until p2, p4 and p6 are all set.
void level6::gofun() {
  if (!(p[2] && p[4] && p[6])) return;
  later(300, [this] {
    if (auto* h = host()) h->interAdFun();
    if (currentLabel() == "z15pg") {
      // Frame 3's row sets open26 itself, so the flag is written directly only in the other
      // branch.
      if (auto* paint = dynamic_cast<rt::Clip*>(find("paint"))) paint->gotoAndStop(3);
    } else {
      open[26] = true;  // the painting's view was left: it is finished all the same
    }
  });
}

// Each hand calls this when set, in either order; a32 and a33 are the once flags of rules 7 and 8,
// so the call made with just one of them set does nothing.
void level6::openfun() {
  if (!(a[32] && a[33])) return;
  later(300, [this] {
    goView("z25pg");
    if (auto* h = host()) h->interAdFun();
  });
}

// Runs on each entry to the hub with open37 set. The hotspots go first, so that no view can be
// opened while the room ends.
void level6::hubEnd() {
  for (int k = 1; k <= 20; ++k)
    if (auto* hit = find("hit" + num(k))) hit->visible = false;
  endSequence();
}

}  // namespace levels
