/*
 * Sets up level 3 as tables that the shared room code works through: parameters, drags, counted
 * items, releases, views, use rules and close-up panels. An item used on a target sends a clip to
 * a frame, and that frame's script sets a progress flag and wires what comes next. Views and
 * panels read the same flags when they are shown or closed, so pictures agree with the progress
 * made. A frame number here must therefore fit the frame scripts of its clip. When the exit door's
 * last frame has set open44, the hub's entry runs endTest, which ends the level once.
 */
#include "levels/level3/level3.h"

#include "levels/level3/puzzles.h"

namespace levels {

using room::AfterDrag;
using room::restore::frameWhen;
using room::restore::hideWhen;
using room::restore::showWhen;
using room::Effect;
using room::Restore;
using room::Wire;

namespace {

room::RoomParams level3Params() {
  room::RoomParams p;
  p.levelNumber = 3;
  p.backButton = "bck_btn";
  p.blocker = "";  // no input blocker: the drum hides the back button while it spins
  p.panelBlocker = "wholepanel";
  p.panelFlag = "panelvar1";
  p.setupFlag = "gameStart";
  p.pickupStem = "thing";
  p.pickedFamily = "temp";
  p.ruleMatchFamily = "";  // rules compare the held item's number
  p.ruleDoneFamily = "use";
  p.pickupOrder = room::PickupOrder::StoreThenCompact;
  p.cleanupChain = false;
  p.storeHidesBlocker = false;
  p.openPos = rt::Point{575.8, 317.2};
  p.closedPos = rt::Point{633, 1265};
  p.panelSlideSeconds = 0.5;
  p.hover = std::optional<room::HoverZoom>{};
  p.endLabel = "";  // the hub ends the level once the exit is open
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = true;
  p.handoverMs = 500;
  p.viewMarker = std::vector<room::MarkerRow>{};
  p.hotspotsOn = room::On::Click;
  p.backOn = room::On::Click;
  p.closeOn = room::On::Click;
  p.selectionMark = room::SelectionMark::withAlpha(0.4);
  p.afterUse = room::AfterUse::Kept;
  p.panelKeepsSelection = true;
  // These strings are keys, spelled exactly as in the wire lists below: view() wires "backFunc"
  // and the hub wires "moveprev_inv" and "movenext_inv". A change here must be made there too.
  p.handlers = {"addtoInventry", "hitfn", "selectfn", "backFunc", "movenext_inv", "moveprev_inv", "zoomin", "zoomout"};
  auto& b = p.bar;
  b.bar = "inventory";
  b.slotStem = "pos";
  b.itemStem = "obj";
  b.slotCount = 15;
  b.itemCount = 26;
  b.pageSize = 5;
  b.pageCount = 2;
  b.parking = rt::Point{0.45, -428.6};
  b.nextArrow = "next_inv";
  b.prevArrow = "prev_inv";
  b.nextCover = "next_hit";
  b.prevCover = "prev_hit";
  b.disabledAlpha = 0.58;
  b.disabledAlphaForward = 0.58;
  b.forwardAlphaFromPage = 1;
  b.storeSetsNextArrow = true;  // the first free slot lights the arrow once slot 6 is taken
  return p;
}

Effect stopAt(std::string path, int frame) { return {Effect::Kind::Stop, std::move(path), frame}; }
Effect playFrom(std::string path, int frame) { return {Effect::Kind::Play, std::move(path), frame}; }
Effect hide(std::string path) { return {Effect::Kind::Hide, std::move(path)}; }
// Gives the path of an item's picture in the bar, so icon(14) is "inventory/obj14". The stems must
// agree with bar and itemStem in level3Params.
std::string icon(int n) { return "inventory/obj" + std::to_string(n); }

// The drags: items 1, 20, 23 and 13.
std::vector<room::DragMember> dragRows() {
  // Items 23 and 13 work on the same wall in turn. Item 23 sends it to frame 2, where a click on
  // lamhit leads to frame 3 and sets open38, the start flag of item 13. Item 13 then sends it to
  // frame 4, and three steps of 200 ms bring it to frame 7, which offers thing4.
  return {
      {.item = 1, .start = "dragfun", .move = "move2fun", .release = "up2fun", .views = {"gunpg"}, .proxy = "mob",
       .rub = room::DragRub{"dust/dust1/m_hit1", "dust/dust1/m_hit2", 6}, .effects = {stopAt("dust/dust1", 6)}},
      {.item = 20, .start = "dragf1", .move = "movefn", .release = "upfn", .views = {"worldpg"}, .proxy = "lamp",
       .targets = {"roll/roll1/hits7"}, .once = "a13", .effects = {stopAt("roll/roll1", 2)}},
      {.item = 23, .start = "draf1", .move = "movef", .release = "upf", .views = {"standpg"}, .proxy = "lamp1",
       .targets = {"wall/wall1/hits9"}, .once = "a16", .effects = {stopAt("wall/wall1", 2)}},
      {.item = 13, .start = "drafun1", .move = "movef1", .release = "upf1", .views = {"standpg"}, .startFlag = "open38",
       .proxy = "paper", .targets = {"wall/wall1/hits10"}, .once = "a17", .effects = {stopAt("wall/wall1", 4)},
       .selectable = false},
  };
}

// The counted items: 18 (two tips, on the exit's sockets) and 17 (three bullets, on the guns).
std::vector<room::CountedRow> countedRows() {
  // Each target has a flag of its own (b9, b10 and p9 to p11) beside the pieces' flags. A bullet
  // sends its gun to frame 5; two steps of 200 ms later frame 7 sets the loaded flag and offers
  // the item. The tips serve two stages of the exit door, frames 3 and 8.
  return {
      {.item = 18, .pickup = "candlefun", .use = "hitfunction", .pieceStem = "tip", .pieceFlags = {"bt1", "bt2"},
       .text = "txt1",
       .targets = {{"phit1", "b9", {stopAt("exit/exit1", 4)}}, {"phit2", "b10", {stopAt("exit/exit1", 9)}}},
       .removedOnce = "a41"},
      {.item = 17, .pickup = "candlefun1", .use = "hitfunction1", .pieceStem = "th", .pieceFlags = {"bt3", "bt4", "bt5"},
       .text = "txt2",
       .targets = {{"hit2", "p9", {stopAt("pan3_mc/gun", 5)}},
                   {"hit3", "p10", {stopAt("pan10_mc/gun", 5)}},
                   {"hit4", "p11", {stopAt("pan11_mc/gun", 5)}}},
       .interstitialOnRemoval = true},
  };
}

// The release callbacks. `freef1` acts once: a second call could come once the camera's open
// frame is entered again through a step left pending.
std::vector<room::ReleaseRow> callbackRows() {
  // Frame scripts call these by name. The camera sets open36 before it calls freef1, and the exit
  // door sets open44 before freef2; the guards test those flags, so that order has to stay. Items
  // 12 and 14 are kept by their use rules and are let go only here.
  return {
      {.name = "freefn", .guard = {"pr2"}, .once = "a21", .items = {16}},
      {.name = "freefn1", .guard = {"pr4"}, .once = "a22", .items = {4}},
      {.name = "freef1", .guard = {"open36"}, .once = "a25", .items = {12}},
      {.name = "freef2", .guard = {"open44"}, .once = "a20", .interstitial = true, .items = {14}},
  };
}

}  // namespace

level3::level3()
    : RoomLevel(level3Params()), drags(*this, dragRows()), counted(*this, countedRows()), callbacks(*this, callbackRows()) {
  // The list index is the hotspot number, with an empty entry at 0 because hotspots count from 1:
  // hit1 opens mobpg and hit12 opens cappg. Both hit2 and hit10 open gunpg, and the hub hides
  // hit10 once open36 is set.
  hotspots("hit", "gotoZoomShotFunc1",
           {"", "mobpg", "gunpg", "drawpg", "cupboardpg", "boxpg", "standpg", "draw2pg", "puz4pg", "exitpg", "gunpg",
            "draw4pg", "cappg"});
  link("globlfn1", "worldpg");
  link("phfn1", "phonepg");
  // Two views only hold clips that the level reaches by no name.
  unreachable("shelfpg");
  unreachable("cornerpg");
  // What the door's and the drum's frames show again in the bar.
  handle("showItem14", [this](rt::Event&) {
    // Rule 10 hides item 14's picture when the item is used on the door. The door's frame 8 calls
    // this to bring it back, because rules 12 and 13 still need the item.
    if (auto* c = bar.itemClip(14)) c->visible = true;
  });
  // The torch on the roll is offered only once both the letter dial and the keypad are solved.
  handle("offerTorch", [this](rt::Event&) {
    // If either puzzle is unsolved the torch stays unwired. The test is made again when the roll
    // enters frame 2, where worldpg's restore sends it once open29 is set.
    if (!pr[3] || !pr[6]) return;
    if (auto* torch = find("roll/roll1/thing23")) wire(*torch, params().handlers.pickup);
  });
  backHandovers = {{"open36", 16, "temp16", 200}};
  onSetup = [this] { drags.wireStarts(); };

  // Views: the hub, then the common entry (push "gamepg", wire back) and each view's restores.
  std::vector<Wire> hubWires;
  // The twelve names must match the hotspots list above and the loop in endTest.
  for (int i = 1; i <= 12; ++i) hubWires.push_back({"hit" + std::to_string(i), "gotoZoomShotFunc1"});
  hubWires.push_back({"prev_inv", "moveprev_inv"});
  hubWires.push_back({"next_inv", "movenext_inv"});
  // Rows for later stages follow those for earlier ones, because several flags can be set
  // together: with open3 and open36 both set, item 12's picture is first shown and then hidden.
  // The hub's copies have fewer frames than the clips in the views, so one flag can stand for
  // different frames: open42 is frame 5 of the door here and frame 8 in exitpg.
  addView({.label = "gamepg", .hub = true, .wires = hubWires, .restores =
           {frameWhen("o2", "drum", 2), frameWhen("a16", "drum", 2),
            frameWhen("open1", "cupboard/draw1", 2),
            frameWhen("open3", "dust/dust1", 6), showWhen("open3", icon(12)),
            hideWhen("open36", "hit10"),
            frameWhen("open3", "dust/dust1", 6), frameWhen("open4", "dust/dust1", 7), frameWhen("open36", "dust/dust1", 8),
            hideWhen("open36", icon(12)),
            showWhen("open46", icon(14)), showWhen("open42", icon(14)), showWhen("open47", icon(14)), hideWhen("open44", icon(14)),
            frameWhen("open6", "cupboard/draw3", 2),
            hideWhen("temp1", "thing1"),
            frameWhen("open45", "draw2/block1", 2),
            frameWhen("pr3", "bbox/bbox1", 2),
            frameWhen("open7", "cupboard/draw4", 2),
            frameWhen("open17", "puz1/puzz1", 2), frameWhen("open18", "puz1/puzz1", 3),
            hideWhen("!open18", "hit12"), showWhen("open18", "cap"),
            frameWhen("open21", "cap", 2),
            frameWhen("open29", "draw2", 2), frameWhen("open30", "draw2", 3),
            frameWhen("open31", "drum", 3), frameWhen("open32", "drum", 4), frameWhen("open34", "drum", 5),
            frameWhen("open20", "phone", 2),
            frameWhen("open37", "wall/wall1", 2), frameWhen("open38", "wall/wall1", 3), frameWhen("open39", "wall/wall1", 7),
            frameWhen("open40", "exit/exit1", 3), frameWhen("open41", "exit/exit1", 4), frameWhen("open42", "exit/exit1", 5),
            frameWhen("open43", "exit/exit1", 6),
            frameWhen("open8", "draw2/black", 2),
            hideWhen("temp7", "gun/thing7")},
           .then = [this] { endTest(); }});
  // Gives a view its back button and makes the hub its parent, including views opened from another
  // view, such as puz1pg. The hub itself is added directly, as it has no view to go back to.
  auto view = [this](std::string label, std::vector<Wire> wires, std::vector<Restore> restores,
                     std::function<void()> then = {}) {
    wires.insert(wires.begin(), Wire{"bck_btn", "backFunc"});
    addView({.label = std::move(label), .parent = "gamepg", .wires = std::move(wires), .restores = std::move(restores),
             .then = std::move(then)});
  };
  // The drum's rest frames 18, 35 and 52 belong with rules 6 to 8, which play from 2, 19 and 36.
  // Each play starts on the frame after the previous rest, so the two sets of numbers must change
  // together.
  view("mobpg", {{"thing1", "addtoInventry"}},
       {hideWhen("temp1", "thing1"), frameWhen("o2", "drum", 2), frameWhen("a16", "drum", 2),
        frameWhen("open31", "drum/drum1", 18), frameWhen("open32", "drum/drum1", 35), frameWhen("open34", "drum/drum1", 52)});
  view("gunpg", {{"thing7", "addtoInventry"}, {"globlhit", "globlfn1"}, {"phhit", "phfn1"}},
       {hideWhen("temp7", "thing7"),
        frameWhen("open3", "dust/dust1", 6), frameWhen("open4", "dust/dust1", 7), frameWhen("open3", "dust/dust1", 6),
        frameWhen("open36", "dust/dust1", 8),
        frameWhen("open29", "table/table1", 2), frameWhen("open30", "table/table1", 3), frameWhen("open20", "phone", 2)});
  view("drawpg", {}, {frameWhen("open45", "draw2/block1", 2)});
  view("camerapg", {}, {frameWhen("open36", "camera", 3)});
  view("cupboardpg", {}, {frameWhen("open1", "draw1/block", 2)});
  // Both flags lead to frame 2. With pr2 set but the box not yet seen open, entering the view
  // opens it, and the frame's script then sets open23 and offers thing6.
  view("puz1pg", {}, {frameWhen("pr2", "blue/blue1", 2), frameWhen("open23", "blue/blue1", 2)});
  view("puzzle1pg", {}, {});
  view("worldpg", {}, {frameWhen("open29", "roll/roll1", 2)});
  view("boxpg", {}, {frameWhen("pr3", "box/box1/box2", 2)});
  view("standpg", {}, {frameWhen("open37", "wall/wall1", 2), frameWhen("open38", "wall/wall1", 3), frameWhen("open39", "wall/wall1", 7)});
  // As with the blue box, pr4 and pr6 open a box on entry even if its frame 2, which sets open6 or
  // open7, has not run yet.
  view("draw2pg", {},
       {frameWhen("pr4", "bluebox1/bluebox2/box3", 2), frameWhen("open6", "bluebox1/bluebox2/box3", 2),
        frameWhen("pr6", "bluebox1/bluebox2/box4", 2), frameWhen("open7", "bluebox1/bluebox2/box4", 2)});
  view("puz2pg", {}, {});
  view("puz3pg", {}, {});
  view("indiapg", {}, {});
  view("draw4pg", {}, {frameWhen("open8", "blackdraw/black", 2)});
  // The solved puzzle first shows its frame 2, then its frame 3 once the knob is in.
  view("puz4pg", {}, {frameWhen("open17", "puz/puzz", 2), frameWhen("open18", "puz/puzz", 3)});
  // The drum picture here has just two frames, so open34, which is frame 5 on the hub and 52 in
  // mobpg, is frame 2 in this view.
  view("cappg", {}, {frameWhen("open21", "cap", 2), frameWhen("open34", "drum", 2)}, [this] { open[19] = true; });
  // The phone in this view has four frames and sets open20 on its last; the pictures in gunpg and
  // the hub have two, hence frame 2 for the same flag there.
  view("phonepg", {}, {frameWhen("open20", "phone", 4)});
  view("shelfpg", {}, {frameWhen("pr3", "letterbox", 2)});
  view("exitpg", {},
       {frameWhen("open40", "exit/exit1", 3), frameWhen("open41", "exit/exit1", 4), frameWhen("open46", "exit/exit1", 6),
        hideWhen("open46", "exit/exit1/axe"), frameWhen("open42", "exit/exit1", 8), frameWhen("open43", "exit/exit1", 9),
        frameWhen("open44", "exit/exit1", 12), frameWhen("open47", "exit/exit1", 11), hideWhen("open47", "exit/exit1/axe")});
  view("cornerpg", {}, {frameWhen("open23", "blue2", 2)});

  // Use rules of `hitfn`, tested in this order; rule m's item is ruleItems[m].
  ruleItems = {0, 12, 11, 15, 10, 21, 19, 25, 26, 22, 14, 14, 14, 14};
  // Position m in ruleItems and the field m must agree: rule 3 takes item 15, rules 10 to 13 all
  // take item 14. Item 14 is kept each time because the door needs it at four stages, frames 4, 6,
  // 9 and 11. Rules 1, 11, 12 and 13 carry no once flag.
  rules = {
      {.m = 1, .target = "hits1", .effects = {hide(icon(12)), stopAt("dust/dust1", 7)}, .interstitial = true,
       .guard = "!open36", .keepItem = true},
      {.m = 2, .target = "hits3", .effects = {stopAt("pan7_mc/paper", 2)}, .once = "a7"},
      {.m = 3, .target = "hits4", .effects = {stopAt("puz/puzz", 3)}, .once = "a8"},
      {.m = 4, .target = "hits5", .effects = {stopAt("phone", 2)}, .interstitial = true, .guard = "open29", .once = "a9"},
      {.m = 5, .target = "hits6", .effects = {stopAt("pan8_mc/lamp", 3)}, .once = "a10"},
      {.m = 6, .view = "mobpg", .target = "hits8", .effects = {hide(icon(19)), playFrom("drum/drum1", 2)},
       .interstitial = true, .guard = "open37", .once = "a14", .keepItem = true},
      {.m = 7, .view = "mobpg", .target = "hits15", .effects = {hide(icon(25)), playFrom("drum/drum1", 19)}, .once = "a23",
       .keepItem = true},
      {.m = 8, .view = "mobpg", .target = "hits16", .effects = {playFrom("drum/drum1", 36)}, .once = "a24"},
      {.m = 9, .view = "exitpg", .target = "hits11", .effects = {stopAt("exit/exit1", 2)}, .once = "a18"},
      {.m = 10, .view = "exitpg", .target = "hits12", .effects = {hide(icon(14)), stopAt("exit/exit1", 5)},
       .interstitial = true, .once = "a19", .keepItem = true},
      {.m = 11, .view = "exitpg", .target = "hits14", .effects = {hide(icon(14)), stopAt("exit/exit1", 7)}, .keepItem = true},
      {.m = 12, .view = "exitpg", .target = "hits13", .effects = {hide(icon(14)), stopAt("exit/exit1", 10)}, .keepItem = true},
      {.m = 13, .view = "exitpg", .target = "hits15", .effects = {hide(icon(14)), stopAt("exit/exit1", 12)}, .keepItem = true},
  };

  // Close-up panels, in the order their items are tested: 16, 2, 9, 3, 7, 19, 25, 8, 4, 6, 5.
  panelItems = {0, 16, 2, 9, 3, 7, 19, 25, 8, 4, 6, 5};
  // Builds a function that turns progress flags into a picture frame. The last set flag wins, so
  // rows must run from the earliest stage to the latest: with open26 and open27 set, the result is
  // 3. With no flag set it returns no frame. The rows are captured by value because the function
  // outlives this constructor.
  auto iconFrames = [this](std::vector<std::pair<std::string, int>> rows) {
    return [this, rows](rt::Container&) -> std::optional<int> {
      std::optional<int> frame;
      for (const auto& [when, shown] : rows)
        if (isSet(when)) frame = shown;
      return frame;
    };
  };
  // Panel i belongs to panelItems[i + 1], since entry 0 there is a filler: pan1_mc goes with item
  // 16 and pan9_mc with item 5. Adding or moving a panel means changing both lists in the same
  // place.
  panels = {
      {"pan1_mc", "", {"close1_mc", "", nullptr}},
      {"pan6_mc", "", {"close6_mc", "", [this](rt::Container&) -> std::optional<int> {
         // The bag's picture shows which bullets are left.
         if (auto* bag = dynamic_cast<rt::Container*>(bar.itemClip(2))) {
           if (auto* r1 = bag->getChildByName("r1"); r1 && bt[3] && !bt[4]) r1->visible = false;
           if (auto* r2 = bag->getChildByName("r2"); r2 && bt[4] && !bt[5]) r2->visible = false;
           if (auto* r3 = bag->getChildByName("r3"); r3 && bt[5]) r3->visible = false;
         }
         // The bag's picture changes by hiding its parts, so there is no frame to report.
         return std::nullopt;
       }, {"bt3", "bt4", "bt5"}, "a3"}},
      {"pan5_mc", "", {"close5_mc", "", iconFrames({{"open12", 2}}), {"bt1", "bt2"}, "a29"}},
      {"pan2_mc", "", {"close2_mc", "", [this, frames = iconFrames({{"open13", 2}, {"open14", 3}})](rt::Container& panel) {
         // An unsolved board is put back when the panel closes.
         if (open[13] && !temp[8] && !t[4])
           if (auto* board = dynamic_cast<rt::Container*>(panel.findDescendant("red")))
             for (int k = 1; k <= 25; ++k)
               if (auto* cell = board->child<rt::Clip>(room::numbered("r", k))) cell->gotoAndStop(1);
         // The reset applies only with open13 set and both temp8 and t[4] clear, and it touches
         // the 25 cells alone. The item's picture frame still comes from the flags, 2 for open13
         // and 3 once open14 is set.
         return frames(panel);
       }, {"temp8"}, "a6"}},
      {"pan3_mc", "", {"close3_mc", "", iconFrames({{"open10", 2}, {"open11", 3}}), {"temp19"}, "a4"}},
      {"pan10_mc", "", {"close10_mc", "", iconFrames({{"open48", 2}, {"open49", 3}}), {"temp25"}, "a27"}, "open31"},
      {"pan11_mc", "", {"close11_mc", "", iconFrames({{"open50", 2}, {"open51", 3}}), {"temp26"}, "a28"}, "open32"},
      {"pan4_mc", "", {"close4_mc", "", iconFrames({{"open26", 2}, {"open27", 3}, {"open28", 4}}), {"temp21"}, "a12"}},
      {"pan7_mc", "", {"close7_mc", "temp9", iconFrames({{"open16", 2}})}},
      {"pan8_mc", "", {"close8_mc", "", iconFrames({{"open24", 2}, {"open25", 3}}), {"temp20"}, "a11"}},
      {"pan9_mc", "", {"close9_mc", "", iconFrames({{"open35", 2}}), {"temp13"}, "a15"}},
  };
  // Closing leaves the item's look as it was: a held item comes back with its mark.
  for (std::size_t i = 0; i < panels.size(); ++i) {
    int n = panelItems[i + 1];
    // The panel's own function is copied before the field is replaced. A wrapper that read the
    // field later would find itself there and call itself without end.
    auto sync = panels[i].close.pictureSync;
    panels[i].close.pictureSync = [this, n, sync](rt::Container& panel) -> std::optional<int> {
      // 0.4 is the same alpha as selectionMark in level3Params, so the two must be changed
      // together.
      if (dummy == n)
        if (auto* item = bar.itemClip(n)) item->alpha = 0.4;
      // The panel of item 16 has no function of its own, so an empty one has to be allowed for.
      return sync ? sync(panel) : std::nullopt;
    };
  }
}

// Runs after each entry to the hub, and does nothing until the door's frame 13 has set open44.
// That frame also leads back to the hub after 200 ms, which brings control here.
void level3::endTest() {
  if (!open[44] || ended_) return;
  // Set before the end sequence starts, so that a further entry to the hub cannot start a second
  // one.
  ended_ = true;  // the level ends once
  // Frame 7 is the last of the hub's door picture; the door in exitpg has 13 frames.
  if (auto* door = dynamic_cast<rt::Clip*>(find("exit/exit1"))) door->gotoAndStop(7);
  // With the twelve hotspots hidden, no view can be opened from them while the level is ending.
  for (int i = 1; i <= 12; ++i)
    if (auto* h = getChildByName("hit" + std::to_string(i))) h->visible = false;
  endSequence();
}

// Registers both the table-driven clips and the puzzle classes; the views use clips of both kinds,
// so this has to come before a level that needs them is built.
void registerLevel3(rt::ClassRegistry& classes) {
  room::registerClipRows(classes, level3ClipRows());
  registerLevel3Puzzles(classes);
}

}  // namespace levels
