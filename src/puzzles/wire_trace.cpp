/*
 * Turns a drag into a laid wire: a press on a live plug starts the line, moves extend it and test
 * what the plug overlaps, and a connection leads to the puzzle's check. deal() builds the plugs
 * once and, unless set-up stops early, leaves it to a timer to call started(), which attaches the
 * press handlers. held_ is the index of the plug in hand, and moving_ tells whether its moves
 * still count. The two part company after a forbidden touch, when the plug is home but the hold
 * lasts until the release.
 */
#include "puzzles/wire_trace.h"

namespace puzzles {

WireTrace::WireTrace(std::shared_ptr<const WireRow> row) : PuzzleClip(row), row_(std::move(row)) {}

void WireTrace::deal() {
  // A repeated deal keeps the existing plugs with their connections, and it neither records a home
  // from a plug already moved nor schedules a second started().
  if (!plugs_.empty()) return;
  const WireRow& r = *row_;
  Parts parts(*this);
  for (const auto& d : r.plugs) {
    Plug p;
    p.plug = Ref(parts.get(d.plug));
    p.canvas = Ref(parts.as<rt::Container>(d.canvas));
    for (const auto& c : d.checkpoints) p.checkpoints.emplace_back(parts.get(c));
    for (const auto& f : d.forbidden) p.forbidden.emplace_back(parts.get(f));
    if (!d.target.empty()) p.target = Ref(parts.get(d.target));
    if (!d.mark.empty()) p.mark = Ref(parts.get(d.mark));
    p.passed.assign(d.checkpoints.size(), false);
    if (auto* o = p.plug.get()) p.home = {o->x, o->y};
    plugs_.push_back(std::move(p));
  }
  missing_ = parts.missing();
  if (!parts.report(r.className)) return;
  for (auto& p : plugs_)
    if (auto* m = p.mark.get()) m->visible = false;
  inert_ = !r.inertIf.empty() && flag(r.inertIf);
  if (inert_) return;
  rt::setTimeout(r.pressableAfterMs, [this] { started(); }, life());
}

void WireTrace::started() {
  bool live = row_->startLive && (row_->liveIf.empty() || flag(row_->liveIf));
  for (auto& p : plugs_) {
    auto* o = p.plug.get();
    o->buttonMode = true;
    o->on(rt::EventType::MouseDown, this, &WireTrace::pressed);
    // With startLive off the value is left alone, so a setLive() made before this timer fires is
    // kept.
    if (row_->startLive) p.live = live;
  }
}

void WireTrace::setLive(int plug, bool live) { plugs_.at(static_cast<std::size_t>(plug - 1)).live = live; }

rt::Graphics* WireTrace::line(Plug& p) {
  auto* c = p.canvas.as<rt::Container>();
  return c ? &c->graphics : nullptr;
}

void WireTrace::listenMoves(bool on) {
  // Set before the stage is looked up, so moved() obeys it even when there is no stage to remove
  // the listener from.
  moving_ = on;
  auto* st = stage();
  if (!st) return;
  if (on) st->on(rt::EventType::MouseMove, this, &WireTrace::moved);
  else st->off(rt::EventType::MouseMove, this, &WireTrace::moved);
}

void WireTrace::listenRelease(bool on) {
  auto* st = stage();
  if (!st) return;
  if (on) st->on(rt::EventType::MouseUp, this, &WireTrace::released);
  else st->off(rt::EventType::MouseUp, this, &WireTrace::released);
}

void WireTrace::pressed(rt::Event& e) {
  if (solved()) return;
  for (std::size_t k = 0; k < plugs_.size(); ++k) {
    Plug& p = plugs_[k];
    auto* o = p.plug.get();
    if (e.currentTarget != o || !p.live || p.connected) continue;
    // One hold at a time; after a forbidden touch this also refuses a new press until the release
    // has cleared held_.
    if (held_ >= 0) return;
    if (auto* g = line(p)) {
      g->lineStyle(row_->lineWidth, row_->plugs[k].colour, 1);
      rt::Point at = pointerIn(*p.canvas.get());
      g->moveTo(at.x, at.y);
    }
    held_ = static_cast<int>(k);
    o->startDrag(true);
    auto raise = [](rt::DisplayObject* part) {
      if (auto* holder = part ? part->parent() : nullptr) holder->setChildIndex(*part, holder->numChildren() - 1);
    };
    if (row_->raiseLine) raise(p.canvas.get());
    // Raised after the canvas, because the last one moved to the end of a shared parent is drawn
    // on top.
    raise(o);
    listenMoves(true);
    listenRelease(true);
    return;
  }
}

void WireTrace::lineTo(Plug& p) {
  if (auto* g = line(p)) {
    rt::Point at = pointerIn(*p.canvas.get());
    g->lineTo(at.x, at.y);
  }
}

void WireTrace::eraseAndHome(Plug& p) {
  if (auto* g = line(p)) g->clear();
  if (auto* o = p.plug.get()) {
    o->stopDrag();
    o->x = p.home.x;
    o->y = p.home.y;
  }
}

void WireTrace::moved() {
  if (held_ < 0 || !moving_) return;
  std::size_t k = static_cast<std::size_t>(held_);
  Plug& p = plugs_[k];
  auto* o = p.plug.get();
  if (!o) return;
  lineTo(p);
  // The checkpoints first, in order: a move over a checkpoint and a forbidden part is no touch.
  for (std::size_t i = 0; i < p.checkpoints.size(); ++i) {
    if (!overlaps(p.checkpoints[i].get(), o)) continue;
    // Touching checkpoint 3 before 2 has passed counts for nothing, and the forbidden parts are
    // still tested. The first eligible overlap ends the move, even one passed earlier, so
    // checkpoint 2 counts only once the plug is clear of 1.
    if (i > 0 && !p.passed[i - 1]) continue;
    p.passed[i] = true;
    if (row_->goal == WireRow::Goal::LastCheckpointOnMove && i + 1 == p.checkpoints.size()) {
      lineTo(p);
      o->stopDrag();
      listenMoves(false);
      listenRelease(false);
      // The hold is closed before connect(), which may run the check at once.
      held_ = -1;
      connect(k);
    }
    return;
  }
  for (const auto& f : p.forbidden)
    if (overlaps(f.get(), o)) {
      // The plug goes home and waits for a new press; the hold ends with the release.
      listenMoves(false);
      eraseAndHome(p);
      // Progress is cleared only here; a plug let go midway goes home with its passed checkpoints
      // kept.
      p.passed.assign(p.passed.size(), false);
      return;
    }
}

void WireTrace::released() {
  if (held_ < 0) return;
  std::size_t k = static_cast<std::size_t>(held_);
  Plug& p = plugs_[k];
  // Read before listenMoves(false) clears it. It is false after a forbidden touch, so a release
  // over the target then cannot connect the plug.
  bool wasMoving = moving_;
  listenMoves(false);
  listenRelease(false);
  held_ = -1;
  auto* o = p.plug.get();
  if (wasMoving && row_->goal == WireRow::Goal::TargetOnRelease && overlaps(p.target.get(), o)) {
    o->stopDrag();
    if (auto* g = line(p)) g->clear();
    if (auto* m = p.mark.get()) {
      m->visible = true;
      m->alpha = 1;
    }
    if (auto* t = p.target.get()) t->visible = false;
    o->visible = false;
    connect(k);
    // With no check delay, connect() has already run the check when this hook is called.
    plugReleased(static_cast<int>(k) + 1);
    return;
  }
  eraseAndHome(p);
  plugReleased(static_cast<int>(k) + 1);
}

void WireTrace::connect(std::size_t k) {
  plugs_[k].connected = true;
  if (row_->checkDelayMs > 0) later(row_->checkDelayMs, [this] { check(""); });
  else check("");
}

bool WireTrace::matched() {
  for (const auto& p : plugs_)
    if (!p.connected) return false;
  // The loop alone would accept an empty list, so a puzzle without plugs is kept from counting as
  // solved.
  return !plugs_.empty();
}

}  // namespace puzzles
