/*
 * Turns a drag of the grip into rotation of the dial, and a release into at most one counted step.
 * deal() finds the parts and arms the grip; a press trades armed_ for turning_ and starts
 * listening on the stage, moved() notes crossings and rotates, and released() stops listening,
 * picks the step and either re-arms the grip or schedules the check. steps_ holds the progress,
 * while the passed flags restrict steps only when the row names a path start.
 */
#include "puzzles/drag_dial.h"

#include <cmath>

namespace puzzles {

DragDial::DragDial(std::shared_ptr<const DialRow> row) : PuzzleClip(row), row_(std::move(row)) {}

int DragDial::countedSteps() const {
  int n = 0;
  for (bool s : steps_) n += s ? 1 : 0;
  return n;
}

bool DragDial::allCounted() const { return !steps_.empty() && countedSteps() == static_cast<int>(steps_.size()); }

void DragDial::deal() {
  const DialRow& r = *row_;
  Parts parts(*this);
  dial_ = Ref(parts.get(r.dial));
  auto* d = dial_.as<rt::Container>();
  // A dial that is absent or not a container has no grip to find; the grip is then listed as
  // missing under a path such as big/r1hit, the row's defaults.
  grip_ = Ref(parts.note(d ? d->findDescendant(r.grip) : nullptr, r.dial + "/" + r.grip));
  for (const auto& t : r.targets) targets_.emplace_back(parts.get(t));
  for (const auto& l : r.lamps) lamps_.emplace_back(parts.get(l));
  for (const auto& m : r.markers) markers_.emplace_back(parts.get(m));
  if (!r.ring.empty()) ring_ = Ref(parts.get(r.ring));
  if (!r.pathStart.empty()) pathStart_ = Ref(parts.get(r.pathStart));
  if (!r.resetButton.empty()) reset_ = Ref(parts.get(r.resetButton));
  missing_ = parts.missing();
  steps_.assign(r.targets.size(), false);
  // Done ahead of the missing-parts return, so an inert dial shows none of the lamps it did find.
  for (auto& l : lamps_)
    if (auto* o = l.get()) o->visible = false;
  if (!parts.report(r.className)) return;
  if (auto* c = dial_.as<rt::Clip>()) c->stop();
  armed_ = true;
  grip_.get()->buttonMode = true;
  grip_.get()->on(rt::EventType::MouseDown, this, &DragDial::gripPressed);
  if (auto* b = reset_.get()) {
    b->buttonMode = true;
    b->on(rt::EventType::MouseDown, this, &DragDial::resetPressed);
  }
}

void DragDial::gripPressed() {
  if (!armed_ || turning_) return;
  armed_ = false;
  turning_ = true;
  if (auto* st = stage()) {
    st->on(rt::EventType::MouseMove, this, &DragDial::moved);
    st->on(rt::EventType::MouseUp, this, &DragDial::released);
  }
}

void DragDial::turnTo(rt::Point local) {
  auto* d = dial_.get();
  if (!d) return;
  // Rounded to a whole degree before the offset is added: a pointer at 44.6 degrees from the pivot
  // gives 45, and with the default offset of 85 the dial stands at 130.
  double deg = std::atan2(local.y - d->y, local.x - d->x) * 180.0 / M_PI;
  d->setRotation(std::floor(deg + 0.5) + row_->offset);
}

void DragDial::moved() {
  if (!turning_) return;
  if (pathStart_) {
    // Crossings are judged where the grip stands before this move turns it.
    auto* g = grip_.get();
    if (overlaps(g, pathStart_.get())) passedStart_ = true;
    if (targets_.size() >= 3 && overlaps(g, targets_[2].get())) passedThird_ = true;
    if (targets_.size() >= 2 && overlaps(g, targets_[1].get())) passedSecond_ = true;
  }
  turnTo(pointerIn(*this));
}

void DragDial::released() {
  if (!turning_) return;
  endTurn();
  const DialRow& r = *row_;
  auto* g = grip_.get();
  if (pathStart_ && overlaps(g, pathStart_.get())) passedThird_ = passedSecond_ = false;
  bool pre = r.stepGate.empty() || flag(r.stepGate);
  int made = 0;
  // The first target that passes the tests ends the loop. A step needs those before it: with only
  // step 1 counted, a release over target 3 makes nothing, since steps_[1] is still false.
  for (std::size_t i = 0; i < targets_.size() && !made; ++i) {
    int k = static_cast<int>(i) + 1;
    if (!overlaps(g, targets_[i].get())) continue;
    // A recount that passes the other tests is a made step, so it stays out of the miss branch,
    // where ResetAll would clear the progress.
    if (steps_[i] && k != r.recountStep) continue;
    bool before = true;
    for (std::size_t j = 0; j < i; ++j) before = before && steps_[j];
    if (!before || !pre) continue;
    if (pathStart_) {
      if (k == 1 && (passedThird_ || !passedStart_)) continue;
      if (k == 2 && passedThird_) continue;
      if (k == 3 && passedSecond_) continue;
    }
    made = k;
  }
  auto* d = dial_.get();
  if (made) {
    count(made);
    // The grip may have been seen over the second target while making step 2; left set, the flag
    // would block step 3.
    if (pathStart_ && made == 2) passedSecond_ = false;
    if (d) d->setRotation(r.rest);
  } else {
    if (pathStart_) passedStart_ = false;
    if (r.miss == DialRow::Miss::ResetAll) clearProgress();
    if (d && r.miss != DialRow::Miss::KeepWhereReleased) d->setRotation(r.rest);
  }
  if (!allCounted()) {
    armed_ = true;
    return;
  }
  // The final phase: the grip turns no more (the reset button still answers), and the check a
  // moment later.
  armed_ = false;
  later(r.checkDelayMs, [this] { check(""); });
}

void DragDial::count(int k) {
  std::size_t i = static_cast<std::size_t>(k - 1);
  steps_[i] = true;
  if (i < lamps_.size())
    if (auto* l = lamps_[i].get()) l->visible = true;
  if (i < markers_.size())
    if (auto* m = markers_[i].get()) m->filters = {row_->glow};
  if (auto* ring = ring_.get()) ring->filters = {row_->glow};
  if (i < row_->dialGlows.size())
    if (auto* d = dial_.get()) d->filters = {row_->dialGlows[i]};
}

void DragDial::clearProgress() {
  steps_.assign(steps_.size(), false);
  for (auto& l : lamps_)
    if (auto* o = l.get()) o->visible = false;
  for (auto& m : markers_)
    if (auto* o = m.get()) o->filters.clear();
  if (auto* ring = ring_.get()) ring->filters.clear();
  if (!row_->dialGlows.empty())
    if (auto* d = dial_.get()) d->filters.clear();
}

// Forgets the crossings that block steps, but keeps the counted steps and passedStart_.
void DragDial::resetPressed() {
  passedThird_ = passedSecond_ = false;
  if (auto* d = dial_.get()) d->setRotation(0);
}

void DragDial::endTurn() {
  turning_ = false;
  if (auto* st = stage()) {
    st->off(rt::EventType::MouseMove, this, &DragDial::moved);
    st->off(rt::EventType::MouseUp, this, &DragDial::released);
  }
}

}  // namespace puzzles
