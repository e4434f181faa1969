/*
 * Turns queued pointer, key, accelerometer and focus events into listener calls on the display
 * tree. Pointer events move the dragged object, find the target under the point, update the hover
 * and then bubble from target to stage; the others run the stage's listeners alone. The press,
 * hover and drag objects are held weakly between events, and strong pointers are taken around
 * listener calls, because a listener may take objects out of the tree.
 */
#include "runtime/input/input.h"

#include "runtime/runtime.h"

namespace rt {

namespace {

// Whether the object's mask (in the space of the parent, whose matrix is `parent`) leaves p out.
bool maskedOut(const DisplayObject& o, const Matrix& parent, Point p) {
  return o.mask && !o.mask->contains(parent.inverse().apply(p));
}

// Asks only whether something visible is drawn at p, so mouseEnabled and mouseChildren below o are
// ignored. m takes o's space to the stage, and the caller has already tested o's own mask.
bool anyGeometry(DisplayObject& o, const Matrix& m, Point p) {
  if (!o.visible) return false;
  if (o.hitsOwn(m.inverse().apply(p))) return true;
  if (auto* c = dynamic_cast<Container*>(&o))
    for (const auto& ch : c->children())
      if (!maskedOut(*ch, m, p) && anyGeometry(*ch, m * ch->localMatrix(), p)) return true;
  return false;
}

// Children are tried last to first, since later ones lie on top, and before o's own drawing, which
// lies under them. A container with mouseEnabled off can still yield a child.
DisplayObject* hit(DisplayObject& o, const Matrix& m, Point p) {
  if (!o.visible) return nullptr;
  auto* c = dynamic_cast<Container*>(&o);
  // With mouseChildren off the container answers as one piece: any geometry below it makes the
  // container itself the target.
  if (c && !c->mouseChildren) return o.mouseEnabled && anyGeometry(o, m, p) ? &o : nullptr;
  if (c) {
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if (maskedOut(**it, m, p)) continue;
      if (DisplayObject* t = hit(**it, m * (*it)->localMatrix(), p)) return t;
    }
  }
  return o.mouseEnabled && o.hitsOwn(m.inverse().apply(p)) ? &o : nullptr;
}

}  // namespace

void bubble(DisplayObject& target, Event& e) {
  std::vector<ObjectPtr> path;
  // The whole route is fixed and held before the first listener runs, so reparenting or removing
  // an object midway neither changes the path nor frees an object on it.
  for (DisplayObject* o = &target; o; o = o->parent()) path.push_back(o->shared_from_this());
  e.target = &target;
  for (auto& o : path) {
    if (o->destroyed()) continue;
    o->runListeners(e);
    if (e.propagationStopped) break;
  }
}

// Starts from the stage's children with the identity as parent matrix. Null means that no child
// takes the point; dispatchPointer then uses the stage itself.
DisplayObject* Input::hitTarget(Stage& stage, Point p) {
  const auto& kids = stage.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (maskedOut(**it, Matrix{}, p)) continue;
    if (DisplayObject* t = hit(**it, (*it)->localMatrix(), p)) return t;
  }
  return nullptr;
}

bool Input::handCursorAt(Stage& stage, Point p) {
  for (DisplayObject* o = hitTarget(stage, p); o; o = o->parent())
    if (o->buttonMode) return true;
  return false;
}

void Input::pointerDown(Point p) { queue_.push_back({EventType::MouseDown, p, Key::Other, 0, 0, 0, false}); }
void Input::pointerMove(Point p) { queue_.push_back({EventType::MouseMove, p, Key::Other, 0, 0, 0, false}); }
void Input::pointerUp(Point p) { queue_.push_back({EventType::MouseUp, p, Key::Other, 0, 0, 0, false}); }
void Input::pointerCancel() { queue_.push_back({EventType::MouseUp, {}, Key::Other, 0, 0, 0, true}); }
void Input::key(Key k) { queue_.push_back({EventType::KeyDown, {}, k, 0, 0, 0, false}); }
void Input::accelerometer(double x, double y, double z) { queue_.push_back({EventType::Accelerometer, {}, Key::Other, x, y, z, false}); }
void Input::activate() { queue_.push_back({EventType::Activate, {}, Key::Other, 0, 0, 0, false}); }
void Input::deactivate() { queue_.push_back({EventType::Deactivate, {}, Key::Other, 0, 0, 0, false}); }

void Input::dispatch(Stage& stage) {
  auto keepStage = stage.shared_from_this();
  std::deque<Queued> batch;
  // Swapping empties the queue first, so events queued by a listener wait for the next dispatch
  // and cannot disturb this loop.
  batch.swap(queue_);
  for (const Queued& q : batch) {
    switch (q.type) {
      case EventType::MouseDown:
      case EventType::MouseMove:
      case EventType::MouseUp:
        dispatchPointer(stage, q);
        break;
      case EventType::Deactivate:
        // Ends an open press at the last pointer position first, so Deactivate listeners already
        // see pressed() as false.
        if (pressed_) dispatchPointer(stage, {EventType::MouseUp, pointer_, Key::Other, 0, 0, 0, true});
        [[fallthrough]];
      default: {
        Event e;
        e.type = q.type;
        e.key = q.key;
        e.ax = q.ax; e.ay = q.ay; e.az = q.az;
        e.stagePoint = pointer_;
        e.target = &stage;
        stage.runListeners(e);
        // Runs after the stage's listeners, so any of them can hold back the default with
        // preventDefault().
        if (q.type == EventType::KeyDown && q.key == Key::Back && !e.defaultPrevented && onBackDefault) onBackDefault();
      }
    }
  }
}

void Input::dispatchPointer(Stage& stage, const Queued& q) {
  Point p = q.cancel ? pointer_ : q.p;
  if (q.type == EventType::MouseDown && pressed_) return;   // one pointer: later fingers are ignored
  if (q.type == EventType::MouseUp && !pressed_) return;
  pointer_ = p;
  // The drag moves before the hit test, so target and listeners see the object where it now
  // stands. A MouseUp does not move it.
  if (q.type == EventType::MouseMove || q.type == EventType::MouseDown) moveDragged(p);
  DisplayObject* t = hitTarget(stage, p);
  DisplayObject& target = t ? *t : static_cast<DisplayObject&>(stage);
  // Hover listeners run before the event is bubbled and could otherwise free the target.
  auto keep = target.shared_from_this();
  updateHover(stage, p);
  Event e;
  e.type = q.type;
  e.stagePoint = p;
  if (q.type == EventType::MouseDown) {
    // Set before bubbling, so listeners that ask pressed() get the state after this event.
    pressed_ = true;
    downTarget_ = target.weak_from_this();
  } else if (q.type == EventType::MouseUp) {
    pressed_ = false;
  }
  bubble(target, e);
  if (q.type == EventType::MouseUp) {
    auto down = downTarget_.lock();
    downTarget_.reset();
    // A click needs press and release on the same object: down on one button and up on another
    // gives none. The MouseUp listeners have just run, so the target may also have been destroyed
    // or have left the stage.
    if (down && down.get() == &target && !target.destroyed() && target.onStage()) {
      Event c;
      c.type = EventType::Click;
      c.stagePoint = p;
      bubble(target, c);
    }
  }
}

void Input::updateHover(Stage& stage, Point p) {
  DisplayObject* t = hitTarget(stage, p);
  auto old = hover_.lock();
  if (old.get() == t) return;
  // Stored before any listener runs. It is locked again below because a MouseOut listener may have
  // freed the new object or changed the hover.
  hover_ = t ? t->weak_from_this() : std::weak_ptr<DisplayObject>{};
  if (old && !old->destroyed() && old->onStage()) {
    Event e;
    e.type = EventType::MouseOut;
    e.stagePoint = p;
    bubble(*old, e);
  }
  if (auto now = hover_.lock(); now && !now->destroyed()) {
    Event e;
    e.type = EventType::MouseOver;
    e.stagePoint = p;
    bubble(*now, e);
  }
}

void Input::startDrag(DisplayObject& o, bool lockCenter, std::optional<Rect> bounds) {
  drag_ = o.weak_from_this();
  dragLock_ = lockCenter;
  dragBounds_ = bounds;
  dragOffset_ = {0, 0};
  // Keeps the grip point: with o.x at 100 and the pointer at 90 in the parent's space the offset
  // is 10, so a move to 120 puts x at 130. With lockCenter the offset stays 0 and the object's
  // origin jumps to the pointer at once.
  if (!lockCenter && o.parent()) {
    Point local = o.parent()->globalToLocal(pointer_);
    dragOffset_ = {o.x - local.x, o.y - local.y};
  }
  if (lockCenter) moveDragged(pointer_);
}

void Input::stopDrag(const DisplayObject* o) {
  auto d = drag_.lock();
  // A null o ends whatever drag is running; otherwise only o's own drag ends.
  if (!o || d.get() == o) drag_.reset();
}

// The lock ends on return, so the pointer is good only while something else holds the object.
DisplayObject* Input::dragged() const { return drag_.lock().get(); }

void Input::moveDragged(Point p) {
  auto d = drag_.lock();
  if (!d || d->destroyed()) { drag_.reset(); return; }
  // x and y are in the parent's space, so the pointer is converted with the parent's transform as
  // it is at this move.
  Point local = d->parent() ? d->parent()->globalToLocal(p) : p;
  double nx = local.x + dragOffset_.x, ny = local.y + dragOffset_.y;
  if (dragBounds_) {
    // The bounds are in the parent's space too and limit the object's origin, not its edges. Their
    // width and height must not be negative, as std::clamp needs low <= high.
    nx = std::clamp(nx, dragBounds_->x, dragBounds_->x + dragBounds_->w);
    ny = std::clamp(ny, dragBounds_->y, dragBounds_->y + dragBounds_->h);
  }
  d->x = nx;
  d->y = ny;
}

}  // namespace rt
