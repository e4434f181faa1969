#include "levels/level7/level7.h"

#include "levels/level7/needle_puzzle.h"
#include "levels/template78.h"
#include "puzzles/tap_cycle_tiles.h"

namespace levels {

using room::Effect;
using room::restore::hideWhen;
using room::restore::frameWhen;
using room::restore::playWhen;
using room::restore::inertWhen;
using room::Restore;
using room::Wire;
using room::act::blocker;
using room::act::hideIf;
using room::act::hotspot;
using room::act::offer;
using room::act::offerTo;
using room::act::setFlag;
using room::act::step;
using room::act::stop;
using room::act::target;
using room::act::viewAfter;
using room::act::viewLink;

namespace {


// What the room's copies of the far wall show, in the hub and in s1.
std::vector<Restore> farWall() {
  return {frameWhen("use7", "powers", 4), frameWhen("openwood", "powers/powerscupp", 2), frameWhen("use4", "tapebox", 4),
          frameWhen("ph8", "lightbox", 3),  frameWhen("ph9", "lightbox", 4),    frameWhen("ph10", "lightbox", 5),
          frameWhen("use6", "lightbox", 10), frameWhen("use6", "lt1", 2),        frameWhen("use6", "lt2", 2)};
}

template <class T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

level7::level7() : RoomLevel(template78Params(7, 10, "s15")) {
  handle("hitfun", [this](rt::Event& ev) { hitfun(ev); });
  link("escapewayfun", "s15");
  link("hita1fun", "s8");
  // Frames 8 and 16 hold nothing the level touches; nothing leads into them.
  unreachable("v8");
  unreachable("v16");

  const Wire back{"backbtn", "backfun"};
  addView({"bg1", "", true,
           {{"hit1", "hitfun"}, {"hit2", "hitfun"}, {"hit3", "hitfun"}, {"hit4", "hitfun"}, {"hit5", "hitfun"},
            {"hit6", "hitfun"}, {"next_inv", "movenext_inv"}, {"prev_inv", "moveprev_inv"}},
           std::vector<Restore>{inertWhen("ph1", "light"), frameWhen("ph1", "wire", 3), frameWhen("ph1", "light", 2),
                                frameWhen("ph1", "table", 2), frameWhen("ph3", "blackmirror", 2),
                                frameWhen("use1", "blackmirror/mirror1", 4), playWhen("use3", "track", 2),
                                frameWhen("opennumber", "blackmirror/bulbcub", 2)} +
               farWall(),
           0});
  addView({"s1", "", false, {{"escapeway", "escapewayfun"}},
           std::vector<Restore>{frameWhen("ph1", "wire", 3), frameWhen("ph1", "light", 2)} + farWall() +
               std::vector<Restore>{frameWhen("use1", "mirror1", 4)}});
  addView({"s2", "bg1", false, {back}, {frameWhen("ph1", "wire", 3)}});
  addView({"s3", "bg1", false, {back}, {frameWhen("ph1", "table", 2), frameWhen("n1", "table", 3)}});
  addView({"s4", "s3", false, {back}, {frameWhen("openstick", "puzz", 2), frameWhen("ph3", "puzz/switch1", 3)}});
  addView({"s5", "bg1", false, {back},
           {frameWhen("ph1", "wire", 3), frameWhen("ph1", "light", 2), frameWhen("ph1", "table", 2),
            frameWhen("ph3", "blackmirror", 2), frameWhen("use1", "blackmirror/mirror1", 4),
            frameWhen("opennumber", "blackmirror/bulbcub", 2), frameWhen("use7", "powers", 4),
            frameWhen("openwood", "powers/powerscupp", 2)}});
  addView({"s6", "s5", false, {back, {"hitobj1", "hitfunction"}},
           {frameWhen("ph3", "blackmirror", 2), hideWhen("use1", "hitobj1"), frameWhen("use1", "blackmirror/mirror1", 4)}});
  addView({"v8", "bg1", false, {back}, {}});
  addView({"s7", "s5", false, {back, {"hita1", "hita1fun"}}, {hideWhen("opennumber", "hita1"), frameWhen("opennumber", "bulbcub", 2)}});
  addView({"s8", "s7", false, {back}, {}});
  addView({"s9", "bg1", false, {back, {"hitobj3", "hitfunction"}}, {hideWhen("use3", "hitobj3"), playWhen("use3", "track", 2)}});
  addView({"s10", "bg1", false, {back, {"hitobj7", "hitfunction"}},
           {hideWhen("use7", "hitobj7"), frameWhen("use7", "light", 4), frameWhen("openwood", "light/battcupboard", 2)}});
  addView({"s11", "s10", false, {back}, {frameWhen("openwood", "battcupboard", 2)}});
  addView({"s12", "bg1", false, {back, {"hitobj4", "hitfunction"}}, {hideWhen("use4", "hitobj4"), frameWhen("use4", "tapebox", 4)}});
  addView({"s13", "bg1", false, {back},
           {frameWhen("ph8", "lightbox", 3), frameWhen("ph9", "lightbox", 4), frameWhen("ph10", "lightbox", 5),
            frameWhen("use6", "lightbox", 10)}});
  addView({"v16", "s13", false, {back}, {}});
  addView({"s15", "s1", false, {back}, {}});

  // Taking the flower pot shows what stood under it.
  cleanups = {{.when = "n1", .once = "ph11", .effects = {{Effect::Kind::Stop, "table", 3}}}};

  // Use rules, tried in this order; rule m is done under use<m>.
  ruleItems = {0, 2, 5, 6, 9, 7, 10, 8};
  rules = {
      {.m = 1, .target = "hitobj1", .effects = {{Effect::Kind::Stop, "blackmirror/mirror1", 2}, {Effect::Kind::Hide, "hitobj1"}},
       .interstitial = true, .blocks = true},
      {.m = 2, .target = "hitobj2", .effects = {{Effect::Kind::Next, "panel2_mc/train"}, {Effect::Kind::Call, "spend5"}}, .guard = "ggvar",
       .keepItem = true},
      {.m = 3, .target = "hitobj3", .effects = {{Effect::Kind::Play, "track", 2}, {Effect::Kind::Hide, "hitobj3"}},
       .interstitial = true},
      {.m = 4, .target = "hitobj4", .effects = {{Effect::Kind::Stop, "tapebox", 2}, {Effect::Kind::Hide, "hitobj4"}}, .blocks = true},
      {.m = 5, .target = "hitobj5", .effects = {{Effect::Kind::Next, "lightbox"}, {Effect::Kind::Call, "spend7"}}, .guard = "gvar", .keepItem = true},
      {.m = 6, .target = "hitobj6", .effects = {{Effect::Kind::Stop, "lightbox", 6}}, .blocks = true},
      {.m = 7, .target = "hitobj7", .effects = {{Effect::Kind::Stop, "light", 2}, {Effect::Kind::Hide, "hitobj7"}},
       .interstitial = true, .blocks = true},
  };

  // Close-up panels of items 1, 4 and 3.
  panelItems = {0, 1, 4, 3};
  auto trainFrame = [this](rt::Container&) -> std::optional<int> {
    std::optional<int> f;
    for (int i = 4; i <= 7; ++i)
      if (ph[i]) f = i - 1;
    return f;
  };
  panels = {
      {"panel1_mc", "", {.button = "close1", .pictureSync = [this](rt::Container&) -> std::optional<int> {
                           if (auto* pic = bar.itemClip(1)) {
                             if (auto* c = pic->as<rt::Container>()) {
                               if (auto* o = c->getChildByName("object2")) o->visible = !n[2];
                               if (auto* o = c->getChildByName("object3")) o->visible = !n[3];
                             }
                           }
                           return ph[2] ? std::optional<int>(3) : std::nullopt;
                         }, .removeWhen = {"n2", "n3"}, .removeOnce = "a2"}},
      {"panel2_mc", "", {.button = "close2", .pictureSync = trainFrame, .removeWhen = {"n6"}, .removeOnce = "a6"}},
      {"panel3_mc", "", {.button = "close3", .pictureSync = [this](rt::Container&) -> std::optional<int> {
                           return ph[12] ? std::optional<int>(2) : std::nullopt;
                         }}},
  };
}

// ---- scene clips ---------------------------------------------------------------

std::vector<room::ClipRow> level7ClipRows() {
  return {
      // The wire of s2: connected by a press, then back to the room.
      {"level7_wire", {{1, {stop(), hotspot("wire1", 2)}}, {2, {stop(), setFlag("ph1"), viewAfter("bg1", 300)}}, {3, {stop()}}}},
      room::stillRow("level7_wire_copy", 3),
      room::stillRow("level7_roomlight", 2),
      // The table of the hub and s5, and its close-up in s3.
      {"level7_hubtable", {{1, {stop()}}, {2, {stop(), viewLink("flower", "s3"), hideIf("object1", "n1")}}}},
      {"level7_table", {{1, {stop()}}, {2, {stop(), offer("object1")}}, {3, {stop(), viewLink("pot1", "s4")}}}},
      // s4: the tile puzzle's holder and the switch it frees.
      room::stillRow("level7_puzz", 2),
      {"level7_switch", {{1, {stop(), hotspot("swittch", 2)}}, {2, {stop(), setFlag("ph3"), viewAfter("bg1", 300)}}, {3, {stop()}}}},
      // The mirror cabinet: live in s5, copies in the hub and s6.
      {"level7_cabinet",
       {{1, {stop()}}, {2, {stop(), offer("object4"), viewLink("keymirror1", "s6"), viewLink("cupboard1", "s7")}}}},
      {"level7_cabinet_s6", {{1, {stop()}}, {2, {stop(), hideIf("object4", "n4")}}}},
      {"level7_cabinet_hub", {{1, {stop()}}, {2, {stop(), hideIf("object4", "n4")}}}},
      // The key box: opened by the small key in two steps behind the blocker.
      {"level7_keybox",
       {{1, {stop()}}, {2, {stop(), step(300)}}, {3, {stop(), step(300)}},
        {4, {stop(), blocker(false), offerTo("batery5", "addfun1", "k5"), offerTo("batery6", "addfun1", "k6")}}}},
      {"level7_keybox_copy", {{1, {stop()}}, {2, {stop()}}, {3, {stop()}}, {4, {stop(), hideIf("batery5", "k5"), hideIf("batery6", "k6")}}}},
      // The bulb cupboard and its copy.
      {"level7_bulbcub", {{1, {stop()}}, {2, {stop(), offerTo("longba7", "addfun2", "l7"), offer("object8")}}}},
      {"level7_bulbcub_copy", {{1, {stop()}}, {2, {stop(), hideIf("longba7", "l7"), hideIf("object8", "n8")}}}},
      // The battery cupboard under the lamp stand, with the needle lock; its copies.
      {"level7_battcupboard", {{1, {stop()}}, {2, {stop(), offerTo("longba8", "addfun2", "l8"), offer("object9")}}}},
      {"level7_battcup_copy", {{1, {stop()}}, {2, {stop(), hideIf("longba8", "l8"), hideIf("object9", "n9")}}}},
      // The lamp stand of s10: the fuse goes in behind the blocker; lit, it shows the way below.
      {"level7_light10",
       {{1, {stop()}}, {2, {stop(), step(300)}}, {3, {stop(), step(300)}}, {4, {stop(), blocker(false), viewLink("hita2", "s11")}}}},
      room::stillRow("level7_powers", 4),
      // The toy track runs once and stops at its station.
      {"level7_track", {{1, {stop()}}, {8, {stop()}}}},
      // The tape box of s12 and its copy.
      {"level7_tapebox",
       {{1, {stop()}}, {2, {stop(), step(300)}}, {3, {stop(), step(300)}}, {4, {stop(), blocker(false), offer("object10")}}}},
      {"level7_tapebox_copy", {{1, {stop()}}, {2, {stop()}}, {3, {stop()}}, {4, {stop(), hideIf("object10", "n10")}}}},
      // The light box: two bulbs, then the tape; lit, it takes the room to the escape way.
      {"level7_lightbox",
       {{1, {stop(), hotspot("clickdoor", 3)}},
        {3, {stop(), setFlag("ph8"), target("hitobj5")}},
        {4, {stop(), setFlag("ph9"), target("hitobj5")}},
        {5, {stop(), setFlag("ph10"), target("hitobj6")}},
        {6, {stop(), step(300)}},
        {7, {stop(), step(300)}},
        {8, {stop(), step(300)}},
        {9, {stop(), step(300)}},
        {10, {stop(), blocker(false), viewAfter("s1", 300)}}}},
      room::stillRow("level7_lightbox_copy", 10),
      room::stillRow("level7_lamp", 2),
      // The needle of the needle lock rests on the face it is sent to.
      room::stillRow("level7_bigneedle", 5),
      // Panel 1: the flower opens behind the blocker and offers the key and the clue card.
      {"level7_flower",
       {{1, {stop(), hotspot("flowerclick1", 2)}},
        {2, {stop(), setFlag("ph2"), blocker(true), step(300)}},
        {3, {stop(), blocker(false), offer("object2"), offer("object3")}}}},
      // Panel 2: the toy train takes two batteries and drops the wagon.
      {"level7_train",
       {{1, {stop(), hotspot("toys1", 3)}},
        {3, {stop(), setFlag("ph4"), target("hitobj2")}},
        {4, {stop(), setFlag("ph5"), target("hitobj2")}},
        {5, {stop(), setFlag("ph6"), hotspot("toys2", 6)}},
        {6, {stop(), setFlag("ph7"), offer("object6")}}}},
      // Panel 3: the clue card, turned over once.
      {"level7_clue", {{1, {stop(), hotspot("clues", 2)}}, {2, {stop(), setFlag("ph12")}}}},
      // Item pictures in the bar rest on the frame they are sent to.
      room::stillRow("level7_item1", 3),
      room::stillRow("level7_item3", 2),
      room::stillRow("level7_item4", 6),
  };
}

void registerLevel7(rt::ClassRegistry& classes) {
  room::registerClipRows(classes, level7ClipRows());
  namespace step = puzzles::step;
  // The tile puzzle under the flower pot, read from the clue card.
  puzzles::TapCycleRow tiles;
  tiles.className = "level7_dragpuz";
  tiles.pieceStem = "s";
  tiles.pieces = 16;
  tiles.faces = 6;
  tiles.targets = {2, 3, 2, 3, 4, 5, 4, 5, 5, 4, 6, 6, 3, 2, 3, 2};
  tiles.gate = {"ph12"};
  tiles.startDelayMs = 300;
  tiles.handover = {step::piecesOff(), step::setFlag("openstick", 300), step::call("freefun1", 300),
                    step::holderFrame(2, 300)};
  // The number lock of s8, read from the toy track's sign.
  puzzles::TapCycleRow wheels;
  wheels.className = "level7_puzzlec1";
  wheels.pieceStem = "z";
  wheels.pieces = 4;
  wheels.faces = 10;
  wheels.targets = {6, 9, 10, 4};
  wheels.gate = {"use3"};
  wheels.startDelayMs = 300;
  wheels.handover = {step::piecesOff(), step::interstitial(), step::setFlag("opennumber", 300), step::levelView("s7", 300)};
  puzzles::registerTapCycle(classes, {tiles, wheels});
  auto needle = needleRow();
  classes.add(needle->className, [needle] { return std::make_shared<NeedlePuzzle>(needle); });
}

}  // namespace levels
