#pragma once
// Drag-to-use: the second way of using an item. A press on the item in the bar, while the view
// of its target is shown, hides the item and drags a proxy clip of that view, its origin on the
// pointer; the proxy (or a named part of it) reaching the target is the use, and lifting the
// pointer anywhere before that puts the item back in its slot.
//
// How a level uses it: hold a `DragProxy` member, constructed with the level and its rows, and
// call `wireStarts()` from the level's once-only set-up. Each row names the level methods of the
// drag (start, move, release); they are registered on the level under those names, so a press on
// the item runs the start first and then, for a row that is also selectable, the selection.
//
//   {.item = 20, .start = "dragf1", .move = "movefn", .release = "upfn", .views = {"worldpg"},
//    .proxy = "lamp", .targets = {"roll1/hits7"}, .once = "a13",
//    .effects = {{Effect::Kind::Stop, "roll1", 2}}}
//
// Forms of success: one overlap with any of `targets`; a rub (`rub`: passes over two zones,
// zone 1 then zone 2, its progress kept in the level for the whole attempt); or a level's own
// test (`custom`) for ordered checkpoints and the like. The test runs on every pointer move over
// the proxy, or once at the release. Other rows, for instance:
//   a flame that stays under the pointer a second before it lights:  .successDelayMs = 1000
//   a net tested by its part `net_hit` when let go:  .part = "net_hit", .test = DragTest::OnRelease
//   a toy that stays in the bar, dragged in any view:  .views = {}, .after = AfterDrag::ShowAgain
//   a torch hidden in its slot after use:  .after = AfterDrag::HideKeepSlot
//   checkpoints in order with cancel zones:  .custom = [](RoomLevel& l, rt::DisplayObject& tip) {...}
//     returning DragStep::Succeed, DragStep::Cancel or DragStep::Continue
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "room/room_level.h"

namespace room {

enum class DragTest { OnMove, OnRelease };
// What becomes of the item after a success.
enum class AfterDrag { Remove, HideKeepSlot, ShowAgain };
// A level's own test says how the drag goes on.
enum class DragStep { Continue, Succeed, Cancel };

struct DragRub {
  std::string zone1, zone2;  // paths from the level
  int passes = 6;
};

// Progress of a rub: `count` is 1 while zone 1 has been touched and zone 2 not yet since;
// `count1` counts the passes done. Both survive cancelled drags and view changes.
struct RubProgress {
  int count = 0;
  int count1 = 0;
};

struct DragMember {
  int item = 0;
  std::string start, move, release;   // level method names
  std::vector<std::string> views{};   // the drag starts only in these; empty: in any view
  std::string startFlag{};            // must hold too ("!f": must not); empty: none
  std::string proxy{};                // the proxy clip, a child of the level
  std::string part{};                 // the tested child of the proxy; empty: the proxy itself
  std::vector<std::string> targets{}; // overlap with any of them succeeds (paths from the level)
  std::optional<DragRub> rub{};
  DragTest test = DragTest::OnMove;
  std::string once{};                 // set on success; while set an overlap does nothing
  std::vector<Effect> effects{};      // applied on success, in order
  bool interstitial = false;          // requested after the effects
  AfterDrag after = AfterDrag::Remove;
  bool selectable = true;             // the press also runs the level's selection
  std::optional<double> shownAlpha{}; // the item's alpha when a release shows it again; none: kept
  // A success that runs its effects this long after the overlap: the item is removed at once,
  // the proxy keeps following the pointer meanwhile (presses go to what it passes over), and a
  // release in that time changes nothing.
  double successDelayMs = 0;
  // The level's own test, run in place of the overlap and the rub.
  std::function<DragStep(RoomLevel&, rt::DisplayObject& tested)> custom{};
};

class DragProxy {
 public:
  DragProxy(RoomLevel& level, std::vector<DragMember> members);
  DragProxy(const DragProxy&) = delete;
  DragProxy& operator=(const DragProxy&) = delete;

  // Wires every member's start to its item's press, ahead of the selection (once per level).
  void wireStarts();
  // Names in the rows the level does not have (flags, items), one line each.
  std::vector<std::string> misses() const;

  const std::vector<DragMember>& members() const { return members_; }
  // The rub progress of the member of item n (a zero record for an item with no rub).
  RubProgress& rub(int item);
  // The item being dragged now, 0 for none.
  int dragging() const { return active_; }

  void start(std::size_t m, rt::Event& e);
  void moved(std::size_t m);
  void released(std::size_t m);

 private:
  // Whether the level's content places a child of that name on the level itself (on a view
  // or on every frame), where the drag can raise it above everything else.
  bool placedOnLevel(const std::string& name) const;
  rt::DisplayObject* proxyOf(const DragMember& m) const;
  rt::DisplayObject* tested(const DragMember& m) const;
  bool overlapsTarget(const DragMember& m, rt::DisplayObject& part) const;
  DragStep step(std::size_t m);
  void listen(std::size_t m, bool on);
  void succeed(std::size_t m);
  // The proxy takes no pointer (on), or takes it again as its content has it (off).
  void passPointerThrough(bool on);
  void finish(std::size_t m);
  void cancel(std::size_t m);

  RoomLevel& level_;
  std::vector<DragMember> members_;
  std::vector<RubProgress> rubs_;
  RubProgress none_{};
  std::weak_ptr<rt::DisplayObject> proxy_;
  std::optional<std::pair<bool, bool>> takes_;  // the proxy's own mouseEnabled and mouseChildren
  int active_ = 0;
};

}  // namespace room
