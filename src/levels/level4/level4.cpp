/*
 * Builds the fourth level almost wholly from tables of views, drags, use rules, panels, frame
 * actions and puzzle rows, which the shared room and puzzle code runs. Flags join them: a drag,
 * rule or puzzle sends a clip to a frame, that frame's actions set a flag, and the flag decides
 * what a view restores on entry and which puzzle or callback may go ahead. The tables refer to one
 * another by plain strings, so a name has to be spelled alike wherever it occurs. The few methods
 * handle the tilted shoe, the candle and the exit, which ends the room on the hub's next entry.
 */
#include "levels/level4/level4.h"

#include "levels/level4/level4_locks.h"
#include "puzzles/drag_dial.h"
#include "puzzles/drag_maze.h"
#include "puzzles/notch_wheel_lock.h"
#include "puzzles/wire_trace.h"

namespace levels {

using room::Effect;
using room::restore::hideWhen;
using room::restore::frameWhen;
using room::Restore;
using namespace room::act;

namespace {

room::RoomParams level4Params() {
  room::RoomParams p;
  p.levelNumber = 4;
  p.backButton = "backbtn";
  p.blocker = "";  // the room blocks nothing while its clips step
  p.panelBlocker = "wholepanel";
  p.panelFlag = "panelvar1";
  p.setupFlag = "gameStart";
  p.pickupStem = "thing";
  p.pickedFamily = "temp";
  p.ruleMatchFamily = "hi";
  p.ruleDoneFamily = "h";
  p.pickupOrder = room::PickupOrder::StoreThenCompact;
  p.cleanupChain = false;
  p.storeHidesBlocker = false;
  p.openPos = rt::Point{500, 280};
  p.closedPos = rt::Point{500, 1100};
  p.panelSlideSeconds = 0.5;
  p.hover = std::optional<room::HoverZoom>{};
  p.endLabel = "";  // the hub's entry with the exit open ends the room
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = true;
  p.handoverMs = 500;
  // The back button stands in every close view, never on the hub.
  p.viewMarker = std::vector<room::MarkerRow>{{"bg1", {{"backbtn", false}}}, {"", {{"backbtn", true}}}};
  p.hotspotsOn = room::On::Click;
  p.backOn = room::On::Press;
  p.closeOn = room::On::Click;
  // Has to stay set: keepMark in the constructor dereferences selectionMark without a test when it
  // marks the held item again.
  p.selectionMark = room::SelectionMark::withAlpha(0.4);
  p.afterUse = room::AfterUse::Kept;
  p.panelKeepsSelection = true;
  // The wires below ask for these exact spellings, such as backfun on the back buttons and hitfn
  // on the hits targets, so a change here has to be followed there.
  p.handlers = {"addtoInventry", "hitfn", "selectfn", "backfun", "movenext_inv", "moveprev_inv", "zoomin", "zoomout"};
  auto& b = p.bar;
  b.bar = "inventory";
  b.slotStem = "pos";
  b.itemStem = "obj";
  // Six pages of five make the 30 slots, so slotCount, pageSize and pageCount change together. The
  // 17 items leave 13 slots spare.
  b.slotCount = 30;
  b.itemCount = 17;
  b.pageSize = 5;
  b.pageCount = 6;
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

// Each view that changes with open17 has an overlay under its own name, put on frame 2 when the
// view is restored. Dropping item 15 on r6hit in z17 sends candle1 to frame 2, where L4Candle1
// sets open17.
Restore lit(const char* overlay) { return frameWhen("open17", overlay, 2); }

// A close view: under the hub, its back button wired, then its own wiring and restores.
room::ViewDef closeView(std::string label, std::vector<room::Wire> wires, std::vector<Restore> restores) {
  wires.insert(wires.begin(), {"backbtn", "backfun"});
  return {std::move(label), "bg1", false, std::move(wires), std::move(restores)};
}

// The first drag sets a11, the gate of L4Puzzle1, so z2 comes before that puzzle. The second
// reaches its clip through candlefun, 1000 ms after the drop, while the third moves candle1
// directly.
std::vector<room::DragMember> dragRows() {
  return {
      {.item = 7, .start = "dragf1", .move = "dragmove1", .release = "dragup1", .views = {"z2"}, .proxy = "sci",
       .targets = {"r2hit"}, .once = "a11", .effects = {{Effect::Kind::Stop, "gift/g1", 2}}},
      {.item = 10, .start = "dragf2", .move = "dragmove2", .release = "dragup2", .views = {"z18"}, .proxy = "fire",
       .targets = {"candle/r5hit"}, .effects = {{Effect::Kind::Call, "candlefun"}}, .successDelayMs = 1000},
      {.item = 15, .start = "dragf3", .move = "dragmove3", .release = "dragup3", .views = {"z17"}, .proxy = "fire1",
       .targets = {"r6hit"}, .effects = {{Effect::Kind::Stop, "candle1", 2}}},
  };
}

// A row is called by name and acts when its guards hold. Rules 3 and 4 both use item 5, keep it in
// the bar and mark a6 and a7, so freefn lets it go only after both uses, in either order.
std::vector<room::ReleaseRow> callbackRows() {
  return {
      {.name = "freefn", .guard = {"a6", "a7"}, .items = {5}},
      {.name = "freefn1", .guard = {"pr3"}, .once = "a8", .items = {11}},
      {.name = "freefn2", .guard = {"pr2"}, .once = "a18", .items = {8}},
      {.name = "freefn3", .guard = {"a17"}, .once = "a19", .items = {6}},
  };
}

// The first frame, in order, whose flag holds.
std::function<std::optional<int>(rt::Container&)> pictureBy(level4& l, std::vector<std::pair<std::string, int>> byFlag) {
  // The first match wins, so the latest picture has to be listed first: with open21 and open22
  // both set, pan5_mc gets frame 3 from open22, not 2 from open21. When no flag holds, no frame is
  // chosen. The level is held by reference, so the function must not outlive it.
  return [&l, byFlag](rt::Container&) -> std::optional<int> {
    for (const auto& [f, frame] : byFlag)
      if (l.isSet(f)) return frame;
    return std::nullopt;
  };
}

}  // namespace

level4::level4() : RoomLevel(level4Params()), drags(*this, dragRows()), callbacks(*this, callbackRows()) {
  // Entry m is the item rule m asks for; entry 0 only fills the place so that counting starts at
  // 1. Rules 3 and 4 share item 5.
  ruleItems = {0, 13, 14, 5, 5, 16, 17};
  // Panel k shows entry k, and the same number is passed to its keepMark below: 12 for pan1_mc, 9
  // for pan9_mc. If the two drift apart, the wrong item is marked on closing.
  panelItems = {0, 12, 6, 1, 4, 8, 3, 11, 2, 9};

  link("toZ4", "z4");
  link("toZ8", "z8");
  link("toZ10", "z10");
  link("toZ13", "z13");
  // Hiding g10hit serves the present visit. On later ones z11's restores hide it from open10,
  // which frame 2 of L4Draw5 sets. bagfn works the same way through open5.
  handle("drawerfn", [this](rt::Event&) {
    if (auto* d = dynamic_cast<rt::Clip*>(find("draws/draw5"))) d->gotoAndStop(2);
    if (auto* g = find("g10hit")) g->visible = false;
  });
  handle("bagfn", [this](rt::Event&) {
    if (auto* b = dynamic_cast<rt::Clip*>(find("bag"))) b->gotoAndStop(2);
    if (auto* g = find("g11hit")) g->visible = false;
  });
  handle("candlefun", [this](rt::Event&) { candleLit(); });
  handle("doorfn", [this](rt::Event&) { doorOpened(); });
  // Called from frame 2 of L4Shoe. Readings keep coming after the shoe has turned, which is why
  // updateHandler() guards itself with two flags.
  handle("shoefn", [this](rt::Event&) {
    acc1.subscribe([this](double gx, double gy, double gz) { updateHandler(gx, gy, gz); });
    if (auto* hand = find("pan6_mc/hand")) hand->visible = true;
  });
  onSetup = [this] { drags.wireStarts(); };

  // The hub: its hotspots, the bar's arrows, its display copies restored, then the end.
  room::ViewDef hub{"bg1", "", true, {{"next_inv", "movenext_inv"}, {"prev_inv", "moveprev_inv"}},
                    {hideWhen("temp12", "thing12"), hideWhen("temp6", "cb/thing6"), hideWhen("temp11", "cb/thing11"),
                     hideWhen("open2", "hit8"), frameWhen("open2", "gift/g1", 4), frameWhen("pr1", "draw1", 2),
                     frameWhen("open4", "cb/draw2", 3), frameWhen("open5", "bag", 2), frameWhen("open10", "draws/draw5", 2),
                     frameWhen("open9", "draws/draw5", 3), frameWhen("pr3", "draws/draw4", 2), frameWhen("open8", "cb/d1", 2),
                     frameWhen("pr2", "cb/d2", 2), frameWhen("open11", "cb/draw3", 5), frameWhen("open12", "system", 2),
                     frameWhen("open17", "candle1", 2), lit("t1"), frameWhen("open20", "box", 2)}};
  for (int k = 1; k <= 13; ++k) hub.wires.push_back({"hit" + std::to_string(k), "gotoZoomShotFunc1"});
  // Runs when the hub is entered. doorOpened() sets open[32] just before it goes to bg1, so that
  // entry ends the room and earlier ones pass by.
  hub.then = [this] {
    if (open[32]) hubEnd();
  };
  addView(hub);
  addView(closeView("z1", {{"thing12", "addtoInventry"}}, {hideWhen("temp12", "thing12"), lit("t2")}));
  addView(closeView("z2", {}, {frameWhen("open2", "gift/g1", 4), lit("t3")}));
  // g4hit leads to z4 until pr1 is set. L4Puzzle1 sets pr1 and returns here, so this entry puts
  // draw1 on frame 2, where L4Draw1 offers thing1.
  addView(closeView("z3", {{"g4hit", "toZ4"}}, {hideWhen("pr1", "g4hit"), frameWhen("pr1", "draw1", 2), lit("t4")}));
  addView(closeView("z4", {}, {}));
  addView(closeView("z5", {{"hits1", "hitfn"}}, {hideWhen("open4", "hits1"), frameWhen("open4", "draw2", 3)}));
  addView(closeView("z6", {{"g11hit", "bagfn"}}, {hideWhen("open5", "g11hit"), frameWhen("open5", "bag", 2), lit("t5")}));
  addView(closeView("z7", {{"g3hit", "toZ8"}}, {frameWhen("open12", "system", 2), hideWhen("open12", "g3hit"), lit("t6")}));
  addView(closeView("z8", {{"hits3", "hitfn"}}, {frameWhen("open12", "wire", 6), lit("t7")}));
  // pr5 and open20 ask for the same frame. L4Puzzle5 sets pr5 and returns here; frame 2 of L4Box
  // then sets open20, the flag the hub's copy follows.
  addView(closeView("z9", {{"g1hit", "toZ10"}},
                    {lit("t8"), frameWhen("pr5", "box", 2), hideWhen("pr5", "g1hit"), frameWhen("open20", "box", 2),
                     hideWhen("open20", "g1hit")}));
  addView(closeView("z10", {}, {}));
  // draw5 opens in two steps. drawerfn takes it to frame 2, which links to z20, and L4Puzzle4
  // there sets pr4 and returns. pr4 then asks for frame 3, whose actions set open9 for the hub.
  // The rows for frame 3 stand after the one for frame 2 because both conditions hold by then.
  addView(closeView("z11", {{"g2hit", "toZ13"}, {"g10hit", "drawerfn"}},
                    {frameWhen("open10", "draws/draw5", 2), hideWhen("open10", "g10hit"), frameWhen("open9", "draws/draw5", 3),
                     frameWhen("pr3", "draws/draw4", 2), hideWhen("pr3", "g2hit"), frameWhen("pr4", "draws/draw5", 3), lit("t9")}));
  addView(closeView("z13", {}, {}));
  // The opened state is frame 4 here but frame 5 for cb/draw3 on the hub. The two clips follow
  // different rows, L4Draw3 and L4Draw3Copy, so their numbers are not interchangeable.
  addView(closeView("z14", {{"hits2", "hitfn"}}, {hideWhen("open11", "hits2"), frameWhen("open11", "draw3", 4)}));
  addView(closeView("z15", {}, {frameWhen("open8", "draw4/d1", 2), frameWhen("pr2", "draw4/d2", 2), lit("t10")}));
  addView(closeView("z16", {}, {}));
  addView(closeView("z17", {}, {frameWhen("open17", "candle1", 2), lit("t11")}));
  addView(closeView("z18", {}, {frameWhen("open16", "candle", 2)}));
  // The way out starts here: rule 6 uses item 17 on hits6 and sends door to frame 2, and L4Door
  // steps on to frame 4, which calls doorfn.
  addView(closeView("z19", {{"hits6", "hitfn"}}, {lit("t13")}));
  addView(closeView("z20", {}, {}));

  // Use rules, each once: the held item on a target.
  rules = {
      {.m = 1, .view = "z5", .target = "hits1", .effects = {{Effect::Kind::Stop, "draw2", 2}, {Effect::Kind::Hide, "hits1"}},
       .interstitial = true, .once = "a4"},
      {.m = 2, .view = "z14", .target = "hits2", .effects = {{Effect::Kind::Stop, "draw3", 2}, {Effect::Kind::Hide, "hits2"}},
       .once = "a5"},
      {.m = 3, .view = "z8", .target = "hits3", .effects = {{Effect::Kind::Stop, "wire", 2}, {Effect::Kind::Call, "freefn"}},
       .guard = "open17", .once = "a6", .keepItem = true},
      {.m = 4, .target = "hits4", .effects = {{Effect::Kind::Stop, "pan2_mc/book", 3}, {Effect::Kind::Call, "freefn"}},
       .interstitial = true, .once = "a7", .keepItem = true},
      {.m = 5, .target = "hits5", .effects = {{Effect::Kind::Stop, "pan9_mc/machine", 2}}, .once = "a13"},
      {.m = 6, .view = "z19", .target = "hits6", .effects = {{Effect::Kind::Stop, "door", 2}}, .interstitial = true, .once = "a14"},
  };

  // Close-up panels: panel k shows item panelItems[k]; the pictures follow the contents' flags.
  // All but the phone and the sum box open at one place; all but the sum box park at one place.
  // The held item keeps its mark through a close.
  auto keepMark = [this](int item, std::vector<std::pair<std::string, int>> byFlag) {
    auto picture = pictureBy(*this, std::move(byFlag));
    return [this, item, picture](rt::Container& panel) -> std::optional<int> {
      // dummy is the number of the held item. The alpha is put on again only when that is this
      // panel's item and its clip shows in the bar; otherwise the call just picks the picture.
      if (dummy == item)
        if (auto* clip = bar.itemClip(item); clip && clip->visible) clip->alpha = params().selectionMark->alpha;
      return picture(panel);
    };
  };
  // Each list has its highest frame first, as pictureBy needs. pan5_mc follows L4Spots, whose
  // frames 2 to 7 set open21 to open26, so a spot added there needs a pair here and a frame in
  // L4Item8.
  panels = {
      {"pan1_mc", "", {"close1_mc", "temp7", keepMark(12, {{"open1", 2}}), {"temp7"}, "a1"}},
      {"pan2_mc", "", {"close2_mc", "", keepMark(6, {{"open14", 3}, {"open13", 2}})}},
      {"pan3_mc", "", {"close3_mc", "temp3", keepMark(1, {{"open3", 2}}), {"temp3"}, "a2"}},
      {"pan4_mc", "", {"close4_mc", "temp14", keepMark(4, {{"open6", 2}}), {"temp14"}, "a3"}},
      {"pan5_mc", "", {"close5_mc", "", keepMark(8, {{"open26", 7}, {"open25", 6}, {"open24", 5}, {"open23", 4}, {"open22", 3}, {"open21", 2}})}},
      {"pan6_mc", "", {"close6_mc", "temp13", keepMark(3, {{"open33", 3}, {"a20", 2}}), {"temp13"}, "a15"}},
      {.panel = "pan7_mc", .close = {"close7_mc", "", [this, mark = keepMark(11, {{"open30", 5}, {"open29", 4}, {"open27", 2}})](rt::Container& panel) {
         // A wire board shown and not solved is taken down: the phone goes back to its frame 2.
         if (open[27] && !open[29])
           if (auto* mobile = dynamic_cast<rt::Clip*>(panel.findDescendant("mobile"))) mobile->gotoAndStop(2);
         // The phone's frame 2 sets open27 and its frame 4 sets open29, so the reset above
         // concerns the wire board on frame 3 between them. The bar picture then comes from the
         // flags alone, here frame 2.
         return mark(panel);
       }}, .openAt = rt::Point{480, 290}},
      // The sum box opens at its own place and waits at its own, off the right of the stage.
      {.panel = "pan8_mc", .close = {"close8_mc", "temp16", keepMark(2, {{"open19", 3}, {"open18", 1}}), {"temp16"}, "a9"},
       .openAt = rt::Point{520, 285}, .parkAt = rt::Point{1500, 300}},
      {"pan9_mc", "", {"close9_mc", "temp17", keepMark(9, {{"open31", 2}}), {"temp17"}, "a12"}},
  };

  // The flame of the lit candle, handed over on back when it was left there.
  backHandovers = {{"open16", 15, "temp15", 200}};
}

// Runs for each reading but turns the shoe once: shoeAccVar covers the one-second tween and
// accVar1 the time after it. gx has to exceed 0.99, so exactly 0.99 is not enough, and the negated
// comparison also turns away a NaN.
void level4::updateHandler(double gx, double, double) {
  if (!(gx > 0.99) || accVar1 || shoeAccVar) return;
  auto* shoe = find("pan6_mc/shoe");
  // With no shoe found neither flag is set, so a later reading gets another try.
  if (!shoe) return;
  // Set before the tween starts, because readings that arrive while the shoe turns would otherwise
  // start it again.
  shoeAccVar = true;
  rt::tween(*shoe, 1.0, {.rotation = -20.0}, {.onComplete = [this] { rotafun1(); }});
}

void level4::rotafun1() {
  accVar1 = true;
  // After 300 ms the shoe goes to frame 3, from which L4Shoe steps by 200 ms to frame 7, where
  // open33 is set and thing13 offered: about 300 + 4 * 200 = 1100 ms in all.
  rt::setTimeout(300, [this] {
    if (auto* shoe = dynamic_cast<rt::Clip*>(find("pan6_mc/shoe"))) shoe->gotoAndStop(3);
    if (auto* hand = find("pan6_mc/hand")) hand->visible = false;
  }, life());
}

// The drag calls this 1000 ms after the drop, time enough to leave z18, hence the label check. On
// the next entry z18's restore puts the candle on frame 2 from open16, where thing15 is offered.
void level4::candleLit() {
  // The candle shows its flame if its view still stands; the lit state is the level's either way.
  if (auto* candle = dynamic_cast<rt::Clip*>(find("candle")); candle && currentLabel() == "z18") candle->gotoAndStop(2);
  open[16] = true;
}

void level4::doorOpened() {
  // With the hub already shown, the send to it is an entry all the same, which runs the end.
  later(300, [this] {
    // Set before goView(), because the hub's then reads it on that entry; the other way round the
    // player would arrive and the end would not run.
    open[32] = true;
    goView("bg1");
  });
}

// endRan_ lets the closing steps run once even if the hub is entered again. The 13 hotspots are
// hidden first, so that none of them leads away while the end runs.
void level4::hubEnd() {
  if (endRan_) return;
  endRan_ = true;
  if (auto* door = dynamic_cast<rt::Clip*>(find("door"))) door->gotoAndStop(2);
  for (int k = 1; k <= 13; ++k)
    if (auto* hit = find("hit" + std::to_string(k))) hit->visible = false;
  endSequence();
}

// ---- the scene clips' rows ---------------------------------------------------------

namespace {
}  // namespace

// A row gives a class its frames and the actions for arriving on each. The Copy rows listed here
// serve the hub: they stop and hide what was taken, while the clips in the close views offer the
// thing and set the flags, so showing these copies changes no progress.
std::vector<room::ClipRow> level4ClipRows() {
  std::vector<room::ClipRow> rows = {
      // Containers in the views, and their display copies on the hub.
      {"L4Draw1", {{1, {stop()}}, {2, {stop(), offer("thing1")}}}},
      {"L4Draw1Copy", {{1, {stop()}}, {2, {stop(), hideIf("thing1", "temp1")}}}},
      {"L4Draw4", {{1, {stop()}}, {2, {stop(), offer("thing9")}}}},
      {"L4Draw4Copy", {{1, {stop()}}, {2, {stop(), hideIf("thing9", "temp9")}}}},
      {"L4Draw5", {{1, {stop()}}, {2, {stop(), setFlag("open10"), viewLink("g12hit", "z20")}}, {3, {stop(), setFlag("open9"), offer("thing2")}}}},
      {"L4Draw5Copy", {{1, {stop()}}, {2, {stop()}}, {3, {stop(), hideIf("thing2", "temp2")}}}},
      {"L4Draw2", {{1, {stop()}}, {2, {stop(), step(300)}}, {3, {stop(), setFlag("open4"), offer("thing10")}}}},
      {"L4Draw2Copy", {{1, {stop()}}, {2, {stop()}}, {3, {stop(), hideIf("thing10", "temp10")}}}},
      {"L4Draw3", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}}, {4, {stop(), setFlag("open11"), offer("thing5")}}}},
      {"L4Draw3Copy", {{1, {stop()}}, {2, {stop()}}, {3, {stop()}}, {4, {stop()}}, {5, {stop(), hideIf("thing5", "temp5")}}}},
      {"L4Bag", {{1, {stop()}}, {2, {stop(), setFlag("open5"), offer("thing4")}}}},
      {"L4BagCopy", {{1, {stop()}}, {2, {stop(), hideIf("thing4", "temp4")}}}},
      {"L4Box", {{1, {stop()}}, {2, {stop(), setFlag("open20"), offer("thing8")}}}},
      {"L4BoxCopy", {{1, {stop()}}, {2, {stop(), hideIf("thing8", "temp8")}}}},
      {"L4D1", {{1, {stop(), hotspot("g10hit", 2)}}, {2, {stop(), setFlag("open8"), offer("thing6")}}}},
      {"L4D2", {{1, {stop(), viewLink("hity", "z16")}}, {2, {stop(), offer("thing11")}}}},
      {"L4Gift", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}}, {4, {stop(), setFlag("open2"), viewAfter("bg1", 200)}}}},
      {"L4Wire",
       {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}}, {4, {stop(), step(200)}}, {5, {stop(), step(200)}},
        {6, {stop(), setFlag("open12"), viewAfter("z7", 200)}}}},
      {"L4Candle", {{1, {stop()}}, {2, {stop(), setFlag("open16"), offer("thing15")}}}},
      {"L4Candle1", {{1, {stop()}}, {2, {stop(), setFlag("open17")}}}},
      {"L4System", {{1, {stop()}}, {2, {stop(), setFlag("open12")}}}},
      {"L4Door", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}}, {4, {stop(), call("doorfn")}}}},
      // Contents of the close-up panels.
      {"L4Pan1Content", {{1, {stop(), hotspot("g6hit", 2)}}, {2, {stop(), setFlag("open1"), offer("thing7")}}}},
      {"L4Book",
       {{1, {stop(), hotspot("g7hit", 2)}}, {2, {stop(), setFlag("open13"), target("hits4")}}, {3, {stop(), step(200)}},
        {4, {stop(), step(200)}}, {5, {stop(), setFlag("open14"), hotspot("t1hit", 6)}}, {6, {stop()}}}},
      {"L4Pan3Content", {{1, {stop(), hotspot("g8hit", 2)}}, {2, {stop(), setFlag("open3"), offer("thing3")}}}},
      {"L4Pan4Content", {{1, {stop(), hotspot("g9hit", 2)}}, {2, {stop(), setFlag("open6"), offer("thing14")}}}},
      {"L4Shoe",
       {{1, {stop(), hotspot("t2hit", 2)}}, {2, {stop(), setFlag("a20"), call("shoefn")}}, {3, {stop(), step(200)}},
        {4, {stop(), step(200)}}, {5, {stop(), step(200)}}, {6, {stop(), step(200)}}, {7, {stop(), setFlag("open33"), offer("thing13")}}}},
      {"L4Mobile",
       {{1, {stop(), hotspot("h1", 2)}}, {2, {stop(), setFlag("open27"), hotspot("h2", 3)}}, {3, {stop()}},
        {4, {stop(), setFlag("open29"), hotspot("h3", 5)}}, {5, {stop()}}, {6, {stop(), setFlag("open30")}}}},
      {"L4SumBox", {{1, {stop(), hotspot("g13hit", 2)}}, {2, {stop(), setFlag("open18")}}, {3, {stop(), setFlag("open19"), offer("thing16")}}}},
      {"L4Machine", {{1, {stop(), target("hits5")}}, {2, {stop(), setFlag("open31"), offer("thing17")}}}},
  };
  // Six spots worked in order, each frame setting its flag and wiring the next spot.
  room::ClipRow spots{"L4Spots", {{1, {stop(), hotspot("g1", 2)}}}};
  // Frame f sets the open flag numbered 19 + f and wires spot f to the next frame: frame 2 sets
  // open21 and g2 leads to 3, frame 6 sets open25 and g6 leads to 7. Frame 7 sets open26 and wires
  // nothing, as the sixth spot was the last.
  for (int f = 2; f <= 7; ++f) {
    spots.frames[f] = {stop(), setFlag("open" + std::to_string(19 + f))};
    if (f < 7) spots.frames[f].push_back(hotspot("g" + std::to_string(f), f + 1));
  }
  rows.push_back(spots);
  // The number is the class's frame count. For the L4Item rows it equals the highest picture the
  // panel asks for, such as 7 for L4Item8 through open26 and 5 for L4Item11 through open30.
  for (auto [cls, frames] : std::vector<std::pair<const char*, int>>{{"L4GiftCopy", 4}, {"L4D1Copy", 2}, {"L4D2Copy", 2},
                                                                      {"L4Candle1Copy", 2}, {"L4DoorCopy", 2}, {"L4Light", 2},
                                                                      {"L4Item12", 2}, {"L4Item6", 3}, {"L4Item1", 2},
                                                                      {"L4Item4", 2}, {"L4Item8", 7}, {"L4Item3", 3},
                                                                      {"L4Item11", 5}, {"L4Item2", 3}, {"L4Item9", 2}})
    rows.push_back(room::stillRow(cls, frames));
  return rows;
}

// ---- the puzzles ------------------------------------------------------------------

namespace {

using namespace puzzles;

// The order of the handover steps matters: the solved flag is set before the view changes, so the
// restores of z3 and z11 find pr1 and pr4. Lamps and markers have one entry per target, four in
// the first row and five in the second.
std::vector<DialRow> dialRows() {
  DialRow one;  // "z4", opened from "z3"
  one.className = "L4Puzzle1";
  one.targets = {"hit1", "hit2", "hit3", "hit4"};
  one.rest = 1.2;
  one.recountStep = 3;
  one.lamps = {"f1", "f2", "f3", "f4"};
  one.ring = "big1";
  one.gate = {"a11"};
  one.handover = {step::interstitial(), step::setFlag("pr1"), step::levelView("z3")};
  DialRow four;  // "z20", opened from the drawer of "z11"
  four.className = "L4Puzzle4";
  four.targets = {"hit1", "hit2", "hit3", "hit4", "hit5"};
  four.rest = 360;
  four.markers = {"a1", "a2", "a3", "a4", "a5"};
  four.handover = {step::interstitial(), step::setFlag("pr4"), step::levelView("z11")};
  return {one, four};
}

std::vector<MazeRow> mazeRows() {
  MazeRow five;  // "z10", opened from "z9"
  five.className = "L4Puzzle5";
  five.tokens = {{"y1", "y11", "hit1", {"r1", "hit5", "hit6"}},
                 {"y2", "y22", "hit2", {"hit6", "hit7", "hit8"}},
                 {"y3", "y33", "hit3", {"hit6", "hit8", "hit9"}},
                 {"y4", "y44", "hit4", {"hit6", "hit7", "hit9"}}};
  five.precondition = "open12";
  five.strictOrder = true;
  five.handover = {step::interstitial(), step::setFlag("pr5"), step::levelView("z9")};
  MazeRow six;  // the phone's screen, frame 5 of the mobile
  six.className = "L4Puzzle6";
  std::vector<std::string> walls;
  // The two loops over t and the one over e make 23 walls: t5 to t17, t19 to t24 and e5 to e8. t18
  // is not among them.
  for (int k = 5; k <= 17; ++k) walls.push_back(room::numbered("t", k));
  for (int k = 19; k <= 24; ++k) walls.push_back(room::numbered("t", k));
  for (int k = 5; k <= 8; ++k) walls.push_back(room::numbered("e", k));
  // Both tokens share the goal m1, but their zones are crossed: m3 spoils mc1 and clears mc2, and
  // m4 does the reverse.
  six.tokens = {{.token = "mc1", .probe = "mc11", .goal = "m1", .walls = walls, .spoilZone = "m3", .clearZone = "m4",
                 .zoneEndsMove = true, .marker = "u1"},
                {.token = "mc2", .probe = "mc22", .goal = "m1", .walls = walls, .spoilZone = "m4", .clearZone = "m3",
                 .wallDelayMs = 300, .marker = "u2"}};
  six.goalByProbe = true;
  six.wallEndsDrag = false;
  six.in = MazeRow::In::HideShowMarker;
  six.checkDelayMs = 200;
  // The gate holds while a16 is unset. The handover sets a16 as its first step, so a further check
  // finds the gate closed and nothing is handed over twice.
  six.gate = {"!a16"};
  six.handover = {step::setFlag("a16"), step::interstitial(), step::levelClip("pan7_mc/mobile", 6)};
  return {five, six};
}

std::vector<WireRow> wireRows() {
  WireRow w;  // the phone's screen, frame 3 of the mobile
  w.className = "L4Solw2";
  w.plugs = {{"cn1", "mc", 0xFFCC00, {"hit1", "hit2", "hit3"}, "", "", {"t1", "t2", "t3", "t4", "t5", "t6"}}};
  w.inertIf = "pr8";
  w.pressableAfterMs = 100;
  w.liveIf = "a7";
  // a17 is set before freefn3 is called, because that callback is guarded by a17 and would
  // otherwise leave item 6 in the bar. Frame 4 of the phone then sets open29, which ends the reset
  // on closing pan7_mc.
  w.handover = {step::interstitial(), step::setFlag("pr8"), step::setFlag("a17"), step::call("freefn3"),
                step::levelClip("pan7_mc/mobile", 4)};
  return {w};
}

}  // namespace

void registerLevel4(rt::ClassRegistry& classes) {
  room::registerClipRows(classes, level4ClipRows());
  registerDials(classes, dialRows());
  registerMazes(classes, mazeRows());
  registerWires(classes, wireRows());
  // The gate open25 is set on frame 6 of L4Spots. Solving sets pr2, which is also the guard of
  // freefn2, so item 8 can be let go, and z15 then restores d2 as open. Each of the four wheels
  // needs one target, no higher than lastFrame.
  registerNotchWheelLocks(classes, {notchWheelRow({.className = "L4Puzzle2", .wheels = 4, .lastFrame = 251,
                                                  .targets = {141, 251, 71, 21}, .gate = {"open25"}, .solvedFlag = "pr2",
                                                  .release = "freefn2", .view = "z15"})});
  registerLevel4Locks(classes);
}

}  // namespace levels
