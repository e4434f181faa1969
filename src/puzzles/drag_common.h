#pragma once
// What the drag puzzles share: their parts looked up by name once, at creation, with every miss
// reported; the overlap test; and the solve hand-over written as a row of small steps.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "room/room_level.h"
#include "runtime/runtime.h"

namespace puzzles {

// One step of a hand-over, run on the room that holds the puzzle.
struct Step {
  enum class Kind {
    Ad,        // the shell's interstitial request
    Set,       // a: a flag of the room set
    Call,      // a: a release callback of the room, by name
    View,      // a: the room sent to a view label
    ClipTo,    // a: a clip of the room (a path of names) sent to frame n and stopped
    OwnFrame,  // the puzzle itself sent to frame n and stopped
    Wait,      // the rest of the steps after ms, while the puzzle lives
  };
  Kind kind = Kind::Ad;
  std::string a{};
  int n = 0;
  double ms = 0;
};

namespace step {
inline Step ad() { return {Step::Kind::Ad}; }
inline Step set(std::string flag) { return {Step::Kind::Set, std::move(flag)}; }
inline Step call(std::string callback) { return {Step::Kind::Call, std::move(callback)}; }
inline Step view(std::string label) { return {Step::Kind::View, std::move(label)}; }
inline Step clipTo(std::string path, int frame) { return {Step::Kind::ClipTo, std::move(path), frame}; }
inline Step ownFrame(int frame) { return {Step::Kind::OwnFrame, "", frame}; }
inline Step wait(double ms) { return {Step::Kind::Wait, "", 0, ms}; }
}  // namespace step

using Steps = std::vector<Step>;

// Runs the steps from `from` on the room that holds `puzzle`; a wait schedules the rest on a
// timer bound to the puzzle, so a discarded puzzle hands nothing over.
void runSteps(rt::Clip& puzzle, std::shared_ptr<const Steps> steps, std::size_t from = 0);

// Whether a flag condition holds on the room ("name", "!name"); empty holds.
bool holds(rt::DisplayObject& puzzle, const std::string& condition);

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
