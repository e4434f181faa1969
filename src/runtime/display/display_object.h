#pragma once
// The display tree: objects, containers, text fields, line drawing and filters.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "runtime/display/geometry.h"

namespace rt {

class Container;
class Stage;

enum class EventType { MouseDown, MouseUp, MouseMove, Click, MouseOver, MouseOut, KeyDown, Accelerometer, Activate, Deactivate };

enum class Key { Back, Other };

class DisplayObject;
using ObjectPtr = std::shared_ptr<DisplayObject>;

// Says whether an object still lives: expired once it is freed, false once it is destroyed.
using LifeToken = std::weak_ptr<const bool>;
inline bool alive(const LifeToken& t) {
  auto p = t.lock();
  return p && *p;
}

struct Event {
  EventType type = EventType::MouseDown;
  DisplayObject* target = nullptr;         // where the event started
  DisplayObject* currentTarget = nullptr;  // the object whose listener runs
  Point stagePoint;                        // pointer position in stage units
  Key key = Key::Other;
  double ax = 0, ay = 0, az = 0;           // accelerometer reading in g

  void preventDefault() { defaultPrevented = true; }
  void stopPropagation() { propagationStopped = true; }
  bool defaultPrevented = false;
  bool propagationStopped = false;
};

// A listener's identity: the object that owns it and the method (or a key chosen by the caller).
struct ListenerKey {
  const void* owner = nullptr;
  std::string method;
  friend bool operator==(const ListenerKey&, const ListenerKey&) = default;
};

template <class T, class M>
ListenerKey keyOf(const T* owner, M method) {
  std::string bytes(sizeof(M), '\0');
  std::memcpy(bytes.data(), &method, sizeof(M));
  return ListenerKey{owner, bytes + typeid(M).name()};
}

// A glow around the object's outline, or with `inner` inside it, over what the object shows.
struct GlowFilter {
  std::uint32_t colour = 0xFFFF00;
  double alpha = 1, blurX = 6, blurY = 6, strength = 2;
  int quality = 1;
  bool inner = false;
  friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

// Line drawing made at run time; drawn under the object's children. Most containers never draw,
// so the pen and its lines are made with the first call that sets them. Lines are only ever added
// until they are cleared, so what was drawn before stays as it was while `clears` stays.
class Graphics {
 public:
  struct Segment { Point from, to; double thickness; std::uint32_t colour; double alpha; };
  void clear() {
    if (!pen_) return;
    pen_->segments.clear();
    pen_->bounds = Rect{};
    pen_->thickest = 0;
    pen_->down = false;
    ++pen_->clears;
  }
  void lineStyle(double thickness, std::uint32_t colour, double alpha = 1) {
    Pen& p = pen();
    p.thickness = thickness; p.colour = colour; p.alpha = alpha;
  }
  void moveTo(double x, double y) {
    Pen& p = pen();
    p.at = {x, y}; p.down = true;
  }
  void lineTo(double x, double y) {
    Pen& p = pen();
    if (!p.down) p.at = {0, 0};
    p.segments.push_back({p.at, {x, y}, p.thickness, p.colour, p.alpha});
    p.bounds.include(boundsOf(p.segments.back()));
    p.thickest = std::max(p.thickest, p.thickness);
    p.at = {x, y}; p.down = true;
  }
  const std::vector<Segment>& segments() const;
  // How many times the lines were cleared.
  std::uint64_t clears() const { return pen_ ? pen_->clears : 0; }
  // What the lines cover, their widths included: of all of them, or of those from the `from`th on.
  Rect bounds() const { return pen_ ? pen_->bounds : Rect{}; }
  Rect bounds(std::size_t from) const;
  // The widest line's thickness (0: none).
  double thickest() const { return pen_ ? pen_->thickest : 0; }
  static Rect boundsOf(const Segment& s);

 private:
  struct Pen {
    std::vector<Segment> segments;
    Rect bounds;
    double thickest = 0;
    std::uint64_t clears = 0;
    Point at;
    bool down = false;
    double thickness = 1, alpha = 1;
    std::uint32_t colour = 0;
  };
  Pen& pen() {
    if (!pen_) pen_ = std::make_unique<Pen>();
    return *pen_;
  }
  std::unique_ptr<Pen> pen_;
};

// An optional value kept in an allocation of its own, for a field most objects never set, so
// that the objects stay small. Reads like std::optional.
template <class T>
class RareOptional {
 public:
  RareOptional() = default;
  RareOptional(const RareOptional& o) : value_(o.value_ ? std::make_unique<T>(*o.value_) : nullptr) {}
  RareOptional& operator=(const RareOptional& o) { return *this = o ? std::optional<T>(*o) : std::nullopt; }
  RareOptional& operator=(const T& v) {
    if (value_) *value_ = v;
    else value_ = std::make_unique<T>(v);
    return *this;
  }
  RareOptional& operator=(const std::optional<T>& v) {
    if (v) *this = *v;
    else value_.reset();
    return *this;
  }
  RareOptional& operator=(std::nullopt_t) {
    value_.reset();
    return *this;
  }
  explicit operator bool() const { return value_ != nullptr; }
  bool has_value() const { return value_ != nullptr; }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

 private:
  std::unique_ptr<T> value_;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  // First, so that they share the object's first cache line with its vtable pointer: what
  // destroying a tree, and a tick, touch in each object.
  bool destroyed_ = false;
  bool container_ = false;  // a Container
  bool living_ = true;      // what its life token reads: false once destroyed
  bool selfPlaying_ = false;
  bool leaving_ = false;  // marked while its container takes several children out at once
  // The id of its latest running tween, 0 for none; each tween names the object's next one, so
  // the tweens find an object's own without any search of theirs.
  int tweens_ = 0;
  Container* parent_ = nullptr;
  // Its listeners, and the life token of an object asked for one before a shared pointer held
  // it: made when first needed, as most objects never have either.
  struct Side;
  mutable std::unique_ptr<Side> side_;
  std::int64_t playingBelow_ = 0;

 public:
  DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;
  virtual ~DisplayObject();

  std::string name;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, alpha = 1;
  bool visible = true;
  bool mouseEnabled = true;
  bool buttonMode = false;

 private:
  // Which of its clip's placements made this object; none for objects made by code.
  static constexpr std::uint32_t kNoPlacement = static_cast<std::uint32_t>(-1);
  std::uint32_t placement_ = kNoPlacement;

 public:
  std::vector<GlowFilter> filters;
  // A window in the parent's space: only the part of this object and its children inside it is
  // drawn or takes the pointer (a list scrolling behind a panel's opening, say).
  RareOptional<Rect> mask;

  double rotation() const { return normaliseDegrees(rotation_); }
  void setRotation(double degrees) { rotation_ = degrees; }

  std::uint64_t id() const { return id_; }
  Container* parent() const { return parent_; }
  // The top object below the stage: the app shell while it runs.
  DisplayObject* root();
  Stage* stage();
  bool onStage() { return stage() != nullptr; }
  bool destroyed() const { return destroyed_; }
  // Whether this object and all its ancestors are visible.
  bool visibleOnStage();

  Matrix localMatrix() const { return Matrix::compose(x, y, scaleX, scaleY, rotation_); }
  Matrix globalMatrix() const;  // local to stage
  Point localToGlobal(Point p) const { return globalMatrix().apply(p); }
  Point globalToLocal(Point p) const { return globalMatrix().inverse().apply(p); }
  // Bounds of everything drawn by this object and its children, in the space of `space`
  // (the stage when null).
  Rect getBounds(const DisplayObject* space = nullptr) const;
  // The two stage bounding boxes, after rotation and scale, intersect.
  bool hitTestObject(const DisplayObject& other) const;

  // What this object draws itself (not its children), in its own space.
  virtual Rect ownBounds() const { return {}; }
  // Whether the point (own space) lands on something this object draws itself.
  virtual bool hitsOwn(Point local) const { return false; }

  // ---- listeners -------------------------------------------------------
  using Handler = std::function<void(Event&)>;
  // Adding a listener that is already there (same type and key) changes nothing.
  // A listener with an owner is dropped once the owner is destroyed.
  void addListener(EventType type, ListenerKey key, Handler fn, LifeToken owner = {});
  void removeListener(EventType type, const ListenerKey& key);
  bool hasListener(EventType type, const ListenerKey& key) const;
  bool hasListeners(EventType type) const;

  template <class T>
  void on(EventType type, T* owner, void (T::*method)(Event&)) {
    addListener(type, keyOf(owner, method), [owner, method](Event& e) { (owner->*method)(e); }, weakOf(owner));
  }
  template <class T>
  void on(EventType type, T* owner, void (T::*method)()) {
    addListener(type, keyOf(owner, method), [owner, method](Event&) { (owner->*method)(); }, weakOf(owner));
  }
  template <class T, class M>
  void off(EventType type, T* owner, M method) { removeListener(type, keyOf(owner, method)); }
  template <class T, class M>
  bool has(EventType type, T* owner, M method) const { return hasListener(type, keyOf(owner, method)); }

  // Runs this object's listeners for the event (no bubbling).
  void runListeners(Event& e);

  // ---- dragging ----------------------------------------------------------
  void startDrag(bool lockCenter = false, std::optional<Rect> bounds = std::nullopt);
  void stopDrag();

  // Marks this object and everything below it destroyed: no events, timers, tweens or frame
  // advances reach it again. Removes it from its parent. Memory goes after the current call.
  void destroy();

  template <class T> T* as() { return dynamic_cast<T*>(this); }
  std::shared_ptr<DisplayObject> self() { return shared_from_this(); }
  std::weak_ptr<DisplayObject> weak() { return weak_from_this(); }
  // Shares the object's own count once a shared pointer holds it, so it costs no allocation;
  // before that (in a constructor, say) it is a flag of its own, kept from then on.
  LifeToken life() const;

  // Playing clips in this subtree, this object included. The tick visits only the branches
  // that hold one, so a still tree costs nothing to advance.
  std::int64_t playingBelow() const { return playingBelow_; }
  // The playing clips of this subtree in tree order (parent before children, children in order).
  void collectPlaying(std::vector<ObjectPtr>& out);

 protected:
  // Marks it and, for a container, everything below it.
  void markDestroyed();
  // A clip of this object starts (+1) or stops (-1) playing.
  void setSelfPlaying(bool on);

 private:
  friend class Container;
  friend class Clip;
  template <class T>
  static LifeToken weakOf(T* owner) {
    if constexpr (std::is_base_of_v<DisplayObject, T>) return static_cast<const DisplayObject*>(owner)->life();
    else return {};
  }
  struct Listener {
    EventType type;
    Handler fn;
    LifeToken owner;
    bool ownerBound;
    bool removed = false;
    bool live() const { return !removed && (!ownerBound || alive(owner)); }
  };
  void countPlaying(std::int64_t delta);
  // Listeners in the order added (removed ones are swept out in bulk), and the same found by
  // type and key through a hash, so many listeners on one object cost no scan per lookup.
  static std::string slotOf(EventType type, const ListenerKey& key);
  void sweepListeners();
  struct Side {
    std::vector<std::shared_ptr<Listener>> inOrder;
    std::unordered_map<std::string, std::shared_ptr<Listener>> slots;
    std::size_t removed = 0;
    std::shared_ptr<bool> ownLife;
  };
  Side& side() const {
    if (!side_) side_ = std::make_unique<Side>();
    return *side_;
  }
  double rotation_ = 0;
  friend class Tweens;
  std::uint64_t id_;
};

class Container : public DisplayObject {
 public:
  Container();
  ~Container() override;
  bool mouseChildren = true;
  Graphics graphics;

  const std::vector<ObjectPtr>& children() const { return children_; }
  int numChildren() const { return static_cast<int>(children_.size()); }
  // Adds on top (or at index), taking the child from its old parent. Returns the child.
  DisplayObject& addChild(ObjectPtr child);
  DisplayObject& addChildAt(ObjectPtr child, int index);
  // Takes the child out of the tree; the object lives on while someone holds it.
  ObjectPtr removeChild(DisplayObject& child);
  int getChildIndex(const DisplayObject& child) const;
  void setChildIndex(DisplayObject& child, int index);
  DisplayObject* getChildByName(std::string_view childName) const;
  template <class T> T* child(std::string_view childName) const {
    DisplayObject* o = getChildByName(childName);
    return o ? dynamic_cast<T*>(o) : nullptr;
  }
  // A path of names "a/b/c", each a descendant (at any depth) of the one before.
  DisplayObject* findPath(std::string_view path);
  // First descendant (depth first) with that name.
  DisplayObject* findDescendant(std::string_view childName);

  Rect ownBounds() const override { return graphics.bounds(); }
  bool hitsOwn(Point local) const override;

 protected:
  // Inserts a child; with notify, a child that joins the stage runs its first-frame work.
  DisplayObject& insertChild(ObjectPtr child, int index, bool notify);
  // Takes these children (each a child of this container) out in one pass and destroys them,
  // in the order given.
  void destroyChildren(const std::vector<DisplayObject*>& leaving);
  // Replaces the children with `order`: the same children, reordered, and fresh objects that
  // have no parent yet. Nothing is notified.
  void setChildOrder(std::vector<ObjectPtr> order);
  // Called when a subtree has joined the stage, so clips can run their first frame.
  virtual void joinedStage() {}
  friend void notifyJoinedStage(DisplayObject& o);

 private:
  std::vector<ObjectPtr> children_;
};

class TextField : public DisplayObject {
 public:
  enum class Align { Left, Centre, Right };
  TextField() { mouseEnabled = false; }  // labels never take the pointer unless told to
  std::string text;
  double width = 100, height = 24, size = 18;
  std::uint32_t colour = 0x000000;
  Align align = Align::Left;
  bool bold = false;
  Rect ownBounds() const override { return Rect::of(0, 0, width, height); }
  bool hitsOwn(Point p) const override { return ownBounds().contains(p); }
};

// Runs the first-frame work of clips in a subtree that has just joined the stage.
void notifyJoinedStage(DisplayObject& o);

}  // namespace rt
