// Level 2's own puzzles: the oven lock with its flashing buttons, the discs, the rings and the
// jigsaw.
#include <cmath>

#include "levels/level2/level2.h"

namespace levels {

// ---- flashing buttons ------------------------------------------------------------

PressFlash::PressFlash() {
  addFrameScript(1, [this] { stop(); });
  addFrameScript(2, [this] {
    stop();
    rt::setTimeout(200, [this] { gotoAndStop(1); }, life());
  });
}

// Frame 2's script puts the button back on frame 1 after 200 ms, so callers never have to end the
// flash.
void PressFlash::flash() { gotoAndStop(2); }

// ---- the oven ------------------------------------------------------------------------

namespace {
std::shared_ptr<const puzzles::PuzzleRow> ovenRow() {
  auto r = std::make_shared<puzzles::PuzzleRow>();
  r->className = "tgjhjh_1689";
  r->startDelayMs = 0;
  r->gate = {"a33"};
  r->handover = {puzzles::step::ownFrame(2)};
  return r;
}

// The counter display of button k: its text field and the clip holding it.
const char* displayClip(int k) { return k == 1 ? "name_mc" : k == 2 ? "name_mc1" : "name_mc3"; }
const char* displayText(int k) { return k == 1 ? "name_txt" : k == 2 ? "name_txt1" : "name_txt3"; }

// The oven's flags for a step left pending when its view was left: what the frames up to the
// next resting one would have written.
void ovenStepsWithoutClip(level2& l, int frame) {
  // Only frames 6 and 8 write a flag; for other frames the function waits 200 ms and tries the
  // next one. Called with 4, it waits twice and sets a[22] after 400 ms, the pace the live clip
  // keeps. A frame above 8 would reschedule without end, so callers must pass 8 at most.
  if (frame == 6) l.a[22] = true;
  else if (frame == 8) l.a[30] = true;
  else l.later(200, [&l, frame] { ovenStepsWithoutClip(l, frame + 1); });
}
}  // namespace

OvenLock::OvenLock() : PuzzleClip(ovenRow()) {
  for (int f = 2; f <= 8; ++f) addFrameScript(f, [this, f] { arrive(f); });
}

void OvenLock::built() {
  counts_[1] = counts_[2] = counts_[3] = 0;
  if (auto* c = getChildByName("clear_mc")) {
    c->on(rt::EventType::MouseDown, this, &OvenLock::clear);
    c->buttonMode = true;
  }
}

void OvenLock::show(int k) {
  if (auto* holder = child<rt::Container>(displayClip(k)))
    if (auto* t = holder->child<rt::TextField>(displayText(k))) t->text = counts_[k] ? std::to_string(counts_[k]) : "";
}

void OvenLock::press(const std::string&, int k) {
  if (auto* b = dynamic_cast<PressFlash*>(part("btn", k))) b->flash();
  // The count has no ceiling and a press only adds, so a fifth press on button 1 can be undone
  // only by clear(), which resets all three buttons.
  counts_[k] += 1;
  show(k);
}

void OvenLock::clear() {
  // The counters can be reset only while the clip rests on frame 1; once it has moved on, a click
  // here does nothing.
  if (currentFrame() != 1) return;
  for (int k = 1; k <= 3; ++k) {
    counts_[k] = 0;
    show(k);
  }
}

// Only the totals matter, not the order of the presses, and each must be exact.
bool OvenLock::matched() { return counts_[1] == 4 && counts_[2] == 3 && counts_[3] == 2; }

void OvenLock::solving() {
  for (int k = 1; k <= 3; ++k)
    if (auto* d = getChildByName(displayClip(k))) d->visible = false;
}

// Frames 2, 6 and 8 are resting places: they set their flag, wire their objects and start no
// timer. Frames 3 to 5 and 7 hide the back button and move on by themselves. From frame 3 the clip
// reaches frame 6 after three waits of 200 ms.
void OvenLock::arrive(int frame) {
  stop();
  auto* l = dynamic_cast<level2*>(level());
  if (!l) return;
  auto step = [this, l](double ms, int next) {
    // The level runs the timer and the clip is held only weakly, so the callback must cope with a
    // clip that is gone. In that case ovenStepsWithoutClip carries on from the same frame number
    // and the flags are still set.
    std::weak_ptr<rt::DisplayObject> me = weak();
    l->later(ms, [me, l, next] {
      if (auto clip = room::standing(me)) clip->gotoAndStop(next);
      else ovenStepsWithoutClip(*l, next);
    }, me);
  };
  switch (frame) {
    case 2:
      l->a[21] = true;
      if (auto* w = l->find("woods")) l->wire(*w, "hitfunction");
      break;
    case 3:
    case 4:
    case 5:
      l->setBackVisible(false);
      step(200, frame + 1);
      break;
    case 6:
      l->setBackVisible(true);
      l->a[22] = true;
      if (auto* g = l->find("goal")) l->wire(*g, "hitfunction");
      break;
    case 7:
      l->setBackVisible(false);
      step(100, 8);
      break;
    case 8:
      l->setBackVisible(true);
      l->a[30] = true;
      // A set n[17] hides both the object and orr, so coming back to this frame does not show them
      // again.
      if (auto* o = getChildByName("object17")) {
        l->wire(*o, "addinv");
        if (l->n[17]) o->visible = false;
      }
      if (l->n[17])
        if (auto* orr = getChildByName("orr")) orr->visible = false;
      break;
    default: break;
  }
}

// ---- the discs ---------------------------------------------------------------------

DiscPuzzle::DiscPuzzle(std::shared_ptr<const puzzles::PuzzleRow> row) : PuzzleClip(std::move(row)) {}

// Brings an angle into -179..180 so that equal positions compare equal: 190 and -170 both give
// -170, and -180 gives 180.
int DiscPuzzle::normal(int degrees) {
  // In C++ the result of % takes the sign of the left operand, so 360 is added before the second
  // %: -190 stays -190, then becomes 170.
  int d = ((degrees % 360) + 360) % 360;  // 0..359
  return d > 180 ? d - 360 : d;
}

int DiscPuzzle::angle(int k) {
  auto* d = part("round", k);
  return d ? normal(static_cast<int>(std::lround(d->rotation()))) : 0;
}

void DiscPuzzle::press(const std::string&, int k) {
  // The step starts from the rounded angle, so fractions cannot build up. From 170 the sum is 190,
  // stored as -170; 18 presses make a full turn.
  if (auto* d = part("round", k)) d->setRotation(normal(angle(k) + 20));
}

bool DiscPuzzle::matched() {
  auto* l = dynamic_cast<level2*>(level());
  if (!l) return false;
  // The four arrays run in parallel: index i holds one accepted position for discs 1 to 4, and one
  // full match is enough. The loop is bounded by arr3, so arr4, arr5 and arr6 must be at least as
  // long.
  for (std::size_t i = 0; i < l->arr3.size(); ++i)
    if (angle(1) == normal(l->arr3[i]) && angle(2) == normal(l->arr4[i]) && angle(3) == normal(l->arr5[i]) &&
        angle(4) == normal(l->arr6[i]))
      return true;
  return false;
}

// ---- the rings ------------------------------------------------------------------------

RingPuzzle::RingPuzzle(std::shared_ptr<const puzzles::PuzzleRow> row) : PuzzleClip(std::move(row)) {}

// Clip numbers in turning order. 13, 12 and 11 lie on both rings, so turning one ring also changes
// faces of the other.
const std::vector<int>& RingPuzzle::ring(int r) {
  static const std::vector<int> one{1, 2, 3, 4, 5, 13, 12, 11}, two{6, 7, 8, 9, 10, 13, 12, 11};
  return r == 1 ? one : two;
}

int RingPuzzle::face(int k) {
  auto* p = part("p", k);
  return p ? p->currentFrame() : 0;
}

void RingPuzzle::built() {
  // The start faces show 100 ms after the clip is made; the buttons answer 100 ms later.
  rt::setTimeout(100, [this] {
    // Turns only move faces about, so the start must hold exactly what matched() asks for: five
    // 1s, five 2s and three 3s.
    static const int start[] = {3, 3, 1, 3, 1, 2, 1, 1, 2, 2, 1, 2, 2};
    for (int k = 1; k <= 13; ++k)
      if (auto* p = part("p", k)) p->gotoAndStop(start[k - 1]);
  }, life());
}

void RingPuzzle::turn(int r, int places) {
  const auto& order = ring(r);
  // All faces are read before the first is written, since a write would destroy a face still to be
  // moved. On ring 1 with 2 places, index 6 (clip 12) goes to (6 + 2) % 8 = 0, which is clip 1.
  std::vector<int> copy;
  for (int k : order) copy.push_back(face(k));
  for (std::size_t i = 0; i < order.size(); ++i)
    if (auto* p = part("p", order[(i + static_cast<std::size_t>(places)) % order.size()])) p->gotoAndStop(copy[i]);
}

// Ring 1 is back where it began after four presses, ring 2 after two.
void RingPuzzle::press(const std::string&, int k) { turn(k, k == 1 ? 2 : 4); }

bool RingPuzzle::matched() {
  for (int k = 1; k <= 13; ++k)
    if (face(k) != (k <= 5 ? 1 : k <= 10 ? 2 : 3)) return false;
  return true;
}

// ---- the jigsaw --------------------------------------------------------------------------

namespace {
constexpr int kJigsawPieces = 27;
const rt::Rect kJigsawBounds = rt::Rect::of(-395.05, -282, 798.95, 590.15);
const rt::GlowFilter kPlacedGlow{0x0000CC, 1, 5, 5, 4, 4};
}  // namespace

JigsawBoard::JigsawBoard() {
  addFrameScript(1, [this] {
    stop();
    for (int k = 1; k <= kJigsawPieces; ++k) {
      if (auto* p = child<rt::Clip>(room::numbered("u", k))) p->stop();
      if (auto* s = child<rt::Clip>(room::numbered("y", k))) s->stop();
    }
    rt::setTimeout(100, [this] { setPressable(true); }, life());
  });
}

void JigsawBoard::setPressable(bool on) {
  for (int k = 1; k <= kJigsawPieces; ++k)
    if (auto* p = getChildByName(room::numbered("u", k))) {
      if (on) p->on(rt::EventType::MouseDown, this, &JigsawBoard::piecePressed);
      else p->off(rt::EventType::MouseDown, this, &JigsawBoard::piecePressed);
      p->buttonMode = on;
    }
}

void JigsawBoard::piecePressed(rt::Event& e) {
  if (dragged_ || !e.currentTarget) return;
  auto k = room::suffixNumber(e.currentTarget->name, "u");
  if (!k || *k < 1 || *k > kJigsawPieces) return;
  rt::DisplayObject* piece = e.currentTarget;
  dragged_ = *k;
  // No other piece can be picked up until pieceReleased turns presses on again.
  setPressable(false);
  piece->startDrag(true, kJigsawBounds);
  setChildIndex(*piece, numChildren() - 1);
  piece->on(rt::EventType::MouseUp, this, &JigsawBoard::pieceReleased);
}

void JigsawBoard::pieceReleased(rt::Event& e) {
  if (!dragged_ || !e.currentTarget) return;
  auto* piece = child<rt::Clip>(room::numbered("u", dragged_));
  if (!piece || e.currentTarget != piece) return;
  auto* slot = child<rt::Clip>(room::numbered("y", dragged_));
  auto* hit = piece->getChildByName("hit");
  piece->off(rt::EventType::MouseUp, this, &JigsawBoard::pieceReleased);
  piece->stopDrag();
  dragged_ = 0;
  // Moving the parent to frame 3 can remove this board, so a reference is held until the method
  // returns.
  auto keep = self();
  // The piece's inner hit clip must touch the slot with the same number. After a miss the piece
  // stays where it was dropped and can be picked up again.
  if (slot && hit && slot->hitTestObject(*hit) && piece->currentFrame() == 1) {
    slot->gotoAndStop(2);
    slot->filters = {kPlacedGlow};
    // A placed piece is hidden and out of play, so placed_ rises once per piece and 27 means the
    // picture is complete.
    piece->visible = false;
    placed_ += 1;
    if (placed_ == kJigsawPieces) {
      if (auto* host = dynamic_cast<rt::Clip*>(parent())) host->gotoAndStop(3);
      return;
    }
  }
  setPressable(true);
}

}  // namespace levels
