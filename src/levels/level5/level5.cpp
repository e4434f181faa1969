/*
 * Assembles the level from tables of views, item rules, drags, panels, clip frames and puzzles,
 * with a little code for timed sequences. A used item, a drop or a solved puzzle sends a clip to a
 * new frame, whose actions set an `a` flag, offer an item or move to another view. The views'
 * restores read those flags, so progress made in one view shows in others. A timed step can fire
 * after its view was left; the code then sets the flag that the clip's frame would have set.
 * Clips, handlers and flags are tied together by string names across the tables.
 */
#include "levels/level5/level5.h"

#include "levels/level5/phone.h"
#include "levels/level5/wire_board.h"
#include "puzzles/drag_dial.h"
#include "puzzles/tap_cycle_tiles.h"

namespace levels {

using room::Effect;
using room::Restore;
using room::restore::frameWhen;
using room::restore::hideWhen;
using room::restore::showWhen;
using namespace room::act;

namespace {

room::RoomParams level5Params() {
  room::RoomParams p;
  p.levelNumber = 5;
  p.backButton = "backbtn";
  p.blocker = "";  // the clips that step hide the back button instead
  p.panelBlocker = "stop_panel";
  p.panelFlag = "panelvar1";
  p.setupFlag = "ini";
  p.pickupStem = "stobj";
  p.pickedFamily = "temp";
  p.ruleMatchFamily = "";  // each handler compares the held item with its own
  p.ruleDoneFamily = "h";
  p.pickupOrder = room::PickupOrder::StoreThenCompact;
  p.cleanupChain = false;
  p.storeHidesBlocker = false;
  p.openPos = rt::Point{520, 290};
  // Same x as the open place and 810 units further down, so a panel slides straight up and down.
  p.closedPos = rt::Point{520, 1100};
  // Must keep a value: the phone's closing code dereferences it to time its own step, 0.5 s giving
  // 500 ms.
  p.panelSlideSeconds = 0.5;
  p.hover = std::optional<room::HoverZoom>{};
  p.endLabel = "z29";
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = false;  // the end view hides it first, before the save
  p.hideBackAtEnd = true;
  p.handoverMs = 500;
  // `currentbg`: the back button on every view but the hub; the end view covers the room and the
  // bar's arrows for good.
  p.viewMarker = std::vector<room::MarkerRow>{
      {"bg1", {{"backbtn", false}}},
      {"z29", {{"nexthit", true}, {"prevhit", true}, {"stop_panel", true}, {"backbtn", false}}},
      {"", {{"backbtn", true}}}};
  p.hotspotsOn = room::On::Press;
  p.backOn = room::On::Press;
  p.closeOn = room::On::Press;
  p.selectionMark = room::SelectionMark::withAlpha(0.4);
  p.afterUse = room::AfterUse::Kept;
  p.panelKeepsSelection = false;
  p.handlers = {"addfunction", "usefn", "selectfun", "backfun", "movenext_inv", "moveprev_inv", "zoomin", "zoomout"};
  auto& b = p.bar;
  b.bar = "inventorybox1";
  b.slotStem = "pos";
  b.itemStem = "obj";
  // Slots are pages times page size, 6 x 5 = 30, so these three numbers have to change together.
  b.slotCount = 30;
  b.itemCount = 24;
  b.pageSize = 5;
  b.pageCount = 6;
  b.parking = rt::Point{0.45, -428.6};
  b.nextArrow = "next_inv";
  b.prevArrow = "prev_inv";
  b.nextCover = "nexthit";
  b.prevCover = "prevhit";
  b.disabledAlpha = 0.5;
  b.disabledAlphaForward = 0.58;
  b.forwardAlphaFromPage = 2;
  b.storeSetsNextArrow = false;
  return p;
}

// A view under `parent`: its back button wired, then its own wiring and restores.
room::ViewDef view(std::string label, std::string parent, std::vector<room::Wire> wires, std::vector<Restore> restores) {
  wires.insert(wires.begin(), {"backbtn", "backfun"});
  return {std::move(label), std::move(parent), false, std::move(wires), std::move(restores)};
}

// The room is dark until both candles burn.
Restore lit() { return frameWhen("a13&a14", "dark_mc", 2); }

// The use handlers, one per target; the rules below say which item each takes.
constexpr const char* kUseHandlers[] = {"key_hit1fun1", "cut_hitfn", "loc_hitfun1", "key_hit1fn",
                                        "key_hit2fn",   "drw_hitfn", "box_hitfn",   "final_hitfun1"};

// The matches' row keeps a reference to the level inside its custom test, so the rows must not
// outlive `l`. The constructor meets this by handing them to the level's own `drags`.
std::vector<room::DragMember> dragRows(level5& l) {
  return {
      {.item = 3, .start = "drag1fn", .move = "drag1move", .release = "drag1up", .views = {"z2"}, .proxy = "drag1",
       .part = "net_hit", .targets = {"fish_hit"}, .test = room::DragTest::OnRelease,
       .effects = {{Effect::Kind::Stop, "fish_bot", 2}}, .shownAlpha = 1.0},
      {.item = 21, .start = "drag2fn", .move = "drag2move", .release = "drag2up", .views = {"z13"}, .proxy = "drag2",
       .part = "n_hit", .targets = {"mirror_hit"}, .test = room::DragTest::OnRelease,
       .effects = {{Effect::Kind::Stop, "mirror", 2}}, .shownAlpha = 1.0},
      // The matches: every move over the view's flame; the drag goes on, and the candle lights later.
      {.item = 22, .start = "drag3fn", .move = "drag3move", .release = "drag3up", .views = {"z10", "z11"},
       .startFlag = "!lighting", .proxy = "drag3", .part = "n2_hit", .after = room::AfterDrag::ShowAgain, .selectable = false,
       .shownAlpha = 1.0, .custom = [&l](room::RoomLevel&, rt::DisplayObject& tip) {
         // One drag serves both candle views, so the current label picks the flame: fire1 in
         // "z10", fire2 in "z11". The flame must be on show and touched by the tip. This runs on
         // every move and may call the handler many times; flameOver drops the repeats.
         const std::string view = l.currentLabel();
         auto* flame = l.find(view == "z10" ? "fire1" : "fire2");
         if (flame && flame->visibleOnStage() && flame->hitTestObject(tip)) l.call(view == "z10" ? "flame10" : "flame11");
         return room::DragStep::Continue;
       }},
  };
}

// The puzzles' handovers call these by name: the dial L5Dial3 calls frfun1 for item 23, the colour
// tiles frfun2 for item 16, and L5Dial5 frfun3 for item 10. A rename here has to be repeated in
// those steps.
std::vector<room::ReleaseRow> callbackRows() {
  return {{.name = "frfun1", .items = {23}}, {.name = "frfun2", .items = {16}}, {.name = "frfun3", .items = {10}},
          {.name = "frfun5", .items = {24}}};
}

// The first frame, in order, whose condition holds.
std::function<std::optional<int>(rt::Container&)> pictureBy(level5& l, std::vector<std::pair<std::string, int>> byFlag) {
  // The picker owns a copy of the list but only refers to the level. Where conditions overlap, the
  // later stage must come first: with {"a24", 3} before {"a31", 2} and both flags set, the answer
  // is 3. When nothing holds, no frame is chosen.
  return [&l, byFlag](rt::Container&) -> std::optional<int> {
    for (const auto& [f, frame] : byFlag)
      if (l.isSet(f)) return frame;
    return std::nullopt;
  };
}

}  // namespace

// The step lists count frames: the mirror's five steps run through frames 3 to 7 and the fan's
// four through 2 to 5. Frame 2 of the mirror is not in the list, because dropping item 21 on it
// brings it there, and that frame calls shafn. The last step is the one that records the result,
// so a change in the number of steps must be matched in mirrorTo, fanTo and the restores.
level5::level5()
    : RoomLevel(level5Params()),
      acc(*this, "shake1", "shake2",
          {{"shakePowder", [this] { mirrorTo(3); }}, {"", [this] { mirrorTo(4); }}, {"", [this] { mirrorTo(5); }},
           {"", [this] { mirrorTo(6); }}, {"", [this] { mirrorTo(7); }}}),
      acce(*this, "shakef1", "shakef2",
           {{"ft1", [this] { fanTo(2); }}, {"ft2", [this] { fanTo(3); }}, {"ft3", [this] { fanTo(4); }}, {"ft4", [this] { fanTo(5); }}}),
      drags(*this, dragRows(*this)),
      callbacks(*this, callbackRows()) {
  // Nothing leads to frame 6; it holds nothing.
  unreachable("z5");
  // Each handler name here must be the one a view wires to its hotspot below: "z3" wires key_hit
  // to key_hitfun1, which opens "z4".
  link("key_hitfun1", "z4");
  link("pz1_hit1fun1", "z6");
  link("pzhit1fun1", "z18");
  link("pzhit2fun1", "z17");
  link("pzhit5fun1", "z19");
  link("lock_hitfun1", "z24");
  link("pzhit6fun1", "z27");
  link("laptop_hitfun1", "z14");
  // The puzzles' solves send the room back.
  linkInCode("z6", "z7");
  // These repeat the views named in the puzzles' handovers: "z30" for the code tiles, "z16" for
  // the dials that set a8 and a9, "z20" for the one that sets a21. Changing a handover's view
  // means changing its line here.
  linkInCode("z14", "z30");
  linkInCode("z17", "z16");
  linkInCode("z18", "z16");
  linkInCode("z19", "z20");
  handle("bg1hitfun", [this](rt::Event& e) { dispatch(bg1array, e); });
  for (const char* handler : kUseHandlers) handle(handler, [this](rt::Event& e) { use(e); });
  // Frame 2 of the drawer sets a1 and offers item 3. The hotspot goes at once by hand, since the
  // restore that hides it for a1 belongs to the view's own wiring. The powder door below works the
  // same way with a19 and item 21.
  handle("draw1fun1", [this](rt::Event&) {
    if (auto* d = find("draw1_hit")) d->visible = false;
    if (auto* n = dynamic_cast<rt::Clip*>(find("draw_mc/draw1/net_draw"))) n->gotoAndStop(2);
  });
  handle("pwder_hitfun1", [this](rt::Event&) {
    if (auto* d = find("pwder_hit")) d->visible = false;
    if (auto* n = dynamic_cast<rt::Clip*>(find("pw_mc/pw_door/door_pw"))) n->gotoAndStop(2);
  });
  handle("shafn", [this](rt::Event&) { shafn(); });
  handle("canfn", [this](rt::Event&) { hideMatchesIfBothLit(); });
  handle("flame10", [this](rt::Event&) { flameOver("z10"); });
  handle("flame11", [this](rt::Event&) { flameOver("z11"); });
  onSetup = [this] { drags.wireStarts(); };
  // A mistyped name in a table still compiles. The drags, callbacks, shake sequences and puzzles
  // each report their own misses, and these are joined into one list; another helper that works by
  // names needs its misses added here.
  resolveAlso([this] {
    auto out = drags.misses();
    for (auto& m : callbacks.misses()) out.push_back(m);
    for (auto& m : acc.misses("acc")) out.push_back(m);
    for (auto& m : acce.misses("acce")) out.push_back(m);
    for (auto& m : puzzles::unresolvedIn(*this)) out.push_back(m);
    return out;
  });

  // The hub: the bar's arrows, its hotspots, the start just after, the pictures from the flags.
  room::ViewDef hub{"bg1", "", true, {{"next_inv", "movenext_inv"}, {"prev_inv", "moveprev_inv"}},
                    {hideWhen("temp2", "stobj2"), hideWhen("temp16", "stobj16"), hideWhen("temp17", "stobj17"),
                     frameWhen("a1", "b_draw/draw_mc/net_draw", 2), frameWhen("a2", "gutr_mc", 3), frameWhen("a6", "laptop_mc", 2),
                     frameWhen("a7", "laptop_mc", 3), frameWhen("a8", "b_draw/draw_mc/doormc1/cup1", 2),
                     frameWhen("a9", "b_draw/draw_mc/doormc2", 2), frameWhen("a13", "candle2_mc/can2", 3),
                     frameWhen("a14", "candle1_mc/can1", 3), lit(), frameWhen("a18", "mirror", 7),
                     frameWhen("a19", "b_draw/draw_mc/doormc3", 2), frameWhen("a21", "wash_mc", 2), frameWhen("a22", "pzbox", 2),
                     frameWhen("a25", "dustbin", 4), frameWhen("a30", "b_draw/draw_mc/match_mc1", 3), frameWhen("a35", "box", 2),
                     hideWhen("", "stobj19"), showWhen("a32", "stobj19"), hideWhen("temp19", "stobj19"),
                     frameWhen("a37", "fish_bot", 3)},
                    0};
  // Nineteen hotspots, hit1 to hit19, share one handler; dispatch tells them apart through
  // bg1array.
  for (int k = 1; k <= 19; ++k) hub.wires.push_back({"hit" + std::to_string(k), "bg1hitfun"});
  addView(hub);
  // The desk's hotspot `draw1_hit` opens the drawer holder `draw_mc/draw1`; the two keep apart names.
  addView(view("z1", "bg1", {{"draw1_hit", "draw1fun1"}},
               {hideWhen("a1", "draw1_hit"), frameWhen("a1", "draw_mc/draw1/net_draw", 2),
                frameWhen("a30", "draw_mc/draw1/match_mc1", 3)}));
  addView(view("z2", "bg1", {}, {frameWhen("a37", "fish_bot", 3)}));
  addView(view("z3", "bg1", {{"key_hit", "key_hitfun1"}}, {hideWhen("a2", "key_hit"), frameWhen("a2", "gutr_mc", 3)}));
  addView(view("z4", "z3", {{"key_hit1", "key_hit1fun1"}}, {}));
  addView(view("z5", "bg1", {}, {}));
  addView(view("z6", "z7", {}, {}));
  addView(view("z7", "bg1", {{"pz1_hit1", "pz1_hit1fun1"}}, {hideWhen("a35", "pz1_hit1"), frameWhen("a35", "box", 2)}));
  addView(view("z8", "bg1", {{"stobj17", "addfunction"}, {"stobj16", "addfunction"}},
               {hideWhen("temp17", "stobj17"), hideWhen("temp16", "stobj16")}));
  // The two drawers' flags, a1 and a30, are read here, in "z1" and on the hub, each time with
  // different clip paths. A new drawer state has to be restored in all three, or the views will
  // disagree.
  addView(view("z9", "bg1", {{"drw_hit", "drw_hitfn"}},
               {hideWhen("a30", "drw_hit"), frameWhen("a30", "drw_mc/b_drw/match_mc1", 3), frameWhen("a1", "drw_mc/b_drw/net_draw", 2)}));
  // Go by the flag and not by the clip's name when matching candles between views. Here a13
  // belongs to candle1_mc, but on the hub it drives candle2_mc; a14 is the other way round,
  // candle2_mc in "z11" and candle1_mc on the hub.
  addView(view("z10", "bg1", {}, {frameWhen("a13", "candle1_mc/can1", 3)}));
  addView(view("z11", "bg1", {}, {frameWhen("a14", "candle2_mc/can2", 3)}));
  addView(view("z12", "bg1", {{"pwder_hit", "pwder_hitfun1"}},
               {hideWhen("a19", "pwder_hit"), frameWhen("a19", "pw_mc/pw_door/door_pw", 2)}));
  addView(view("z13", "bg1", {}, {frameWhen("a18", "mirror", 7)}));
  addView(view("z14", "bg1", {}, {}));
  addView(view("z15", "z30", {}, {frameWhen("a7", "color", 2)}));
  addView(view("z16", "bg1", {{"pzhit1", "pzhit1fun1"}, {"pzhit2", "pzhit2fun1"}},
               {hideWhen("a8", "pzhit1"), frameWhen("a8", "cub_door/cub_mc/doormc1", 2), hideWhen("a9", "pzhit2"),
                frameWhen("a9", "cub_door/cub_mc/doormc2", 2)}));
  addView(view("z17", "bg1", {}, {}));
  addView(view("z18", "bg1", {}, {}));
  addView(view("z19", "bg1", {}, {}));
  addView(view("z20", "bg1", {{"pzhit5", "pzhit5fun1"}}, {hideWhen("a21", "pzhit5"), frameWhen("a21", "wash_mc", 2)}));
  // While a32 is unset, coming here calls shafn2(). Once the fan has stopped, move_mc is hidden
  // and nothing is started again.
  room::ViewDef fan = view("z21", "bg1", {}, {hideWhen("a32", "move_mc")});
  fan.then = [this] {
    if (!a[32]) shafn2();
  };
  addView(fan);
  // The order of the stobj19 restores matters. After the fan has stopped a32 shows the item, and
  // the temp19 entry behind it hides it again; with both flags set the last one has to win, or an
  // item already taken would lie here once more.
  addView(view("z22", "bg1", {{"stobj19", "addfunction"}},
               {hideWhen("", "stobj19"), showWhen("a32", "stobj19"), hideWhen("temp19", "stobj19"), lit()}));
  addView(view("z23", "bg1", {{"lock_hit", "lock_hitfun1"}}, {hideWhen("a25", "lock_hit"), frameWhen("a25", "dustbin", 4), lit()}));
  addView(view("z24", "z23", {{"loc_hit", "loc_hitfun1"}}, {}));
  addView(view("z25", "bg1", {}, {}));
  addView(view("z26", "bg1", {{"pzhit6", "pzhit6fun1"}}, {hideWhen("a22", "pzhit6"), frameWhen("a22", "pzbox", 2), lit()}));
  addView(view("z27", "z26", {}, {}));
  addView(view("z28", "bg1", {{"final_hit", "final_hitfun1"}}, {frameWhen("a36", "door", 3)}));
  room::ViewDef end = view("z29", "bg1", {}, {});
  // The level may have no host, so the call is made only when there is one.
  end.then = [this] {
    if (auto* shell = host()) shell->setOptionsVisible(false);
  };
  addView(end);
  // a6 stays set after a7, so frame 3 of the laptop must be listed behind frame 2: with both flags
  // set, the later restore leaves the solved screen showing. The box and the washer are here only
  // as pictures of a35 and a21.
  addView(view("z30", "bg1", {{"stobj2", "addfunction"}, {"laptop_hit", "laptop_hitfun1"}},
               {hideWhen("temp2", "stobj2"), hideWhen("a6", "laptop_hit"), frameWhen("a6", "laptop_mc", 2),
                frameWhen("a7", "laptop_mc", 3), frameWhen("a35", "box", 2), frameWhen("a21", "wash_mc", 2)}));

  // Item 8 lies in the chest's close view; taking it opens the chest for good.
  cleanups = {{.when = "temp8", .once = "a22"}};

  // The use handlers: each its item on its target, once. The lock's key holes are pressed only in
  // their panel; the drain's key hole only with no panel open.
  ruleItems = {0, 1, 5, 15, 7, 8, 11, 19, 4};
  // Rule m takes item ruleItems[m], entry 0 being a filler: m = 2 takes item 5 and m = 8 takes
  // item 4. The `once` flags do not follow m, as rule 3 uses b9. Four of them, b2, b9, b6 and b7,
  // are also named by the offerTo actions in the clip rows, and both places must agree. Rules 1
  // and 4 share the target name key_hit1 and are kept apart by the view and the panel flag.
  rules = {
      {.m = 1, .view = "z4", .target = "key_hit1", .noPanelGuard = true,
       .effects = {{Effect::Kind::Hide, "backbtn"}, {Effect::Kind::Stop, "g_mc", 2}}, .interstitial = true, .once = "b1"},
      {.m = 2, .target = "cut_hit", .effects = {{Effect::Kind::Stop, "panel2/obj12", 2}}, .once = "b2"},
      {.m = 3, .target = "box_hit", .effects = {{Effect::Kind::Stop, "panel3/obj17", 2}}, .once = "b9"},
      {.m = 4, .target = "key_hit1", .effects = {{Effect::Kind::Stop, "panel10/obj6", 2}}, .guard = "panelvar1", .once = "b6"},
      {.m = 5, .target = "key_hit2", .effects = {{Effect::Kind::Stop, "panel10/obj6", 3}}, .guard = "panelvar1", .once = "b7"},
      {.m = 6, .view = "z9", .target = "drw_hit",
       .effects = {{Effect::Kind::Hide, "drw_hit"}, {Effect::Kind::Hide, "backbtn"}, {Effect::Kind::Stop, "drw_mc/b_drw/match_mc1", 2}},
       .interstitial = true, .once = "b8"},
      {.m = 7, .view = "z24", .target = "loc_hit", .effects = {{Effect::Kind::Hide, "backbtn"}, {Effect::Kind::Stop, "lock_mc", 2}},
       .once = "b5"},
      {.m = 8, .view = "z28", .target = "final_hit", .effects = {{Effect::Kind::Hide, "backbtn"}, {Effect::Kind::Stop, "door", 2}},
       .interstitial = true, .once = "b10"},
  };

  // Close-up panels: panel k shows item panelItems[k]. On closing, the item's picture follows the
  // panel's content, and an item whose content was taken is used up.
  panelItems = {0, 18, 12, 17, 16, 20, 10, 13, 2, 9, 6, 23, 14, 24};
  // Takes panel 2 as an example: once the parcel is open (a3) and item 11 still lies in it,
  // closing sends item 12's picture to frame 4. After item 11 is taken (temp11) that condition
  // fails, and item 12 is removed instead, with th3 marking it done. The th numbers do not follow
  // the panel numbers.
  auto close = [this](int k, std::vector<std::pair<std::string, int>> byFlag, std::vector<std::string> removeWhen = {},
                      std::string once = "") {
    return room::PanelCloseButton{"close" + std::to_string(k), "", pictureBy(*this, std::move(byFlag)), std::move(removeWhen),
                                  std::move(once)};
  };
  // The phone, switched on and not yet used to call, comes back as a fresh keypad.
  auto phone = [this, picture = pictureBy(*this, {{"a24", 3}, {"a31", 2}})](rt::Container& panel) {
    // A phone that is on (a31) but has not called (a24) is sent to frame 4 as the panel starts to
    // close, and to frame 2 once the slide is over. A phone in another state keeps its frame.
    if (a[31] && !a[24])
      if (auto* mobile = dynamic_cast<rt::Clip*>(panel.findDescendant("obj2"))) {
        mobile->gotoAndStop(4);
        // The timer holds the clip weakly, so it neither keeps it alive nor touches one that is
        // gone. It also reads both flags again, because they may have changed during the 500 ms.
        std::weak_ptr<rt::DisplayObject> m = mobile->weak();
        rt::setTimeout(*params().panelSlideSeconds * 1000, [this, m] {
          auto clip = std::dynamic_pointer_cast<rt::Clip>(m.lock());
          if (clip && a[31] && !a[24]) clip->gotoAndStop(2);
        }, life());
      }
    return picture(panel);
  };
  // In the staged lists each condition rules out the next stage. For panel 7, a15 and a16 set
  // without a17 give frame 3; a17 gives frame 5 until item 22 is taken, and after that no entry
  // holds and the item is used up.
  panels = {
      {"panel1", "", close(1, {}, {"temp1"}, "th1")},
      {"panel2", "", close(2, {{"a3&!temp11", 4}}, {"temp11"}, "th3")},
      {"panel3", "", close(3, {{"a5&!temp5", 3}}, {"temp5"}, "th4")},
      {"panel4", "", close(4, {{"a4", 2}})},
      {"panel5", "", close(5, {{"a10&!temp6", 2}}, {"temp6"}, "th5")},
      {"panel6", "", close(6, {{"a11", 2}})},
      {"panel7", "", close(7, {{"a17&!temp22", 5}, {"a16&!a17", 3}, {"a15&!a16", 2}}, {"temp22"}, "th6")},
      {"panel8", "", {"close8", "", phone}},
      {"panel9", "", close(9, {{"a26&!temp23", 2}}, {"temp23"}, "th8")},
      {"panel10", "", close(10, {{"a29", 5}, {"a28&!a29", 2}}, {"temp4"}, "th7")},
      {"panel11", "", close(11, {})},
      {"panel12", "", close(12, {{"a33&!temp15", 2}}, {"temp15"}, "th9")},
      {"panel13", "", close(13, {{"a34", 2}})},
  };
}

// ---- the shake sequences ----------------------------------------------------------------

void level5::mirrorTo(int frame) {
  // The mirror's view keeps its back button hidden until the last frame, so the mirror stands.
  auto* mirror = dynamic_cast<rt::Clip*>(find("mirror"));
  // The label test is needed because the hub has a "mirror" too, a copy whose frame 7 sets no
  // flag. In "z13" the real clip's frame 7 sets a18 and gives the back button back. Away from it,
  // steps 3 to 6 leave no trace and only step 7 is recorded, by hand.
  if (mirror && currentLabel() == "z13") {
    mirror->gotoAndStop(frame);
  } else if (frame == 7) {
    a[18] = true;
  }
}

void level5::fanTo(int frame) {
  auto* fan = dynamic_cast<rt::Clip*>(find("fan_mc"));
  // In "z21" the fan's own frame 5 sets a32 and moves on to "z22" after 200 ms. Elsewhere only the
  // flag is written, so the player is not pulled out of the view on show.
  if (fan && currentLabel() == "z21") {
    fan->gotoAndStop(frame);
  } else if (frame == 5) {
    // Counted in another view: the fan's stop is recorded, and "z22" offers item 19 on entry.
    a[32] = true;
  }
}

// ---- the matches and the candles ----------------------------------------------------------

void level5::flameOver(const std::string& view) {
  // The drag reports every move over the flame; the first sets `lighting` and the rest stop here,
  // so a single 600 ms wait runs at a time. The matches' row also has "!lighting" as its start
  // condition, so no new drag begins until lightStep clears it.
  if (lighting) return;
  lighting = true;
  // The label is captured by value, since the caller's string is gone long before the 600 ms are
  // up.
  later(600, [this, view] { lightStep(view); });
}

void level5::lightStep(const std::string& view) {
  const bool left = view == "z10";
  auto* candle = dynamic_cast<rt::Clip*>(find(left ? "candle1_mc/can1" : "candle2_mc/can2"));
  // The hub has clips under the same two paths, showing the opposite candles, so finding a clip is
  // not enough: without the label test a late step could light the wrong picture.
  if (candle && currentLabel() == view) {
    candle->gotoAndStop(3);
  } else {
    // The view was left: the candle burns all the same, and the view shown keeps its controls.
    a[left ? 13 : 14] = true;
    // On the other branch the candle's frame 3 calls canfn for this. No frame is entered here, so
    // it is done directly, after the flag it reads.
    hideMatchesIfBothLit();
  }
  lighting = false;
  // Taking the matches out of the bar waits another 100 ms; until then, hiding their picture is
  // what makes them disappear.
  rt::setTimeout(100, [this] { mfr(); }, life());
}

// Frame 3 of each candle sets its flag before it calls canfn, so whichever candle is lit second
// finds both flags set here. With the order reversed, the second candle would see only the first
// one's flag and the matches would stay on show.
void level5::hideMatchesIfBothLit() {
  if (a[13] && a[14])
    if (auto* matches = bar.itemClip(22)) matches->visible = false;
}

void level5::mfr() {
  // This runs after each lighting. After the first candle one flag is missing and nothing happens;
  // after the second the item goes. The holds test keeps a further run from removing it twice.
  if (a[13] && a[14] && bar.holds(22)) {
    removeItem(22);
    compact();
  }
}

// ---- the scene clips' rows ---------------------------------------------------------------

namespace {
// Replaces the whole action list of one frame and keeps the row's others, so the new list has to
// begin with stop() again. Calls can be nested to set several frames, as the mirror does for 2 and
// 7.
room::ClipRow with(room::ClipRow r, int frame, std::vector<room::FrameAction> actions) {
  r.frames[frame] = std::move(actions);
  return r;
}
}  // namespace

// A live clip carries the progress, and its copies only show it. L5NetDraw sets a1 and offers item
// 3 on frame 2, while L5NetDrawCopy just hides the item once temp3 is set. Animated rows chain
// frames by timer: the rule for "z9" hides the back button and sends the match drawer to frame 2,
// which steps on after 200 ms to frame 3, where a30 is set and the button returns. A sequence that
// hides the button must end in a frame with back(true) or a change of view, or the player is
// stuck.
std::vector<room::ClipRow> level5ClipRows() {
  return {
      // Containers that open, and their copies in other views.
      {"L5NetDraw", {{1, {stop()}}, {2, {stop(), setFlag("a1"), offer("stobj3")}}}},
      with(room::stillRow("L5NetDrawCopy", 2), 2, {stop(), hideIf("stobj3", "temp3")}),
      {"L5MatchDraw", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), setFlag("a30"), back(true), offer("stobj13")}}}},
      with(room::stillRow("L5MatchDrawCopy", 3), 3, {stop(), hideIf("stobj13", "temp13")}),
      {"L5PowderDoor", {{1, {stop()}}, {2, {stop(), setFlag("a19"), offer("stobj21")}}}},
      {"L5PowderHolder", {{1, {stop(), hideIf("door_pw/stobj21", "temp21")}}}},
      {"L5Box", {{1, {stop()}}, {2, {stop(), offer("stobj14")}}}},
      with(room::stillRow("L5BoxCopy", 2), 2, {stop(), hideIf("stobj14", "temp14")}),
      {"L5Wash", {{1, {stop()}}, {2, {stop(), offer("stobj9")}}}},
      with(room::stillRow("L5WashCopy", 2), 2, {stop(), hideIf("stobj9", "temp9")}),
      {"L5CupDoor1", {{1, {stop()}}, {2, {stop(), offer("stobj20")}}}},
      {"L5CupDoor2", {{1, {stop()}}, {2, {stop(), offer("stobj10"), offer("stobj24")}}}},
      {"L5Cupboard", {{1, {stop(), hideIf("doormc2/stobj10", "temp10"), hideIf("doormc1/stobj20", "temp20")}}}},
      {"L5Cabinet",
       {{1, {stop(), hideIf("draw_mc/stobj24", "temp24"), hideIf("draw_mc/stobj10", "temp10"), hideIf("draw_mc/stobj21", "temp21")}}}},
      room::stillRow("L5DoorCopy", 2),
      room::stillRow("L5PowderDoorCopy", 2),
      room::stillRow("L5CupCopy", 2),
      // Animations that step on timers.
      {"L5Fish", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), setFlag("a37")}}}},
      room::stillRow("L5FishCopy", 3),
      {"L5Gutter", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), back(true), setFlag("a2"), viewAfter("z3", 200)}}}},
      room::stillRow("L5GutterCopy", 3),
      {"L5BinLock", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), setFlag("a25"), back(true), viewAfter("z23", 200)}}}},
      {"L5ExitDoor", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), setFlag("a36"), back(true), viewAfter("z29", 200)}}}},
      with(room::stillRow("L5Fan", 5), 5, {stop(), setFlag("a32"), viewAfter("z22", 200)}),
      // The mirror: powder on it starts the shakes and keeps the player in its view.
      with(with(room::stillRow("L5Mirror", 7), 2, {stop(), call("shafn"), back(false)}), 7,
           {stop(), setFlag("a18"), back(true), hideIf("mark", "!a13"), hideIf("mark", "!a14")}),
      with(room::stillRow("L5MirrorCopy", 7), 7, {stop(), hideIf("mark", "!a13"), hideIf("mark", "!a14")}),
      // The candles of "z10" and "z11", and their pictures on the hub.
      with(room::stillRow("L5Candle1", 3), 3, {stop(), setFlag("a13"), back(true), call("canfn")}),
      with(room::stillRow("L5Candle2", 3), 3, {stop(), setFlag("a14"), back(true), call("canfn")}),
      room::stillRow("L5CandleCopy", 3),
      // The room's darkness takes no pointer.
      {"L5Dark", {{1, {stop(), passThrough()}}, {2, {stop(), passThrough()}}}},
      {"L5DarkHub", {{1, {stop(), passThrough()}}, {2, {stop(), passThrough()}}}},
      // The laptop of "z30" and the hub: its screen leads to the colour puzzle.
      {"L5Laptop", {{1, {stop()}}, {2, {stop(), viewLink("laptop_hit1", "z15")}}, {3, {stop(), viewLink("laptop_hit2", "z15")}}}},
      {"L5LaptopHub", {{1, {stop()}}, {2, {stop(), viewLink("laptop_hit1", "z15")}}, {3, {stop(), viewLink("laptop_hit2", "z15")}}}},
      // The dustbin, opened in "z24": in the hub and in "z23" its hotspot leads inside.
      with(room::stillRow("L5DustbinHub", 4), 4, {stop(), viewLink("lk_hit1", "z25")}),
      with(room::stillRow("L5Dustbin", 4), 4, {stop(), viewLink("lk_hit", "z25")}),
      room::stillRow("L5Chest", 2),
      room::stillRow("L5ChestCopy", 2),
      // The code and colour tiles rest on the face they are sent to.
      room::stillRow("L5CodeTile", 27),
      room::stillRow("L5ColourTile", 7),
      // Pick-up holders of one frame.
      {"L5Holder7", {{1, {stop(), offer("stobj7")}}}},
      {"L5Holder8", {{1, {stop(), offer("stobj8")}}}},
      {"L5Holder12", {{1, {stop(), offer("stobj12")}}}},
      {"L5Holder18", {{1, {stop(), offer("stobj18")}}}},
      // The colour puzzle's holder: frame 2 is the solved screen.
      {"L5Colour", {{1, {stop()}}, {2, {stop(), setFlag("a7")}}}},
      // Contents of the close-up panels.
      {"L5Panel1", {{1, {stop(), offer("stobj1")}}}},
      {"L5Panel2", {{1, {stop(), offerTo("cut_hit", "cut_hitfn", "b2")}}}},
      {"L5Parcel", {{1, {stop()}}, {2, {stop(), step(200)}}, {3, {stop(), step(200)}}, {4, {stop(), setFlag("a3"), offer("stobj11")}}}},
      {"L5LockedBox", {{1, {stop(), offerTo("box_hit", "box_hitfn", "b9")}}, {2, {stop(), step(200)}}, {3, {stop(), setFlag("a5"), offer("stobj5")}}}},
      {"L5ColourNote", {{1, {stop(), hotspot("paper_hit", 2)}}, {2, {stop(), setFlag("a4")}}}},
      {"L5Cup", {{1, {stop(), hotspot("cup_hit2", 2)}}, {2, {stop(), setFlag("a10"), offer("stobj6")}}}},
      {"L5DialNote", {{1, {stop(), hotspot("paper_hit1", 2)}}, {2, {stop(), setFlag("a11")}}}},
      {"L5Matchbox",
       {{1, {stop(), hotspot("matchbx_hit1", 2)}}, {2, {stop(), setFlag("a15"), hotspot("matchbx_hit2", 3)}},
        {3, {stop(), setFlag("a16"), hotspot("matchbx_hit3", 4)}}, {4, {stop(), step(100)}}, {5, {stop(), setFlag("a17"), offer("stobj22")}}}},
      {"L5Pouch", {{1, {stop(), hotspot("p_hit", 2)}}, {2, {stop(), setFlag("a26"), offer("stobj23")}}}},
      {"L5KeyLock",
       {{1, {stop(), offerTo("key_hit1", "key_hit1fn", "b6")}}, {2, {stop(), setFlag("a28"), offerTo("key_hit2", "key_hit2fn", "b7")}},
        {3, {stop(), step(200)}}, {4, {stop(), step(200)}}, {5, {stop(), setFlag("a29"), offer("stobj4")}}}},
      {"L5SmallBox", {{1, {stop(), hotspot("p_hit1", 2)}}, {2, {stop(), setFlag("a33"), offer("stobj15")}}}},
      {"L5Book", {{1, {stop(), hotspot("book_hit", 2)}}, {2, {stop(), setFlag("a34")}}}},
      // Item pictures in the bar rest on the frame they are sent to.
      room::stillRow("L5Item2", 3), room::stillRow("L5Item6", 5), room::stillRow("L5Item9", 2), room::stillRow("L5Item10", 2), room::stillRow("L5Item12", 4),
      room::stillRow("L5Item13", 5), room::stillRow("L5Item14", 2), room::stillRow("L5Item16", 2), room::stillRow("L5Item17", 3), room::stillRow("L5Item20", 2),
      room::stillRow("L5Item24", 2),
  };
}

// ---- the puzzles ------------------------------------------------------------------------

namespace {

using namespace puzzles;

std::vector<TapCycleRow> tileRows() {
  TapCycleRow code;  // "z14": the laptop's code, read from the mirror
  code.className = "L5CodePuzzle";
  code.pieceStem = "nm";
  code.pieces = 4;
  code.faces = 27;
  // One target face per tile, in order from nm1: 14, 2, 19, 12. The list must be as long as
  // `pieces`, and no target may exceed `faces`.
  code.targets = {14, 2, 19, 12};
  code.startDelayMs = 0;
  // These are the flags that put the mark on the mirror: its powder shaken to the end and both
  // candles burning. The tiles therefore wait until the code can be read.
  code.gate = {"a18", "a13", "a14"};
  code.gateDelayMs = 100;
  code.onMatch = {step::interstitial()};
  // a6 is set before the move because the restores of "z30" read it to hide the laptop's hotspot
  // and show the laptop on frame 2. The other way round, the view could open with the laptop still
  // looking unsolved.
  code.handover = {step::setFlag("a6"), step::levelView("z30")};
  TapCycleRow colour;  // "z15": every tile to the first colour, dealt at random
  colour.className = "L5ColourTiles";
  colour.pieceStem = "c";
  colour.pieces = 6;
  colour.faces = 7;
  colour.targets = {1, 1, 1, 1, 1, 1};
  colour.start = Deal{.kind = Deal::Kind::Range, .lo = 1, .hi = 6};
  colour.startDelayMs = 0;
  // Tied to the note with the colours: a4 is set when its paper is unfolded in panel 4.
  colour.gate = {"a4"};
  colour.gateDelayMs = 100;
  colour.onMatch = {step::interstitial()};
  // The solved screen's frame sets a7; with the view left before the gate is read, the step does.
  colour.handover = {step::piecesOff(), step::call("frfun2"), step::holderFrame(2, 0, "a7")};
  return {code, colour};
}

std::vector<DialRow> dialRows() {
  // Holds what the dials share; callers give the markers, gate and handover. The gates follow the
  // clues: item 23 taken (temp23), the colour screen solved (a7), the dial note opened (a11).
  auto plain = [](std::string cls, std::vector<std::string> markers, std::string gate, std::vector<Step> handover) {
    DialRow r;
    r.className = std::move(cls);
    r.dial = "round";
    r.grip = "r_hit";
    r.targets = {"hit1", "hit2", "hit3"};
    r.offset = 94;
    r.rest = 0;
    r.miss = DialRow::Miss::KeepAtRest;
    r.markers = std::move(markers);
    r.glow = rt::GlowFilter{0xFFFF66, 1, 4, 4, 4, 4};
    r.stepGate = std::move(gate);
    r.checkDelayMs = 100;
    r.handover = std::move(handover);
    return r;
  };
  // The steps after the interstitial share one delay of 100 ms, so their order in the list counts:
  // a8 is listed ahead of the move because "z16" reads it to hide the solved hotspot and open the
  // door.
  DialRow three = plain("L5Dial3", {"two", "five", "zero"}, "temp23",
                        {step::interstitial(), step::setFlag("a8", 100), step::call("frfun1", 100), step::levelView("z16", 100)});
  DialRow four = plain("L5Dial4", {"four", "one", "nine"}, "a7",
                       {step::interstitial(), step::setFlag("a9", 100), step::levelView("z16", 100)});
  DialRow five = plain("L5Dial5", {}, "a11",
                       {step::interstitial(), step::setFlag("a21", 100), step::call("frfun3", 100), step::levelView("z20", 100)});
  // The third dial departs from the shared settings: it has its own clip names, no markers but a
  // glow colour for each of the three targets, and a miss leaves it where it was let go instead of
  // at rest. It also has a start point and a reset button.
  five.dial = "round1";
  five.grip = "bt_hit";
  five.miss = DialRow::Miss::KeepWhereReleased;
  five.dialGlows = {rt::GlowFilter{0xFFFF66, 1, 4, 4, 4, 4}, rt::GlowFilter{0xFF0000, 1, 4, 4, 4, 4},
                    rt::GlowFilter{0x0000FF, 1, 4, 4, 4, 4}};
  five.pathStart = "hit4";
  five.resetButton = "reset";
  return {three, four, five};
}

}  // namespace

// The class names in the tables take effect through these calls. The wire board and the phone
// register themselves from their own headers, so a puzzle kind added to the level needs its call
// here as well.
void registerLevel5(rt::ClassRegistry& classes) {
  room::registerClipRows(classes, level5ClipRows());
  registerTapCycle(classes, tileRows());
  registerDials(classes, dialRows());
  registerWireBoard(classes);
  registerPhone(classes);
}

}  // namespace levels
