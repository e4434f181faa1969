#pragma once
// Scene clips placed in views and panels, driven by rows of frame actions. A level lists its
// clips as rows (`ClipRow`) and registers each under its symbol's class name.
//
// The designs are rows of these actions:
//   RevealContainer   closed frame 1 (stop, a target or own hotspot), optional steps, open frames
//                     that set their flags and offer their pick-ups;
//   TimedFrameSteps   frames with `step(ms)`, hiding the back control or showing the blocker;
//   DisplayTwin       stops and `hideIf` on the open frame, nothing pressable;
//   ViewLinkHotspot   `viewLink(child, label, guard)`, or `parentLink` sending the clip's parent;
//   ClickThroughOverlay  `passThrough()` on frame 1.
// and of the rarer ones: `goView` on arrival, `call` a level method, `callShell` a shell member,
// `frameIf` and `hideIf` restores of nested clips, `control` and `options` shown or hidden,
// `siblingTo`, `hideSibling`, `levelChildTo`, `hideLevelChild` driving other clips, `offerView`
// arming a collectable of the view, `hotspot` with a flag it sets first.
// Clips that need more (a dial, a slab) are classes of their own that use RoomLevel::of.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "room/room_level.h"
#include "runtime/runtime.h"

namespace room {

struct FrameAction {
  enum class Kind {
    Stop,          // hold on this frame
    SetFlag,       // a: the flag
    Offer,         // a: own collectable (path); wired to the pick-up handler, hidden once taken
    Target,        // a: child wired to the use handler
    Hotspot,       // a: child whose press sets flag c (if any), then sends this clip to frame n,
                   // while flag b holds (if any)
    Step,          // after ms, go to the next frame and stop (TimedFrameSteps)
    ViewLink,      // a: child whose press sends the level to label b, while flag c holds (if any)
    Back,          // show (n=1) or hide (n=0) the level's back control
    Blocker,       // show (n=1) or hide (n=0) the level's InputBlocker
    HideIf,        // hide child a when flag b holds (display copies and pictures)
    HolderTo,      // send the parent clip to frame n and stop
    PassThrough,   // no pointer input on this clip or its children (ClickThroughOverlay)
    Call,          // a: a level method called by name (a release callback)
    ViewAfter,     // ms after the frame is entered the level goes to label a, the clip gone or not;
                   // with n=1 only while the clip still stands on this frame
    OfferTo,       // a: child wired to the level's handler b, hidden at once while flag c holds
    GoView,        // send the level to label b at once (after a delay: ViewAfter)
    CallShell,     // a: "interAdFun", "incFunc", "scoreFunc" (of the level) or "tweeningFunc" (the hand-over)
    FrameIf,       // send nested clip a to frame n and stop, when flag b holds
    Control,       // show (n=1) or hide (n=0) the level's control a (a persistent child, `nextbg`)
    Options,       // show (n=1) or hide (n=0) the shell's options button
    SiblingTo,     // send the sibling a (a child of this clip's parent) to frame n; n=0 hides it
    LevelChildTo,  // send the level's child a (a path) to frame n; n=0 hides it
    OfferView,     // arm the view's collectable a (a level child) for the pick-up; once its item is
                   // taken, hide it and this clip's picture child b
    ParentLink,    // a: child whose press sends this clip's parent to label b, while flag c holds
  };
  Kind kind = Kind::Stop;
  std::string a{}, b{}, c{};
  int n = 0;
  double ms = 0;
};

// Short forms for writing rows.
namespace act {
inline FrameAction stop() { return {FrameAction::Kind::Stop}; }
inline FrameAction setFlag(std::string f) { return {FrameAction::Kind::SetFlag, std::move(f)}; }
inline FrameAction offer(std::string child) { return {FrameAction::Kind::Offer, std::move(child)}; }
inline FrameAction target(std::string child) { return {FrameAction::Kind::Target, std::move(child)}; }
inline FrameAction hotspot(std::string child, int frame, std::string guard = "", std::string sets = "") {
  return {FrameAction::Kind::Hotspot, std::move(child), std::move(guard), std::move(sets), frame};
}
inline FrameAction step(double ms) { return {FrameAction::Kind::Step, "", "", "", 0, ms}; }
inline FrameAction viewLink(std::string child, std::string label, std::string guard = "") {
  return {FrameAction::Kind::ViewLink, std::move(child), std::move(label), std::move(guard)};
}
inline FrameAction back(bool shown) { return {FrameAction::Kind::Back, "", "", "", shown ? 1 : 0}; }
inline FrameAction blocker(bool shown) { return {FrameAction::Kind::Blocker, "", "", "", shown ? 1 : 0}; }
inline FrameAction hideIf(std::string child, std::string flag) {
  return {FrameAction::Kind::HideIf, std::move(child), std::move(flag)};
}
inline FrameAction holderTo(int frame) { return {FrameAction::Kind::HolderTo, "", "", "", frame}; }
inline FrameAction passThrough() { return {FrameAction::Kind::PassThrough}; }
inline FrameAction call(std::string method) { return {FrameAction::Kind::Call, std::move(method)}; }
inline FrameAction viewAfter(std::string label, double ms) { return {FrameAction::Kind::ViewAfter, std::move(label), "", "", 0, ms}; }
inline FrameAction viewAfterIfStill(std::string label, double ms) {
  return {FrameAction::Kind::ViewAfter, std::move(label), "", "", 1, ms};
}
inline FrameAction offerTo(std::string child, std::string handler, std::string hideFlag) {
  return {FrameAction::Kind::OfferTo, std::move(child), std::move(handler), std::move(hideFlag)};
}
inline FrameAction goView(std::string label) { return {FrameAction::Kind::GoView, "", std::move(label)}; }
inline FrameAction callShell(std::string member) { return {FrameAction::Kind::CallShell, std::move(member)}; }
inline FrameAction frameIf(std::string child, std::string flag, int frame) {
  return {FrameAction::Kind::FrameIf, std::move(child), std::move(flag), "", frame};
}
inline FrameAction control(std::string name, bool shown) {
  return {FrameAction::Kind::Control, std::move(name), "", "", shown ? 1 : 0};
}
inline FrameAction options(bool shown) { return {FrameAction::Kind::Options, "", "", "", shown ? 1 : 0}; }
inline FrameAction siblingTo(std::string sibling, int frame) {
  return {FrameAction::Kind::SiblingTo, std::move(sibling), "", "", frame};
}
inline FrameAction hideSibling(std::string sibling) { return siblingTo(std::move(sibling), 0); }
inline FrameAction levelChildTo(std::string path, int frame) {
  return {FrameAction::Kind::LevelChildTo, std::move(path), "", "", frame};
}
inline FrameAction hideLevelChild(std::string path) { return levelChildTo(std::move(path), 0); }
inline FrameAction offerView(std::string collectable, std::string picture = "") {
  return {FrameAction::Kind::OfferView, std::move(collectable), std::move(picture)};
}
inline FrameAction parentLink(std::string child, std::string label, std::string guard = "") {
  return {FrameAction::Kind::ParentLink, std::move(child), std::move(label), std::move(guard)};
}
}  // namespace act

// A clip's frames and their actions, in order.
struct ClipRow {
  std::string className;
  std::map<int, std::vector<FrameAction>> frames;
};

// A picture that only rests on whichever of its frames 1 to `frames` it is sent to.
ClipRow stillRow(std::string className, int frames);

class SceneClip : public rt::Clip {
 public:
  explicit SceneClip(std::shared_ptr<const ClipRow> row);
  RoomLevel* level() { return RoomLevel::of(*this); }
  const ClipRow& row() const { return *row_; }

 protected:
  // Runs the row's actions of `frame`; a design built on a row calls it from its own scripts.
  void arrive(int frame);

 private:
  void hotspotPressed(rt::Event& e);
  void linkPressed(rt::Event& e);
  void parentLinkPressed(rt::Event& e);
  rt::DisplayObject* part(std::string_view path);
  std::shared_ptr<const ClipRow> row_;
};

// Runs the level's part of frame `frame` of a row (flags, back control, blocker) for a clip
// that was discarded while its step was pending; a further step is waited for the same way.
void finishStepsWithoutClip(RoomLevel& level, std::shared_ptr<const ClipRow> row, int frame);

// The shell members a clip may call by name.
bool isShellCall(std::string_view member);
// Calls one on the level's shell; false when the name is none of them.
bool callShell(RoomLevel& level, std::string_view member);

// Registers each row's class.
void registerClipRows(rt::ClassRegistry& classes, const std::vector<ClipRow>& rows);

}  // namespace room
