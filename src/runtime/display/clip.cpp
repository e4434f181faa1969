/*
 * Runs a clip's timeline: moves between frames, makes and destroys the children placed on them,
 * runs frame scripts and tests the drawings for hits. Jumps pass through goTo, which clamps the
 * frame and sets the playing state; the tick comes through advanceTimeline; both end in enter,
 * which swaps children, then runs the script. The symbol must be attached before labels mean
 * anything, and it is held by bare pointer, so it must outlive the clip. Children belong to the
 * container, while placed_ only watches them, one slot per placement.
 */
#include "runtime/display/clip.h"

#include <cstdio>

#include "runtime/runtime.h"

namespace rt {

namespace {
// Even-odd test: each edge crossed by a ray going right from p flips the answer. A level edge
// fails the first comparison, so the division never meets a zero height.
bool pointInPolygon(const std::vector<Point>& pts, Point p) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Point &a = pts[i], &b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double distanceToSegment(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  // Clamping t keeps the nearest point on the segment; a segment of no length counts as the point
  // a.
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

bool nearOutline(const std::vector<Point>& pts, Point p, double reach, bool closed) {
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    if (distanceToSegment(p, pts[i], pts[i + 1]) <= reach) return true;
  // The closing edge is tested only from three points up, since with two it would repeat the
  // single segment.
  return closed && pts.size() > 2 && distanceToSegment(p, pts.back(), pts.front()) <= reach;
}
}  // namespace

Rect ShapeDef::bounds() const {
  switch (kind) {
    case Kind::Polygon:
    case Kind::Line: {
      Rect r;
      for (const auto& p : points) r.include(p);
      // A line is widened by half its stroke on every side: a stroke of 4 adds 2 left and 2 right,
      // so a level line still has height.
      if (kind == Kind::Line && !r.empty) {
        double half = strokeWidth / 2;
        r = Rect::of(r.x - half, r.y - half, r.w + 2 * half, r.h + 2 * half);
      }
      return r;
    }
    default:
      return Rect::of(x, y, w, h);
  }
}

bool ShapeDef::hits(Point p) const {
  // At least 2 units, so hairlines can be hit: a stroke of 1 reaches 2, a stroke of 10 reaches 5.
  double reach = std::max(strokeWidth / 2, 2.0);
  switch (kind) {
    case Kind::Rect:
    case Kind::Image: {
      Rect box = Rect::of(x, y, w, h);
      if (!box.contains(p)) return false;
      if (fill || kind == Kind::Image) return true;
      return !Rect::of(x + reach, y + reach, w - 2 * reach, h - 2 * reach).contains(p);
    }
    case Kind::Ellipse: {
      double rx = w / 2, ry = h / 2;
      if (rx <= 0 || ry <= 0) return false;
      double nx = (p.x - (x + rx)) / rx, ny = (p.y - (y + ry)) / ry, d = nx * nx + ny * ny;
      if (fill) return d <= 1;
      // Unfilled, only a ring inside the edge counts. With w 100, h 60 and stroke 6, reach is 3
      // and inner 1 - 3/30 = 0.9, so d must lie between 0.81 and 1.
      double inner = std::max(0.0, 1 - reach / std::min(rx, ry));
      return d <= 1 && d >= inner * inner;
    }
    case Kind::Polygon:
      if (points.size() < 3) return false;
      return fill ? pointInPolygon(points, p) : nearOutline(points, p, reach, true);
    case Kind::Line:
      return nearOutline(points, p, reach, false);
  }
  return false;
}

Clip::Clip() = default;
Clip::~Clip() = default;

// The map is ordered by name, not frame, so all labels are looked at. With labels on 1 and 10,
// frame 7 gives the one on 1; of two on the same frame, the first by name wins.
std::string Clip::currentLabel() const {
  if (!symbol_) return {};
  std::string best;
  int bestFrame = 0;
  for (const auto& [label, f] : symbol_->labels)
    if (f <= frame_ && f > bestFrame) { best = label; bestFrame = f; }
  return best;
}

std::string Clip::frameLabel() const {
  if (!symbol_) return {};
  for (const auto& [label, f] : symbol_->labels)
    if (f == frame_) return label;
  return {};
}

std::optional<int> Clip::frameOf(std::string_view label) const {
  if (!symbol_) return std::nullopt;
  return symbol_->labelFrame(std::string(label));
}

void Clip::gotoAndStop(int frame) { goTo(frame, false); }
void Clip::gotoAndPlay(int frame) { goTo(frame, true); }

// An unknown label is reported and changes nothing, not even whether the clip plays.
void Clip::gotoAndStop(std::string_view label) {
  if (auto f = frameOf(label)) goTo(*f, false);
  else std::fprintf(stderr, "clip %s has no label %.*s\n", name.c_str(), static_cast<int>(label.size()), label.data());
}

void Clip::gotoAndPlay(std::string_view label) {
  if (auto f = frameOf(label)) goTo(*f, true);
  else std::fprintf(stderr, "clip %s has no label %.*s\n", name.c_str(), static_cast<int>(label.size()), label.data());
}

// On the last frame this only stops the clip, as goTo sees no change of frame.
void Clip::nextFrame() { goTo(std::min(frame_ + 1, totalFrames()), false); }
void Clip::prevFrame() { goTo(std::max(frame_ - 1, 1), false); }

// Only stores the script: adding one for the frame already shown does not run it until the clip
// next arrives there.
void Clip::addFrameScript(int frame, std::function<void()> script) {
  if (!scripts_) scripts_ = std::make_unique<std::map<int, std::function<void()>>>();
  (*scripts_)[frame] = std::move(script);
}

// The label becomes a frame number at once, so this works only after attachSymbol; symbolAttached
// is early enough.
void Clip::addFrameScript(std::string_view label, std::function<void()> script) {
  if (auto f = frameOf(label)) addFrameScript(*f, std::move(script));
  else std::fprintf(stderr, "clip %s has no label %.*s\n", name.c_str(), static_cast<int>(label.size()), label.data());
}

void Clip::setPlaying(bool on) {
  playing_ = on;
  setSelfPlaying(on);
}

void Clip::goTo(int frame, bool playAfter) {
  if (destroyed()) return;
  frame = std::clamp(frame, 1, totalFrames());
  // Set before enter, so that a play() or stop() in the frame's script has the last word.
  setPlaying(playAfter && totalFrames() > 1);
  if (frame == frame_) return;  // the frame shown: no entry
  firstFrameRan_ = true;  // a clip sent elsewhere before it joined the stage skips frame 1's script
  enter(frame);
}

// Builds frame 1's children but runs no script of this clip; that waits for runFirstFrame.
void Clip::attachSymbol(const SymbolDef& symbol) {
  symbol_ = &symbol;
  frame_ = 1;
  setPlaying(symbol.frames > 1);
  placed_.assign(symbol.children.size(), {});
  for (std::size_t i = 0; i < symbol.children.size(); ++i) {
    if (!symbol.framesOf(i).holds(1)) continue;
    const Placement& p = symbol.children[i];
    ObjectPtr o = makePlaced(p);
    o->placement_ = static_cast<std::uint32_t>(i);
    placed_[i] = o;
    insertChild(std::move(o), numChildren(), false);
  }
  symbolAttached();
}

ObjectPtr Clip::makePlaced(const Placement& p) {
  ObjectPtr o;
  if (p.text) {
    auto t = std::make_shared<TextField>();
    t->text = p.text->text;
    t->width = p.text->width;
    t->height = p.text->height;
    t->size = p.text->size;
    t->colour = p.text->colour;
    t->align = p.text->align;
    t->bold = p.text->bold;
    o = t;
  } else {
    ClipPtr c;
    Runtime* r = Runtime::currentOrNull();
    // A class that is not registered, or no current runtime, falls back to a plain Clip.
    if (r && !p.resolved->className.empty() && r->classes.has(p.resolved->className))
      c = r->classes.make(p.resolved->className);
    if (!c) c = std::make_shared<Clip>();
    // Recurses through nested symbols. The placement's own values are set afterwards, so they
    // override what symbolAttached chose for the same properties.
    c->attachSymbol(*p.resolved);
    if (p.mouseChildren) c->mouseChildren = *p.mouseChildren;
    o = c;
  }
  o->name = p.name;
  o->x = p.x;
  o->y = p.y;
  o->scaleX = p.scaleX;
  o->scaleY = p.scaleY;
  o->setRotation(p.rotation);
  o->alpha = p.alpha;
  o->visible = p.visible;
  if (p.mouseEnabled) o->mouseEnabled = *p.mouseEnabled;
  o->buttonMode = p.buttonMode;
  o->filters = p.filters;
  o->mask = p.mask;
  return o;
}

void Clip::enter(int frame) {
  // A script or a child's code may drop the last outside reference to this clip; this one keeps it
  // alive until the end.
  auto keep = weak_from_this().lock();
  int from = frame_;
  frame_ = frame;
  if (symbol_) {
    const auto& placements = symbol_->children;
    const std::size_t n = placements.size();
    std::vector<DisplayObject*> leaving;
    std::vector<std::size_t> entering;
    for (std::size_t i = 0; i < n; ++i) {
      const FrameSpan& span = symbol_->framesOf(i);
      // A child whose span holds both frames stays the same object with its state. Going from 3 to
      // 8, span 1-5 leaves, 2-9 stays and 6-8 enters.
      bool was = span.holds(from), is = span.holds(frame);
      if (was && !is) {
        // A child that code has moved to another parent is forgotten here, not destroyed.
        if (auto o = placed_[i].lock(); o && o->parent() == this) leaving.push_back(o.get());
        placed_[i].reset();
      } else if (is && !was) {
        entering.push_back(i);
      }
    }
    destroyChildren(leaving);
    std::vector<ObjectPtr> fresh;
    if (!entering.empty()) {
      // Depth: below the lowest child of a later placement, else above every placed child.
      // Where each placed child that stays stands now:
      const auto& kids = children();
      std::vector<int> keptAt(n, -1);
      int top = -1;  // the placed child standing highest
      for (std::size_t k = 0; k < kids.size(); ++k) {
        std::size_t j = kids[k]->placement_;
        // The slot must match too: placement_ alone does not prove that this clip placed the
        // child.
        if (j < n && placed_[j].lock() == kids[k]) {
          keptAt[j] = static_cast<int>(k);
          top = static_cast<int>(k);
        }
      }
      // below[i]: the lowest child of a placement after i, or -1.
      std::vector<int> below(n, -1);
      int lowest = -1;
      for (std::size_t i = n; i-- > 0;) {
        // Read before placement i is counted itself. If placements 0 and 2 stand at 0 and 1, then
        // below[1] is 1 and a fresh child 1 goes between them.
        below[i] = lowest;
        if (keptAt[i] >= 0 && (lowest < 0 || keptAt[i] < lowest)) lowest = keptAt[i];
      }
      // Fresh children go just below that child, in placement order; those with none after
      // them go just above the highest placed child (at the bottom when there is none).
      std::vector<std::vector<ObjectPtr>> under(kids.size());
      std::vector<ObjectPtr> over;
      for (std::size_t i : entering) {
        ObjectPtr o = makePlaced(placements[i]);
        o->placement_ = static_cast<std::uint32_t>(i);
        placed_[i] = o;
        (below[i] >= 0 ? under[static_cast<std::size_t>(below[i])] : over).push_back(o);
        fresh.push_back(std::move(o));
      }
      std::vector<ObjectPtr> order;
      order.reserve(kids.size() + fresh.size());
      if (top < 0) order = over;
      for (std::size_t k = 0; k < kids.size(); ++k) {
        order.insert(order.end(), under[k].begin(), under[k].end());
        order.push_back(kids[k]);
        if (static_cast<int>(k) == top) order.insert(order.end(), over.begin(), over.end());
      }
      setChildOrder(std::move(order));
    }
    // Told only once all are in the list, so code run on joining finds its siblings. That code may
    // also remove a later one, hence the check for each.
    if (onStage())
      for (auto& o : fresh)
        if (!o->destroyed() && o->parent() == this) notifyJoinedStage(*o);
  }
  // If a joining child's code sent this clip to another frame, that nested enter has already
  // handled its script, and this one is skipped.
  if (frame_ == frame && !destroyed()) runScript(frame);
}

void Clip::runScript(int frame) {
  if (!scripts_) return;
  auto it = scripts_->find(frame);
  if (it == scripts_->end()) return;
  auto script = it->second;  // a script may replace itself while it runs
  script();
}

void Clip::advanceTimeline() {
  if (!playing_ || destroyed() || totalFrames() <= 1) return;
  // Calls enter directly, so the playing state stays and frame 1's script runs again on every
  // loop.
  enter(frame_ >= totalFrames() ? 1 : frame_ + 1);
}

void Clip::runFirstFrame() {
  if (firstFrameRan_) return;
  // Set before the script runs, so that a call back into here cannot run it twice.
  firstFrameRan_ = true;
  if (auto* r = Runtime::currentOrNull()) startedTick_ = r->tickCount();
  runScript(frame_);
}

void Clip::joinedStage() { runFirstFrame(); }

// Covers this clip's graphics and the shapes whose span holds the current frame; children are not
// counted here.
Rect Clip::ownBounds() const {
  Rect r = graphics.bounds();
  if (symbol_)
    for (const auto& s : symbol_->shapes)
      if (s.frames.holds(frame_)) r.include(s.bounds());
  return r;
}

bool Clip::hitsOwn(Point local) const {
  if (Container::hitsOwn(local)) return true;
  if (symbol_)
    for (const auto& s : symbol_->shapes)
      if (s.frames.holds(frame_) && s.hits(local)) return true;
  return false;
}

}  // namespace rt
