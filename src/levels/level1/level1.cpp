#include "levels/level1/level1.h"

#include <cmath>

namespace levels {

using room::Effect;
using room::restore::hideWhen;
using room::restore::frameWhen;
using room::Restore;
using room::act::back;
using room::act::blocker;
using room::act::hideIf;
using room::act::holderTo;
using room::act::hotspot;
using room::act::offer;
using room::act::passThrough;
using room::act::setFlag;
using room::act::step;
using room::act::stop;
using room::act::target;
using room::act::viewLink;

namespace {

// The names in these settings have to match the children and handler names used by the views
// below, since both sides are joined by string alone.
room::RoomParams level1Params() {
  room::RoomParams p;
  p.levelNumber = 1;
  p.backButton = "back_btn";
  p.blocker = "stop_action_mc";
  p.panelBlocker = "panel_stop_mc";
  p.panelFlag = "pc";
  p.setupFlag = "begin";
  // Stems and families are joined with a number: item 6 is the child "object6" and its taken flag
  // is "n6", and rule 4 is done once "h4" is set. The restores in the constructor spell these
  // names out.
  p.pickupStem = "object";
  p.pickedFamily = "n";
  p.ruleMatchFamily = "hi";
  p.ruleDoneFamily = "h";
  p.pickupOrder = room::PickupOrder::CompactThenStore;
  p.cleanupChain = false;
  p.storeHidesBlocker = true;
  // With a slide time of 0 the panel has no travel between its two places. The closed one, at y =
  // 1073.1, lies far below the open one.
  p.openPos = rt::Point{568.8, 341.65};
  p.closedPos = rt::Point{624.4, 1073.1};
  p.panelSlideSeconds = 0;
  p.hover = std::optional<room::HoverZoom>{room::HoverZoom{1.2, 0.25, 0.85}};
  p.endLabel = "endpage";
  p.endOrder = room::EndOrder::SaveThenScore;
  p.hideOptionsAtEnd = true;
  p.handoverMs = 500;
  p.viewMarker = std::vector<room::MarkerRow>{{"", {{"back_btn", true}}}};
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
  b.itemStem = "obj";
  b.slotCount = 15;
  b.itemCount = 8;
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


}  // namespace

level1::level1() : RoomLevel(level1Params()) {
  // Both lists start with a filler 0 because rules and panels count from 1: rule 1 goes with item
  // 5, and panel 4 with item 6.
  ruleItems = {0, 5, 4, 7, 8};
  panelItems = {0, 1, 2, 3, 6};

  // Handlers have to be registered under exactly the names that the view wirings use, such as
  // "pillowFun" for pillow_mc in page1.
  handle("pillowFun", [this](rt::Event&) { pillowFun(); });
  handle("drawfun", [this](rt::Event&) { drawfun(); });
  handle("boxfun", [this](rt::Event&) { boxfun(); });
  handle("brickfun", [this](rt::Event&) { brickfun(); });
  link("selffun", "self_bg");
  link("tablefun", "table_bg");

  // Views: label, parent, hub, wiring on entry, restores from the flags.
  addView({"bg1", "bg2", true,
           {{"hit1", "hitfun1"}, {"hit2", "hitfun1"}, {"hit3", "hitfun1"},
            {"back_btn", "backfun"}, {"next_inv", "movenext_inv"}, {"prev_inv", "moveprev_inv"}},
           {frameWhen("pillowVar", "pillow_mc", 8), hideWhen("n1", "object1"), frameWhen("a2", "draw_mc", 2),
            frameWhen("a8", "roomDoor_mc", 4)}});
  // The brick is restored to frame 3, not 2: frame 2 is only a timed step on the way, and a6 is
  // set on 3.
  addView({"bg2", "bg1", false,
           {{"kit1", "hitfun2"}, {"kit2", "hitfun2"}, {"kit3", "hitfun2"}, {"object3", "addinv"}},
           {hideWhen("n3", "object3"), frameWhen("a4", "box_mc", 2), frameWhen("a6", "brick_mc", 3)}});
  addView({"page1", "bg1", false, {{"pillow_mc", "pillowFun"}, {"object1", "addinv"}},
           {frameWhen("pillowVar", "pillow_mc", 8), hideWhen("n1", "object1")}});
  addView({"page2", "bg1", false, {{"draw_mc", "drawfun"}}, {frameWhen("a2", "draw_mc", 2)}});
  // Frame 4 is the door's open rest, so a restored door skips the two timed steps before it.
  addView({"page5", "bg1", false, {}, {frameWhen("a8", "roomDoor_mc", 4)}});
  addView({"page4", "bg2", false, {{"box_mc", "boxfun"}}, {frameWhen("a4", "box_mc", 2)}});
  addView({"page6", "bg2", false, {}, {}});
  // Once a6 is set the press area stays hidden, so brickfun cannot send the finished brick back to
  // frame 2.
  addView({"page3", "bg2", false, {{"brickHit_mc", "brickfun"}},
           {hideWhen("a6", "brickHit_mc"), frameWhen("a6", "brick_mc", 3)}});
  addView({"bg3", "bg1", false, {{"self_mc", "selffun"}, {"table_mc", "tablefun"}},
           {hideWhen("n6", "object6"), hideWhen("h4", "dark_mc"), frameWhen("h4", "lantherHit_mc", 2)}});
  addView({"self_bg", "bg3", false, {{"object6", "addinv"}},
           {hideWhen("n6", "object6"), hideWhen("n6", "match_mc"), hideWhen("h4", "dark_mc")}});
  // Here the lantern goes by a9, which its own frame 2 sets, while bg3 shows the same lantern by
  // h4. The use rule for this view sends it to that frame.
  addView({"table_bg", "bg3", false, {{"lantherHit_mc", "hitfunction"}},
           {frameWhen("a9", "lantherHit_mc", 2), hideWhen("h4", "dark_mc")}});

  // Clean-ups of the pick-up handler, in order: taking an item may use up another.
  cleanups = {
      {"n6", "e6", "match_mc", 0, ""},
      {"n2", "e1", "", 1, ""},
      {"n5", "e2", "", 2, ""},
      {"n7", "e3", "", 6, ""},
      {"n8", "e4", "", 3, ""},
  };

  // Use rules in the order they are tried: the two behind the no-panel guard first.
  rules = {
      {1, "page5", "door", true, {{Effect::Kind::Stop, "roomDoor_mc", 2}}, true},
      {4, "table_bg", "lantherHit_mc", true,
       {{Effect::Kind::Stop, "lantherHit_mc", 2}, {Effect::Kind::Hide, "dark_mc"}}, false},
      {2, "", "lanther", false, {{Effect::Kind::Play, "panel3/lanther", 2}}, false},
      {3, "", "lanther1", false, {{Effect::Kind::Play, "panel3/lanther1", 2}}, false},
  };

  // Close-up panels: panel k shows item arr1[k].
  auto innerFrame = [](const char* inner) {
    // The name is captured as a pointer, so it has to outlive the panel table, as a string literal
    // does. A panel without such a clip gives no frame.
    return [inner](rt::Container& panel) -> std::optional<int> {
      if (auto* c = dynamic_cast<rt::Clip*>(panel.findDescendant(inner))) return c->currentFrame();
      return std::nullopt;
    };
  };
  panels = {
      {"panel1", "a1", {"close1", "n2", nullptr}},
      {"panel2", "a5", {"close2", "n5", nullptr}},
      {"panel3", "", {"close3", "n8", [this](rt::Container& panel) -> std::optional<int> {
         std::optional<int> frame;
         // The second test wins over the first: a[10] gives frame 2 even if la is on frame 1. With
         // la past frame 1 and a[10] unset, no frame is given.
         if (auto* la = dynamic_cast<rt::Clip*>(panel.findDescendant("la")); la && la->currentFrame() == 1) frame = 1;
         if (a[10]) frame = 2;
         return frame;
       }}},
      {"panel4", "", {"close4", "n7", innerFrame("box")}},
  };
}

// Lifts or lowers the pillow, but only from its two rests, frames 1 and 8, so a press while it
// moves does nothing. pillowVar changes before the motion starts, so a view left halfway is
// restored to where the pillow was heading.
void level1::pillowFun() {
  auto* pillow = child<rt::Clip>("pillow_mc");
  if (!pillow) return;
  if (pillow->currentFrame() == 1) {
    pillowVar = true;
    pillow->gotoAndPlay(2);
  } else if (pillow->currentFrame() == 8) {
    pillowVar = false;
    pillow->gotoAndPlay(9);
  }
}

// The drawer stays shut until a[1] is set. Its frame 2 then does the rest through the clip rows:
// it sets a2 and offers object2.
void level1::drawfun() {
  if (!a[1]) return;
  if (auto* drawer = child<rt::Clip>("draw_mc")) drawer->gotoAndStop(2);
}

// No flag is set here: the row for the box's frame 2 sets a4 and offers object4.
void level1::boxfun() {
  if (auto* box = child<rt::Clip>("box_mc")) box->gotoAndStop(2);
}

// Hides the press area first, so the brick cannot be pressed again during its 100 ms step from
// frame 2 to 3, where a6 is set and object5 offered.
void level1::brickfun() {
  if (auto* hit = getChildByName("brickHit_mc")) hit->visible = false;
  if (auto* brick = child<rt::Clip>("brick_mc")) brick->gotoAndStop(2);
}

// ---- the slab ----------------------------------------------------------------

Slab::Slab() {
  // The set-up waits for frame 1 because the level and the screws cannot be reached while the slab
  // is still being constructed. It rebuilds the slab from the level's v and count1, so screws
  // taken out on an earlier visit stay out.
  addFrameScript(1, [this] {
    stop();
    auto* lvl = dynamic_cast<level1*>(room::RoomLevel::of(*this));
    if (!lvl) return;
    if (lvl->count1 >= 4) visible = false;
    showCount(lvl->count1);
    for (int k = 1; k <= 4; ++k)
      if (auto* screw = getChildByName("corner" + std::to_string(k))) {
        if (lvl->v[k]) screw->visible = false;
        screw->buttonMode = true;
        screw->on(rt::EventType::MouseDown, this, &Slab::corner);
      }
  });
}

// Takes out the pressed screw, whose number comes from its name: "corner3" gives 3. Numbers
// outside 1 to 4 are refused because they index v.
void Slab::corner(rt::Event& ev) {
  auto* lvl = dynamic_cast<level1*>(room::RoomLevel::of(*this));
  if (!lvl || !ev.currentTarget) return;
  auto k = room::suffixNumber(ev.currentTarget->name, "corner");
  if (!k || *k < 1 || *k > 4) return;
  // str1 notes the pressed screw even when a[5] is unset and the screw does not move.
  lvl->str1 = *k;
  if (!lvl->a[5]) return;
  // The blocker covers the one second of the tween. A second press in that time would start
  // another tween and count the same screw twice, and count1 has to equal the number of screws
  // marked in v.
  lvl->setBlockerVisible(true);
  rt::DisplayObject* screw = ev.currentTarget;
  int screwNumber = *k;
  rt::tween(*screw, 1.0, {.y = 76.0}, {.onComplete = [lvl, screw, screwNumber] {
    lvl->setBlockerVisible(false);
    screw->visible = false;
    lvl->v[screwNumber] = true;
    lvl->count1 += 1;
    // The slab is looked up by name when the tween ends and may be missing by then, while v and
    // count1 are updated in either case.
    if (auto* slab = dynamic_cast<Slab*>(lvl->getChildByName("slade"))) {
      slab->showCount(lvl->count1);
      if (lvl->count1 == 4) slab->visible = false;
    }
  }});
}

// The clamp keeps the frame within 1 to 5: two screws out gives frame 3.
void Slab::showCount(int screwsOut) {
  // The slab's label says how many screws still hold it: frame 1 for four, one frame on per screw out.
  if (auto* label = child<rt::Clip>("screws_mc")) label->gotoAndStop(std::clamp(screwsOut, 0, 4) + 1);
}

// ---- the exit dial -------------------------------------------------------------

namespace {
// Stage y grows downwards, so straight up is -90 degrees and straight down is 90. A pointer 10
// right of and 50 above the grip gives -79, which counts as top.
bool top(double angle) { return angle >= -100 && angle <= -70; }
bool bottom(double angle) { return angle >= 70 && angle <= 100; }
}  // namespace

ExitDial::ExitDial() {
  addFrameScript(1, [this] {
    stop();
    count_ = 0;
    dragging_ = false;
    zonePassed_ = false;
    startAngle_ = endAngle_ = 0;
    if (auto* grip = getChildByName("dragPoint_mc")) {
      grip->setRotation(0);
      grip->buttonMode = true;
      grip->on(rt::EventType::MouseDown, this, &ExitDial::gripPressed);
    }
    if (auto* pointer = getChildByName("rotator_mc")) pointer->setRotation(0);
    showStep();
    // Owner-bound: the listener goes with this dial when its view is left.
    if (auto* st = stage()) st->on(rt::EventType::MouseUp, this, &ExitDial::release);
  });
  // The opening runs on the dial's own frames, which go with its view: the back button goes as it
  // starts, as it does while the room door opens, so that the opening is not left half played.
  addFrameScript(2, [this] {
    if (auto* lvl = level()) lvl->setBackVisible(false);
  });
  addFrameScript(9, [this] {
    stop();
    auto* lvl = level();
    if (!lvl) return;
    lvl->setBackVisible(false);
    lvl->later(200, [lvl] { lvl->goView(lvl->params().endLabel); });
  });
}

void ExitDial::showStep() {
  // The turns done so far: frame 1 for none, one frame on per turn.
  if (auto* steps = child<rt::Clip>("steps_mc")) steps->gotoAndStop(std::clamp(count_, 0, 3) + 1);
}

level1* ExitDial::level() { return dynamic_cast<level1*>(room::RoomLevel::of(*this)); }

// Starts following the pointer once per frame until release clears the handle. A press while that
// callback is still active is ignored, otherwise two would run and only the newer could be
// cleared.
void ExitDial::gripPressed() {
  if (frameHandle_ && rt::Runtime::current().scheduler.active(frameHandle_)) return;
  frameHandle_ = rt::Runtime::current().scheduler.onFrame([this] { dragFrame(); }, life());
}

void ExitDial::dragFrame() {
  auto* lvl = level();
  auto* grip = getChildByName("dragPoint_mc");
  auto* pointer = getChildByName("rotator_mc");
  if (!lvl || !grip || !pointer) return;
  rt::Point local = globalToLocal(rt::Runtime::current().input.pointer());
  lvl->xx = local.x - grip->x;
  lvl->yy = local.y - grip->y;
  lvl->angles = std::round(std::atan2(lvl->yy, lvl->xx) * 180.0 / M_PI);
  // The first frame of a drag fixes the start angle, which release later compares with the end
  // angle.
  if (!dragging_) {
    dragging_ = true;
    startAngle_ = lvl->angles;
  }
  auto* zone = getChildByName("hit1");
  auto* c2 = dynamic_cast<rt::Container*>(grip) ? static_cast<rt::Container*>(grip)->getChildByName("c2") : nullptr;
  // Noted during the drag because release sees only the two end angles. The test comes before the
  // grip is turned, so it uses the grip's position from the frame before.
  if (top(startAngle_) && !zonePassed_ && zone && c2 && zone->hitTestObject(*c2)) zonePassed_ = true;
  grip->setRotation(lvl->angles);
  pointer->setRotation(lvl->angles);
}

// Judges the finished stroke. The three turns are top to bottom, top to bottom through hit1, then
// top to top: from -90 to 90 takes the count from 0 to 1, but the same stroke at count 1 without
// touching hit1 resets it to 0.
void ExitDial::release() {
  rt::clearTimer(frameHandle_);
  frameHandle_ = 0;
  auto* lvl = level();
  auto* pointer = getChildByName("rotator_mc");
  auto* grip = getChildByName("dragPoint_mc");
  endAngle_ = pointer ? pointer->rotation() : 0;
  if (top(startAngle_) && bottom(endAngle_) && count_ == 0) {
    count_ = 1;
  } else if (top(startAngle_) && bottom(endAngle_) && count_ == 1 && zonePassed_) {
    count_ = 2;
  } else if (top(startAngle_) && top(endAngle_) && count_ == 2) {
    // A release with no drag behind it has a start angle of 0, so it matches no branch and keeps
    // the count. After a wrong stroke the pointer eases back to its start angle while the grip
    // jumps there.
    count_ = 3;
  } else if (startAngle_ != 0) {
    count_ = 0;
    if (pointer) rt::tween(*pointer, 0.4, {.rotation = startAngle_});
    if (grip) grip->setRotation(startAngle_);
  }
  // Cleared only after the branches above, which still need the start angle and the hit1 mark.
  if (dragging_) {
    zonePassed_ = false;
    startAngle_ = 0;
    dragging_ = false;
    if (lvl) lvl->angles = 0;
  }
  showStep();
  // Three turns are not enough without h[4]: the dial then stays put, and the next stroke resets
  // the count. The listener is removed before playing on, so a later release cannot send the clip
  // back to frame 2.
  if (count_ >= 3 && lvl && lvl->h[4]) {
    if (auto* st = stage()) st->off(rt::EventType::MouseUp, this, &ExitDial::release);
    gotoAndPlay(2);
  }
}

// ---- the scene clips' rows ---------------------------------------------------------

std::vector<room::ClipRow> level1ClipRows() {
  // A row names a clip and lists, by frame, the actions to run there. Frame 1 stops a clip that
  // would otherwise play on. Close-up clips set the flag and offer the item, while their copies in
  // the wall views only hide it once taken. The door shows the timing: frame 2 hides the back
  // button and waits 200 ms, frame 3 waits 200 more, and frame 4 brings the button back, sets a8
  // and opens the link to bg3. A new row that turns back or blocker one way needs a later frame
  // that turns it again, as here.
  return {
      // The drawer in "page2" and its copy seen from the wall in "bg1".
      {"hbjil___$_1810", {{1, {stop()}}, {2, {stop(), setFlag("a2"), offer("object2")}}}},
      {"GFCJMN__$_1722", {{1, {stop()}}, {2, {stop(), hideIf("object2", "n2")}}}},
      // The box in "page4" and its copy in "bg2".
      {"gvhk__$_1812", {{1, {stop()}}, {2, {stop(), setFlag("a4"), offer("object4")}}}},
      {"cvzsdas_1801", {{1, {stop()}}, {2, {stop(), hideIf("object4", "n4")}}}},
      // The brick in "page3" and its copy in "bg2".
      {"hhhhhh_1823", {{1, {stop()}}, {2, {stop(), step(100)}}, {3, {stop(), setFlag("a6"), offer("object5")}}}},
      {"jljkljkl_1796", {{1, {stop()}}, {3, {stop(), hideIf("object5", "n5")}}}},
      // The room door: a target when closed, two timed steps, then a link into the second room.
      {"hbjkl__$_1811",
       {{1, {stop(), target("door")}},
        {2, {stop(), back(false), step(200)}},
        {3, {stop(), step(200)}},
        {4, {stop(), back(true), setFlag("a8"), viewLink("door_mc", "bg3")}}}},
      // The table lantern.
      {"NJL_Jcopy_1833", {{1, {stop()}}, {2, {stop(), setFlag("a9")}}}},
      // Panel 3: the lantern holder and its two lanterns, played with the input blocked.
      {"bhjkgjm_1774", {{1, {stop(), target("lanther")}}, {2, {stop(), target("lanther1")}}}},
      {"vgjhn_1775", {{1, {stop()}}, {2, {blocker(true)}}, {128, {blocker(false)}}, {129, {stop(), holderTo(2)}}}},
      {"NJL_J_1780",
       {{1, {stop()}}, {2, {blocker(true)}}, {58, {stop(), blocker(false), setFlag("a10"), offer("object8")}}}},
      // Panel 4: the box opened in two presses, and item 7's clip that plays once shown.
      {"jhloiuih_1784", {{1, {stop(), hotspot("m_box", 2)}}, {2, {stop(), hotspot("m_box2", 3)}}, {3, {stop()}}}},
      {"cfgjhnvgb_ar_1791", {{18, {stop(), offer("object7")}}}},
      // The pillow rests on frame 1 (down) and frame 8 (lifted).
      {"level1_pillow", {{1, {stop()}}, {8, {stop()}}}},
      // Item pictures in the bar rest on whichever frame they are sent to.
      {"level1_item3", {{1, {stop()}}, {2, {stop()}}}},
      {"level1_item6", {{1, {stop()}}, {2, {stop()}}, {3, {stop()}}}},
      // A picture over part of a view that lets presses through.
      {"adads_1834", {{1, {passThrough()}}}},
  };
}

}  // namespace levels
