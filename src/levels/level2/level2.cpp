/*
 * Builds a point-and-click level as tables handed to a shared room engine, then adds the few
 * behaviours that tables can't express. The constructor registers named handlers, views with their
 * wiring and restores, pick-up clean-ups, use rules and close-up panels; at run time a press
 * reaches a handler by name and the handler moves to a view or sets flags. Each view entry ends in
 * changeframe, which refills the two arrow stacks that next_fun and pre_fun pop. Progress lives in
 * the flag families, so puzzles, restores and rules work together through flag names such as a2 or
 * h11, and these have to match across the tables.
 */
#include "levels/level2/level2.h"

#include <map>

namespace levels {

using room::Effect;
using room::restore::hideWhen;
using room::restore::frameWhen;
using room::Restore;

namespace {

// Runs before the base class is constructed, because its result is the base constructor's
// argument. It therefore has to stay a free function that touches no member of the level.
room::RoomParams level2Params() {
  room::RoomParams p;
  p.levelNumber = 2;
  p.backButton = "back_btn";
  p.blocker = "stop_action_mc";
  p.panelBlocker = "panel_stop_mc";
  p.panelFlag = "pc";
  p.setupFlag = "begin";
  // The stem joined with an item number gives the name of the clip to pick up, so object26 is item
  // 26. The test in addinv depends on this spelling.
  p.pickupStem = "object";
  // These three strings are the names of flag families that the class declares: n has 31 flags,
  // one for each item, while hi and h have 14, one for each rule. The restores and keysPlaced read
  // the flags by the same names, so a rename here has to be made there too.
  p.pickedFamily = "n";
  p.ruleMatchFamily = "hi";
  p.ruleDoneFamily = "h";
  p.pickupOrder = room::PickupOrder::StoreThenCompact;
  p.cleanupChain = false;
  p.storeHidesBlocker = true;
  p.openPos = rt::Point{568.8, 376.8};
  p.closedPos = rt::Point{624.4, 1073.1};
  p.panelSlideSeconds = 0;
  p.hover = std::optional<room::HoverZoom>{room::HoverZoom{1.2, 0.25, 0.85}};
  p.endLabel = "endpage";
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = true;
  p.hideBackAtEnd = true;
  p.handoverMs = 500;
  // The controls each kind of view shows: walls their arrows, every other view the back button.
  auto wall = [](const char* label, bool next, bool prev) {
    return room::MarkerRow{label, {{"next_btn", next}, {"prev_btn", prev}, {"back_btn", false}, {"dark_mc", true}}};
  };
  // The arrows have to agree with the stacks that changeframe fills: bg2 pushes only a next label,
  // bg3 pushes both, bg4 only a previous one and bg1 none. An arrow shown without a matching push
  // would have no label of its own wall to pop.
  p.viewMarker = std::vector<room::MarkerRow>{
      wall("bg1", false, false), wall("bg2", true, false), wall("bg3", true, true), wall("bg4", false, true),
      {"", {{"next_btn", false}, {"prev_btn", false}, {"back_btn", true}, {"dark_mc", true}}}};
  p.hotspotsOn = room::On::Press;
  p.backOn = room::On::Press;
  p.closeOn = room::On::Press;
  p.selectionMark = room::SelectionMark::withAlpha(0.4);
  p.afterUse = room::AfterUse::ClearedWhenApplied;
  p.panelKeepsSelection = true;
  p.handlers = {"addinv", "hitfunction", "addobj", "backfun", "movenext_inv", "moveprev_inv", "zoomin", "zoomout"};
  auto& b = p.bar;
  b.bar = "inventory";
  b.slotStem = "block";
  // Item 13 in the bar is named obj13 by this stem, and addobj compares against that name.
  b.itemStem = "obj";
  b.slotCount = 15;
  // Equals the size of the n and e families, since items are numbered 1 to 31.
  b.itemCount = 31;
  b.pageSize = 5;
  b.pageCount = 4;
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

room::Wire press(std::string child, std::string handler) { return {std::move(child), std::move(handler)}; }
// Numbers the names from 1, as the hotspot tables in the class do with their empty entry 0. For
// example, stem "jit" with count 3 gives jit1, jit2 and jit3, all on one handler. A count of 0
// gives an empty list.
std::vector<room::Wire> hotspotWires(const std::string& stem, int count, const std::string& handler) {
  std::vector<room::Wire> out;
  for (int k = 1; k <= count; ++k) out.push_back(press(stem + std::to_string(k), handler));
  return out;
}
// Takes the left list by value, so the appending changes a copy or a temporary and leaves a named
// list such as levelButtons as it was. In the bg1 row, 6 hotspots plus 5 level buttons make 11
// wires, hotspots first.
std::vector<room::Wire> operator+(std::vector<room::Wire> a, const std::vector<room::Wire>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The picture of an item in the bar follows its panel's inner clip on closing.
std::function<std::optional<int>(rt::Container&)> sync(std::string inner, std::map<int, int> frames) {
  // The closure owns its name and its map, so it can outlive the call that made it. It turns the
  // inner clip's current frame into a picture number for the bar: with {1, 1} and {3, 2}, a clip
  // on frame 3 gives picture 2.
  return [inner = std::move(inner), frames = std::move(frames)](rt::Container& panel) -> std::optional<int> {
    // The cast also covers a descendant that is absent or is not a clip: both end in a null
    // pointer and no picture.
    auto* c = dynamic_cast<rt::Clip*>(panel.findDescendant(inner));
    if (!c) return std::nullopt;
    auto it = frames.find(c->currentFrame());
    // A frame left out of the map gives no value instead of a guess. Panel 7's box lists frames 1,
    // 2 and 4, so closing the panel on frame 3 names no picture.
    if (it == frames.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace

// The member initialisers in the class have run by now, so the hotspot tables, flag families and
// aliases are ready for use. The handlers capture this and are kept for later, so they are valid
// only as long as this object is.
level2::level2() : RoomLevel(level2Params()) {
  // Indexed by rule number, with entry 0 as a filler: entry 2 is 4, so rule 2 takes item 4.
  // Entries 11 to 13 are the three keys, items 29, 15 and 27. Inserting a value would shift every
  // later rule to another item.
  ruleItems = {0, 3, 4, 12, 1, 16, 2, 18, 21, 10, 9, 29, 15, 27, 30};
  // Indexed by panel number, again with a filler at 0: entry 9 is 22, so panel9 shows item 22. The
  // 17 real entries match the 17 panel rows at the end.
  panelItems = {0, 5, 6, 8, 11, 14, 13, 7, 17, 22, 19, 20, 23, 24, 25, 28, 26, 31};
  // Eighteen steps of 20 degrees make one full turn, so each column is the same pattern of discs
  // turned a step further. The discs keep offsets of 0, -60, +180 and +60 degrees. At i = 10 the
  // sums 200, 140, 380 and 260 become -160, 140, 20 and -100 once normal brings them into its
  // range.
  for (int i = 0; i < 18; ++i) {
    arr3.push_back(DiscPuzzle::normal(20 * i));
    arr4.push_back(DiscPuzzle::normal(20 * i - 60));
    arr5.push_back(DiscPuzzle::normal(20 * i + 180));
    arr6.push_back(DiscPuzzle::normal(20 * i + 60));
  }

  handle("hitfun1", [this](rt::Event& ev) { dispatch(zoom, ev); });
  handle("hitfun2", [this](rt::Event& ev) { dispatch(zoom1, ev); });
  handle("hitfun3", [this](rt::Event& ev) { dispatch(zoom2, ev); });
  handle("hitfun4", [this](rt::Event& ev) { dispatch(zoom3, ev); });
  handle("next_fun", [this](rt::Event&) { next_fun(); });
  handle("pre_fun", [this](rt::Event&) { pre_fun(); });
  // The names addinv, addobj and hitfunction also stand in the handler list of level2Params. Here
  // they lead to the level's own methods, which do their extra step and then pass the event on to
  // pickup, select or use.
  handle("addinv", [this](rt::Event& ev) { addinv(ev); });
  handle("addobj", [this](rt::Event& ev) { addobj(ev); });
  handle("hitfunction", [this](rt::Event& ev) { hitfunction(ev); });
  handle("rote1", [this](rt::Event&) { rote1(); });
  handle("rote2", [this](rt::Event&) { rote2(); });
  // Links to views.
  for (const auto& [handler, label] : std::vector<std::pair<std::string, std::string>>{
           {"govi", "page16"}, {"gh2", "puzzle_bg2"}, {"gotopuz1", "puzzle_bg1"}, {"venpuzfun1", "puzzle_bg4"},
           {"gi", "page11"}, {"gi1", "page22"}, {"gd", "puzzle_bg8"}, {"gotobg2", "bg2"}, {"gopage21", "page21"},
           {"goendpage", "endpage"}})
    link(handler, label);
  // The walls' arrows, the puzzles' solves, the third key, item 13's selection, the open door.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"bg2", "bg3"}, {"bg3", "bg4"}, {"bg4", "bg3"}, {"bg3", "bg2"}, {"puzzle_bg1", "page10"}, {"puzzle_bg4", "page17"},
           {"puzzle_bg8", "page24"}, {"page22", "page21"}, {"", "puzzle_bg2"}, {"page6", "bg2"}})
    linkInCode(from, to);
  // A press that uncovers a clip: the pressed prop hidden, the clip to frame 2, while its flag holds.
  for (const auto& [handler, prop, clip, guard] : std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
           {"charfun", "char", "char_mc", ""}, {"charfun1", "char1", "char2_mc", "a24"}, {"screenfun1", "screen", "screen_mc", ""}})
    handle(handler, [this, prop = prop, clip = clip, guard = guard](rt::Event&) {
      // An empty guard means the press always works. Only charfun1 has one: it does nothing until
      // a24 is set, which a panel's inner clip does on its frame 2.
      if (!guard.empty() && !isSet(guard)) return;
      if (auto* p = find(prop)) p->visible = false;
      // Frame 2 is also where the views restore these clips from a14, a15 and a23, so a later
      // visit shows the same state as the press did.
      if (auto* c = find(clip)) c->as<rt::Clip>()->gotoAndStop(2);
    });
  handle("shownextbg", [this](rt::Event&) {
    // Only shows the button; rule 2 calls this when the door is opened. The press is wired later
    // by armnextbg, when the door's clip reaches the frame that sets a5.
    if (auto* b = find("nextbg")) b->visible = true;
  });
  // The open door's frame arms the way to room 2: before it, the button is shown and takes no press.
  handle("armnextbg", [this](rt::Event&) {
    if (auto* b = find("nextbg")) {
      b->visible = true;
      wire(*b, "gotobg2");
    }
  });
  // Panel 7's box opens from its frame 1 only.
  handle("boxfun", [this](rt::Event&) {
    // A press on frames 2 to 4 changes nothing, so the box can't be sent back to frame 2, where
    // item 16 is offered.
    if (auto* box = find("panel7/box"))
      if (auto* c = box->as<rt::Clip>(); c && c->currentFrame() == 1) c->gotoAndStop(2);
  });
  // a8 is the gate flag of the puzzle in "puzzle_bg1", so closing panel 2 is what meets that
  // puzzle's condition.
  handle("seta8", [this](rt::Event&) { a[8] = true; });
  resolveAlso([this] { return puzzles::unresolvedIn(*this); });
  onSetup = [this] {
    setControl("hom_panel_mc", false);
    if (auto* box = find("panel7/box")) wire(*box, "boxfun");
    // This wire only records a8. The closing belongs to the panel2 row, which names the same
    // control.
    if (auto* close = find("panel2/close2")) wire(*close, "seta8");
  };

  // Views: label, back target, wiring on entry, restores from the flags; every view then runs
  // `changeframe` (the view marker, the wall stacks, the flags and counts of its entry).
  const auto levelButtons = std::vector<room::Wire>{press("back_btn", "backfun"), press("next_btn", "next_fun"),
                                                    press("prev_btn", "pre_fun"), press("next_inv", "movenext_inv"),
                                                    press("prev_inv", "moveprev_inv")};
  // Restores of one clip are listed from its earliest state to its latest, which relies on them
  // being applied in list order. On bg2 with a21, a22 and a30 all set, oven_mc is sent to frames
  // 2, 6 and 7 and ends on 7; in reverse order it would end on 2. The level buttons are wired in
  // bg1's row alone.
  std::vector<room::ViewDef> views = {
      {"bg1", "", true, hotspotWires("hit", 6, "hitfun1") + levelButtons,
       {hideWhen("n1", "object1"), hideWhen("n2", "object2"), frameWhen("a2", "home/step_mc", 2), frameWhen("a4", "bird_bg", 3),
        frameWhen("a5", "home", 3)}},
      {"bg2", "", false, hotspotWires("kit", 5, "hitfun2") + std::vector<room::Wire>{press("ovenhit", "govi")},
       {hideWhen("n5", "jar"), frameWhen("a21", "oven_mc", 2), frameWhen("a22", "oven_mc", 6), frameWhen("a30", "oven_mc", 7),
        hideWhen("n23", "roll_mc"), frameWhen("a31", "oven_mc/brick", 2)}},
      {"bg3", "", false, hotspotWires("jit", 3, "hitfun3"),
       {frameWhen("a13", "bookself", 2), frameWhen("a16", "piller", 2)}},
      {"bg4", "", false, hotspotWires("git", 7, "hitfun4") + std::vector<room::Wire>{press("puzzle_mc", "gh2")},
       {frameWhen("a14", "char_mc", 2), frameWhen("a15", "char2_mc", 2), frameWhen("a20", "roundpuz", 2),
        frameWhen("a23", "screen_mc", 2), hideWhen("n22", "handle"), frameWhen("a28", "self", 2),
        frameWhen("a10", "self/self1/puz_box", 2)}},
      {"page1", "bg1", false, {press("object1", "addinv")}, {hideWhen("n1", "object1"), hideWhen("n1", "wood")}},
      {"page3", "bg1", false, {}, {}},
      {"page2", "bg1", false, {press("object2", "addinv")}, {hideWhen("n2", "stone"), hideWhen("n2", "object2")}},
      {"page4", "bg1", false, {press("bird", "hitfunction")},
       {hideWhen("h1", "bird"), frameWhen("a4", "bird_bg", 3), hideWhen("n4", "bird_bg/object4")}},
      {"page5", "bg1", false, {press("stone_mc1", "rote1"), press("stone_mc2", "rote2")}, {frameWhen("a2", "biller_bg/nut2_mc", 2)}},
      {"zoom1", "page5", false, {press("object3", "addinv")}, {hideWhen("n3", "object3"), hideWhen("n3", "nut/nut1")}},
      {"page6", "bg1", false, {press("door_mc", "hitfunction")},
       {hideWhen("h2", "door_mc"), {"h2", Restore::Kind::Show, "nextbg"}, frameWhen("a5", "door2_bg", 3)}},
      {"page7", "bg2", false, {press("object5", "addinv")}, {hideWhen("n5", "object5"), hideWhen("n5", "jar")}},
      {"page10", "bg4", false, {press("puzzle1", "gotopuz1")},
       {hideWhen("a10", "puzzle1"), frameWhen("a10", "puz/puz_box", 2), hideWhen("n7", "puz/puz_box/object7")}},
      {"puzzle_bg1", "page10", false, {}, {}},
      {"page11", "bg3", false, {press("object8", "addinv")},
       {hideWhen("n8", "object8"), frameWhen("a13", "bookself/self", 2)}},
      {"page12", "bg4", false, {press("char", "charfun")}, {frameWhen("a14", "char_mc", 2)}},
      {"page13", "bg3", false, {press("object11", "addinv")}, {hideWhen("n11", "object11"), hideWhen("n11", "pen")}},
      {"page14", "bg4", false, {press("char1", "charfun1")}, {frameWhen("a15", "char2_mc", 2)}},
      {"page15", "bg3", false, {press("top", "hitfunction")}, {frameWhen("a16", "piller", 2)}},
      {"puzzle_bg2", "bg4", false, {}, {frameWhen("a20", "roundpuz", 2)}},
      {"page16", "bg2", false, {press("oven", "hitfunction")},
       {hideWhen("a21", "oven"), frameWhen("a21", "oven_mc", 2), hideWhen("a22", "woods"), frameWhen("a22", "oven_mc", 6),
        frameWhen("a30", "oven_mc", 8), hideWhen("h4", "oven"), hideWhen("h5", "woods")}},
      {"page20", "bg2", false, {press("wall", "hitfunction")},
       {hideWhen("a26", "wall"), frameWhen("a26", "wall_mc", 3), frameWhen("a27", "wall_mc", 4)}},
      {"puzzle_bg4", "page17", false, {}, {}},
      {"page17", "bg4", false, {press("venpuz", "venpuzfun1")}, {hideWhen("a28", "venpuz"), frameWhen("a28", "selfpuzzle", 2)}},
      {"page22", "page21", false, {},
       {frameWhen("h11", "keyself/key1", 2), frameWhen("h12", "keyself/key2", 2), frameWhen("h13", "keyself/key3", 2)}},
      {"page18", "bg4", false, {press("screen", "screenfun1")}, {hideWhen("a23", "screen"), frameWhen("a23", "screen_mc", 2)}},
      {"page19", "bg4", false, {press("object22", "addinv")}, {hideWhen("n22", "object22"), hideWhen("n22", "handle")}},
      // The brick here has one frame: it offers item 28 on every arrival until the item is taken.
      {"page9", "bg2", false, {}, {}},
      {"page21", "bg3", false, {press("tcc", "gi"), press("tcc1", "gi1")},
       {frameWhen("a13", "self_mc", 2)}},
      {"page23", "page21", false, {}, {}},
      {"page24", "bg4", false, {press("tc", "gd")}, {hideWhen("a35", "tc"), frameWhen("a35", "selff/self1/underself", 2)}},
      {"page8", "bg2", false, {press("object23", "addinv")}, {hideWhen("n23", "object23"), hideWhen("n23", "roll_mc")}},
      {"puzzle_bg8", "page24", false, {}, {}},
      {"page25", "page21", false, {}, {}},
  };
  // The loop takes each row by reference so that it can be changed and then moved into the room;
  // the local list is not used again. All views can share one callback because changeframe looks
  // up the current label itself.
  for (auto& v : views) {
    v.then = [this] { changeframe(); };
    addView(std::move(v));
  }

  // The pick-up's scene clean-ups (each in the view of its item), then its consumptions.
  cleanups = {
      {"n1", "e1", "wood", 0, "page1"},
      {"n2", "e2", "stone", 0, "page2"},
      {"n3", "e3", "nut/nut1", 0, "zoom1"},
      {"n4", "e4", "bird_bg/key", 0, "page4"},
      {"n5", "e5", "jar", 0, "page7"},
      {"n7", "e7", "puz/puz_box/max_box", 0, "page10"},
      {"n8", "e8", "", 0, "page11", {{Effect::Kind::Stop, "bookself/self", 2}}},
      {"n10", "e10", "char_mc/knf", 0, "page12"},
      {"n11", "e11", "pen", 0, "page13"},
      {"n12", "e12", "char2_mc/stone", 0, "page14"},
      {"n17", "e18", "oven_mc/orr", 0, "page16"},
      {"n19", "e21", "screen_mc/box_mc", 0, "page18"},
      {"n22", "e24", "handle", 0, "page19"},
      {"n23", "e25", "roll_mc", 0, "page8"},
      {"n6", "e6", "", 5, ""},
      {"n9", "e9", "", 8, ""},
      {"n14", "e14", "", 11, ""},
      {"n15", "e15", "", 13, ""},
      {"n16", "e16", "", 7, ""},
      {"n12", "e17", "", 14, ""},
      {"n18", "e19", "", 17, ""},
      {"n7", "e20", "", 6, ""},
      {"n20", "e22", "", 19, ""},
      {"n21", "e23", "", 20, ""},
      {"n25", "e27", "", 24, ""},
      {"n29", "e28", "", 28, ""},
      {"n27", "e29", "", 25, ""},
      {"n28", "e30", "", 26, ""},
      // Item 31 goes once items 13 and 31 have both been taken; taken in either order, this
      // row runs at the pick-up of item 13 and removes item 31 only if it is in the bar.
      {"n13", "e31", "", 31, ""},
  };

  // Use rules in the order they are tried; rules 6 and 8 have their targets inside panels.
  auto stopAt = [](std::string path, int frame) { return Effect{Effect::Kind::Stop, std::move(path), frame}; };
  auto hide = [](std::string path) { return Effect{Effect::Kind::Hide, std::move(path)}; };
  // The first number of a row selects the item in ruleItems and the flags in the hi and h
  // families. Rule 2 takes item 4 on door_mc in "page6": the door is hidden, nextbg shown and
  // door2_bg sent to frame 2. On a later visit h2 repeats the hiding and showing through that
  // view's restores.
  rules = {
      {1, "page4", "bird", true, {hide("bird"), stopAt("bird_bg", 2)}, true},
      // Item 4 on the door also needs item 2 picked up (see hitfunction).
      {2, "page6", "door_mc", true, {hide("door_mc"), {Effect::Kind::Call, "shownextbg"}, stopAt("door2_bg", 2)}, true, "n1"},
      {3, "page15", "top", true, {hide("top"), stopAt("piller", 2)}, false},
      {4, "page16", "oven", true, {hide("oven"), stopAt("oven_mc", 2)}, false},
      {5, "page16", "woods", true, {hide("woods"), stopAt("oven_mc", 3)}, false},
      {7, "page20", "wall", true, {hide("wall"), stopAt("wall_mc", 2)}, true},
      {9, "page16", "goal", true, {hide("goal"), stopAt("oven_mc", 7)}, false},
      {10, "page20", "wall1", true, {stopAt("wall_mc", 4)}, false},
      {11, "page22", "key1", true, {stopAt("keyself/key1", 2)}, false},
      {12, "page22", "key2", true, {stopAt("keyself/key2", 2)}, false},
      {13, "page22", "key3", true, {stopAt("keyself/key3", 2)}, false},
      {14, "page25", "doorkey", true, {stopAt("door", 2)}, true},
      {6, "", "orue_mc", false, {stopAt("panel8/oru", 2)}, false},
      {8, "", "handle_mc", false, {stopAt("panel9/handle", 2)}, true},
  };

  // Close-up panels: panel k shows item arr1[k]; its item comes back unless consumed.
  panels = {
      {"panel1", "", {"close1", "n6", sync("bottle", {{1, 1}, {2, 2}})}},
      {"panel2", "", {"close2", "n7", nullptr}},
      {"panel3", "", {"close3", "n9", sync("book", {{1, 1}, {2, 2}})}},
      {"panel4", "", {"close4", "n14", sync("pen_mc", {{1, 1}, {2, 2}})}},
      {"panel5", "", {"close5", "n12", sync("roll1", {{1, 1}, {2, 2}})}},
      {"panel6", "", {"close6", "n15", sync("box4", {{1, 1}, {3, 2}})}},
      {"panel7", "", {"close7", "n16", sync("box", {{1, 1}, {2, 2}, {4, 4}})}},
      {"panel8", "", {"close8", "n18", sync("oru", {{1, 1}, {3, 2}})}},
      {"panel9", "", {"close9", "n26", sync("handle", {{1, 1}, {3, 3}})}},
      {"panel10", "", {"close10", "n20", sync("bo_mc", {{1, 1}, {2, 2}})}},
      {"panel11", "", {"close11", "n21", sync("rolp_mc", {{1, 1}, {2, 2}})}},
      {"panel12", "", {"close12", "n26", sync("rott_mc", {{1, 1}, {3, 3}})}},
      {"panel13", "", {"close13", "n25", nullptr}},
      {"panel14", "", {"close14", "n27", sync("box3", {{1, 1}, {3, 2}})}},
      {"panel15", "", {"close15", "n29", sync("box44", {{1, 1}, {3, 2}})}},
      {"panel16", "", {"close16", "n28", sync("role_mc", {{1, 1}, {2, 2}})}},
      {"panel17", "", {"close17", "n13", nullptr}},
  };
}

void level2::changeframe() {
  const std::string label = currentLabel();
  // Every arrival at a wall pushes its neighbours, so the label on top fits the wall just entered
  // even if older ones lie below. From bg2 the next stack holds bg3; next_fun pops it, and the
  // entry to bg3 pushes bg2 for the way back and bg4 for the way on.
  if (label == "bg2") nextarray.push("bg3");
  if (label == "bg3") {
    prevarray.push("bg2");
    nextarray.push("bg4");
  }
  if (label == "bg4") prevarray.push("bg3");
  // Seeing "page3" is a condition for the stones: stoneStep accepts their right position only with
  // a1 set.
  if (label == "page3") a[1] = true;
  // a38 is the gate flag of the puzzle in "puzzle_bg8", so "page23" has to be visited first.
  if (label == "page23") a[38] = true;
  // Runs after the view's restores, and has to: a13 sets the same shelf clips to frame 2, and with
  // three keys in they must end on frame 3, the one with the ways on.
  if (count1 == 3) {
    if (label == "bg3")
      if (auto* c = find("bookself")) c->as<rt::Clip>()->gotoAndStop(3);
    if (label == "page21") {
      // tcc links to "page11", so that way is taken off once all keys are in.
      if (auto* t = find("tcc")) t->visible = false;
      if (auto* c = find("self_mc")) c->as<rt::Clip>()->gotoAndStop(3);
    }
  }
}

// Pops one label and goes there. The entry to that wall refills the stacks through changeframe, so
// nothing is pushed here. With an empty stack the press does nothing.
void level2::next_fun() {
  if (auto label = nextarray.pop()) goView(*label);
}

// Mirrors next_fun on the other stack; the two stacks are filled in the same place and emptied
// separately.
void level2::pre_fun() {
  if (auto label = prevarray.pop()) goView(*label);
}

void level2::addinv(rt::Event& ev) {
  // Item 26 takes the places of items 22 and 23, behind the items that remain.
  if (ev.currentTarget && ev.currentTarget->name == "object26" && !e[26] && !bar.holds(26)) {
    // Set before the removals so that the exchange happens once. The cleanups table has no row for
    // e26, because this code does that work.
    e[26] = true;
    // Each removal is followed by its own compact, and both come before pickup, so the new item
    // finds no gaps. A bar of 5, 22, 7, 23 becomes 5, 7, 23, then 5, 7, and ends as 5, 7, 26.
    removeItem(22);
    compact();
    removeItem(23);
    compact();
  }
  pickup(ev);
}

void level2::addobj(rt::Event& ev) {
  // Item 13 is in no use rule; pressing it in the bar opens the sliding board's view instead. The
  // view changes first, and the item is then selected like any other.
  if (ev.currentTarget && ev.currentTarget->name == "obj13") goView("puzzle_bg2");
  select(ev);
}

void level2::hitfunction(rt::Event& ev) {
  // Returns before any rule is tried, so without item 2 the press on the door leaves the flags and
  // the scene as they were.
  if (ev.currentTarget && ev.currentTarget->name == "door_mc" && !n[2]) return;
  // Counted before and after use, because use is what sets the h flags. The change from 2 to 3
  // marks the one press that placed the last key; later presses start from 3 and don't repeat the
  // jump.
  const int keysBefore = keysPlaced();
  use(ev);
  // Has to be stored before goView, since the entry to "page21" runs changeframe, which reads
  // count1 to choose the shelf's frame.
  count1 = keysPlaced();
  if (count1 == 3 && keysBefore == 2) {
    goView("page21");
    if (auto* shell = host()) shell->interAdFun();
  }
}

// Turns one stone by a step and then checks both, so the order in which the player sets them
// doesn't matter. The check runs only on a press, and a name that is not a clip ends the call
// without any change.
void level2::stoneStep(const std::string& stone) {
  auto* s = dynamic_cast<rt::Clip*>(find("biller_bg/" + stone));
  if (!s) return;
  // Cycles through frames 1 to 4: frame 2 gives 2 % 4 + 1 = 3, and frame 4 gives 0 + 1 = 1.
  s->gotoAndStop(s->currentFrame() % 4 + 1);
  auto* b1 = dynamic_cast<rt::Clip*>(find("biller_bg/biller1"));
  auto* b2 = dynamic_cast<rt::Clip*>(find("biller_bg/biller2"));
  // With biller2 on frame 3, a press that moves biller1 from 1 to 2 completes the pair. Without a1
  // the same position has no effect.
  if (b1 && b2 && b1->currentFrame() == 2 && b2->currentFrame() == 3 && a[1]) {
    // The flag outlasts the position: turning a stone further doesn't clear it here, and "page5"
    // puts nut2_mc back on frame 2 from a2 at each entry.
    a[2] = true;
    if (auto* nut = dynamic_cast<rt::Clip*>(find("biller_bg/nut2_mc"))) nut->gotoAndStop(2);
  }
}

}  // namespace levels
