/*
 * Keeps a tree of drawable objects: containers hold their children through shared pointers, and
 * children point back through raw parent pointers. Each object counts the playing objects in its
 * subtree, itself included; adding, removing, starting or stopping one passes the change up the
 * ancestors, so collecting them can skip still branches. Listeners are kept twice, in order for
 * running and by hash for lookup. Destroying an object detaches it first, then marks it and its
 * descendants, while the runtime holds the detached object until it releases its retired list.
 */
#include "runtime/display/display_object.h"

#include <algorithm>
#include <atomic>

#include "runtime/display/clip.h"
#include "runtime/runtime.h"

namespace rt {

namespace {
std::atomic<std::uint64_t> nextId{1};

// Projects p onto the line through a and b and clamps the position t to the segment, so a point
// past an end is measured to that end. With a=(0,0), b=(10,0), p=(13,4), t is 1.3, clamped to 1,
// and the distance is 5. A zero-length segment uses t=0, which avoids dividing by zero.
double segmentDistance(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

const std::vector<Graphics::Segment>& Graphics::segments() const {
  // The result is a reference, so an object without a pen needs an empty list that outlives the
  // call.
  static const std::vector<Segment> none;
  return pen_ ? pen_->segments : none;
}

// Grows the box by half the thickness on each side: (0,0) to (10,0) at thickness 4 gives x -2, y
// -2, width 14, height 4.
Rect Graphics::boundsOf(const Segment& s) {
  double h = s.thickness / 2;
  return Rect::of(std::min(s.from.x, s.to.x) - h, std::min(s.from.y, s.to.y) - h, std::abs(s.to.x - s.from.x) + 2 * h,
                  std::abs(s.to.y - s.from.y) + 2 * h);
}

Rect Graphics::bounds(std::size_t from) const {
  Rect r;
  const auto& all = segments();
  for (std::size_t i = from; i < all.size(); ++i) r.include(boundsOf(all[i]));
  return r;
}

DisplayObject::DisplayObject() : id_(nextId++) {}

DisplayObject::~DisplayObject() {
  living_ = false;
  // A caller that has locked its token can still hold this flag after the object is gone, so it
  // must read false.
  if (side_ && side_->ownLife) *side_->ownLife = false;
}

LifeToken DisplayObject::life() const {
  // Once a separate flag exists it stays in use, so early and late tokens agree.
  if (side_ && side_->ownLife) return side_->ownLife;
  // The aliasing pointer shares the object's own count but points at living_, so the token expires
  // with the object.
  if (auto held = weak_from_this().lock()) return std::shared_ptr<const bool>(std::move(held), &living_);
  side().ownLife = std::make_shared<bool>(living_);
  return side_->ownLife;
}

DisplayObject* DisplayObject::root() {
  DisplayObject* o = this;
  while (o->parent_ && !dynamic_cast<Stage*>(o->parent_)) o = o->parent_;
  return o;
}

Stage* DisplayObject::stage() {
  DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return dynamic_cast<Stage*>(o);
}

bool DisplayObject::visibleOnStage() {
  for (DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible) return false;
  return onStage();
}

Matrix DisplayObject::globalMatrix() const {
  Matrix m = localMatrix();
  for (const DisplayObject* o = parent_; o; o = o->parent_) m = o->localMatrix() * m;
  return m;
}

namespace {
void collectBounds(const DisplayObject& o, const Matrix& toSpace, Rect& out) {
  out.include(toSpace.apply(o.ownBounds()));
  if (auto* c = dynamic_cast<const Container*>(&o))
    for (const auto& ch : c->children()) collectBounds(*ch, toSpace * ch->localMatrix(), out);
}
}  // namespace

Rect DisplayObject::getBounds(const DisplayObject* space) const {
  Matrix toSpace = globalMatrix();
  // Goes from own space to the stage, then back down into the other object's space.
  if (space) toSpace = space->globalMatrix().inverse() * toSpace;
  Rect r;
  collectBounds(*this, toSpace, r);
  return r;
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
  return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

// Type and owner are copied as raw bytes of fixed width, so the method text that follows cannot
// blur into them and different keys give different slots.
std::string DisplayObject::slotOf(EventType type, const ListenerKey& key) {
  std::string slot(sizeof type + sizeof key.owner, '\0');
  std::memcpy(slot.data(), &type, sizeof type);
  std::memcpy(slot.data() + sizeof type, &key.owner, sizeof key.owner);
  return slot + key.method;
}

// Listeners whose owner has died are found through the slots and marked first; the ordered list is
// then filtered by that mark alone.
void DisplayObject::sweepListeners() {
  if (!side_) return;
  Side& ls = *side_;
  for (auto it = ls.slots.begin(); it != ls.slots.end();) {
    if (it->second->live()) {
      ++it;
    } else {
      it->second->removed = true;
      it = ls.slots.erase(it);
    }
  }
  std::erase_if(ls.inOrder, [](const auto& l) { return l->removed; });
  ls.removed = 0;
}

void DisplayObject::addListener(EventType type, ListenerKey key, Handler fn, LifeToken owner) {
  Side& ls = side();
  std::string slot = slotOf(type, key);
  if (auto it = ls.slots.find(slot); it != ls.slots.end()) {
    if (it->second->live()) return;
    it->second->removed = true;  // its owner is gone: the new one takes the slot
    ls.slots.erase(it);
    ++ls.removed;
  }
  // Must be read before owner is moved from below. The default empty token counts as expired,
  // which makes a listener with no owner to check.
  bool bound = !owner.expired();
  auto l = std::make_shared<Listener>(Listener{type, std::move(fn), std::move(owner), bound});
  ls.inOrder.push_back(l);
  ls.slots.emplace(std::move(slot), std::move(l));
}

void DisplayObject::removeListener(EventType type, const ListenerKey& key) {
  if (!side_) return;
  Side& ls = *side_;
  auto it = ls.slots.find(slotOf(type, key));
  if (it == ls.slots.end()) return;
  it->second->removed = true;
  ls.slots.erase(it);
  // Sweeps only when more than half of the ordered list is dead, so removals stay cheap on
  // average. With 4 listeners, the second removal gives 4 > 4 and waits; the third gives 6 > 4 and
  // sweeps.
  if (++ls.removed * 2 > ls.inOrder.size()) sweepListeners();
}

bool DisplayObject::hasListener(EventType type, const ListenerKey& key) const {
  if (!side_) return false;
  auto it = side_->slots.find(slotOf(type, key));
  return it != side_->slots.end() && it->second->live();
}

bool DisplayObject::hasListeners(EventType type) const {
  if (!side_) return false;
  return std::any_of(side_->inOrder.begin(), side_->inOrder.end(),
                     [&](const auto& l) { return l->type == type && l->live(); });
}

void DisplayObject::runListeners(Event& e) {
  if (!side_) return;
  sweepListeners();
  // Listeners added while this runs wait for the next event; removed ones no longer run.
  std::vector<std::shared_ptr<Listener>> snapshot;
  for (const auto& l : side_->inOrder)
    if (l->type == e.type) snapshot.push_back(l);
  // A handler may drop the last outside reference to this object, and the loop still reads its
  // members afterwards.
  auto keepAlive = weak_from_this().lock();
  for (const auto& l : snapshot) {
    if (destroyed_) return;
    if (!l->live()) continue;
    e.currentTarget = this;
    l->fn(e);
  }
}

void DisplayObject::startDrag(bool lockCenter, std::optional<Rect> bounds) {
  if (auto* r = Runtime::currentOrNull()) r->input.startDrag(*this, lockCenter, bounds);
}

void DisplayObject::stopDrag() {
  if (auto* r = Runtime::currentOrNull()) r->input.stopDrag(this);
}

void DisplayObject::destroy() {
  if (parent_) {
    // The returned pointer keeps this object alive through markDestroyed, even if the container
    // held the only reference.
    auto keep = parent_->removeChild(*this);
    markDestroyed();
    return;
  }
  markDestroyed();
}

void DisplayObject::countPlaying(std::int64_t delta) {
  if (delta == 0) return;
  for (DisplayObject* o = this; o; o = o->parent_) o->playingBelow_ += delta;
}

void DisplayObject::setSelfPlaying(bool on) {
  // Without this check a repeated start or stop would be counted twice in this object and all its
  // ancestors.
  if (on == selfPlaying_) return;
  selfPlaying_ = on;
  countPlaying(on ? 1 : -1);
}

void DisplayObject::collectPlaying(std::vector<ObjectPtr>& out) {
  if (playingBelow_ == 0) return;
  if (selfPlaying_) out.push_back(shared_from_this());
  if (auto* c = dynamic_cast<Container*>(this))
    for (const auto& ch : c->children())
      if (ch->playingBelow_ != 0) ch->collectPlaying(out);
}

void DisplayObject::markDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  living_ = false;
  if (side_) {
    if (side_->ownLife) *side_->ownLife = false;
    // A running runListeners may hold these in its snapshot, so clearing the lists alone would not
    // retire them.
    for (auto& l : side_->inOrder) l->removed = true;
    side_->inOrder = {};
    side_->slots = {};
    side_->removed = 0;
  }
  if (auto* r = Runtime::currentOrNull()) {
    if (tweens_) r->tweens.killOf(*this);
    if (r->input.dragged() == this) r->input.stopDrag(this);
  }
  if (container_)
    for (const auto& c : static_cast<Container*>(this)->children()) c->markDestroyed();
}

// ---- Container ---------------------------------------------------------

Container::Container() { container_ = true; }

Container::~Container() {
  // A child held elsewhere outlives its container and would be left with a dangling parent
  // pointer.
  for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject& Container::addChild(ObjectPtr child) { return addChildAt(std::move(child), numChildren()); }

DisplayObject& Container::addChildAt(ObjectPtr child, int index) { return insertChild(std::move(child), index, true); }

DisplayObject& Container::insertChild(ObjectPtr child, int index, bool notify) {
  DisplayObject& ref = *child;
  if (child->parent_) {
    Container* old = child->parent_;
    auto it = std::find(old->children_.begin(), old->children_.end(), child);
    if (it != old->children_.end()) {
      // Erasing an earlier sibling shifts the target down by one. In A, B, C, adding A at 2
      // becomes index 1 and gives B, A, C.
      if (old == this && static_cast<int>(it - old->children_.begin()) < index) --index;
      old->children_.erase(it);
    }
    // Runs on the old parent's chain before the new one is counted, so ancestors common to both
    // end up unchanged.
    old->countPlaying(-child->playingBelow_);
  }
  index = std::clamp(index, 0, numChildren());
  child->parent_ = this;
  countPlaying(child->playingBelow_);
  children_.insert(children_.begin() + index, std::move(child));
  // Comes last because first-frame work may change the tree, so parent, counts and list must
  // already agree.
  if (notify && onStage()) notifyJoinedStage(ref);
  return ref;
}

ObjectPtr Container::removeChild(DisplayObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const ObjectPtr& p) { return p.get() == &child; });
  if (it == children_.end()) return nullptr;
  ObjectPtr out = *it;
  children_.erase(it);
  out->parent_ = nullptr;
  countPlaying(-out->playingBelow_);
  if (auto* r = Runtime::currentOrNull()) r->retire(out);
  return out;
}

// Marking first lets one pass over the children remove them all, instead of one search for each.
// All are detached before the first is marked destroyed, and out keeps them alive until then.
void Container::destroyChildren(const std::vector<DisplayObject*>& leaving) {
  if (leaving.empty()) return;
  for (DisplayObject* o : leaving) o->leaving_ = true;
  std::vector<ObjectPtr> out;
  out.reserve(leaving.size());
  std::erase_if(children_, [&](const ObjectPtr& c) {
    if (!c->leaving_) return false;
    c->leaving_ = false;
    out.push_back(c);
    return true;
  });
  Runtime* r = Runtime::currentOrNull();
  for (auto& o : out) {
    o->parent_ = nullptr;
    countPlaying(-o->playingBelow_);
    if (r) r->retire(o);
  }
  for (DisplayObject* o : leaving) o->markDestroyed();
}

void Container::setChildOrder(std::vector<ObjectPtr> order) {
  for (auto& o : order)
    if (o->parent_ != this) {
      o->parent_ = this;
      // Children already here are in the count; only newcomers add theirs.
      countPlaying(o->playingBelow_);
    }
  children_ = std::move(order);
}

int Container::getChildIndex(const DisplayObject& child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == &child) return i;
  return -1;
}

// The index is the final position, counted after the child is taken out: in A, B, C, moving A to 2
// gives B, C, A, unlike addChildAt. Values out of range are clamped.
void Container::setChildIndex(DisplayObject& child, int index) {
  int at = getChildIndex(child);
  if (at < 0) return;
  ObjectPtr p = children_[at];
  children_.erase(children_.begin() + at);
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, std::move(p));
}

DisplayObject* Container::getChildByName(std::string_view childName) const {
  for (const auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a direct second child.
DisplayObject* Container::findDescendant(std::string_view childName) {
  for (const auto& c : children_) {
    if (c->name == childName) return c.get();
    if (auto* cc = dynamic_cast<Container*>(c.get()))
      if (auto* found = cc->findDescendant(childName)) return found;
  }
  return nullptr;
}

// Each part commits to its first match and never backtracks: "a/b" fails if the first "a" has no
// "b" below it, even when a later "a" does. An empty path returns this container.
DisplayObject* Container::findPath(std::string_view path) {
  DisplayObject* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    auto* c = dynamic_cast<Container*>(at);
    if (!c) return nullptr;
    at = c->findDescendant(part);
    if (!at) return nullptr;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

// Thin lines still take the pointer within 2 units: thickness 1 reaches 2, thickness 10 reaches 5.
bool Container::hitsOwn(Point p) const {
  for (const auto& s : graphics.segments())
    if (segmentDistance(p, s.from, s.to) <= std::max(s.thickness / 2, 2.0)) return true;
  return false;
}

void notifyJoinedStage(DisplayObject& o) {
  auto keep = o.weak_from_this().lock();
  if (auto* c = dynamic_cast<Container*>(&o)) {
    // Children first, so a clip's own first-frame script sees its children ready.
    std::vector<ObjectPtr> kids = c->children();
    // Walks a copy, since a script may add or remove siblings; the checks skip those destroyed or
    // moved away meanwhile.
    for (auto& k : kids)
      if (!k->destroyed() && k->parent() == c) notifyJoinedStage(*k);
    // The children's scripts may have destroyed or detached this container, so its state is
    // checked again.
    if (!o.destroyed() && o.onStage()) c->joinedStage();
  }
}

}  // namespace rt
