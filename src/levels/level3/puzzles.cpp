/*
 * Runs the third level's own puzzle clips and registers them, along with some table-driven ones,
 * under class names. Frame scripts drive the clips: arriving on a frame wires controls, sets a
 * flag or starts a wait. Drags put move and release listeners on the stage at the press and take
 * them off at the release, since the pointer may leave the pressed object. Results go into the
 * level's flags, which outlast a clip. Waits given to the level can finish after the view is left;
 * those tied to a clip's life() belong to that clip.
 */
#include "levels/level3/puzzles.h"

#include <cmath>

#include "puzzles/keypad_sequence.h"
#include "puzzles/notch_wheel_lock.h"
#include "puzzles/tap_cycle_tiles.h"

namespace levels {

namespace {

// The pointer's angle about a clip's origin, in whole degrees, clockwise with y down.
double angleTo(rt::Container& space, rt::DisplayObject& pivot) {
  // Pointer and pivot are compared in the coordinates of space, so pivot has to be its direct
  // child. A pointer right of the pivot gives 0, one straight below gives 90.
  rt::Point p = space.globalToLocal(rt::Runtime::current().input.pointer());
  return std::round(std::atan2(p.y - pivot.y, p.x - pivot.x) * 180.0 / M_PI);
}

// Folds an angle into the range above -180 up to and including 180: -184 becomes 176, and 230
// becomes -130.
double normalised(double degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return degrees;
}

void interstitial(room::RoomLevel& l) {
  if (auto* h = l.host()) h->interAdFun();
}

}  // namespace

// ---- puz1: the slide tiles ---------------------------------------------------------------

SlideTiles::SlideTiles() {
  addFrameScript(1, [this] { build(); });
  addFrameScript(2, [this] { solvedFrame(); });
  addFrameScript(3, [this] { knobFrame(); });
}

// A missing tile gives 0, which matches no tile number, so the solved test in released() fails on
// it.
int SlideTiles::face(int k) {
  auto* t = tile(k);
  return t ? t->currentFrame() : 0;
}

void SlideTiles::build() {
  stop();
  auto* l = room::RoomLevel::of(*this);
  for (int k = 1; k <= 8; ++k)
    if (auto* t = tile(k)) t->stop();
  if (!l || l->isSet("pr1")) return;
  // Entry k - 1 is the face tile ck starts with, and the board is solved when each tile shows its
  // own number. c1, c5 and c6 start right; c2 starts on 3.
  const int start[] = {1, 3, 7, 2, 5, 6, 8, 4};
  for (int k = 1; k <= 8; ++k)
    if (auto* t = tile(k)) {
      t->gotoAndStop(start[k - 1]);
      t->buttonMode = true;
      t->on(rt::EventType::MouseDown, this, &SlideTiles::pressed);
    }
}

void SlideTiles::pressed(rt::Event& e) {
  if (gap_ || !e.currentTarget) return;
  auto k = room::suffixNumber(e.currentTarget->name, "c");
  if (!k || *k < 1 || *k > 8) return;
  // Read before the tile goes to frame 9, the gap's frame; afterwards face() would give 9 and the
  // carried number would be lost.
  carried_ = face(*k);
  gap_ = *k;
  tile(gap_)->gotoAndStop(9);
  auto proxy = rt::Runtime::current().create("addpuzzle");
  if (proxy) {
    proxy->mouseEnabled = false;
    proxy->mouseChildren = false;
    addChild(proxy);
    proxy->gotoAndStop(carried_);
    proxy->startDrag(true);
    proxy_ = proxy;
  }
  if (auto* st = stage()) {
    st->on(rt::EventType::MouseMove, this, &SlideTiles::moved);
    st->on(rt::EventType::MouseUp, this, &SlideTiles::released);
  }
}

void SlideTiles::moved() {
  auto proxy = proxy_.lock();
  if (!gap_ || !proxy) return;
  // At most one tile is passed per move event, the lowest-numbered one whose hit area touches the
  // proxy. Carrying face 1 from c1 over c2 (face 3) and then c4 (face 2) leaves c1 with 3, c2 with
  // 2 and the gap at c4, where a release puts 1.
  for (int t = 1; t <= 8; ++t) {
    if (t == gap_) continue;
    auto* tl = tile(t);
    auto* hit = tl ? tl->getChildByName("hit") : nullptr;
    if (!hit || !hit->hitTestObject(*proxy)) continue;
    tile(gap_)->gotoAndStop(face(t));
    tl->gotoAndStop(9);
    gap_ = t;
    return;
  }
}

void SlideTiles::released() {
  if (!gap_) return;
  tile(gap_)->gotoAndStop(carried_);
  gap_ = carried_ = 0;
  if (auto* st = stage()) {
    st->off(rt::EventType::MouseMove, this, &SlideTiles::moved);
    st->off(rt::EventType::MouseUp, this, &SlideTiles::released);
  }
  if (auto proxy = proxy_.lock()) {
    proxy->stopDrag();
    proxy->destroy();
  }
  proxy_.reset();
  for (int k = 1; k <= 8; ++k)
    if (face(k) != k) return;
  auto* l = room::RoomLevel::of(*this);
  if (!l) return;
  // Set ahead of the 400 ms wait, so a board built again in the meantime finds itself solved and
  // is neither dealt nor wired.
  l->flags.set("pr1", true);
  for (int k = 1; k <= 8; ++k)
    if (auto* t = tile(k)) {
      t->off(rt::EventType::MouseDown, this, &SlideTiles::pressed);
      t->buttonMode = false;
    }
  std::weak_ptr<rt::DisplayObject> me = weak();
  l->later(400, [l, me] {
    interstitial(*l);
    if (auto puzzle = room::standing(me)) puzzle->gotoAndStop(2);
    else l->flags.set("open17", true);  // the view was left: the solved frame's write still happens
  }, me);
}

void SlideTiles::solvedFrame() {
  stop();
  auto* l = room::RoomLevel::of(*this);
  if (!l) return;
  l->flags.set("open17", true);
  if (auto* target = getChildByName("hits4")) l->wire(*target, l->params().handlers.use);
}

// open19 is read when the 200 ms are over, not when frame 3 is reached, so setting it in between
// also cancels the move.
void SlideTiles::knobFrame() {
  stop();
  auto* l = room::RoomLevel::of(*this);
  if (!l) return;
  l->flags.set("open18", true);
  l->later(200, [l] {
    if (!l->isSet("open19")) l->goView("cappg");
  });
}

// ---- puz2: tiles and dial -------------------------------------------------------------------

TilesAndDial::TilesAndDial(std::shared_ptr<const puzzles::TileSwapRow> row) : TileSwapGrid(std::move(row)) {}

rt::DisplayObject* TilesAndDial::grip() {
  auto* big = child<rt::Container>("big");
  return big ? big->getChildByName("rhit") : nullptr;
}

double TilesAndDial::dial() {
  auto* big = getChildByName("big");
  return big ? std::round(big->rotation()) : 0;
}

void TilesAndDial::deal() {
  TileSwapGrid::deal();
  if (auto* g = grip()) {
    g->buttonMode = true;
    g->on(rt::EventType::MouseDown, this, &TilesAndDial::gripPressed);
  }
}

// f1 is one of the puz2 row's three gate flags, beside open15 and open22. The delay equals the
// row's checkDelayMs, so the two numbers change together.
void TilesAndDial::press(const std::string& stem, int k) {
  TileSwapGrid::press(stem, k);
  // Ahead of the check the row schedules for the same moment; both outlive the view.
  later(200, [this] { setFlag("f1"); });
}

// Besides answering, this gives the grip its mouse back unless a turn is under way. The dial is
// read in whole degrees, so 175, 176 and 177 pass.
bool TilesAndDial::matched() {
  if (auto* g = grip(); g && !turning_) g->mouseEnabled = true;
  double r = dial();
  return TileSwapGrid::matched() && r >= 175 && r <= 177;
}

void TilesAndDial::gripPressed() {
  if (turning_) return;
  if (auto* g = grip()) g->mouseEnabled = false;
  turning_ = true;
  if (auto* st = stage()) {
    st->on(rt::EventType::MouseMove, this, &TilesAndDial::gripMoved);
    st->on(rt::EventType::MouseUp, this, &TilesAndDial::gripReleased);
  }
}

// The rotation is the pointer's angle less 79. At -105 that is -184, folded to 176, inside the
// window matched() accepts.
void TilesAndDial::gripMoved() {
  auto* big = getChildByName("big");
  if (!turning_ || !big) return;
  big->setRotation(normalised(angleTo(*this, *big) - 79));
}

void TilesAndDial::gripReleased() {
  if (!turning_) return;
  turning_ = false;
  if (auto* st = stage()) {
    st->off(rt::EventType::MouseMove, this, &TilesAndDial::gripMoved);
    st->off(rt::EventType::MouseUp, this, &TilesAndDial::gripReleased);
  }
  // open22 is set before check() because the row's gate lists it; the other way round, a first
  // release would be checked without it.
  later(100, [this] {
    setFlag("open22");
    if (auto* g = grip()) g->mouseEnabled = true;
    check("rhit");
  });
}

// ---- puz3: the letter dial -------------------------------------------------------------------

namespace {
// Entry k - 1 belongs to spot hitk and is added to the pointer's angle. Spot 2 with the pointer at
// 100 gives 230, folded to -130.
const double kOffsets[] = {5, 130, -60, -120, -160};
}

LetterDial::LetterDial() { addFrameScript(1, [this] { build(); }); }

void LetterDial::build() {
  stop();
  setLive(true);
}

// Switches all five spots together. Calling it with true also revives the pressed spot, whose
// mouse pressed() turned off for the length of the turn.
void LetterDial::setLive(bool on) {
  auto* big = child<rt::Container>("big");
  if (!big) return;
  for (int k = 1; k <= 5; ++k)
    if (auto* s = big->getChildByName("hit" + std::to_string(k))) {
      if (on) s->on(rt::EventType::MouseDown, this, &LetterDial::pressed);
      else s->off(rt::EventType::MouseDown, this, &LetterDial::pressed);
      s->mouseEnabled = on;
      s->buttonMode = on;
    }
}

void LetterDial::pressed(rt::Event& e) {
  if (spot_ || !e.currentTarget) return;
  auto k = room::suffixNumber(e.currentTarget->name, "hit");
  if (!k || *k < 1 || *k > 5) return;
  spot_ = *k;
  e.currentTarget->mouseEnabled = false;
  if (auto* st = stage()) {
    st->on(rt::EventType::MouseMove, this, &LetterDial::moved);
    st->on(rt::EventType::MouseUp, this, &LetterDial::released);
  }
}

void LetterDial::moved() {
  auto* big = getChildByName("big");
  if (!spot_ || !big) return;
  big->setRotation(normalised(angleTo(*this, *big) + kOffsets[spot_ - 1]));
}

void LetterDial::write(int k, const std::string& letter) {
  if (auto* t = dynamic_cast<rt::TextField*>(getChildByName("tet" + std::to_string(k)))) t->text = letter;
}

void LetterDial::released() {
  if (!spot_) return;
  int k = spot_;
  spot_ = 0;
  if (auto* st = stage()) {
    st->off(rt::EventType::MouseMove, this, &LetterDial::moved);
    st->off(rt::EventType::MouseUp, this, &LetterDial::released);
  }
  auto* big = child<rt::Container>("big");
  auto* marker = getChildByName("ghit");
  auto* spot = big ? big->getChildByName("hit" + std::to_string(k)) : nullptr;
  bool over = marker && spot && marker->hitTestObject(*spot);
  bool taken = false;
  if (over) {
    switch (k) {
      case 1:
      case 4:
        // Spots 1 and 4 both stand for I. The first one taken fills place 1 and the second place
        // 4, whichever spot is used.
        if (!iPending_) {
          if (k == 1) write(iOnce_ ? 4 : 1, "I");
          else {
            write(1, "I");
            if (iOnce_) write(4, "I");
          }
          iPending_ = iOnce_ = taken = true;
        }
        break;
      case 2:
        if (iPending_ && !n_) n_ = taken = true, write(2, "N");
        break;
      case 3:
        if (iPending_ && n_ && !d_) {
          d_ = taken = true;
          iPending_ = false;
          write(3, "D");
        }
        break;
      case 5:
        if (iPending_ && n_ && d_ && !a_) a_ = taken = true, write(5, "A");
        break;
      default: break;
    }
  }
  // An accepted letter sends the dial back to 0; a refused one leaves it where it was let go.
  if (taken && big) big->setRotation(0);
  if (!(iPending_ && n_ && d_ && a_)) {
    setLive(true);
    return;
  }
  setLive(false);
  // The final check outlives the view: left meanwhile, the dial is solved and the player stays.
  auto* l = room::RoomLevel::of(*this);
  if (!l) return;
  std::weak_ptr<rt::DisplayObject> me = weak();
  // keep holds the clip, because the callback reads its members through this when the view may be
  // gone. With open30 set, pr3 is written either way; only the move to boxpg depends on me.
  l->later(100, [this, l, keep = self(), me] {
    if (!(iPending_ && n_ && d_) || !l->isSet("open30")) return;
    interstitial(*l);
    l->flags.set("pr3", true);
    if (room::standing(me)) l->goView("boxpg");
  }, me);
}

// ---- the drum ---------------------------------------------------------------------------------

namespace {
struct DrumStage {
  int loop, stop, ended;
  double waitMs;
  const char* spot;
  const char* flag;
};
// The stages cover frames 2 to 18, 19 to 35 and 36 to 52, and in each row the ended frame directly
// follows the hold.
const DrumStage kStages[] = {{2, 17, 18, 200, "ghit", "open31"}, {19, 34, 35, 600, "g1hit", "open32"}, {36, 51, 52, 600, "g3hit", "open34"}};
}  // namespace

Drum::Drum() {
  addFrameScript(1, [this] {
    stop();
    if (auto* l = level())
      if (auto* t = getChildByName("hits8")) l->wire(*t, l->params().handlers.use);
  });
  // Only the loop and stop scripts come from the table. The ended frames 18, 35 and 52 are written
  // out below, so a frame changed in kStages has to be changed there too.
  for (const auto& s : kStages) {
    Stage st{s.loop, s.stop, s.ended, s.waitMs, s.spot, s.flag};
    addFrameScript(s.loop, [this, st] { arriveLoop(st); });
    addFrameScript(s.stop, [this, st] { arriveStop(st); });
  }
  // The ended frames: the stage's flag, the back control again, and what the stage gives.
  addFrameScript(18, [this] {
    stop();
    auto* l = level();
    if (!l) return;
    l->flags.set("open31", true);
    l->setBackVisible(true);
    if (auto* t = getChildByName("hits15")) l->wire(*t, l->params().handlers.use);
    if (!l->isSet("temp25") && l->bar.holds(19))
      if (auto* c = l->bar.itemClip(19)) c->visible = true;
  });
  addFrameScript(35, [this] {
    stop();
    auto* l = level();
    if (!l) return;
    l->flags.set("open32", true);
    l->setBackVisible(true);
    if (auto* t = getChildByName("hits16")) l->wire(*t, l->params().handlers.use);
    if (!l->isSet("temp26") && l->bar.holds(25))
      if (auto* c = l->bar.itemClip(25)) c->visible = true;
  });
  addFrameScript(52, [this] {
    stop();
    auto* l = level();
    if (!l) return;
    l->flags.set("open34", true);
    l->setBackVisible(true);
    if (auto* t = getChildByName("thing22")) {
      l->wire(*t, l->params().handlers.pickup);
      if (l->isSet("temp22")) t->visible = false;
    }
  });
}

// The clip isn't stopped here. Sent back by gotoAndStop(), it rests for the wait and then plays
// on: in the first stage 200 ms on frame 2, then frames 3 to 17. The back control stays hidden
// until an ended frame.
void Drum::arriveLoop(const Stage& s) {
  if (auto* l = level()) l->setBackVisible(false);
  rt::clearTimer(waitTimer_);
  int next = s.loop + 1;
  waitTimer_ = rt::setTimeout(s.waitMs, [this, next] {
    waitTimer_ = 0;
    gotoAndPlay(next);
  }, life());
}

void Drum::arriveStop(const Stage& s) {
  stop();
  // A first wait still pending when the drum reaches its hold is cancelled: one chain runs.
  rt::clearTimer(waitTimer_);
  waitTimer_ = 0;
  if (auto* spot = getChildByName(s.spot)) {
    spot->buttonMode = true;
    spot->on(rt::EventType::MouseDown, this, &Drum::stopPressed);
  }
  std::string flag = s.flag;
  int loop = s.loop;
  // The hold lasts 200 ms, then the stage starts over unless its flag is set. A press sets the
  // flag through the ended frame; without the test this timer would pull the drum from 18 back to
  // 2.
  rt::setTimeout(200, [this, flag, loop] {
    auto* l = level();
    if (l && !l->isSet(flag)) gotoAndStop(loop);
  }, life());
}

// The frame the drum stands on tells the stage, so one handler serves all three spots and a press
// off the hold frames does nothing.
void Drum::stopPressed(rt::Event&) {
  for (const auto& s : kStages)
    if (currentFrame() == s.stop) {
      gotoAndStop(s.ended);
      return;
    }
}

// ---- registration ------------------------------------------------------------------------------

void registerLevel3Puzzles(rt::ClassRegistry& classes) {
  classes.add<SlideTiles>("puz1");
  classes.add<LetterDial>("puz3");
  classes.add<Drum>("vxcvxmvncmv_997");

  puzzles::TileSwapRow swap;
  swap.className = "puz2";
  swap.startDelayMs = 0;
  swap.stem = "r";
  swap.tiles = 6;
  swap.columns = 3;
  swap.pairs = puzzles::TileSwapRow::Pairs::Any;
  swap.armMs = 100;
  swap.start = {puzzles::Deal::Kind::Fixed, {3, 2, 1, 6, 5, 4}};
  swap.targets = {2, 1, 3, 4, 5, 6};
  swap.gate = {"open15", "f1", "open22"};
  swap.checkDelayMs = 200;
  swap.handover = {puzzles::step::interstitial(), puzzles::step::setFlag("pr2"), puzzles::step::levelView("puz1pg")};
  puzzles::registerRows<TilesAndDial>(classes, std::vector<puzzles::TileSwapRow>{swap});

  puzzles::registerNotchWheelLocks(
      classes, {puzzles::notchWheelRow({"puz4", 4, 250, {21, 250, 161, 91}, {"open16"}, "pr4", "", "draw2pg"})});
  puzzles::registerKeypads(classes, {puzzles::keypadRow({"puz6", "numpuz", {1, 2, 7, 8}, {"open20"}, "pr6", "", "draw2pg", 100})});

  // pieces, targets and groups have to agree: 25 targets, one per piece, and two groups that cover
  // 1 to 17 and 18 to 25 without a gap or overlap.
  puzzles::TapCycleRow cells;
  cells.className = "puz5";
  cells.startDelayMs = 0;
  cells.pieceStem = "r";
  cells.pieces = 25;
  cells.faces = 5;
  cells.targets = {2, 2, 2, 2, 2, 4, 4, 4, 5, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2};
  cells.groups = {{1, 17, "t4", 5}, {18, 25, "t5", 2}};
  cells.gateDelayMs = 200;
  cells.handover = {puzzles::step::interstitial(), puzzles::step::levelClip("pan2_mc/redbox", 3)};
  puzzles::registerTapCycle(classes, {cells});
}

}  // namespace levels
