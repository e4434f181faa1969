/*
 * Moves tokens with the pointer and decides on each move whether the dragged one is spoiled,
 * refused, sent home or in. pressed() stores the token's index in active_ and hooks the stage;
 * moved() tests zones, then the goal, then walls; arrive(), refuse(), released() or a wall ends
 * the drag. active_ is -1 between drags, and each token has its own following flag because a
 * pressed token need not be moving with the pointer yet.
 */
#include "puzzles/drag_maze.h"

namespace puzzles {

DragMaze::DragMaze(std::shared_ptr<const MazeRow> row) : PuzzleClip(row), row_(std::move(row)) {}

void DragMaze::deal() {
  if (!tokens_.empty()) return;  // back on frame 1 later: the same puzzle goes on
  const MazeRow& r = *row_;
  Parts parts(*this);
  for (const auto& d : r.tokens) {
    Token t;
    t.token = Ref(parts.get(d.token));
    auto* tc = t.token.as<rt::Container>();
    t.probe = Ref(parts.note(tc ? tc->findDescendant(d.probe) : nullptr, d.token + "/" + d.probe));
    t.goal = Ref(parts.get(d.goal));
    t.grip = d.grip.empty() ? t.token : Ref(parts.note(tc ? tc->findDescendant(d.grip) : nullptr, d.token + "/" + d.grip));
    for (const auto& w : d.walls) t.walls.emplace_back(parts.get(w));
    if (!d.spoilZone.empty()) t.spoil = Ref(parts.get(d.spoilZone));
    if (!d.clearZone.empty()) t.clear = Ref(parts.get(d.clearZone));
    if (!d.marker.empty()) t.marker = Ref(parts.get(d.marker));
    if (auto* o = t.token.get()) t.home = {o->x, o->y};
    tokens_.push_back(std::move(t));
  }
  missing_ = parts.missing();
  if (!parts.report(r.className)) return;
  for (auto& t : tokens_) {
    if (auto* c = t.token.as<rt::Clip>()) c->gotoAndStop(1);
    if (auto* m = t.marker.get()) m->visible = false;
  }
  live_ = r.precondition.empty() || flag(r.precondition);
  if (!live_) return;
  for (auto& t : tokens_) {
    t.grip.get()->buttonMode = true;
    t.grip.get()->on(rt::EventType::MouseDown, this, &DragMaze::pressed);
  }
}

void DragMaze::pressed(rt::Event& e) {
  if (!live_ || active_ >= 0) return;
  for (std::size_t k = 0; k < tokens_.size(); ++k) {
    Token& t = tokens_[k];
    // The grips share this handler, so currentTarget, the object the listener sits on, tells which
    // token was pressed.
    if (e.currentTarget != t.grip.get()) continue;
    if (row_->strictOrder && k > 0 && !tokens_[k - 1].in) return;
    active_ = static_cast<int>(k);
    if (auto* st = stage()) {
      st->on(rt::EventType::MouseMove, this, &DragMaze::moved);
      st->on(rt::EventType::MouseUp, this, &DragMaze::released);
    }
    if (row_->followOnPress) follow(t);
    return;
  }
}

void DragMaze::follow(Token& t) {
  if (t.following) return;
  t.following = true;
  if (auto* o = t.token.get()) o->startDrag(true);
}

void DragMaze::home(Token& t) {
  if (auto* o = t.token.get()) {
    // The drag has to stop before the position is set, or the next pointer move would carry the
    // token off again.
    if (t.following) o->stopDrag();
    o->x = t.home.x;
    o->y = t.home.y;
  }
  t.following = false;
}

void DragMaze::endDrag() {
  active_ = -1;
  if (auto* st = stage()) {
    st->off(rt::EventType::MouseMove, this, &DragMaze::moved);
    st->off(rt::EventType::MouseUp, this, &DragMaze::released);
  }
}

bool DragMaze::wallTouched(const Token& t) {
  if (!row_->wallsWhile.empty() && !flag(row_->wallsWhile)) return false;
  for (const auto& w : t.walls)
    if (overlaps(w.get(), t.probe.get())) return true;
  return false;
}

void DragMaze::moved() {
  if (active_ < 0) return;
  std::size_t k = static_cast<std::size_t>(active_);
  Token& t = tokens_[k];
  const MazeToken& d = row_->tokens[k];
  auto* o = t.token.get();
  if (!o) return;
  // Moves count over the token: a following token stands under the pointer.
  if (!t.following) {
    if (!o->getBounds().contains(rt::Runtime::current().input.pointer())) return;
    follow(t);
  }
  bool zone = false;
  // Where both zones overlap the token, spoiling wins, as the clearing zone is tried only when the
  // first test fails.
  if (overlaps(t.spoil.get(), o)) {
    t.spoiled = true;
    zone = true;
  } else if (overlaps(t.clear.get(), o)) {
    t.spoiled = false;
    zone = true;
  }
  if (!(zone && d.zoneEndsMove)) {
    auto* tested = row_->goalByProbe ? t.probe.get() : o;
    // The goal comes before the walls: a move that reaches it returns, so a wall touched at the
    // same spot does not send the token home.
    if (overlaps(t.goal.get(), tested)) {
      if (t.spoiled) refuse(k);
      else arrive(k);
      return;
    }
  }
  // A delayed test looks at where the token is when the timer fires, so a wall brushed and left in
  // the meantime does not count. Each move that gets this far adds its own timer.
  if (d.wallDelayMs > 0) {
    rt::setTimeout(d.wallDelayMs, [this, k] { wallTest(k); }, life());
  } else {
    wallTest(k);
  }
}

void DragMaze::wallTest(std::size_t k) {
  Token& t = tokens_[k];
  // A late timer may find the token already home, released or in; following is then false and
  // nothing happens.
  if (!t.following || !wallTouched(t)) return;
  // A token that was in and is dragged again is out once a wall sends it home.
  if (t.in && row_->in == MazeRow::In::Frame2)
    if (auto* c = t.token.as<rt::Clip>()) c->gotoAndStop(1);
  t.in = false;
  home(t);
  if (row_->wallEndsDrag && active_ == static_cast<int>(k)) endDrag();
}

void DragMaze::released() {
  if (active_ < 0) return;
  Token& t = tokens_[static_cast<std::size_t>(active_)];
  if (row_->release == MazeRow::Release::Home) {
    home(t);
  } else if (t.following) {
    if (auto* o = t.token.get()) o->stopDrag();
    t.following = false;
  }
  endDrag();
}

void DragMaze::arrive(std::size_t k) {
  Token& t = tokens_[k];
  t.in = true;
  if (auto* o = t.token.get()) {
    if (t.following) o->stopDrag();
    switch (row_->in) {
      case MazeRow::In::Frame2:
        if (auto* c = o->as<rt::Clip>()) c->gotoAndStop(2);
        break;
      case MazeRow::In::HideShowMarker:
        o->visible = false;
        if (auto* m = t.marker.get()) m->visible = true;
        break;
      case MazeRow::In::Stay: break;
    }
  }
  t.following = false;
  // The drag is closed before the check, so a hand-over starts with active_ at -1 and this drag's
  // stage listeners removed.
  endDrag();
  if (row_->checkDelayMs > 0) later(row_->checkDelayMs, [this] { check(""); });
  else check("");
}

void DragMaze::refuse(std::size_t k) {
  home(tokens_[k]);
  endDrag();
  // The token stays spoiled for this long after going home, so a quick return to the goal is
  // refused again.
  rt::setTimeout(row_->refusedClearMs, [this, k] { tokens_[k].spoiled = false; }, life());
}

bool DragMaze::matched() {
  for (const auto& t : tokens_)
    if (!t.in) return false;
  // A puzzle without tokens never counts as solved.
  return !tokens_.empty();
}

}  // namespace puzzles
