#pragma once
// A room: a timeline clip whose frames are views, with a bar, panels, a back stack, progress
// flags, use rules and an end. A level fills in the parameters and tables; the logic is here.
//
// How a level is written. A level is a RoomLevel subclass registered under its class name
// ("level2"); its content is a symbol of that class. It is set up in two steps:
//  1. Its constructor declares, by name only: the flags (`flags.family`, `flags.scalar`, as
//     members), the handlers (`handle`), the views (`addView`, by label), the hotspot tables
//     (`hotspots`), `cleanups`, `rules`, `panels`, `ruleItems`, `panelItems`, `onSetup`. No
//     frame number is written in code: the content's labels give them, the end frame included
//     (`RoomParams::endLabel`).
//  2. When the content's symbol is attached, every name in those tables is looked up: view
//     labels, children on their views (paths "panel3/lanther" too), handlers, flags, item
//     numbers, panels and their close buttons, the controls and the bar of the parameters, and
//     the names in the rows of the scene clips the level holds. Every miss is gathered and the
//     attach throws one rt::ContentError naming the level, the table and each name.
// A test makes every registered level, so a new level's tables are checked without being named.
// A one-shot delay of the level's own code is a timed step (`later`): it outlives the view it was
// started in, under the rule the scene clips and puzzles follow; a level states only where its
// steps do otherwise.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "room/flags.h"
#include "room/inventory_bar.h"
#include "room/level_host.h"
#include "room/stated.h"
#include "runtime/runtime.h"

namespace room {

// The stack of view labels popped by the back control.
class BackStack {
 public:
  void push(std::string label) { labels_.push_back(std::move(label)); }
  std::optional<std::string> pop() {
    if (labels_.empty()) return std::nullopt;
    auto l = std::move(labels_.back());
    labels_.pop_back();
    return l;
  }
  std::size_t size() const { return labels_.size(); }
  const std::vector<std::string>& labels() const { return labels_; }

 private:
  std::vector<std::string> labels_;
};

// Hotspot number to view label; entry 0 is the empty text and never used.
struct HotspotTable {
  std::string stem{};                 // the hotspots' name stem ("hit", "kit")
  std::string handler{};              // the dispatch handler wired to them
  std::vector<std::string> views{};  // views[0] == ""
  std::optional<std::string> lookup(std::string_view hotspot) const;
};

// A wiring on view entry: the child (a path of names) to a handler by name. Without an event it
// acts on a press, or as the level's parameters say for the back handler and hotspot tables.
struct Wire {
  std::string child{};
  std::string handler{};
  std::optional<rt::EventType> event{};
};

// A restore on view entry, when the condition holds: a flag, "!flag" (it does not hold),
// "a&b" (both hold), or empty (always).
struct Restore {
  // Frame: sent there and stopped; Play: played on from there; Inert: takes no pointer input,
  // itself and its children.
  enum class Kind { Hide, Show, Frame, Play, Inert };
  std::string when{};
  Kind kind = Kind::Hide;
  std::string child{};
  int frame = 1;
};

// Short forms for writing a view's restores.
namespace restore {
inline Restore hideWhen(std::string flag, std::string child) { return {std::move(flag), Restore::Kind::Hide, std::move(child)}; }
inline Restore showWhen(std::string flag, std::string child) { return {std::move(flag), Restore::Kind::Show, std::move(child)}; }
inline Restore frameWhen(std::string flag, std::string child, int frame) {
  return {std::move(flag), Restore::Kind::Frame, std::move(child), frame};
}
inline Restore playWhen(std::string flag, std::string child, int frame) {
  return {std::move(flag), Restore::Kind::Play, std::move(child), frame};
}
inline Restore inertWhen(std::string flag, std::string child) { return {std::move(flag), Restore::Kind::Inert, std::move(child)}; }
}  // namespace restore

// A view: its label in the content (the frame is the label's), what it does on every entry.
struct ViewDef {
  std::string label{};
  std::string parent{};       // pushed on the back stack on every entry; empty: pushes nothing
  bool hub = false;         // runs the set-up first
  std::vector<Wire> wires{};
  std::vector<Restore> restores{};
  // The hub's set-up runs this long after the entry instead of first (0: once the entry is done).
  std::optional<double> setupAfterMs{};
  std::vector<std::string> sets{};  // flags set on every entry, after the restores
  std::function<void()> then{};  // the level's own step after the restores; empty: none
};

// A change to the scene made by a use rule.
struct Effect {
  // Next: the clip goes to its next frame and stops; Call: the level's handler named `path`.
  enum class Kind { Stop, Play, Hide, Next, Call, Show };
  Kind kind = Kind::Stop;
  std::string path{};         // a path of names from the level
  int frame = 1;
};

// One row of the pick-up handler's clean-up table.
struct Cleanup {
  std::string when{};         // picked-up flag that triggers it
  std::string once{};         // its one-shot flag
  std::string hide{};         // scene clean-up: the prop to hide (in the view shown)
  int remove = 0;           // consumption: the item taken out of the bar
  std::string view{};         // the view it applies in; empty: any
  std::vector<Effect> effects{};  // further changes to the scene
};

struct UseRule {
  int m = 0;                // rule number: index into the rule items, and the hi/h flags
  std::string view{};         // empty: any view
  std::string target{};       // the pressed target's instance name
  bool noPanelGuard = false;
  std::vector<Effect> effects{};
  bool interstitial = false;
  std::string guard{};        // a flag that must hold ("!f": must not); empty: none
  std::string once{};         // a one-shot flag: set when applied, and the rule is skipped once set
  bool blocks = false;        // shows the level's input blocker (the clip it starts hides it)
  bool keepItem = false;      // the item stays in the bar (a counted item spends a piece instead)
};

// A panel's close button with its close rule.
struct PanelCloseButton {
  std::string button{};       // the button, a descendant of the panel
  std::string consumedFlag{}; // the item is not shown again once this holds
  // The item picture's frame from the panel's content on closing; nullopt: keep it.
  std::function<std::optional<int>(rt::Container& panel)> pictureSync{};
  // Once all of these hold, closing takes the item out of the bar, once only under removeOnce.
  std::vector<std::string> removeWhen{};
  std::string removeOnce{};
};

// The close-up panel of one item (panel k shows item panelItems[k]).
struct ExaminePanel {
  std::string panel{};        // persistent child of the level
  std::string sideFlag{};     // set on every opening; empty: none
  PanelCloseButton close{};
  std::string opensWhen{};    // a flag that must hold for selecting the item to open it; empty: none
  // A place of its own to open at, and to park at when closed; none: the parameters' shared ones.
  std::optional<rt::Point> openAt{}, parkAt{};
};

// An item given by the back control: once `when` holds and `picked` is clear, a back press sets
// `picked` at once and stores the item `delayMs` later (first free slot, no compaction).
struct BackHandover {
  std::string when{};
  int item = 0;
  std::string picked{};
  double delayMs = 200;
};

enum class PickupOrder { CompactThenStore, StoreThenCompact };
enum class EndOrder { SaveThenScore, ScoreThenSave };
// Which pointer event a control acts on: pointer down, or down and up on it.
enum class On { Press, Click };

struct HandlerNames {
  Stated<std::string> pickup, use, select, back, next, prev, zoomIn, zoomOut;
};

// Pointing at an item clip: its scale tweened to `scale`, and back to 1 when the pointer leaves.
struct HoverZoom {
  double scale = 1, inSeconds = 0, outSeconds = 0;
};

// How the held item is shown: its clip at an alpha (others at 1), or a glow on the clip and,
// if `onSlot`, on the slot holding it.
struct SelectionMark {
  enum class Kind { Alpha, Glow };
  Kind kind = Kind::Alpha;
  double alpha = 1;
  rt::GlowFilter glow{};
  bool onSlot = false;
  static SelectionMark withAlpha(double a) { return {Kind::Alpha, a, {}, false}; }
  static SelectionMark withGlow(rt::GlowFilter g, bool slotToo) { return {Kind::Glow, 1, g, slotToo}; }
};

// When the held item is let go, besides selecting another.
enum class AfterUse {
  ClearedWhenApplied,  // a rule that applies clears it; a use that fits no rule keeps it
  AlwaysCleared,       // every use attempt clears it and its mark
  Kept,                // the held item stays held after a use, also one that hid or removed it
};

// One row of the view marker: the controls a view entry shows (true) or hides (false). A view
// takes the row naming it, else the row with an empty view; no row at all: nothing changes.
struct MarkerRow {
  std::string view{};
  std::vector<std::pair<std::string, bool>> controls{};
};

// The level's parameters. Every one is stated by the level; the set-up refuses a level that
// leaves one out, naming each. An empty control name means the level has no such control.
struct RoomParams {
  Stated<int> levelNumber;
  Stated<std::string> backButton, blocker, panelBlocker;
  Stated<std::string> panelFlag;   // the panel-open flag, reachable by name like the others
  Stated<std::string> setupFlag;   // the set-up's once-guard, reachable by name likewise
  Stated<std::string> pickupStem, pickedFamily;
  Stated<std::string> ruleMatchFamily, ruleDoneFamily;
  Stated<PickupOrder> pickupOrder;
  Stated<bool> cleanupChain;       // the first clean-up row that applies ends the chain
  Stated<bool> storeHidesBlocker;
  Stated<rt::Point> openPos, closedPos;
  Stated<double> panelSlideSeconds;  // 0: moved at once
  Stated<std::optional<HoverZoom>> hover;  // nullopt: no hover zoom
  Stated<std::string> endLabel;    // the end frame: entering it scores the level; empty: none (the level ends itself)
  Stated<EndOrder> endOrder;
  Stated<bool> hideOptionsAtEnd;
  bool hideBackAtEnd = false;      // the end frame hides the back control on arrival (so the end runs once)
  Stated<double> handoverMs;
  Stated<std::vector<MarkerRow>> viewMarker;
  // What acts on a click rather than a press: hub hotspots (wires to a hotspot table's
  // handler), the back button (wires to the back handler), the panels' close buttons.
  Stated<On> hotspotsOn, backOn, closeOn;
  Stated<SelectionMark> selectionMark;
  Stated<AfterUse> afterUse;
  Stated<bool> panelKeepsSelection;  // false: opening a panel lets the item go, its mark stays until the close
  HandlerNames handlers;
  BarParams bar;

  // The names of the parameters not stated, empty when all are.
  std::vector<std::string> unstated() const;
};

class RoomLevel : public rt::Clip {
  RoomParams params_;  // first, so that the bar below is made from it

 public:
  explicit RoomLevel(RoomParams params);
  const RoomParams& params() const { return params_; }

  // The level that holds an object: an ancestor, else the shell's running level.
  static RoomLevel* of(rt::DisplayObject& o);
  LevelHost* host() { return LevelHost::of(*this); }

  // ---- state -------------------------------------------------------------
  FlagBook flags;
  BackStack backStack;
  bool& onceGuard = flags.scalar(params_.setupFlag);
  bool& panelOpen = flags.scalar(params_.panelFlag);
  std::optional<int> dummy;       // the held item's number
  InventoryBar bar;
  std::vector<int> ruleItems{0};  // entry m: the item of rule m
  std::vector<int> panelItems{0}; // entry k: the item of panel k
  std::optional<bool> flag(std::string_view flagName) const { return flags.get(flagName); }
  bool isSet(std::string_view flagName) const;  // a missing flag reads false; "!name" negates
  // A view's frame, from the content's label; nullopt when the content has no such label.
  std::optional<int> viewFrame(std::string_view label) const { return frameOf(label); }
  const std::vector<ViewDef>& views() const { return views_; }

  // ---- wiring --------------------------------------------------------------
  using Handler = std::function<void(rt::Event&)>;
  // A named handler; its name is its listener identity, so wiring it twice is one listener.
  void handle(const std::string& handlerName, Handler fn) { handlers_[handlerName] = std::move(fn); }
  void wire(rt::DisplayObject& o, const std::string& handler, rt::EventType type = rt::EventType::MouseDown);
  void unwire(rt::DisplayObject& o, const std::string& handler, rt::EventType type);
  rt::DisplayObject* find(std::string_view path);

  // ---- the machinery's operations --------------------------------------------
  void setup();                            // the hub's set-up, once-guarded inside
  void viewMarker(const std::string& label);
  void back();
  // A level method with no arguments, called by name (release callbacks and the like); false
  // when the level has no method of that name.
  bool call(std::string_view method);
  void dispatch(const HotspotTable& table, rt::Event& e);
  // Sends the room to a view; from a timed step, a send to the view shown is an entry of it.
  void goView(const std::string& label);
  void pickup(rt::Event& e);
  // Whether taking item n runs a clean-up that takes an item out of the bar (making room).
  bool pickupFreesASlot(int n) const;
  bool store(int n);
  void removeItem(int n) { bar.removeItem(n); }
  // Closes the bar's gaps; a slot's selection mark moves with its item.
  void compact();
  void select(rt::Event& e);
  void use(rt::Event& e);
  void endUse();
  // Lets the held item go and takes the selection mark off every item clip (and slot).
  void clearSelection();
  void hoverIn(rt::Event& e);
  void hoverOut(rt::Event& e);
  void openPanel(int k);
  void closePanel(rt::Event& e);
  void endSequence();
  void handover();
  // Shows or hides a control of the level; a timed step never shows one that the marker of the
  // view shown hides.
  void setControl(const std::string& control, bool shown);
  void setBackVisible(bool shown) { setControl(params_.backButton, shown); }
  void setBlockerVisible(bool shown) { setControl(params_.blocker, shown); }
  bool panelBlocked();
  bool ended() const { return ended_; }
  void applyEffect(const Effect& fx);
  // ---- timed steps ---------------------------------------------------------------------
  // A one-shot step of a clip, a puzzle or the room, `ms` from now. It is bound to the level,
  // not to the view it was started in, and runs under the room's rule for such steps:
  //  - its writes to the level happen whatever view is shown (what it does to a discarded clip
  //    is the caller's to skip);
  //  - a send to the view shown is an entry of that view (`entered`): its restores run, then the
  //    flags it sets, the level's own step (the hub's end test) and on the end frame the end;
  //    nothing is pushed or wired again;
  //  - it shows no control that the marker of the view shown hides;
  //  - when it is done, the restores of the view shown that hold now and did not before run,
  //    so that the clips shown agree with the flags. `shownBy` is the clip that stepped, if it
  //    still stands: it shows the step's result itself, so restores of it (or of its holders
  //    and its children) are left alone.
  int later(double ms, std::function<void()> step, std::weak_ptr<rt::DisplayObject> shownBy = {});

  // A further table's check (drags, counted items, callbacks), run with the others at attach.
  void resolveAlso(std::function<std::vector<std::string>()> check) { checks_.push_back(std::move(check)); }

 protected:
  // Tables the level fills in its constructor; they are resolved when its symbol is attached.
  void addView(ViewDef v) { views_.push_back(std::move(v)); }
  // A hotspot table: hotspots `stem`1, `stem`2, ... lead to views[1], views[2], ...; its
  // dispatch is registered as the handler `handler`. The reference stays valid for the level's life.
  HotspotTable& hotspots(std::string stem, std::string handler, std::vector<std::string> views);
  std::vector<Cleanup> cleanups{};
  std::vector<UseRule> rules{};      // tested in this order
  std::vector<ExaminePanel> panels{};  // panel k is panels[k-1]
  std::function<void()> onSetup{};   // level-specific once-only set-up, if any
  std::vector<BackHandover> backHandovers{};  // run at the start of every back press
  // A handler `handler` that sends the level to view `label`; the link counts for reachability.
  void link(std::string handler, std::string label);
  // A view change made by the level's own code (a handler, a puzzle's solve): from view `from`
  // (empty: from any view) to `to`, so that reachability sees it.
  void linkInCode(std::string from, std::string to) { codeLinks_.emplace_back(std::move(from), std::move(to)); }
  // Views that nothing leads to by design.
  void unreachable(std::string label) { unreachable_.insert(std::move(label)); }

 public:
  // The views that no chain of the level's links leads to from the hub (back, hotspot tables,
  // link handlers, the view links and view changes of its scene clips, links declared in code),
  // those declared unreachable left out.
  std::vector<std::string> unreachedViews() const;
  const std::vector<ExaminePanel>& panelTable() const { return panels; }

 private:
  void symbolAttached() override;
  rt::EventType eventFor(const Wire& w) const;
  void mark(int n, bool on);
  // The marker row a view takes: the one naming it, else the one with no view; null: none.
  const MarkerRow* markerRow(const std::string& label) const;
  // Whether the marker row of the view shown hides `control`.
  bool markerHides(const std::string& control) const;
  // Every name of the tables that the content or the level does not have, one line each.
  std::vector<std::string> unresolvedNames() const;
  // A view's entry: the hub's set-up, the marker, the push and the wires, then `entered`.
  void enterView(const ViewDef& v);
  // What every entry does, also a timed step's send to the view shown: the restores, the flags
  // set, the level's own step, and on the end frame the end.
  void entered(const ViewDef& v);
  void applyRestore(const Restore& r);
  bool restoreHolds(const Restore& r) const { return r.when.empty() || isSet(r.when); }
  // Runs a timed step now under the room's rule (`later`); `shownBy` is the clip that stepped,
  // null once it is gone.
  void runStep(const std::function<void()>& step, const rt::DisplayObject* shownBy);
  bool inStep() const { return stepDepth_ > 0; }
  // The definition of the view shown; null on a frame that is no view.
  const ViewDef* shownView() const;
  std::map<std::string, Handler> handlers_;
  int stepDepth_ = 0;     // timed steps running, one inside another
  int entries_ = 0;       // view entries so far, counted to tell a step that changed the view
  bool ended_ = false;  // the end runs once per level object
  int marked_ = 0;      // the item whose selection mark is shown, 0 for none
  std::vector<ViewDef> views_{};
  std::vector<std::unique_ptr<HotspotTable>> hotspotTables_{};
  std::vector<std::function<std::vector<std::string>()>> checks_{};
  std::map<std::string, std::string> linkHandlers_{};  // handler: view
  std::vector<std::pair<std::string, std::string>> codeLinks_{};
  std::set<std::string> unreachable_{};
};

// The object a timed step was started by, while it still stands on the stage; null once it is
// destroyed or gone with its view.
template <class T = rt::Clip>
std::shared_ptr<T> standing(const std::weak_ptr<rt::DisplayObject>& startedBy) {
  auto o = std::dynamic_pointer_cast<T>(startedBy.lock());
  return o && !o->destroyed() && o->onStage() ? o : nullptr;
}

// The running built-in room level of the shell on the stage, if any.
RoomLevel* runningLevel(rt::Stage& stage);
// What the scripted driver reads of it: its view, and a flag by name; nullopt when no room runs.
std::optional<std::string> runningView(rt::Stage& stage);
std::optional<bool> runningFlag(rt::Stage& stage, std::string_view flagName);

}  // namespace room
