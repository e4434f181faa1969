// The second step of a level's set-up: its tables resolved against its content.
#include <functional>
#include <set>

#include "room/room_level.h"
#include "room/scene_clip.h"

namespace room {

namespace {

using rt::Placement;
using rt::SymbolDef;

// The content of one symbol, read for names: which children stand on which frames.
const Placement* placedOn(const SymbolDef& s, std::string_view name, int frame) {
  // Frame 0 switches the frame test off. When a name is placed more than once, the first placement
  // in child order that stands on the frame wins.
  for (const auto& p : s.children)
    if (p.name == name && (frame == 0 || p.frames.holds(frame))) return &p;
  return nullptr;
}

// A descendant of a symbol by name, at any depth: the first level on `frame` (0: any).
const Placement* descendant(const SymbolDef& s, std::string_view name, int frame, std::set<const SymbolDef*>& seen) {
  // Direct children are tried before deeper ones, so a name near the top wins over the same name
  // further down.
  if (const Placement* p = placedOn(s, name, frame)) return p;
  // The set stops a second walk through a symbol placed in several spots, and ends the recursion
  // should symbols contain one another.
  if (!seen.insert(&s).second) return nullptr;
  // The frame limits only this outer level. Below it the search passes 0, because a nested symbol
  // counts frames on its own timeline and the caller's number means nothing there.
  for (const auto& p : s.children)
    if (p.resolved && (frame == 0 || p.frames.holds(frame)))
      if (const Placement* d = descendant(*p.resolved, name, 0, seen)) return d;
  return nullptr;
}

// What RoomLevel::find reaches: a single name is a child on `frame` (0: any); in a path of
// names each is a descendant of the one before, the first one on `frame`.
const Placement* placedPath(const SymbolDef& s, std::string_view path, int frame) {
  // A single name does not search in depth: a grandchild is found only through a path with a
  // slash.
  if (path.find('/') == std::string_view::npos) return placedOn(s, path, frame);
  const SymbolDef* at = &s;
  while (true) {
    // With "a/b" on frame 5, the first round looks for "a" at any depth below a child standing on
    // frame 5, then the second looks for "b" anywhere inside it with frame 0. The set is new for
    // each name, since a symbol searched for one name must be open again for the next.
    auto slash = path.find('/');
    std::set<const SymbolDef*> seen;
    const Placement* p = descendant(*at, path.substr(0, slash), frame, seen);
    if (!p || slash == std::string_view::npos) return p;
    // An unresolved placement can end a path but cannot be searched, so names after it count as
    // not found.
    if (!p->resolved) return nullptr;
    at = p->resolved;
    path = path.substr(slash + 1);
    frame = 0;
  }
}

// Whether any object made from the symbol, at any depth and frame, bears the name.
bool namedWithin(const SymbolDef& s, std::string_view name, std::set<const SymbolDef*>& seen) {
  // A repeat visit may answer false because a hit ends the whole search at once: a symbol seen
  // earlier either held no match or is still being walked further up. The name of the starting
  // symbol itself is not compared.
  if (!seen.insert(&s).second) return false;
  for (const auto& p : s.children) {
    if (p.name == name) return true;
    if (p.resolved && namedWithin(*p.resolved, name, seen)) return true;
  }
  return false;
}

// The classes of the symbols the level holds, at any depth, and the symbols that hold each.
struct Held {
  const SymbolDef* symbol = nullptr;
  // A set, because one symbol can be placed in several parents. The sibling and parent checks of a
  // clip row have to pass in each of them.
  std::set<const SymbolDef*> holders;
};
// Fills one entry per class name. The starting symbol's own class is not recorded, only those of
// the symbols below it.
void classesWithin(const SymbolDef& s, std::map<std::string, Held>& out, std::set<const SymbolDef*>& seen) {
  if (!seen.insert(&s).second) return;
  for (const auto& p : s.children)
    if (p.resolved) {
      // The holder is noted before the recursion and its seen test. A symbol placed in two parents
      // therefore gets both as holders, although its own children are walked only once.
      if (!p.resolved->className.empty()) {
        auto& held = out[p.resolved->className];
        held.symbol = p.resolved;
        held.holders.insert(&s);
      }
      classesWithin(*p.resolved, out, seen);
    }
}

std::string q(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

// Tables are held by pointer so that the address captured by the handler and the reference
// returned here stay valid when later calls grow the vector. Entry n is views[n]; slot 0 is no
// entry but must be present, as the readers of the list start at index 1.
HotspotTable& RoomLevel::hotspots(std::string stem, std::string handler, std::vector<std::string> views) {
  hotspotTables_.push_back(std::make_unique<HotspotTable>(HotspotTable{std::move(stem), handler, std::move(views)}));
  HotspotTable* table = hotspotTables_.back().get();
  handle(handler, [this, table](rt::Event& e) { dispatch(*table, e); });
  return *table;
}

// Registers the handler and also records its label, because the handler's body cannot be
// inspected: unreachedViews and unresolvedNames learn of the link only from linkHandlers_.
void RoomLevel::link(std::string handler, std::string label) {
  handle(handler, [this, label](rt::Event&) { goView(label); });
  // The moves come last, after the handler above has captured its own copy of the label.
  linkHandlers_[std::move(handler)] = std::move(label);
}

namespace {
// The labels a clip row leads to: its view links, view changes and the links that send its parent.
void rowTargets(const ClipRow& row, std::set<std::string>& out) {
  // Frames and guard flags are ignored: a link counts as a way out even if its flag might never be
  // set.
  for (const auto& [frame, actions] : row.frames)
    for (const auto& a : actions) {
      using K = FrameAction::Kind;
      // These three kinds carry the label in b, while ViewAfter carries it in a. A ParentLink
      // label may name a frame of some other parent and no view; the walk in unreachedViews then
      // finds nothing to expand for it.
      if (a.kind == K::ViewLink || a.kind == K::GoView || a.kind == K::ParentLink) out.insert(a.b);
      if (a.kind == K::ViewAfter) out.insert(a.a);
    }
}

// The labels the scene clips made from a symbol lead to, at any depth.
void clipTargets(const SymbolDef& s, std::set<std::string>& out, std::set<const SymbolDef*>& seen) {
  if (!seen.insert(&s).second) return;
  // Without a running Runtime no clip can be made, so the walk goes on but adds no labels.
  if (auto* runtime = rt::Runtime::currentOrNull(); runtime && !s.className.empty()) {
    // The clip is made only to read its row and is dropped at the end of this block. A class that
    // is not a SceneClip leaves the cast null and adds nothing itself, but its children are still
    // walked.
    auto made = runtime->classes.make(s.className);
    if (auto* clip = dynamic_cast<SceneClip*>(made.get())) rowTargets(clip->row(), out);
  }
  for (const auto& p : s.children)
    if (p.resolved) clipTargets(*p.resolved, out, seen);
}
}  // namespace

// Walks the views as a graph from the hubs and returns those it never reaches, leaving out the
// ones listed in unreachable_. Flags are not evaluated, so a reached view is one that has a path
// on paper, not one proven open in play.
std::vector<std::string> RoomLevel::unreachedViews() const {
  const SymbolDef& content = *symbol();
  // What leads out of every view alike: the persistent children (bar, panels) and code links from anywhere.
  std::set<std::string> everywhere;
  {
    std::set<const SymbolDef*> seen;
    // A child is persistent when it spans the whole timeline: in content of 40 frames, one on 1 to
    // 40 counts here, while one on 5 to 9 is left to the views on those frames.
    for (const auto& p : content.children)
      if (p.resolved && p.frames.from <= 1 && p.frames.to >= content.frames) clipTargets(*p.resolved, everywhere, seen);
  }
  // An empty source in a code link means it can be taken from anywhere.
  for (const auto& [from, to] : codeLinks_)
    if (from.empty()) everywhere.insert(to);
  // The labels one step away from a view. The result is a set, so several routes to the same label
  // count once.
  auto targets = [&](const ViewDef& v) {
    std::set<std::string> out = everywhere;
    if (!v.parent.empty()) out.insert(v.parent);
    for (const auto& w : v.wires) {
      if (auto it = linkHandlers_.find(w.handler); it != linkHandlers_.end()) out.insert(it->second);
      // The pressed name would pick one entry, but a wire to the table's handler counts as leading
      // to the whole list, from index 1 on.
      for (const auto& t : hotspotTables_)
        if (t->handler == w.handler) out.insert(t->views.begin() + 1, t->views.end());
    }
    for (const auto& [from, to] : codeLinks_)
      if (from == v.label) out.insert(to);
    // Clips that share the view's frame add their links. Persistent ones are skipped because
    // `everywhere` already holds theirs, and a view without a frame adds no clips.
    if (auto f = viewFrame(v.label)) {
      std::set<const SymbolDef*> seen;
      for (const auto& p : content.children)
        if (p.resolved && p.frames.holds(*f) && !(p.frames.from <= 1 && p.frames.to >= content.frames))
          clipTargets(*p.resolved, out, seen);
    }
    return out;
  };
  std::map<std::string, const ViewDef*> byLabel;
  for (const auto& v : views_) byLabel[v.label] = &v;
  std::set<std::string> reached;
  std::vector<std::string> todo;
  for (const auto& v : views_)
    if (v.hub) todo.push_back(v.label);
  // With no view marked as hub, the first view written is the start, so the order of views_
  // matters then.
  if (todo.empty() && !views_.empty()) todo.push_back(views_.front().label);
  while (!todo.empty()) {
    std::string label = todo.back();
    todo.pop_back();
    // A label is expanded only on its first visit, which ends the walk on cycles. If A leads to B
    // and B's parent is A, the second A is dropped here.
    if (!reached.insert(label).second) continue;
    if (auto it = byLabel.find(label); it != byLabel.end())
      for (const auto& t : targets(*it->second)) todo.push_back(t);
  }
  std::vector<std::string> out;
  for (const auto& v : views_)
    if (!reached.count(v.label) && !unreachable_.count(v.label)) out.push_back(v.label);
  return out;
}

// Names are checked before any frame script is added, because the lines below dereference
// viewFrame without testing it. They rely on unresolvedNames having reported each view or end
// label that has no frame.
void RoomLevel::symbolAttached() {
  auto misses = unresolvedNames();
  if (!misses.empty()) {
    std::string msg = "level " + q(symbol()->name) + " (" + symbol()->file + "): names its content or code does not have:";
    // The misses go into one error, so a level with several wrong names shows them together.
    for (const auto& m : misses) msg += "\n  " + m;
    throw rt::ContentError(msg);
  }
  // An end frame that is no view only ends; a view's entry ends the level on the end frame.
  if (!params_.endLabel->empty()) addFrameScript(*viewFrame(params_.endLabel), [this] { endSequence(); });
  // The script keeps an index and reads views_ when the frame is entered, so the list must keep
  // its order and size from here on.
  for (std::size_t i = 0; i < views_.size(); ++i) addFrameScript(*viewFrame(views_[i].label), [this, i] { enterView(views_[i]); });
}

// Looks up the names in the level's tables and rows and returns one line of text per miss, going
// on after a failure. An empty list means the checks passed. Optional names are left empty, and
// the checks skip them.
std::vector<std::string> RoomLevel::unresolvedNames() const {
  std::vector<std::string> out;
  const SymbolDef& content = *symbol();
  auto miss = [&](const std::string& table, const std::string& what) { out.push_back(table + ": " + what); };
  auto frameOfView = [&](const std::string& table, const std::string& label) -> std::optional<int> {
    auto f = viewFrame(label);
    if (!f) miss(table, "no view " + q(label));
    return f;
  };
  // Gives 0 for a rule without a view, and also for a view just reported missing. The lookups that
  // follow then accept any frame and do not add a second miss for the same mistake.
  auto anyView = [&](const std::string& table, const std::string& label) -> int {
    if (label.empty()) return 0;
    return frameOfView(table, label).value_or(0);
  };
  // Held in a std::function because it calls itself. A condition such as "!a&b" is cut at the
  // first '&' into "!a" and "b"; the '!' is dropped and both "a" and "b" must be known flags.
  std::function<void(const std::string&, std::string_view)> flag = [&](const std::string& table, std::string_view flagName) {
    if (flagName.empty()) return;
    if (auto amp = flagName.find('&'); amp != std::string_view::npos) {
      flag(table, flagName.substr(0, amp));
      flag(table, flagName.substr(amp + 1));
      return;
    }
    std::string_view bare = flagName.front() == '!' ? flagName.substr(1) : flagName;
    if (!flags.get(bare)) miss(table, "no flag " + q(bare));
  };
  auto handler = [&](const std::string& table, const std::string& handlerName) {
    if (!handlers_.count(handlerName)) miss(table, "no handler " + q(handlerName));
  };
  // Searches from the level's content, with 0 for any frame. The placement is returned so that
  // callers can go on to check frames or names inside it, and is null once the miss is reported.
  auto child = [&](const std::string& table, const std::string& path, int frame) -> const Placement* {
    const Placement* p = placedPath(content, path, frame);
    if (!p) miss(table, "no child " + q(path) + (frame ? " on frame " + std::to_string(frame) : ""));
    return p;
  };
  // Takes a bare name at any depth and frame, not a path, so it suits targets that may sit inside
  // a nested clip.
  auto named = [&](const std::string& table, const std::string& objectName) {
    std::set<const SymbolDef*> seen;
    if (!namedWithin(content, objectName, seen)) miss(table, "no object named " + q(objectName));
  };
  auto effect = [&](const std::string& table, const Effect& fx, int frame) {
    // For a Call effect the path field holds a handler name; for other kinds it is a child path.
    if (fx.kind == Effect::Kind::Call) handler(table, fx.path);
    else child(table, fx.path, frame);
  };
  // The handlers that read a number after a fixed prefix of the pressed name: the pick-up
  // ("object5" is item 5 of the bar) and the hotspot tables ("hit3" is entry 3).
  auto numbered = [&](const std::string& table, std::string_view path, const std::string& handlerName) {
    // Only the last name of the path counts, since that is the object pressed: "shelf/object5" is
    // read as "object5".
    std::string_view pressed = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    auto check = [&](const std::string& stem, int last, const char* what) {
      // With stem "object" and 8 items, "object5" passes, while "object0" and "object9" are
      // reported.
      auto n = suffixNumber(pressed, stem);
      if (!n || *n < 1 || *n > last)
        miss(table, q(pressed) + " does not read as " + stem + "1.." + stem + std::to_string(last) + " (" + what + ")");
    };
    if (handlerName == *params_.handlers.pickup) check(params_.pickupStem, params_.bar.itemCount, "the pick-up");
    // The size less one is the last valid entry, because slot 0 of a table is unused: a list of 4
    // allows numbers 1 to 3.
    for (const auto& h : hotspotTables_)
      if (h->handler == handlerName) check(h->stem, static_cast<int>(h->views.size()) - 1, "a hotspot table");
  };
  // Items count from 1, so 0 is a miss here. A caller for which 0 means no item has to test for
  // that first.
  auto item = [&](const std::string& table, int n) {
    if (n < 1 || n > params_.bar.itemCount)
      miss(table, "no item " + std::to_string(n) + " (items 1.." + std::to_string(params_.bar.itemCount) + ")");
  };

  // The parameters: controls, the bar and its items, the families the machinery writes.
  for (const auto* c : {&params_.backButton, &params_.blocker, &params_.panelBlocker, &params_.bar.nextArrow,
                        &params_.bar.prevArrow, &params_.bar.nextCover, &params_.bar.prevCover})
    if (!(*c)->empty()) child("params", **c, 0);
  for (const auto& row : *params_.viewMarker) {
    if (!row.view.empty()) frameOfView("params.viewMarker", row.view);
    for (const auto& control : row.controls) child("params.viewMarker", control.first, 0);
  }
  if (!params_.endLabel->empty()) frameOfView("params", params_.endLabel);
  // Slots and items are looked up only when the bar itself resolves, so a wrong bar name gives one
  // miss and not one per slot and item.
  if (const Placement* barClip = child("params", params_.bar.bar, 0); barClip && barClip->resolved) {
    for (int k = 1; k <= params_.bar.slotCount; ++k) child("params.bar", params_.bar.bar + "/" + params_.bar.slotStem + std::to_string(k), 0);
    for (int n = 1; n <= params_.bar.itemCount; ++n) child("params.bar", params_.bar.bar + "/" + params_.bar.itemStem + std::to_string(n), 0);
  }
  // One flag per item has to exist under the picked stem: with 3 items the numbers 1, 2 and 3 are
  // appended in turn.
  for (int n = 1; n <= params_.bar.itemCount; ++n) flag("params", params_.pickedFamily + std::to_string(n));
  flag("params", params_.panelFlag);

  // Views.
  std::set<std::string> seenViews;
  for (const auto& v : views_) {
    std::string t = "views " + q(v.label);
    if (!seenViews.insert(v.label).second) miss(t, "written twice");
    auto f = frameOfView(t, v.label);
    if (!v.parent.empty()) frameOfView(t, v.parent);
    // Wires and restores are checked against the view's own frame, so without a frame they are
    // left until the label is put right.
    if (!f) continue;
    for (const auto& w : v.wires) {
      handler(t, w.handler);
      child(t, w.child, *f);
      // Being placed is not enough for a child wired to a numbering handler: its name must also
      // give a number in range.
      numbered(t, w.child, w.handler);
    }
    for (const auto& r : v.restores) {
      flag(t, r.when);
      const Placement* p = child(t, r.child, *f);
      // A Frame restore needs a resolved child, whose symbol tells how many frames there are. A
      // child not found was already reported by the lookup above.
      if (p && r.kind == Restore::Kind::Frame && (!p->resolved || r.frame < 1 || r.frame > p->resolved->frames))
        miss(t, q(r.child) + " has no frame " + std::to_string(r.frame));
    }
    for (const auto& set : v.sets) flag(t, set);
  }
  for (const auto& [handlerName, label] : linkHandlers_) frameOfView("links " + q(handlerName), label);
  for (const auto& [from, to] : codeLinks_) {
    if (!from.empty()) frameOfView("code links", from);
    frameOfView("code links", to);
  }
  for (const auto& label : unreachable_) frameOfView("unreachable", label);
  // Starts at 1 because slot 0 of the list is no entry.
  for (const auto& table : hotspotTables_)
    for (std::size_t i = 1; i < table->views.size(); ++i) frameOfView("hotspots " + q(table->stem), table->views[i]);

  // Clean-ups of the pick-up.
  for (std::size_t i = 0; i < cleanups.size(); ++i) {
    const auto& c = cleanups[i];
    std::string t = "cleanups[" + std::to_string(i) + "]";
    flag(t, c.when);
    flag(t, c.once);
    // With no view named, f is 0 and the clean-up's children may stand on any frame; otherwise
    // they must stand on that view's frame.
    int f = anyView(t, c.view);
    if (!c.hide.empty()) child(t, c.hide, f);
    for (const auto& fx : c.effects) effect(t, fx, f);
    // Zero means the clean-up removes no item, so it must not reach the range check.
    if (c.remove) item(t, c.remove);
  }

  // Use rules and their items.
  for (std::size_t m = 1; m < ruleItems.size(); ++m) item("ruleItems[" + std::to_string(m) + "]", ruleItems[m]);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    // The rule number is an index into ruleItems from 1, and also the suffix of the rule's flags.
    // With 4 entries in ruleItems, rules 1 to 3 are valid.
    const auto& r = rules[i];
    std::string t = "rules[" + std::to_string(i) + "]";
    if (r.m < 1 || static_cast<std::size_t>(r.m) >= ruleItems.size())
      miss(t, "rule " + std::to_string(r.m) + " has no entry in ruleItems");
    // The match flags are optional and an empty stem turns them off; the done flag is checked for
    // each rule regardless.
    if (!params_.ruleMatchFamily->empty()) flag(t, params_.ruleMatchFamily + std::to_string(r.m));
    flag(t, params_.ruleDoneFamily + std::to_string(r.m));
    int f = anyView(t, r.view);
    named(t, r.target);
    for (const auto& fx : r.effects) effect(t, fx, f);
    flag(t, r.guard);
    flag(t, r.once);
  }

  // Panels: panel k shows item panelItems[k].
  if (panelItems.size() != panels.size() + 1)
    miss("panelItems", std::to_string(panelItems.size() - 1) + " items for " + std::to_string(panels.size()) + " panels");
  // Panels are numbered from 1 but stored from 0, so panel 1 is panels[0] and shows panelItems[1].
  // Three panels therefore need four entries, the first one unused. The messages below use the
  // stored index.
  for (std::size_t k = 1; k < panelItems.size(); ++k) item("panelItems[" + std::to_string(k) + "]", panelItems[k]);
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const auto& p = panels[i];
    std::string t = "panels[" + std::to_string(i) + "]";
    // The close button must lie inside the panel's own symbol; the same name elsewhere in the
    // level does not count.
    if (const Placement* panel = child(t, p.panel, 0); panel && panel->resolved) {
      std::set<const SymbolDef*> seen;
      if (!namedWithin(*panel->resolved, p.close.button, seen)) miss(t, "no close button " + q(p.close.button) + " in " + q(p.panel));
    }
    flag(t, p.sideFlag);
    flag(t, p.close.consumedFlag);
    for (const auto& f : p.close.removeWhen) flag(t, f);
    flag(t, p.close.removeOnce);
    flag(t, p.opensWhen);
  }

  // The rows of the scene clips the level holds.
  if (auto* runtime = rt::Runtime::currentOrNull()) {
    // This part needs a running Runtime to look up and make classes, and is skipped without one.
    std::map<std::string, Held> classes;
    std::set<const SymbolDef*> seen;
    classesWithin(content, classes, seen);
    for (const auto& [className, held] : classes) {
      // A symbol that names a class is made by that class: one no code registers would be
      // made as a plain clip that plays through its frames.
      if (!runtime->classes.has(className)) {
        miss("classes", "symbol " + q(held.symbol->name) + " (" + held.symbol->file + ") names class " + q(className) +
                            ", which no code registers");
        continue;
      }
      // The object must live until the end of this round, since the row read below is reached
      // through it. Classes that are not SceneClips have no row, and for them the registration
      // test is the whole check.
      auto made = runtime->classes.make(className);
      auto* clip = dynamic_cast<SceneClip*>(made.get());
      if (!clip) continue;
      const SymbolDef* sym = held.symbol;
      for (const auto& [frame, actions] : clip->row().frames) {
        std::string t = "clip " + q(className) + " frame " + std::to_string(frame);
        if (frame < 1 || frame > sym->frames) miss(t, "no such frame");
        // Paths in a row start at the clip's own symbol and on the row's frame, unlike `child`,
        // which starts at the level's content.
        auto own = [&](const std::string& path) {
          if (!placedPath(*sym, path, frame)) miss(t, "no child " + q(path));
        };
        for (const auto& a : actions) {
          using K = FrameAction::Kind;
          switch (a.kind) {
            case K::SetFlag: flag(t, a.a); break;
            case K::Offer:
              own(a.a);
              // The pick-up reads the item number from the pressed name, so an offered child must
              // be numbered as well as placed.
              numbered(t, a.a, *params_.handlers.pickup);
              break;
            case K::Target: own(a.a); break;
            case K::Hotspot:
              own(a.a);
              // The press sends this clip itself, so the frame is measured against its own symbol
              // and not the level.
              if (a.n < 1 || a.n > sym->frames) miss(t, "no frame " + std::to_string(a.n));
              flag(t, a.b);
              flag(t, a.c);
              break;
            case K::ViewLink:
              own(a.a);
              frameOfView(t, a.b);
              flag(t, a.c);
              break;
            case K::HideIf:
              own(a.a);
              flag(t, a.b);
              break;
            case K::OfferTo:
              if (!placedPath(*sym, a.a, frame)) miss(t, "no child " + q(a.a));
              handler(t, a.b);
              flag(t, a.c);
              break;
            case K::ViewAfter: frameOfView(t, a.a); break;
            case K::Call: handler(t, a.a); break;
            case K::GoView: frameOfView(t, a.b); break;
            case K::CallShell:
              if (!isShellCall(a.a)) miss(t, "no shell member " + q(a.a));
              break;
            case K::FrameIf:
              own(a.a);
              flag(t, a.b);
              break;
            case K::Control: child(t, a.a, 0); break;
            case K::LevelChildTo: child(t, a.a, 0); break;
            // The collectable is looked up in the level, but the optional picture in b belongs to
            // the clip.
            case K::OfferView:
              child(t, a.a, 0);
              if (!a.b.empty()) own(a.b);
              break;
            case K::SiblingTo:
              // Only direct children of the holder count as siblings. A clip placed in two symbols
              // needs the sibling in both, and the message names the one lacking it.
              for (const SymbolDef* holder : held.holders)
                if (!placedOn(*holder, a.a, 0)) miss(t, "no sibling " + q(a.a) + " in " + q(holder->name));
              break;
            case K::ParentLink:
              own(a.a);
              // The label is sought in the symbol that holds the clip, not among the level's
              // views, because the press moves the parent's timeline.
              for (const SymbolDef* holder : held.holders)
                if (!holder->labelFrame(a.b)) miss(t, "no label " + q(a.b) + " in the parent " + q(holder->name));
              flag(t, a.c);
              break;
            case K::HolderTo:
              // The frame must exist in each symbol that holds the clip: a parent of 3 frames
              // takes 1 to 3.
              for (const SymbolDef* holder : held.holders)
                if (a.n < 1 || a.n > holder->frames) miss(t, "no frame " + std::to_string(a.n) + " in the parent " + q(holder->name));
              break;
            // Stop, Step, Back, Blocker, PassThrough and Options end here because they carry no
            // name to look up. A new kind that names a child, flag or view needs its own case, or
            // its mistakes pass silently.
            default: break;
          }
        }
      }
    }
  }
  // Further checks held in checks_ run last and add to the same list, so a line from one of them
  // also makes symbolAttached throw.
  for (const auto& check : checks_)
    for (auto& m : check()) out.push_back(std::move(m));
  return out;
}

}  // namespace room
