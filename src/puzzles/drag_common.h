#pragma once
// What the drag puzzles share: their parts looked up by name once, at creation, with every miss
// reported, weak handles on them, and the overlap test.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/puzzle_clip.h"
#include "room/room_level.h"
#include "runtime/runtime.h"

namespace puzzles {

// Parts of a puzzle, found by name at creation. Every name that is not there is collected, so
// one diagnostic line names them all and the puzzle stays inert.
class Parts {
 public:
  explicit Parts(rt::Container& owner) : owner_(owner) {}
  rt::DisplayObject* get(const std::string& name);
  template <class T>
  T* as(const std::string& name) {
    auto* o = get(name);
    if (o && !dynamic_cast<T*>(o)) missing_.push_back(name + " (wrong kind)");
    return o ? dynamic_cast<T*>(o) : nullptr;
  }
  // A part found some other way: notes the name when it is not there.
  rt::DisplayObject* note(rt::DisplayObject* found, const std::string& name) {
    if (!found) missing_.push_back(name);
    return found;
  }
  const std::vector<std::string>& missing() const { return missing_; }
  // Writes the diagnostic line when something is missing; true when all were found.
  bool report(std::string_view puzzleName) const;

 private:
  rt::Container& owner_;
  std::vector<std::string> missing_;
};

// The two clips' stage bounding rectangles intersect (edges touching count).
inline bool overlaps(const rt::DisplayObject* a, const rt::DisplayObject* b) {
  return a && b && a->hitTestObject(*b);
}

// A weak handle on a part: null once the part is gone.
class Ref {
 public:
  Ref() = default;
  explicit Ref(rt::DisplayObject* o) {
    if (o) w_ = o->weak();
  }
  rt::DisplayObject* get() const {
    auto p = w_.lock();
    return p && !p->destroyed() ? p.get() : nullptr;
  }
  template <class T>
  T* as() const { return dynamic_cast<T*>(get()); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::weak_ptr<rt::DisplayObject> w_;
};

// Whether `o` is `ancestor` or lies inside it.
bool inside(const rt::DisplayObject* o, const rt::DisplayObject* ancestor);

// The pointer in the space of `space`.
inline rt::Point pointerIn(const rt::DisplayObject& space) {
  return space.globalToLocal(rt::Runtime::current().input.pointer());
}

}  // namespace puzzles
